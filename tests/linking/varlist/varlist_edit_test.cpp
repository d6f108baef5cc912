// The working copy of the variable-list editor: edits reach the node only on Apply, adding
// and deleting entries, the checks, the filter, and no link left to a deleted entry.

#include "linking/varlist/varlist_edit.h"

#include "base/typetables/typetables.h"

#include "linking/cnxn/cnxn.h"
#include "varlist_fixture.h"

namespace {

using zeltest::VarListNodeTest;

class VarListEditTest : public VarListNodeTest {};

TEST_F(VarListEditTest, EditsReachTheNodeOnlyOnApply) {
    VVarListEdit edit(node);
    edit.Refill(false, 0);
    const int row = edit.RowOf(0x2100, 1);
    ASSERT_GE(row, 0);
    struct Case {
        int col;
        const char* text;
    };
    for (const Case& c :
         {Case{kVarColName, "Rate"}, Case{kVarColAccess, GetVarAccessName(kAccessRO)},
          Case{kVarColDataType, GetDataTypeName(7)}, Case{kVarColMapping, "no"},
          Case{kVarColValue, "0x20"}, Case{kVarColDefault, "3"}, Case{kVarColLowLimit, "1"},
          Case{kVarColHighLimit, "99"}})
        EXPECT_TRUE(edit.SetCellText(row, c.col, c.text)) << c.col;
    EXPECT_FALSE(edit.SetCellText(row, kVarColAddress, "2200"));
    EXPECT_EQ(edit.CellText(row, kVarColName), "Rate");
    EXPECT_EQ(speed->GetName(), "Speed"); // the node is untouched
    EXPECT_EQ(speed->GetAccessType(), kAccessRW);
    EXPECT_TRUE(edit.IsChanged());

    edit.Apply();
    EXPECT_EQ(speed->GetName(), "Rate");
    EXPECT_EQ(speed->GetAccessType(), kAccessRO);
    EXPECT_EQ(speed->GetDataType(), 7u);
    EXPECT_EQ(speed->GetValue().GetParameterValue(), "0x20"); // the value survives the type
    EXPECT_EQ(speed->GetPdoMapping(), 0);
    EXPECT_EQ(speed->GetValue().GetHighLimit(), "99");
    EXPECT_FALSE(edit.IsChanged());
}

TEST_F(VarListEditTest, CellTextsAsTheColumnsShowThem) {
    VVarListEdit edit(node);
    edit.Refill(false, 0);
    const int row = edit.RowOf(0x2100, 1);
    EXPECT_EQ(edit.CellText(row, kVarColAddress), "2100,1");
    EXPECT_EQ(edit.CellText(edit.RowOf(0x5000, 1), kVarColAddress), "A5000,1");
    EXPECT_EQ(edit.CellText(row, kVarColObjectType), GetVarObjectCodeName(7));
    EXPECT_EQ(edit.CellText(row, kVarColDataType), GetDataTypeName(6));
    EXPECT_EQ(edit.CellText(row, kVarColAccess), GetVarAccessName(kAccessRW));
    EXPECT_EQ(edit.CellText(row, kVarColMapping), Text(kResYes));
    EXPECT_EQ(edit.CellText(edit.RowOf(0x2100, 0), kVarColMapping), Text(kResNo));
    EXPECT_EQ(edit.CellText(99, kVarColName), "");
}

TEST_F(VarListEditTest, OnlyMappableAndTheCategoryFilterChooseTheRows) {
    netvar->SetCategoryBits(4);
    level->SetCategoryBits(1 | 2);
    VVarListEdit edit(node);
    struct Case {
        bool onlyMappable;
        int category;
        int rows;
    };
    for (const Case& c :
         {Case{false, 0, EntryCount()}, Case{true, 0, 4}, Case{true, 1, 1}, Case{true, 2, 1},
          Case{true, 3, 1}, Case{false, 3, 1}, Case{true, 7, 4}}) {
        edit.Refill(c.onlyMappable, c.category);
        EXPECT_EQ(edit.RowCount(), c.rows) << c.onlyMappable << c.category;
    }
    edit.Refill(false, 0);
    EXPECT_EQ(edit.RowOf(0x1000, -1), 0); // address order, an object before its sub-objects
    EXPECT_EQ(edit.RowOf(0x2100, -1) + 1, edit.RowOf(0x2100, 0));
}

TEST_F(VarListEditTest, AddingChecksTheAddressAndMakesParentAndLowerSubObjects) {
    struct Case {
        const char* index;
        const char* sub;
        VAddEntryResult result;
    };
    VVarListEdit edit(node);
    edit.Refill(false, 0);
    const int rows = edit.RowCount();
    for (const Case& c :
         {Case{"", "", VAddEntryResult::kNoIndex}, Case{"zz", "", VAddEntryResult::kNoIndex},
          Case{"12 34", "", VAddEntryResult::kNoIndex}, Case{"0", "", VAddEntryResult::kOutOfRange},
          Case{"10000", "", VAddEntryResult::kOutOfRange},
          Case{"3000", "100", VAddEntryResult::kOutOfRange},
          Case{"2100", "1", VAddEntryResult::kExists},
          Case{" 6000 ", "", VAddEntryResult::kExists}})
        EXPECT_EQ(edit.Add(c.index, c.sub), c.result) << c.index << "," << c.sub;
    EXPECT_EQ(edit.RowCount(), rows);

    int row = -1;
    ASSERT_EQ(edit.Add("2000", "3", -1, &row), VAddEntryResult::kAdded);
    ASSERT_EQ(edit.RowCount(), rows + 5);
    EXPECT_EQ(row, rows + 1);
    const char* order[] = {"2000", "2000,3", "2000,2", "2000,1", "2000,0"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(edit.CellText(rows + i, kVarColAddress), order[i]);
    EXPECT_EQ(edit.RowEntry(rows)->GetObjectType(), 8u);
    EXPECT_EQ(edit.RowEntry(rows)->GetPdoMapping(), 0);
    EXPECT_EQ(edit.RowEntry(rows + 4)->GetPdoMapping(), 0);
    EXPECT_EQ(edit.Check(), "2000: " + Text(kResNameMissing));
    EXPECT_EQ(node.FindObject(0x2000, 0, false), nullptr); // not in the node yet

    ASSERT_EQ(edit.Add("2001", "ff", edit.RowOf(0x2100, 1), &row), VAddEntryResult::kAdded);
    EXPECT_EQ(edit.RowEntry(row)->GetDataType(), 7u);  // UNSIGNED32
    EXPECT_EQ(edit.RowEntry(row)->GetName(), "Speed"); // like the template
    EXPECT_EQ(edit.RowOf(0x2001, 0xFE), -1);           // no lower sub-objects
}

TEST_F(VarListEditTest, AddedEntriesReachTheNodeOnApply) {
    VVarListEdit edit(node);
    edit.Refill(false, 0);
    int row = -1;
    ASSERT_EQ(edit.Add("2000", "1", -1, &row), VAddEntryResult::kAdded);
    for (int r = row - 1; r < edit.RowCount(); ++r) {
        edit.SetCellText(r, kVarColName, "n" + std::to_string(r));
        edit.SetCellText(r, kVarColDataType, GetDataTypeName(5));
    }
    ASSERT_EQ(edit.Check(), "");
    const int before = EntryCount();
    edit.Apply();
    EXPECT_EQ(EntryCount(), before + 3);
    ASSERT_NE(node.FindObject(0x2000, 1, true), nullptr);
    EXPECT_EQ(node.FindObject(0x2000, 0, false)->GetObjectType(), 8u);
    EXPECT_EQ(edit.RowOf(0x2000, 1) >= 0, true);
}

TEST_F(VarListEditTest, DeletingRemovesSubObjectsAndLeavesNoLinkToTheEntries) {
    VNetNode other(9);
    VChannel* partner = zeltest::AddVar(other, 0x6200, -1, "0", 6, kAccessWO, "Out", 1);
    gCnxnMgr.Add(new VCnxn(speed, partner, VPDOTransmissionType(), 0));
    gCnxnMgr.Add(new VCnxn(level, partner, VPDOTransmissionType(), 0));
    level->GetLinks().SetSize(3);
    level->GetLinks().Add(speed->GetIndexSubIndex());
    level->GetLinks().Add(VIndexSubIndex(0x1000, 0, false));
    ASSERT_EQ(gCnxnMgr.GetCount(), 2u);

    VVarListEdit edit(node);
    edit.Refill(false, 0);
    const int recordRow = edit.RowOf(0x2100, -1);
    EXPECT_TRUE(edit.HasSubObjects(recordRow));
    EXPECT_FALSE(edit.HasSubObjects(edit.RowOf(0x2100, 1)));
    const int before = EntryCount();
    ASSERT_TRUE(edit.Delete(recordRow));
    edit.Refill(false, 0);
    EXPECT_EQ(edit.RowOf(0x2100, 1), -1);
    EXPECT_EQ(EntryCount(), before); // not yet
    EXPECT_EQ(gCnxnMgr.GetCount(), 2u);

    edit.Apply();
    EXPECT_EQ(EntryCount(), before - 4);
    EXPECT_EQ(node.FindObject(0x2100, 0, false), nullptr);
    ASSERT_EQ(gCnxnMgr.GetCount(), 1u); // the link of the deleted variable is gone
    EXPECT_EQ(gCnxnMgr.GetList().At(0)->GetSrc(), level);
    ASSERT_EQ(level->GetLinks().GetUsed(), 1u); // and so is the object link naming it
    EXPECT_EQ(level->GetLinks().Get(0), VIndexSubIndex(0x1000, 0, false));
    EXPECT_FALSE(edit.Delete(99));
}

TEST_F(VarListEditTest, ASubObjectIsDeletedAloneAndLeavesItsObject) {
    VVarListEdit edit(node);
    edit.Refill(false, 0);
    const int before = EntryCount();
    ASSERT_TRUE(edit.Delete(edit.RowOf(0x2100, 2)));
    edit.Apply();
    EXPECT_EQ(EntryCount(), before - 1);
    EXPECT_EQ(node.FindObject(0x2100, 2, true), nullptr);
    EXPECT_EQ(node.FindObject(0x2100, 1, true), speed);
    EXPECT_EQ(node.FindObject(0x2100, 0, false), record);
    EXPECT_EQ(edit.RowOf(0x2100, 2), -1);
    EXPECT_GE(edit.RowOf(0x2100, 1), 0);
}

TEST_F(VarListEditTest, ChecksInTheirOrder) {
    struct Case {
        std::function<void(VVarListEdit&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[](VVarListEdit&) {}, ""},
        {[](VVarListEdit& e) { e.SetCellText(e.RowOf(0x6000, -1), kVarColName, ""); },
         "6000: " + Text(kResNameMissing)},
        {[](VVarListEdit& e) { e.RowEntry(e.RowOf(0x6000, -1))->SetValue(99, ""); },
         "6000: " + Text(kResDataTypeMissing)},
        // An object with sub-objects needs no data type.
        {[](VVarListEdit& e) { e.RowEntry(e.RowOf(0x2100, -1))->SetValue(0, ""); }, ""},
        {[](VVarListEdit& e) {
             e.SetCellText(e.RowOf(0x5000, 1), kVarColAccess, GetVarAccessName(kAccessRW));
         },
         "5000,1: " + Text(kResNetVarAccess)},
        {[](VVarListEdit& e) {
             e.SetCellText(e.RowOf(0x5000, 1), kVarColAccess, GetVarAccessName(kAccessRWW));
         },
         "5000,1: " + Text(kResNetVarAccess)},
        {[](VVarListEdit& e) {
             e.SetCellText(e.RowOf(0x5000, 1), kVarColAccess, GetVarAccessName(kAccessConst));
         },
         ""},
        {[](VVarListEdit& e) { e.SetCellText(e.RowOf(0x5000, 1), kVarColName, "Speed"); },
         "\"Speed\": " + Text(kResNameNotUnique)},
        // A variable outside the dynamic range may share its name.
        {[](VVarListEdit& e) { e.SetCellText(e.RowOf(0x6000, -1), kVarColName, "Speed"); }, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        VVarListEdit edit(node);
        edit.Refill(false, 0);
        cases[i].change(edit);
        EXPECT_EQ(edit.Check(), cases[i].message) << i;
    }
}

} // namespace
