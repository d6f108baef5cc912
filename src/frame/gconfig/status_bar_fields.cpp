#include "frame/gconfig/status_bar_fields.h"

#include "base/gconfig/gconfig_texts.h"
#include "base/gconfig/global_configuration.h"
#include "toolkit/ui/ui_pch.h"
#include "base/lang/resstr.h"
#include "base/seams/configuration_services.h"
#include "base/seams/status_text.h"
#include "toolkit/ui/ui_statusbar.h"

#include <wx/weakref.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFieldPadding = 8; // pixels beside the text of a gadget

} // namespace

struct VUiStatusFields::Impl {
    wxWeakRef<ui::StatusBar> mBar;
};

VUiStatusFields::VUiStatusFields(ui::StatusBar* bar) : mImpl(new Impl) {
    mImpl->mBar = bar;
}

VUiStatusFields::~VUiStatusFields() {
    delete mImpl;
}

int VUiStatusFields::AddTextField(int widthChars) {
    ui::StatusBar* bar = mImpl->mBar.get();
    if (bar == nullptr)
        return -1;
    return bar->AddTextGadget(widthChars * bar->GetCharWidth() + kFieldPadding);
}

void VUiStatusFields::SetFieldText(int handle, const std::string& text) {
    ui::StatusBar* bar = mImpl->mBar.get();
    if (bar == nullptr || handle < 0 || handle >= bar->GadgetCount())
        return;
    bar->SetGadgetText(handle, text);
}

void gInsertConfigurationStatusFields(ui::StatusBar* bar) {
    if (bar == nullptr)
        return;
    // The fields keep their host for the rest of the run; a host outlives its bar safely.
    static std::vector<std::unique_ptr<VUiStatusFields>> hosts;
    hosts.push_back(std::make_unique<VUiStatusFields>(bar));
    VUiStatusFields* host = hosts.back().get();
    StatusBarServices().mAddField = [host](int widthChars) {
        return host->AddTextField(widthChars);
    };
    StatusBarServices().mSetFieldText = [host](int handle, const std::string& text) {
        host->SetFieldText(handle, text);
    };
    gGlobalConfiguration->InsertStatusFields();
}

void gUseResourceTextsForConfiguration() {
    ConfigurationServices().mText = [](int id) { return std::string(VResStr(id).GetText()); };
}
