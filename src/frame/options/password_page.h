#pragma once
// The password page: the project password and the rights that remain for a user
// who opens the project without it. Exists only while the project is unlocked.

#include "frame/options/option_page.h"

class VPrjPassword;

constexpr int kDlgPasswordPage = 3065;
constexpr int kCtlPasswordText = 2310;
constexpr int kCtlRightOpen = 2311;
constexpr int kCtlRightNetwork = 2312;
constexpr int kCtlRightConfigure = 2313;
constexpr int kCtlRightExport = 2314;

/// The password page (`VPasswordDlg`).
class VPasswordDlg : public VOptionPage {
public:
    VPasswordDlg(ui::PropertySheet& sheet, VPrjPassword& password);
    void SetupWindow() override;
    /// Sets the password from the edit (empty: none) and the mask from the four boxes.
    bool Apply() override;

private:
    VPrjPassword& mPassword;
};
