// The browser's structure commands driven as a user would: the object attribute
// dialog refuses malformed and taken addresses, empty names and a mappable
// ReadWrite object, and forces DOMAIN for object code 255; array entries grow and
// shrink (after a question); delete asks first and leaves no link naming the
// removed object; Cancel of the sheet drops the objects the sheet added.

#include "odbrowser_fixture.h"

#include "base/lang/resstr.h"
#include "model/channel/chlist.h"
#include "model/objtexts/object_names.h"
#include "online/odbrowser/od_dialogs.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"

namespace zelsim {
namespace {

TEST_F(BrowserFixture, TheAttributeDialogRefusesWhatCannotBeStored) {
    std::vector<std::string> refusals;
    bool domainGreyed = false;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& dlg = dynamic_cast<VObjAttrDlg&>(d);
        auto tryOk = [&](const char* address) {
            const size_t before = rig.messages.size();
            dlg.SetControlText(kCtlAttrAddress, address);
            dlg.PressButton(ui::kIdOk);
            refusals.push_back(rig.messages.size() > before ? LastMessage() : "");
        };
        dlg.SetControlText(kCtlAttrName, "Extra");
        tryOk("3000"); // a new object has no data type yet
        dlg.SetControlText(kCtlAttrDataType, GetDataTypeName(7));
        tryOk("2000,1,5");
        tryOk("2000,100");
        tryOk("2000,1"); // shown already
        dlg.SetControlText(kCtlAttrName, "");
        tryOk("3000");
        dlg.SetControlText(kCtlAttrName, "Extra");
        dlg.SetControlChecked(kCtlAttrMappable, true);
        dlg.SetControlText(kCtlAttrAccess, "ReadWrite");
        tryOk("3000");
        // Object code 255 forces DOMAIN.
        dlg.SelectControlEntry(kCtlAttrObjectCode, 7);
        domainGreyed = !dlg.FindControl(kCtlAttrDataType)->IsEnabled() &&
                       dlg.ControlText(kCtlAttrDataType) == GetDataTypeName(15);
        dlg.SelectControlEntry(kCtlAttrObjectCode, 4);
        dlg.SetControlText(kCtlAttrDataType, GetDataTypeName(6));
        dlg.SetControlText(kCtlAttrAccess, "RW Process input");
        tryOk("3000,1");
        return ui::kIdCancel; // ignored: OK ended the dialog
    });
    std::string selected;
    const int answer = Run([&](ui::PropertySheet& s, VNodeMan& page) {
        page.PressButton(kCtlAddObject);
        selected = page.CurrentItem() ? page.CurrentItem()->GetText() : "";
        s.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    ASSERT_EQ(7u, refusals.size());
    EXPECT_EQ(VResStr(kResDataTypeMissing).GetText(), refusals[0]);
    EXPECT_EQ(VResStr(kResAddressFormat).GetText(), refusals[1]);
    EXPECT_EQ(VResStr(kResAddressRange).GetText(), refusals[2]);
    EXPECT_EQ(VResStr(kResAddressExists).GetText(), refusals[3]);
    EXPECT_EQ(VResStr(kResNameMissing).GetText(), refusals[4]);
    EXPECT_EQ(VResStr(kResMappableReadWrite).GetText(), refusals[5]);
    EXPECT_EQ("", refusals[6]);
    EXPECT_TRUE(domainGreyed);
    EXPECT_EQ(ui::kIdOk, answer);
    EXPECT_EQ("3000,1 Extra", selected);
    VChannel* added = node.FindObject(0x3000, 1, true);
    ASSERT_NE(nullptr, added) << "OK keeps the new object";
    EXPECT_EQ(6u, added->GetDataType());
    EXPECT_EQ(4, added->GetAccessType());
    ASSERT_NE(nullptr, node.FindObject(0x3000, 0, false)) << "with the array made for it";
}

TEST_F(BrowserFixture, CancelDropsTheObjectsTheSheetAdded) {
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        d.SetControlText(kCtlAttrAddress, "3001");
        d.SetControlText(kCtlAttrName, "Temporary");
        d.SetControlText(kCtlAttrDataType, GetDataTypeName(5));
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    Run([&](ui::PropertySheet&, VNodeMan& page) {
        page.PressButton(kCtlAddObject);
        EXPECT_NE(nullptr, node.FindObject(0x3001, 0, false));
        return ui::kIdCancel;
    });
    EXPECT_EQ(nullptr, node.FindObject(0x3001, 0, false));
}

TEST_F(BrowserFixture, ArrayEntriesGrowAndShrinkAfterAsking) {
    Run([&](ui::PropertySheet&, VNodeMan& page) {
        EXPECT_TRUE(page.SelectObject(0x2000, 0, true));
        page.SetControlText(kCtlObjectValue, "4");
        page.PressButton(kCtlArrayEntries);
        EXPECT_NE(nullptr, page.FindSubObjectItem(0x2000, 4));
        VChannel* four = node.FindObject(0x2000, 4, true);
        EXPECT_TRUE(four && four->GetName() == "Sub_4");
        EXPECT_TRUE(page.CurrentItem() && page.CurrentItem()->GetSubIndex() == 0);

        page.SetControlText(kCtlObjectValue, "1");
        rig.answer = msgbox::kIdNo;
        page.PressButton(kCtlArrayEntries);
        EXPECT_NE(nullptr, node.FindObject(0x2000, 4, true)) << "No keeps the entries";
        page.SelectObject(0x2000, 0, true);
        page.SetControlText(kCtlObjectValue, "1");
        rig.answer = msgbox::kIdYes;
        page.PressButton(kCtlArrayEntries);
        EXPECT_EQ(nullptr, node.FindObject(0x2000, 2, true));
        EXPECT_NE(nullptr, node.FindObject(0x2000, 1, true));
        EXPECT_EQ(nullptr, page.FindSubObjectItem(0x2000, 3));
        // A count of 300 stops at 254 entries.
        page.SelectObject(0x2000, 0, true);
        page.SetControlText(kCtlObjectValue, "300");
        page.PressButton(kCtlArrayEntries);
        EXPECT_NE(nullptr, node.FindObject(0x2000, 254, true));
        EXPECT_EQ(nullptr, node.FindObject(0x2000, 255, true));
        return ui::kIdCancel;
    });
}

TEST_F(BrowserFixture, DeleteAsksFirstAndLeavesNoLinkToTheRemovedObject) {
    VChannel* holder = zeltest::AddVar(node, 0x2200, -1, "0", 5, kAccessRW, "Holder");
    holder->GetLinks().SetSize(2);
    holder->GetLinks().Add(VIndexSubIndex(0x2100, 0, false));
    holder->GetLinks().Add(VIndexSubIndex(0x1017, 0, false));
    Run([&](ui::PropertySheet&, VNodeMan& page) {
        EXPECT_EQ("2200 Holder", ParentOf(page, "2100 Gain"));
        EXPECT_TRUE(page.SelectObject(0x2100, 0, false));
        rig.answer = msgbox::kIdNo;
        page.PressButton(kCtlDeleteObject);
        EXPECT_NE(nullptr, node.FindObject(0x2100, 0, false));
        rig.answer = msgbox::kIdYes;
        page.PressButton(kCtlDeleteObject);
        EXPECT_EQ(nullptr, node.FindObject(0x2100, 0, false));
        EXPECT_EQ(nullptr, page.FindObjectItem(0x2100));
        // A directory or nothing selected: only a beep.
        page.Tree()->SelectItem(page.Tree()->GetRootItem());
        const size_t boxes = rig.messages.size();
        page.PressButton(kCtlDeleteObject);
        EXPECT_EQ(boxes, rig.messages.size());
        return ui::kIdCancel;
    });
    const VObjectLinks& links = holder->GetLinks();
    for (size_t i = 0; i < links.GetSize(); ++i)
        EXPECT_NE(0x2100, links.Get(i).GetIndex());
    bool keeps1017 = false;
    for (size_t i = 0; i < links.GetSize(); ++i)
        keeps1017 = keeps1017 || links.Get(i).GetIndex() == 0x1017;
    EXPECT_TRUE(keeps1017);
}

} // namespace
} // namespace zelsim
