// The graphic connection dialog between two nodes made in code, driven as a
// user would: links drawn with two clicks, edited through the connection line
// dialog and deleted from the popup menu's commands; OK hands them to the
// program's manager, Cancel leaves it and the nodes as they were.

#include "editor/cnxnline/line_cnxn_dlg.h"
#include "editor/graphcnxn/graph_cnxn_dlg.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/cnxnedit/link_edit.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/netvars/netvar_description.h"
#include "model/node/netnode.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "node_builder.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {

using zeltest::AddVar;

class GraphCnxnTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        gCnxnMgr.RemoveAll();
        first.SetName("Sensor");
        second.SetName("Actor");
        out1 = AddVar(first, 0x6000, -1, "0", 5, kAccessRO, "Out1", 1);
        out2 = AddVar(first, 0x6001, -1, "0", 5, kAccessRO, "Out2", 1);
        rw = AddVar(first, 0x6002, -1, "0", 5, kAccessRW, "Level", 1);
        in1 = AddVar(second, 0x6200, -1, "0", 5, kAccessWO, "In1", 1);
        in2 = AddVar(second, 0x6201, -1, "0", 5, kAccessWO, "In2", 1);
    }
    void TearDown() override { gCnxnMgr.RemoveAll(); }

    /// Runs the dialog with the script, which ends it by pressing `button`.
    int Run(std::function<void(VGraphCnxnDlg&)> script, int button) {
        hook.AnswerNextDialog([=](ui::Dialog& d) {
            auto* dialog = dynamic_cast<VGraphCnxnDlg*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return ui::kIdCancel;
            script(*dialog);
            dialog->PressButton(button);
            return ui::kIdCancel;
        });
        return RunGraphCnxnDlg(nullptr, first, second);
    }
    static int RowOf(VODListBox& d, VGraphSide side, const VChannel* c) {
        const auto& column = d.Column(side);
        return static_cast<int>(std::find(column.begin(), column.end(), c) - column.begin());
    }
    void Link(VODListBox& d, VChannel* left, VChannel* right) {
        d.ClickObject(kLeft, RowOf(d, kLeft, left));
        d.ClickObject(kRight, RowOf(d, kRight, right));
    }

    zeltest::ScriptedHook hook;
    VNetNode first;
    VNetNode second;
    VChannel* out1 = nullptr;
    VChannel* out2 = nullptr;
    VChannel* rw = nullptr;
    VChannel* in1 = nullptr;
    VChannel* in2 = nullptr;
};

TEST_F(GraphCnxnTest, TwoClicksMakeALinkThatOkHandsToTheProgram) {
    EXPECT_EQ(Run(
                  [&](VGraphCnxnDlg& dlg) {
                      VODListBox& d = *dlg.Diagram();
                      ASSERT_EQ(d.Column(kLeft).size(), 3u);
                      ASSERT_EQ(d.Column(kRight).size(), 2u);
                      Link(d, out1, in1);
                      EXPECT_EQ(d.Mode(), VGraphMode::kIdle);
                      ASSERT_EQ(d.Links().size(), 1u);
                      // The line runs between the two rows' middles.
                      const auto [a, b] = d.LinkLine(0);
                      EXPECT_LT(a.x, b.x);
                  },
                  ui::kIdOk),
              1);
    VCnxn* link = gCnxnMgr.FindBetween(out1, in1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetSrc(), out1); // the producer first
    EXPECT_EQ(gCnxnMgr.GetCount(), 1u);
}

TEST_F(GraphCnxnTest, CancelPutsBackTheLinksOfBeforeTheDialog) {
    gCnxnMgr.Add(new VCnxn(out1, in1, VPDOTransmissionType(), 3));
    hook.AnswerNextBox(ui::kIdYes); // delete the link?
    EXPECT_EQ(Run(
                  [&](VGraphCnxnDlg& dlg) {
                      VODListBox& d = *dlg.Diagram();
                      ASSERT_EQ(d.Links().size(), 1u);
                      d.SelectForMenu(kLeft, RowOf(d, kLeft, out1));
                      d.MenuCommand(kCmGraphLinkDelete);
                      EXPECT_TRUE(d.Links().empty());
                      Link(d, out2, in2);
                      EXPECT_EQ(d.Links().size(), 1u);
                  },
                  ui::kIdCancel),
              0);
    EXPECT_NE(gCnxnMgr.FindBetween(out1, in1), nullptr);
    EXPECT_EQ(gCnxnMgr.FindBetween(out2, in2), nullptr);
    EXPECT_EQ(gCnxnMgr.GetCount(), 1u);
}

TEST_F(GraphCnxnTest, AReceiverWithAProducerAsksBeforeItIsLinkedAnew) {
    gCnxnMgr.Add(new VCnxn(out1, in1, VPDOTransmissionType(), 3));
    hook.AnswerNextBox(ui::kIdNo);  // keep the old producer
    hook.AnswerNextBox(ui::kIdYes); // then replace it
    Run(
        [&](VGraphCnxnDlg& dlg) {
            VODListBox& d = *dlg.Diagram();
            // The receiver cannot start a link; the producer can.
            EXPECT_FALSE(d.MayStartLink(in1));
            EXPECT_TRUE(d.MayStartLink(out2));
            Link(d, out2, in1);
            EXPECT_EQ(d.Links().size(), 1u);
            EXPECT_NE(d.Links().front().first, RowOf(d, kLeft, out2));
            Link(d, out2, in1);
            ASSERT_EQ(d.Links().size(), 1u);
            EXPECT_EQ(d.Links().front().first, RowOf(d, kLeft, out2));
        },
        ui::kIdOk);
    EXPECT_EQ(gCnxnMgr.FindBetween(out1, in1), nullptr);
    EXPECT_NE(gCnxnMgr.FindBetween(out2, in1), nullptr);
}

TEST_F(GraphCnxnTest, AProducerFeedsSeveralConsumersAndOkAcceptsIt) {
    Run(
        [&](VGraphCnxnDlg& dlg) {
            VODListBox& d = *dlg.Diagram();
            Link(d, rw, in1);
            Link(d, rw, in2);
            EXPECT_EQ(d.Links().size(), 2u);
        },
        ui::kIdOk);
    EXPECT_TRUE(hook.Boxes().empty()) << hook.LastText();
    EXPECT_NE(gCnxnMgr.FindBetween(rw, in1), nullptr);
    EXPECT_NE(gCnxnMgr.FindBetween(rw, in2), nullptr);
}

TEST_F(GraphCnxnTest, TheLineDialogSetsTypeAndTimerOfTheLink) {
    gCnxnMgr.Add(new VCnxn(out1, in1, VPDOTransmissionType(), 3));
    Run(
        [&](VGraphCnxnDlg& dlg) {
            VODListBox& d = *dlg.Diagram();
            hook.AnswerNextDialog([](ui::Dialog& d) {
                EXPECT_EQ(d.ResourceId(), kDlgLineCnxn);
                // With the fixed partner the partner cannot be changed.
                EXPECT_FALSE(d.FindControl(kCtlLinePartnerId)->IsEnabled());
                d.SelectControlEntry(kCtlLineTypeClass, static_cast<int>(VTypeClass::kAsyncMfr));
                d.SetControlChecked(kCtlLineTimerOn, true);
                d.SetControlText(kCtlLineTimer, "250");
                d.SetControlText(kCtlLinePriority, "4");
                d.PressButton(ui::kIdOk);
                return ui::kIdCancel;
            });
            d.SelectForMenu(kRight, RowOf(d, kRight, in1));
            d.MenuCommand(kCmGraphLinkEdit);
        },
        ui::kIdOk);
    VCnxn* link = gCnxnMgr.FindBetween(out1, in1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetTransmissionType().GetType(), 254u);
    EXPECT_EQ(link->GetTransmissionType().GetEventTimer(), 250u);
    EXPECT_EQ(link->GetTransmissionType().GetPriority(), 4);
}

TEST(LineCnxnTypes, ClassesGiveTheirTypes) {
    struct Case {
        VTypeClass typeClass;
        int priority, typed;
        uint32_t type;
        int32_t expectedPriority;
    };
    const Case cases[] = {
        {VTypeClass::kSyncAcyclic, 5, 77, 0, 2}, {VTypeClass::kSyncCyclic, 4, 0, 1, 2},
        {VTypeClass::kSyncCyclic, 4, 241, 1, 2}, {VTypeClass::kSyncCyclic, 4, 10, 10, 2},
        {VTypeClass::kAsyncMfr, 4, 0, 254, 4},   {VTypeClass::kAsyncProfile, 5, 0, 255, 5},
        {VTypeClass::kOther, 3, 253, 253, 3},
    };
    for (const Case& c : cases) {
        const VPDOTransmissionType t = TypeOfClass(c.typeClass, c.priority, c.typed, 0);
        EXPECT_EQ(t.GetType(), c.type) << static_cast<int>(c.typeClass);
        EXPECT_EQ(t.GetPriority(), c.expectedPriority) << static_cast<int>(c.typeClass);
    }
    EXPECT_EQ(TypeClassOf(0), VTypeClass::kSyncAcyclic);
    EXPECT_EQ(TypeClassOf(240), VTypeClass::kSyncCyclic);
    EXPECT_EQ(TypeClassOf(252), VTypeClass::kSyncRtr);
    EXPECT_EQ(TypeClassOf(241), VTypeClass::kAsyncProfile);
}

} // namespace

namespace {

VChannel* FindVar(const VNetNode& node, const std::string& name) {
    VChannel* found = nullptr;
    ForEachEntry(node, [&](VChannel* c) {
        if (!found && c->GetName() == name)
            found = c;
    });
    return found;
}

/// A node of fixed PDOs (id 5, one transmit PDO mapping two inputs) and a node with the
/// dynamic channels of profile 405.
class PredefinedSetDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        gCnxnMgr.RemoveAll();
        from.SetName("Device");
        to.SetName("Controller");
        from.GetHeader()->mNrOfTxPdo = 1;
        zeltest::AddRecord(from, 0x6000, "Inputs");
        AddVar(from, 0x6000, 1, "0", 5, kAccessRO, "Switch", 1);
        AddVar(from, 0x6000, 2, "0", 5, kAccessRO, "Key", 1);
        zeltest::AddRecord(from, 0x1800);
        AddVar(from, 0x1800, 1, "0x80000000", 7, kAccessRW);
        zeltest::AddRecord(from, 0x1A00);
        AddVar(from, 0x1A00, 0, "2", 5);
        AddVar(from, 0x1A00, 1, "0x60000108");
        AddVar(from, 0x1A00, 2, "0x60000208");
        to.GetHeader()->mDynamicChannelsSupported = 1;
        AddVar(to, 0x1000, -1, "0x195");
        to.GetNetVarDescription().InstallDefault(true);
    }
    void TearDown() override { gCnxnMgr.RemoveAll(); }
    int Objects(VNetNode& node) { return node.GetObjects()->GetCount(); }

    zeltest::ScriptedHook hook;
    VNetNode from{5};
    VNetNode to{9};
};

TEST_F(PredefinedSetDialog, AppliedFromTheGraphicDialogAndTakenBackByCancel) {
    const int objectsBefore = Objects(to);
    size_t linksShown = 0;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* dialog = dynamic_cast<VGraphCnxnDlg*>(&d);
        if (!dialog)
            return ui::kIdCancel;
        EXPECT_TRUE(dialog->FindControl(kCtlGraphPredefFirst)->IsShown());
        hook.AnswerNextDialog([](ui::Dialog& p) {
            EXPECT_EQ(p.ResourceId(), kDlgPredefinedSet);
            EXPECT_EQ("N5_", p.ControlText(kCtlPredefPrefix));
            p.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
        dialog->PressButton(kCtlGraphPredefFirst);
        linksShown = dialog->Diagram()->Links().size();
        EXPECT_EQ("0x185", from.FindObject(0x1800, 1, true)->GetValue().GetParameterValue());
        dialog->PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EXPECT_EQ(0, RunGraphCnxnDlg(nullptr, from, to));
    EXPECT_EQ(2u, linksShown);
    // Cancel: no variable, no identifier, no link is left.
    EXPECT_EQ(objectsBefore, Objects(to));
    EXPECT_EQ("0x80000000", from.FindObject(0x1800, 1, true)->GetValue().GetParameterValue());
    EXPECT_EQ(0u, gCnxnMgr.GetCount());
    EXPECT_EQ("N5_", from.GetNetVarPrefix());
}

TEST_F(PredefinedSetDialog, OkHandsTheLinksOfTheSetToTheProgram) {
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        hook.AnswerNextDialog([](ui::Dialog& p) {
            p.SetControlText(kCtlPredefPrefix, "Dev_");
            p.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
        d.PressButton(kCtlGraphPredefFirst);
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_EQ(1, RunGraphCnxnDlg(nullptr, from, to));
    EXPECT_EQ(2u, gCnxnMgr.GetCount());
    EXPECT_NE(nullptr, FindVar(to, "Dev_Switch"));
    EXPECT_NE(nullptr, FindVar(to, "Dev_Key"));
}

} // namespace
