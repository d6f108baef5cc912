#pragma once
// The page "Node" of the node configuration sheet: name, node id, type text,
// remark, comment and bitmap of the node box, and the choice of its EDS and DCF
// file. Choosing a file only marks it in the session; Apply writes it.

#include "res/res_ids.h"
#include "toolkit/ui/ui_sheet.h"

#include <string>

class VNodeSheetSession;
class wxCommandEvent;

/// The node page.
class VNodeCfgDlg : public ui::PropertyPage {
public:
    VNodeCfgDlg(ui::PropertySheet& sheet, VNodeSheetSession& session);

    void SetupWindow() override;
    bool KillActive() override;
    bool Apply() override;
    void Help() override;

    /// The buttons' steps (also for tests).
    void ChooseEdsFile();
    void ChooseDcfFile();
    void BrowseBitmap();

private:
    /// The values of the edits.
    struct Fields {
        std::string name, idText, type, remark, bitmap;
    };
    Fields ReadFields() const;
    void WriteFields(const Fields& fields);
    void ShowEdsName();
    void ShowDcfName();
    /// The node's EDS as the session holds it (pending, else the node's LastEDS).
    std::string CurrentEds() const;
    /// The DCF name the node will have (pending, else the node's).
    std::string CurrentDcf() const;
    bool ValidateNodeId(uint16_t id);
    bool CheckBitmap(const std::string& bitmap);
    void Say(const std::string& text);
    void Focus(int id);

    VNodeSheetSession& mSession;
    bool mFilling = false;
};
