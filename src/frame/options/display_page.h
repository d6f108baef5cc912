#pragma once
// The display page: node ids in hexadecimal and the variable list in the node
// box's menu. The flags reach the application INI with the next project save.

#include "frame/options/option_page.h"
#include "res/res_ids.h"

class VOtherDialogOptions;

/// The display page (`VDisplayOptionPage`).
class VDisplayOptionPage : public VOptionPage {
public:
    VDisplayOptionPage(ui::PropertySheet& sheet, VOtherDialogOptions& options);
    void SetupWindow() override;
    bool Apply() override;

private:
    VOtherDialogOptions& mOptions;
};
