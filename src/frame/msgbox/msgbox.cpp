#include "frame/msgbox/msgbox.h"

#include "frame/msgbox/assertion.h"
#include "platform/ui/ui_app.h"
#include "platform/ui/ui_dialog.h"
#include "platform/ui/ui_ids.h"
#include "platform/ui/ui_msgbox.h"

int gMessageThreshold = 0;

namespace {

std::function<void()>& InfoWindowCloser() {
    static std::function<void()> s;
    return s;
}

/// The retry/cancel family (style bits 1 and 4 both set) is always shown at level 0.
constexpr unsigned kRetryFamilyBits = 0x5;
/// Bit of the yes/no family.
constexpr unsigned kYesNoBit = 0x4;

} // namespace

void SetInfoWindowCloser(std::function<void()> closer) {
    InfoWindowCloser() = std::move(closer);
}

int gMessageBox(int level, const char* text, unsigned style) {
    int effective = (style & kRetryFamilyBits) == kRetryFamilyBits ? 0 : level;
    if (effective < gMessageThreshold) {
        if (style & kYesNoBit)
            return ui::kIdYes;
        if ((style & 0x3) == ui::kMbYesNoCancel)
            return ui::kIdYes;
        return ui::kIdOk;
    }
    if (InfoWindowCloser())
        InfoWindowCloser()();
    ui::Application* app = ui::TheApplication();
    if (!app)
        FailAssertion("app != NULL", __FILE__, __LINE__);
    ui::MessageBoxRequest request;
    request.text = text ? text : "";
    request.caption = app->AppName();
    request.level = level;
    if (wxWindow* main = app->MainWindow()) {
        request.style = style | ui::kMbIconExclamation;
        request.owner = ui::LastActivePopup(main);
    } else {
        request.style = style | ui::kMbTaskModal | ui::kMbIconExclamation;
        request.owner = nullptr;
    }
    return ui::ShowMessageBox(request);
}

int gMessageBoxOk(int level, const char* text) {
    return gMessageBox(level, text, ui::kMbOk);
}

int MessageBoxStr(int level, const std::string& text, unsigned style) {
    return gMessageBox(level, text.c_str(), style);
}
