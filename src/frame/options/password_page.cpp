#include "frame/options/password_page.h"

#include "base/gconfig/option_checks.h"
#include "base/password/prj_password.h"

#include <wx/textctrl.h>

VPasswordDlg::VPasswordDlg(ui::PropertySheet& sheet, VPrjPassword& password)
    : VOptionPage(sheet, kDlgPasswordPage, "PW"), mPassword(password) {
    if (auto* edit = Control<wxTextCtrl>(kCtlPasswordText))
        edit->SetMaxLength(VPrjPassword::kMaxLength);
}

void VPasswordDlg::SetupWindow() {
    SetChanged();
    SetControlText(kCtlPasswordText, mPassword.GetPassword());
    uint32_t mask = mPassword.GetRightsMask();
    SetControlChecked(kCtlRightOpen, mask & VPrjPassword::kRightOpen);
    SetControlChecked(kCtlRightConfigure, mask & VPrjPassword::kRightConfigure);
    SetControlChecked(kCtlRightExport, mask & VPrjPassword::kRightExport);
    SetControlChecked(kCtlRightNetwork, mask & VPrjPassword::kRightNetwork);
}

bool VPasswordDlg::Apply() {
    mPassword.SetPassword(ControlText(kCtlPasswordText));
    mPassword.SetRightsMask(
        RightsMaskFromBoxes(ControlChecked(kCtlRightOpen), ControlChecked(kCtlRightConfigure),
                            ControlChecked(kCtlRightExport), ControlChecked(kCtlRightNetwork)));
    return VOptionPage::Apply();
}
