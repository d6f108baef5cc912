// The variable-list editor under a display, driven through the ui test hook: the node line,
// the filter, cell edits, adding through the address dialog, deleting with the question,
// OK and Apply taking the edits, Cancel leaving the node as it was.

#include "editor/varlist/varlist_dialog.h"

#include "base/gconfig/global_configuration.h"
#include "base/typetables/typetables.h"
#include "toolkit/grid/grid.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "varlist_fixture.h"

#include <wx/choice.h>

bool IsNodeEdition() {
    return false;
}

namespace {

/// A dialog run through the hook has ended once a button gave it its return code.
bool Ended(const ui::Dialog& d) {
    return d.GetReturnCode() != 0;
}

class VarListDialogTest : public zeltest::VarListNodeTest {
protected:
    void SetUp() override {
        VarListNodeTest::SetUp();
        options().mVLShowOnlyMappable = false;
        options().mEnableCancelInVarList = false;
        hooks.mSaveProject = [this] {
            events.push_back("save");
            return saves;
        };
        hooks.mReloadProject = [this] { events.push_back("reload"); };
        hooks.mCheckConnections = [this] { events.push_back("check"); };
    }
    static VOtherDialogOptions& options() { return gGlobalConfiguration->GetDisplayOptions(); }

    /// Queues the editor's script; it gets the editor itself.
    void OnEditor(std::function<int(VEditVarListDlg&)> script) {
        hook.AnswerNextDialog([script](ui::Dialog& d) {
            auto* editor = dynamic_cast<VEditVarListDlg*>(&d);
            EXPECT_NE(editor, nullptr);
            return editor ? script(*editor) : ui::kIdCancel;
        });
    }
    /// Queues the address dialog's answer.
    void OnAddress(const std::string& index, const std::string& sub, bool ok = true) {
        hook.AnswerNextDialog([=](ui::Dialog& d) {
            EXPECT_EQ(d.ResourceId(), kDlgAddVar);
            d.SetControlText(kCtlAddVarIndex, index);
            d.SetControlText(kCtlAddVarSubIndex, sub);
            d.PressButton(ok ? ui::kIdOk : ui::kIdCancel);
            if (!Ended(d))
                d.PressButton(ui::kIdCancel); // a refused entry keeps it open
            return ui::kIdCancel;
        });
    }

    zeltest::ScriptedHook hook;
    VVarListHooks hooks;
    std::vector<std::string> events;
    bool saves = true; ///< what the save before the editor answers
};

TEST_F(VarListDialogTest, OpensWithTheNodeLineAndEveryEntry) {
    OnEditor([this](VEditVarListDlg& d) {
        EXPECT_EQ(d.ControlText(kCtlVarListNodeLine), "ID 5 - Pump");
        EXPECT_EQ(d.Grid()->GetNumberRows(), EntryCount());
        EXPECT_EQ(d.Grid()->GetNumberCols(), kVarColumnCount);
        EXPECT_EQ(d.Grid()->GetColLabelValue(kVarColName), Text(3604));
        EXPECT_TRUE(d.Grid()->IsReadOnly(0, kVarColAddress));
        EXPECT_FALSE(d.FindControl(kCtlVarListFilter)->IsEnabled()); // opened without a filter
        EXPECT_TRUE(d.FindControl(ui::kIdCancel)->IsShown());
        return ui::kIdCancel;
    });
    EXPECT_EQ(EditNodeVarList(node, 0, hooks), ui::kIdCancel);
    EXPECT_EQ(hook.Dialogs(), std::vector<int>{kDlgVarList});
}

// Every caption of the grid fits its column ("PDO Mapping" and "Object Type" were cut).
TEST_F(VarListDialogTest, EveryColumnCaptionFitsItsColumn) {
    OnEditor([](VEditVarListDlg& d) {
        wxGrid& g = *d.Grid();
        const wxFont font = g.GetLabelFont();
        for (int c = 0; c < g.GetNumberCols(); ++c) {
            int caption = 0;
            g.GetTextExtent(g.GetColLabelValue(c), &caption, nullptr, nullptr, nullptr, &font);
            EXPECT_GE(g.GetColSize(c), caption + 8) << g.GetColLabelValue(c);
        }
        return ui::kIdCancel;
    });
    EXPECT_EQ(EditNodeVarList(node, 0, hooks), ui::kIdCancel);
}

TEST_F(VarListDialogTest, OkTakesTheEditsAndCancelLeavesTheNodeAsItWas) {
    for (bool ok : {false, true}) {
        events.clear();
        OnEditor([this, ok](VEditVarListDlg& d) {
            const int row = d.Edit().RowOf(0x2100, 1);
            EXPECT_TRUE(d.Grid()->EditCell(row, kVarColName, "Rate"));
            EXPECT_TRUE(d.Grid()->EditCell(row, kVarColAccess, GetVarAccessName(kAccessWO)));
            EXPECT_FALSE(d.Grid()->EditCell(row, kVarColAccess, "sometimes"));
            EXPECT_EQ(speed->GetName(), "Speed"); // not while the editor is open
            d.PressButton(ok ? ui::kIdOk : ui::kIdCancel);
            return ui::kIdCancel;
        });
        EXPECT_EQ(EditNodeVarList(node, 0, hooks), ok ? ui::kIdOk : ui::kIdCancel);
        EXPECT_EQ(speed->GetName(), ok ? "Rate" : "Speed");
        EXPECT_EQ(speed->GetAccessType(), ok ? kAccessWO : kAccessRW);
        EXPECT_EQ(events, std::vector<std::string>{"check"});
    }
}

TEST_F(VarListDialogTest, ApplyTakesTheEditsAndALaterCancelKeepsThem) {
    OnEditor([this](VEditVarListDlg& d) {
        d.Grid()->EditCell(d.Edit().RowOf(0x6000, -1), kVarColValue, "12");
        d.PressButton(kCtlVarListApply);
        EXPECT_EQ(level->GetValue().GetParameterValue(), "12");
        d.Grid()->EditCell(d.Edit().RowOf(0x6000, -1), kVarColValue, "13");
        d.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EditNodeVarList(node, 0, hooks);
    EXPECT_EQ(level->GetValue().GetParameterValue(), "12");
}

TEST_F(VarListDialogTest, AFailedCheckKeepsTheEditorOpenWithItsEdits) {
    OnEditor([this](VEditVarListDlg& d) {
        d.Grid()->EditCell(d.Edit().RowOf(0x5000, 1), kVarColAccess, GetVarAccessName(kAccessRW));
        d.PressButton(ui::kIdOk);
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(hook.LastText(), "5000,1: " + Text(kResNetVarAccess));
        EXPECT_EQ(netvar->GetAccessType(), kAccessRO);
        d.Grid()->EditCell(d.Edit().RowOf(0x5000, 1), kVarColAccess,
                           GetVarAccessName(kAccessConst));
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_EQ(EditNodeVarList(node, 0, hooks), ui::kIdOk);
    EXPECT_EQ(netvar->GetAccessType(), kAccessConst);
}

TEST_F(VarListDialogTest, AddingAsksForTheAddressAndRefusesIndexZeroAndLargeSubIndexes) {
    OnEditor([this](VEditVarListDlg& d) {
        const int rows = d.Grid()->GetNumberRows();
        OnAddress("0", "");
        d.PressButton(kCtlVarListAddNew);
        EXPECT_EQ(hook.LastText(), Text(kResAddressRange));
        OnAddress("3000", "100");
        d.PressButton(kCtlVarListAddNew);
        OnAddress("1a 2", "");
        d.PressButton(kCtlVarListAddNew);
        EXPECT_EQ(hook.LastText(), Text(kResBadHexEntry));
        OnAddress("2100", "1");
        d.PressButton(kCtlVarListAddNew);
        EXPECT_EQ(hook.LastText(), Text(kResAddressExists));
        OnAddress("2000", "3", false);
        d.PressButton(kCtlVarListAddNew);
        EXPECT_EQ(d.Grid()->GetNumberRows(), rows);

        OnAddress("2000", "3");
        d.PressButton(kCtlVarListAddNew);
        EXPECT_EQ(d.Grid()->GetNumberRows(), rows + 5);
        EXPECT_EQ(d.Grid()->ShownText(d.Grid()->CurrentRow(), kVarColAddress), "2000,3");
        d.PressButton(ui::kIdOk); // names are missing
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(hook.LastText(), "2000: " + Text(kResNameMissing));
        return ui::kIdCancel;
    });
    const int before = EntryCount();
    EXPECT_EQ(EditNodeVarList(node, 0, hooks), ui::kIdCancel);
    EXPECT_EQ(EntryCount(), before); // cancelled: nothing reached the node
    EXPECT_EQ(hook.Boxes().size(), 5u);
}

TEST_F(VarListDialogTest, DeletingAnObjectWithSubObjectsAsksFirst) {
    VNetNode other(9);
    VChannel* partner = zeltest::AddVar(other, 0x6200, -1, "0", 6, kAccessWO, "Out", 1);
    gCnxnMgr.Add(new VCnxn(speed, partner, VPDOTransmissionType(), 0));
    OnEditor([this](VEditVarListDlg& d) {
        d.Grid()->SelectRow(d.Edit().RowOf(0x2100, -1));
        hook.AnswerNextBox(ui::kIdNo);
        d.PressButton(kCtlVarListDelete);
        EXPECT_EQ(hook.LastText(), Text(kResAskDeleteWithSubs));
        EXPECT_GE(d.Edit().RowOf(0x2100, 1), 0);
        hook.AnswerNextBox(ui::kIdYes);
        d.PressButton(kCtlVarListDelete);
        EXPECT_EQ(d.Edit().RowOf(0x2100, 1), -1);
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EditNodeVarList(node, 0, hooks);
    EXPECT_EQ(node.FindObject(0x2100, 0, false), nullptr);
    EXPECT_EQ(gCnxnMgr.GetCount(), 0u);
}

TEST_F(VarListDialogTest, TheFilterAndTheOnlyMappableChoiceChooseTheRows) {
    netvar->SetCategoryBits(4);
    options().mVLShowOnlyMappable = true;
    OnEditor([this](VEditVarListDlg& d) {
        auto* filter = d.Control<wxChoice>(kCtlVarListFilter);
        EXPECT_TRUE(filter->IsEnabled());
        EXPECT_EQ(filter->GetSelection(), 3); // mode 4
        EXPECT_EQ(d.Grid()->GetNumberRows(), 1);
        filter->SetSelection(0);
        wxCommandEvent pick(wxEVT_CHOICE, filter->GetId());
        filter->GetEventHandler()->ProcessEvent(pick);
        EXPECT_EQ(d.Grid()->GetNumberRows(), 4);
        d.SetControlChecked(kCtlVarListOnlyMappable, false);
        wxCommandEvent click(wxEVT_CHECKBOX, d.FindControl(kCtlVarListOnlyMappable)->GetId());
        d.FindControl(kCtlVarListOnlyMappable)->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(d.Grid()->GetNumberRows(), EntryCount());
        return ui::kIdCancel;
    });
    EditNodeVarList(node, 4, hooks);
    EXPECT_FALSE(options().mVLShowOnlyMappable); // the choice lasts
}

TEST_F(VarListDialogTest, SaveBeforeEditingSavesAndACancelReloadsWithoutACheck) {
    options().mEnableCancelInVarList = true;
    OnEditor([](VEditVarListDlg& d) {
        d.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EditNodeVarList(node, 0, hooks);
    EXPECT_EQ(events, (std::vector<std::string>{"save", "reload"}));
}

TEST_F(VarListDialogTest, AfterAFailedSaveTheUserChoosesAndACancelNeverReloads) {
    options().mEnableCancelInVarList = true;
    saves = false;
    // Cancel at the question: no editor.
    hook.AnswerNextBox(ui::kIdCancel);
    EXPECT_EQ(ui::kIdCancel, EditNodeVarList(node, 0, hooks));
    EXPECT_EQ(hook.Dialogs(), std::vector<int>{});
    EXPECT_NE(hook.LastText().find("could not be saved"), std::string::npos);
    // OK: the editor opens; its Cancel keeps the changes (nothing to go back to) and the
    // connection check runs as after OK.
    events.clear();
    hook.AnswerNextBox(ui::kIdOk);
    OnEditor([](VEditVarListDlg& d) {
        d.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EditNodeVarList(node, 0, hooks);
    EXPECT_EQ(hook.Dialogs(), std::vector<int>{kDlgVarList});
    EXPECT_EQ(events, (std::vector<std::string>{"save", "check"}));
}

TEST(HexValidator, AcceptsOneHexNumberInItsRange) {
    struct Case {
        const char* text;
        unsigned long low, high;
        bool valid;
    };
    for (const Case& c :
         {Case{"", 0, 0xFFFF, true}, Case{"1a", 0, 0xFFFF, true}, Case{"  1a", 0, 0xFFFF, true},
          Case{"1a  ", 0, 0xFFFF, true}, Case{"1a 2", 0, 0xFFFF, false},
          Case{"10000", 0, 0xFFFF, false}, Case{"FFFF", 0, 0xFFFF, true},
          Case{"x1", 0, 0xFFFF, false}, Case{"0", 1, 0xFFFF, false}, Case{"ff", 0, 0xFF, true},
          Case{"100", 0, 0xFF, false}})
        EXPECT_EQ(VHexValidator(c.low, c.high).IsValid(c.text), c.valid) << c.text;
}

} // namespace
