#pragma once
// The password page: the project password and the rights that remain for a user
// who opens the project without it. Exists only while the project is unlocked.

#include "frame/options/option_page.h"
#include "res/res_ids.h"

class VPrjPassword;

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
