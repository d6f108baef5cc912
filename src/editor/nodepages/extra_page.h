#pragma once
// The page "Extras" of the node configuration sheet: whether the node's
// configuration is frozen, and which kinds (communication, application objects).

#include "res/res_ids.h"
#include "toolkit/ui/ui_sheet.h"

class VNodeSheetSession;

/// The Extras page; the flags reach the configuration at every click.
class VNodeExtraDlg : public ui::PropertyPage {
public:
    VNodeExtraDlg(ui::PropertySheet& sheet, VNodeSheetSession& session);

    void SetupWindow() override;
    bool Apply() override;
    void Help() override;
    /// Enables the two kinds while "freeze" is checked and writes the flags.
    void UpdateFreezeBoxes();

private:
    VNodeSheetSession& mSession;
};
