#include "frame/options/sigdex_page.h"

#include "base/gconfig/global_configuration.h"

VSigdexOptionDlg::VSigdexOptionDlg(ui::PropertySheet& sheet, VGlobalConfiguration& config)
    : VOptionPage(sheet, kDlgSigdexPage, "Sigdex", kCmExportDatabase), mConfig(config) {}

void VSigdexOptionDlg::SetupWindow() {
    SetChanged();
    SetControlChecked(kCtlSigdexFixLink, mConfig.GetFixLink());
}

bool VSigdexOptionDlg::Apply() {
    mConfig.SetFixLink(ControlChecked(kCtlSigdexFixLink));
    return VOptionPage::Apply();
}
