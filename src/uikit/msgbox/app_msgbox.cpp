#include "uikit/msgbox/app_msgbox.h"

#include "base/diag/assertion.h"
#include "base/seams/msgbox.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_msgbox.h"

namespace {

std::function<void()>& InfoWindowCloser() {
    static std::function<void()> s;
    return s;
}

/// An assertion report: captioned "Error", without owner, whether or not the
/// application runs.
int ShowAssertion(const VMessage& message) {
    return ui::ShowMessageBox(message.text, message.caption, message.style, nullptr, message.level);
}

int ShowOnScreen(const VMessage& message) {
    if (message.assertion)
        return ShowAssertion(message);
    if (InfoWindowCloser())
        InfoWindowCloser()();
    ui::Application* app = ui::TheApplication();
    if (!app)
        FailAssertion("app != NULL", __FILE__, __LINE__);
    ui::MessageBoxRequest request;
    request.text = message.text;
    request.caption = message.caption.empty() ? app->AppName() : message.caption;
    request.level = message.level;
    if (wxWindow* main = app->MainWindow()) {
        request.style = message.style | ui::kMbIconExclamation;
        request.owner = ui::LastActivePopup(main);
    } else {
        request.style = message.style | ui::kMbTaskModal | ui::kMbIconExclamation;
        request.owner = nullptr;
    }
    return ui::ShowMessageBox(request);
}

} // namespace

void InstallAppMessageBox() {
    MessageBoxServices().mShow = &ShowOnScreen;
}

void SetInfoWindowCloser(std::function<void()> closer) {
    InfoWindowCloser() = std::move(closer);
}
