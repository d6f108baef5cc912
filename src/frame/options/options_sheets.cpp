#include "frame/options/options_sheets.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "uikit/dialogs/options_dialog.h"
#include "frame/options/concise_page.h"
#include "frame/options/display_page.h"
#include "frame/options/filter_page.h"
#include "frame/options/hardware_page.h"
#include "frame/options/language_page.h"
#include "frame/options/password_page.h"
#include "frame/options/reserved_id_page.h"
#include "frame/options/sigdex_page.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_sheet.h"

#include <utility>

namespace {

std::function<void(ui::PropertySheet&)>& ReservedIdPage() {
    static std::function<void(ui::PropertySheet&)> s = &CreateDBTListPage;
    return s;
}

/// Both menu sheets: help, no Apply.
constexpr ui::SheetStyle kMenuSheet{.hasHelp = true, .noApply = true};

/// Runs a menu sheet, then lets the boxes and the status texts follow the configuration.
int RunMenuSheet(ui::PropertySheet& sheet, VGlobalConfiguration& config) {
    int result = sheet.ShowModal();
    config.RefreshNodeBoxes();
    config.Apply();
    return result;
}

} // namespace

void SetReservedIdPageBuilder(std::function<void(ui::PropertySheet& sheet)> builder) {
    ReservedIdPage() = std::move(builder);
}

int ExecuteProjectOptions(wxWindow* parent, VGlobalConfiguration& config) {
    ui::PropertySheet sheet(parent, VResStr(kResProjectOptionsCaption).GetText(), kMenuSheet);
    new VConciseOptionDlg(sheet, config.GetConciseOptions());
    new VGlobalOptionDlg(sheet, config, 0);
    if (ReservedIdPage())
        ReservedIdPage()(sheet);
    new VSigdexOptionDlg(sheet, config);
    if (config.GetPassword().IsUnlocked())
        new VPasswordDlg(sheet, config.GetPassword());
    return RunMenuSheet(sheet, config);
}

int ExecuteProgramOptions(wxWindow* parent, VGlobalConfiguration& config) {
    ui::PropertySheet sheet(parent, VResStr(kResProgramOptionsCaption).GetText(), kMenuSheet);
    new VDisplayOptionPage(sheet, config.GetDisplayOptions());
    new VLanguageOption(sheet);
    new VHardwareOptionDlg(sheet);
    return RunMenuSheet(sheet, config);
}

int ExecuteFilterOptions(wxWindow* parent, VGlobalConfiguration& config, int variant) {
    ui::PropertySheet sheet(parent, VResStr(kResProjectOptionsCaption).GetText(),
                            {.hasHelp = true});
    new VGlobalOptionDlg(sheet, config, variant);
    return sheet.ShowModal();
}

void InstallOptionsSheetOpener() {
    VOptionsDialog::SetOptionsSheetOpener([](wxWindow* parent) {
        auto* dialog = dynamic_cast<ui::Dialog*>(parent);
        ExecuteFilterOptions(parent, *gGlobalConfiguration, dialog ? dialog->ResourceId() : 0);
    });
}
