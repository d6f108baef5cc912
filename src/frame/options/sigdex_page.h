#pragma once
// The message-database option page: whether the project's message database is
// written after every save (FixLink).

#include "frame/options/option_page.h"
#include "res/res_ids.h"

class VGlobalConfiguration;

/// The message-database option page (`VSigdexOptionDlg`).
class VSigdexOptionDlg : public VOptionPage {
public:
    VSigdexOptionDlg(ui::PropertySheet& sheet, VGlobalConfiguration& config);
    void SetupWindow() override;
    bool Apply() override;

private:
    VGlobalConfiguration& mConfig;
};
