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

namespace {

/// The two nodes of GraphCnxnTest, both making network variables (default segments).
class GraphNetVars : public GraphCnxnTest {
protected:
    void SetUp() override {
        GraphCnxnTest::SetUp();
        for (VNetNode* n : {&first, &second}) {
            n->GetHeader()->mDynamicChannelsSupported = 1;
            n->GetNetVarDescription().InstallDefault(false);
        }
        objectsBefore = {Entries(first), Entries(second)};
        columnsBefore = {Mappable(first), Mappable(second)};
    }
    static int Entries(const VNetNode& node) {
        int n = 0;
        ForEachEntry(node, [&](VChannel*) { ++n; });
        return n;
    }
    static size_t Mappable(const VNetNode& node) {
        size_t n = 0;
        ForEachEntry(node, [&](VChannel* c) { n += c->GetPdoMapping() ? 1 : 0; });
        return n;
    }
    /// The name dialog answered with `name` and OK, or with Cancel when `name` is empty.
    void AnswerName(const std::string& name) {
        hook.AnswerNextDialog([name](ui::Dialog& d) {
            EXPECT_EQ(d.ResourceId(), kDlgChannelName);
            if (name.empty())
                return ui::kIdCancel;
            d.SetControlText(kCtlChannelName, name);
            d.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
    }
    /// A link drawn from the object, then its counterpart made on the other side and named
    /// (the name dialog cancelled when `name` is empty).
    void MakeCounterpart(VGraphCnxnDlg& dlg, VGraphSide side, VChannel* object,
                         const std::string& name) {
        VODListBox& d = *dlg.Diagram();
        d.ClickObject(side, RowOf(d, side, object));
        AnswerName(name);
        dlg.PressButton(side == kLeft ? kCtlGraphCreateSecond : kCtlGraphCreateFirst);
    }
    /// The pair dialog answered with name, data-type entry and owner entry, and OK.
    void AnswerPair(const std::string& name, int typeEntry, int ownerEntry) {
        hook.AnswerNextDialog([=](ui::Dialog& d) {
            EXPECT_EQ(d.ResourceId(), kDlgCnxnPair);
            d.SetControlText(kCtlPairName, name);
            d.SelectControlEntry(kCtlPairDataType, typeEntry);
            d.SelectControlEntry(kCtlPairNode, ownerEntry);
            d.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
    }
    static bool Enabled(VGraphCnxnDlg& d, int id) {
        wxWindow* w = d.FindControl(id);
        return w && w->IsShown() && w->IsEnabled();
    }

    std::pair<int, int> objectsBefore;
    std::pair<size_t, size_t> columnsBefore;
};

TEST_F(GraphNetVars, TheButtonsFollowWhatTheNodesMakeAndTheMode) {
    struct Case {
        bool firstDynamic, secondDynamic;
        bool createFirst, createSecond, pair, predefFirst, predefSecond, removeUnlinked;
    };
    const Case cases[] = {
        {true, true, true, true, true, true, true, true},
        {false, true, false, true, false, true, false, true},
        {true, false, true, false, false, false, true, true},
        {false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        first.GetHeader()->mDynamicChannelsSupported = c.firstDynamic ? 1 : 0;
        second.GetHeader()->mDynamicChannelsSupported = c.secondDynamic ? 1 : 0;
        const std::string label =
            std::to_string(c.firstDynamic) + "/" + std::to_string(c.secondDynamic);
        Run(
            [&](VGraphCnxnDlg& dlg) {
                VODListBox& d = *dlg.Diagram();
                auto shown = [&](int id) { return dlg.FindControl(id)->IsShown(); };
                EXPECT_EQ(c.createFirst, shown(kCtlGraphCreateFirst)) << label;
                EXPECT_EQ(c.createSecond, shown(kCtlGraphCreateSecond)) << label;
                EXPECT_EQ(c.pair, shown(kCtlGraphNewPair)) << label;
                EXPECT_EQ(c.predefFirst, shown(kCtlGraphPredefFirst)) << label;
                EXPECT_EQ(c.predefSecond, shown(kCtlGraphPredefSecond)) << label;
                EXPECT_EQ(c.removeUnlinked, shown(kCtlGraphRemoveUnlinked)) << label;
                // A node without variables lends its create button's place to the set.
                if (!c.firstDynamic && c.secondDynamic) {
                    EXPECT_EQ(dlg.FindControl(kCtlGraphCreateFirst)->GetPosition(),
                              dlg.FindControl(kCtlGraphPredefFirst)->GetPosition());
                }
                if (c.firstDynamic && !c.secondDynamic) {
                    EXPECT_EQ(dlg.FindControl(kCtlGraphCreateSecond)->GetPosition(),
                              dlg.FindControl(kCtlGraphPredefSecond)->GetPosition());
                }
                // Idle: no counterpart; drawing from the left: a counterpart on the right.
                EXPECT_FALSE(Enabled(dlg, kCtlGraphCreateFirst)) << label;
                EXPECT_FALSE(Enabled(dlg, kCtlGraphCreateSecond)) << label;
                EXPECT_EQ(c.pair, Enabled(dlg, kCtlGraphNewPair)) << label;
                d.ClickObject(kLeft, RowOf(d, kLeft, out1));
                ASSERT_EQ(d.Mode(), VGraphMode::kLinking);
                EXPECT_FALSE(Enabled(dlg, kCtlGraphCreateFirst)) << label;
                EXPECT_EQ(c.createSecond, Enabled(dlg, kCtlGraphCreateSecond)) << label;
                EXPECT_FALSE(Enabled(dlg, kCtlGraphNewPair)) << label;
                d.EndMode();
                d.ClickObject(kRight, RowOf(d, kRight, in1));
                EXPECT_EQ(c.createFirst, Enabled(dlg, kCtlGraphCreateFirst)) << label;
                EXPECT_FALSE(Enabled(dlg, kCtlGraphCreateSecond)) << label;
                d.EndMode();
                EXPECT_EQ(c.pair, Enabled(dlg, kCtlGraphNewPair)) << label;
            },
            ui::kIdCancel);
    }
}

TEST_F(GraphNetVars, ACounterpartIsNamedLinkedAndHandedOverByOk) {
    VChannel* made = nullptr;
    Run(
        [&](VGraphCnxnDlg& dlg) {
            VODListBox& d = *dlg.Diagram();
            MakeCounterpart(dlg, kLeft, out1, "Mirror");
            made = FindVar(second, "Mirror");
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(VChannel::IsDynamicChannel(made));
            EXPECT_EQ(made->GetDataType(), out1->GetDataType());
            EXPECT_EQ(d.Mode(), VGraphMode::kIdle);
            ASSERT_EQ(d.Links().size(), 1u);
            EXPECT_EQ(d.Links().front().first, RowOf(d, kLeft, out1));
            EXPECT_EQ(d.Links().front().second, RowOf(d, kRight, made));
            EXPECT_TRUE(Enabled(dlg, kCtlGraphNewPair));
        },
        ui::kIdOk);
    ASSERT_EQ(made, FindVar(second, "Mirror"));
    VCnxn* link = gCnxnMgr.FindBetween(out1, made);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetSrc(), out1);
    EXPECT_EQ(gCnxnMgr.GetCount(), 1u);
}

TEST_F(GraphNetVars, ACounterpartWhoseNameIsCancelledIsTakenAwayAtOnce) {
    Run(
        [&](VGraphCnxnDlg& dlg) {
            VODListBox& d = *dlg.Diagram();
            MakeCounterpart(dlg, kRight, in1, "");
            EXPECT_EQ(Entries(first), objectsBefore.first);
            EXPECT_TRUE(d.Links().empty());
            EXPECT_EQ(d.Column(kLeft).size(), columnsBefore.first);
            // Without a link drawn from the other node there is nothing to copy.
            d.EndMode();
            dlg.PressButton(kCtlGraphCreateFirst);
            EXPECT_EQ(Entries(first), objectsBefore.first);
        },
        ui::kIdOk);
    EXPECT_EQ(hook.Dialogs().size(), 2u); // the graphic dialog and one name dialog
    EXPECT_EQ(gCnxnMgr.GetCount(), 0u);
}

TEST_F(GraphNetVars, APairTakesNameTypeAndProducerFromTheQuestion) {
    struct Case {
        int ownerEntry;
        int typeEntry;
        uint32_t type;
    };
    // Entry 6 of the type list is key 7 (32 bits), entry 1 key 2 (8 bits).
    for (const Case& c : {Case{0, 6, 7}, Case{1, 1, 2}}) {
        gCnxnMgr.RemoveAll();
        const std::string name = "Speed" + std::to_string(c.ownerEntry);
        Run(
            [&](VGraphCnxnDlg& dlg) {
                VODListBox& d = *dlg.Diagram();
                AnswerPair(name, c.typeEntry, c.ownerEntry);
                dlg.PressButton(kCtlGraphNewPair);
                EXPECT_EQ(d.Links().size(), 1u);
            },
            ui::kIdOk);
        VChannel* a = FindVar(first, name);
        VChannel* b = FindVar(second, name);
        ASSERT_TRUE(a && b) << name;
        VChannel* producer = c.ownerEntry == 0 ? a : b;
        VChannel* consumer = c.ownerEntry == 0 ? b : a;
        EXPECT_EQ(producer->GetAccessType(), kAccessRO) << name;
        EXPECT_EQ(consumer->GetAccessType(), kAccessWO) << name;
        EXPECT_EQ(a->GetDataType(), c.type);
        EXPECT_EQ(b->GetDataType(), c.type);
        VCnxn* link = gCnxnMgr.FindBetween(a, b);
        ASSERT_NE(link, nullptr) << name;
        EXPECT_EQ(link->GetSrc(), producer) << name;
    }
}

TEST_F(GraphNetVars, AnArrayCountsOnlyTheVariablesThatStay) {
    // The first counterpart makes its array and is kept.
    Run([&](VGraphCnxnDlg& dlg) { MakeCounterpart(dlg, kLeft, out1, "Mirror"); }, ui::kIdOk);
    VChannel* mirror = FindVar(second, "Mirror");
    ASSERT_NE(mirror, nullptr);
    const uint16_t index = mirror->GetIndex();
    auto count = [&] { return second.FindObject(index, 0, true)->GetValue().GetParameterValue(); };
    const std::string kept = count();
    EXPECT_EQ("1", kept);
    // One more given up at its name, one more taken back by Cancel: the count stays.
    Run(
        [&](VGraphCnxnDlg& dlg) {
            VODListBox& d = *dlg.Diagram();
            MakeCounterpart(dlg, kLeft, out2, "");
            EXPECT_EQ(kept, count());
            d.EndMode();
            MakeCounterpart(dlg, kLeft, out2, "Second");
            VChannel* made = FindVar(second, "Second");
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(index, made->GetIndex());
            EXPECT_EQ("2", count());
        },
        ui::kIdCancel);
    EXPECT_EQ(FindVar(second, "Second"), nullptr);
    EXPECT_EQ(kept, count());
}

TEST_F(GraphNetVars, CancelTakesAwayTheVariablesMadeAndTheirLinks) {
    EXPECT_EQ(0, Run(
                     [&](VGraphCnxnDlg& dlg) {
                         VODListBox& d = *dlg.Diagram();
                         AnswerPair("Pair", 4, 1);
                         dlg.PressButton(kCtlGraphNewPair);
                         MakeCounterpart(dlg, kLeft, out1, "Mirror");
                         EXPECT_EQ(d.Links().size(), 2u);
                         EXPECT_GT(Entries(first), objectsBefore.first);
                         EXPECT_GT(Entries(second), objectsBefore.second);
                     },
                     ui::kIdCancel));
    EXPECT_EQ(Entries(first), objectsBefore.first);
    EXPECT_EQ(Entries(second), objectsBefore.second);
    EXPECT_EQ(FindVar(second, "Mirror"), nullptr);
    EXPECT_EQ(gCnxnMgr.GetCount(), 0u);
}

} // namespace
