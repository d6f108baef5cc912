#include "frame/options/sigdex_page.h"

#include "base/gconfig/global_configuration.h"
#include "exports/dbc/dbc_export.h"
#include "toolkit/ui/ui_pch.h"

std::function<void(const std::string& file)> ProjectDatabaseExporter() {
    return [](const std::string& file) {
        if (gGlobalConfiguration->GetPassword().MayExport())
            ExportSigdexDatabase(file);
    };
}

VSigdexOptionDlg::VSigdexOptionDlg(ui::PropertySheet& sheet, VGlobalConfiguration& config)
    : VOptionPage(sheet, kDlgSigdexPage, "Sigdex", kCmExportDatabase), mConfig(config) {}

void VSigdexOptionDlg::SetupWindow() {
    SetChanged();
    SetControlChecked(kCtlSigdexFixLink, mConfig.GetFixLink());
    if (wxWindow* fixLink = FindControl(kCtlSigdexFixLink))
        fixLink->Enable(static_cast<bool>(ProjectDatabaseExporter()));
}

bool VSigdexOptionDlg::Apply() {
    mConfig.SetFixLink(ControlChecked(kCtlSigdexFixLink));
    return VOptionPage::Apply();
}
