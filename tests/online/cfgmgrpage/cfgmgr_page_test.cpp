// The configuration-manager page in the network-management sheet of a manager:
// the slave list over the project's other nodes, one slave and all slaves
// changed through the slave dialog (values out of range refused), the list
// completed, guarding copied into the slaves, master mode left, and OK making
// the working copy the configured values.

#include "online/cfgmgrpage/cfgmgr_page.h"

#include "base/seams/msgbox.h"
#include "base/seams/node_diagram.h"
#include "node_builder.h"
#include "online/nmtsheet/nmt_sheet.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <functional>
#include <memory>

namespace {

using zeltest::AddVar;

class ConfigManagerPage : public ::testing::Test {
protected:
    zeltest::ScriptedHook hook;
    VServicesGuard<VMessageBoxServices> boxes{MessageBoxServices()};
    VServicesGuard<VNodeDiagramServices> diagram{NodeDiagramServices()};
    std::vector<std::string> messages;
    VNetNode manager;
    VNetNode slaveB, slaveA;

    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        MessageBoxServices().mShow = [this](const VMessage& m) {
            messages.push_back(m.text);
            return msgbox::kIdOk;
        };
        manager.SetNodeId(5);
        manager.SetName("manager");
        AddVar(manager, 0x1000, -1, "0x195", 7, kAccessRO);
        AddVar(manager, 0x1F80, -1, "0x5");
        zeltest::AddRecord(manager, 0x1F81, "SlaveAssignment");
        AddVar(manager, 0x1F81, 0, "127", 5);
        AddVar(manager, 0x1F81, 6, "0x00640307");
        AddVar(manager, 0x1F81, 7, "0x00640307");
        slaveB.SetNodeId(6);
        slaveB.SetName("b");
        AddVar(slaveB, 0x100C, -1, "0", 6);
        AddVar(slaveB, 0x100D, -1, "0", 5);
        slaveA.SetNodeId(7);
        slaveA.SetName("a"); // no guarding objects
        NodeDiagramServices().mVisitNodes = [this](const std::function<void(VChannelOwner*)>& f) {
            for (VNetNode* n : {&manager, &slaveB, &slaveA})
                f(n);
        };
    }
    std::string Entry(uint8_t sub, bool configured = false) {
        VChannel* c = manager.FindObject(0x1F81, sub, true);
        if (!c)
            return "(none)";
        return configured ? c->GetValue().GetParameterValue() : c->GetValue().GetDeviceValue();
    }
    static std::vector<std::string> Row(wxListCtrl& list, long row) {
        std::vector<std::string> cells;
        for (int col = 0; col < 6; ++col)
            cells.push_back(list.GetItemText(row, col).ToStdString());
        return cells;
    }
    /// Runs the sheet with the script on the page; the sheet ends with `end`.
    void OnPage(const std::function<void(ui::PropertyPage&, wxListCtrl&)>& script,
                int end = ui::kIdOk) {
        bool ran = false;
        hook.AnswerNextSheet([&](ui::PropertySheet& sheet) {
            for (int i = 0; i < sheet.PageCount(); ++i)
                if (sheet.Page(i)->ResourceId() == kDlgConfigManagerPage && sheet.SelectPage(i)) {
                    auto* list = sheet.Page(i)->Control<wxListCtrl>(kCtlCmSlaveList);
                    if (list) {
                        script(*sheet.Page(i), *list);
                        ran = true;
                    }
                }
            sheet.PressButton(end);
            return end;
        });
        RunNodeManagementSheet(manager);
        EXPECT_TRUE(ran);
    }
    static void Select(wxListCtrl& list, long row) {
        list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
};

TEST_F(ConfigManagerPage, ListShowsEveryOtherNodeAndASlaveWithoutGuardingShowsNone) {
    OnPage([&](ui::PropertyPage& page, wxListCtrl& list) {
        EXPECT_TRUE(page.ControlChecked(kCtlCmMaster));
        EXPECT_FALSE(page.ControlChecked(kCtlCmStartupBit1));
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"b", "6    ", "100", "3", "1", "1"}));
        EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"a", "7    ", "0", "0", "0", "1"}));
    });
}

TEST_F(ConfigManagerPage, OneSlaveChangedThroughTheDialogAndOkConfiguresIt) {
    OnPage([&](ui::PropertyPage& page, wxListCtrl& list) {
        Select(list, 0);
        hook.AnswerNextDialog([&](ui::Dialog& d) {
            EXPECT_EQ(d.GetTitle().ToStdString(), "Slave 6");
            EXPECT_EQ(d.ControlText(kCtlSlaveGuardTime), "100");
            EXPECT_EQ(d.ControlText(kCtlSlaveRetry), "3");
            d.SetControlText(kCtlSlaveRetry, "300");
            d.PressButton(ui::kIdOk);
            EXPECT_TRUE(d.IsModal()); // 300 is refused, not cut to 44
            d.SetControlText(kCtlSlaveRetry, "4");
            d.SetControlText(kCtlSlaveGuardTime, "200");
            d.SetControlChecked(kCtlSlaveStart, false);
            d.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        page.PressButton(kCtlCmSelectedSlave);
        EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"b", "6    ", "200", "4", "1", "0"}));
    });
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Entry(6, true), "0xc80403");
    EXPECT_EQ(Entry(7, true), "0x00640307");
}

TEST_F(ConfigManagerPage, CancelledSheetConfiguresNothing) {
    OnPage(
        [&](ui::PropertyPage& page, wxListCtrl&) {
            hook.AnswerNextDialog([](ui::Dialog& d) {
                d.SetControlText(kCtlSlaveGuardTime, "50");
                d.PressButton(ui::kIdOk);
                return ui::kIdOk;
            });
            page.PressButton(kCtlCmAllSlaves);
            EXPECT_EQ(Entry(6), "0x320001");
        },
        ui::kIdCancel);
    EXPECT_EQ(Entry(6, true), "0x00640307");
    EXPECT_EQ(Entry(6), "0x00640307");
}

TEST_F(ConfigManagerPage, CompletingTheListMakesAnEntryForEveryOtherId) {
    OnPage([&](ui::PropertyPage& page, wxListCtrl&) { page.PressButton(kCtlCmComplete); });
    int entries = 0;
    for (int id = 1; id <= 127; ++id)
        if (manager.FindObject(0x1F81, static_cast<uint8_t>(id), true))
            ++entries;
    EXPECT_EQ(entries, 126);
    EXPECT_EQ(Entry(5), "(none)");
    EXPECT_EQ(Entry(1, true), "0x0");
    EXPECT_EQ(Entry(6, true), "0x00640307");
    EXPECT_EQ(Entry(7, true), "0x5"); // no guarding objects: assignment and start only
    EXPECT_EQ(manager.FindObject(0x1F81, 9, true)->GetName(), "SlaveAssignment_9");
}

TEST_F(ConfigManagerPage, GuardingIsCopiedIntoTheSlavesAndLeavingMasterModeKeepsOtherBits) {
    OnPage([&](ui::PropertyPage& page, wxListCtrl& list) {
        page.PressButton(kCtlCmCopyGuarding);
        page.SetControlChecked(kCtlCmMaster, false);
        wxCommandEvent click(wxEVT_CHECKBOX, ui::WxId(kCtlCmMaster));
        page.FindControl(kCtlCmMaster)->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(list.GetItemCount(), 0);
    });
    EXPECT_EQ(slaveB.FindObject(0x100C, 0, false)->GetValue().GetParameterValue(), "100");
    EXPECT_EQ(slaveB.FindObject(0x100D, 0, false)->GetValue().GetParameterValue(), "3");
    EXPECT_EQ(manager.FindObject(0x1F80, 0, false)->GetValue().GetParameterValue(), "0x4");
}

TEST_F(ConfigManagerPage, OnlyConfigurationManagersOfTheProjectEditionGetThePage) {
    EXPECT_TRUE(IsConfigurationManager(manager));
    EXPECT_FALSE(IsConfigurationManager(slaveB));
    zeltest::SetNodeEdition(true);
    EXPECT_FALSE(IsConfigurationManager(manager));
    zeltest::SetNodeEdition(false);
}

} // namespace
