#include "frame/options/display_page.h"

#include "base/gconfig/other_dialog_options.h"
#include "base/lang/resstr.h"

VDisplayOptionPage::VDisplayOptionPage(ui::PropertySheet& sheet, VOtherDialogOptions& options)
    : VOptionPage(sheet, kDlgDisplayPage, VResStr(kResDisplayPageTitle).GetText()),
      mOptions(options) {}

void VDisplayOptionPage::SetupWindow() {
    SetChanged();
    SetControlChecked(kCtlDisplayNodeIdHex, mOptions.mShowNodeIdHex);
    SetControlChecked(kCtlDisplayShowVarList, mOptions.mShowVarList);
}

bool VDisplayOptionPage::Apply() {
    mOptions.mShowNodeIdHex = ControlChecked(kCtlDisplayNodeIdHex);
    mOptions.mShowVarList = ControlChecked(kCtlDisplayShowVarList);
    return VOptionPage::Apply();
}
