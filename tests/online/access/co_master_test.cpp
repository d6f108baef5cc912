// The CAN access object over the in-process bus against simulated nodes:
// synchronous calls end on their own node's result only, nested calls and
// aborted or silent transfers never hang, online commands need the project's
// online right, and events reach the receiver or the user.

#include "online/access/co_master.h"

#include "access_rig.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/status_text.h"
#include "master/coa/coa.h"
#include "master/coa/coaevent.h"
#include "master/frames/mclock.h"
#include "source_texts.h"

#include <gtest/gtest.h>

using namespace zelsim;

namespace {

constexpr uint16_t kObject = 0x2000;

class CanAccess : public ::testing::Test {
protected:
    zeltest::SourceTexts texts;
    VAccessRig rig;
    VCOMaster& can = rig.Can();

    VSimNode& Node(uint8_t id) {
        VSimNode& n = rig.AddNode(id);
        n.Dictionary().AddNumber(kObject, 1, VSimAccess::ReadWrite, 4, 0x11223344);
        n.Dictionary().AddNumber(kObject, 2, VSimAccess::ReadOnly, 2, 0x5566);
        return n;
    }
    bool Write(uint8_t node, uint32_t value, bool showErrors = true) {
        uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                        uint8_t(value >> 24)};
        return can.SdoDownload(node, kObject, 1, b, 4, showErrors);
    }
    bool Shown(const std::string& part) const {
        for (const VMessage& m : rig.messages)
            if (m.text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(CanAccess, SynchronousDownloadAndUploadReachTheNode) {
    VSimNode& n = Node(5);
    ASSERT_TRUE(rig.GoOnline());
    EXPECT_TRUE(Write(5, 0xCAFEBABE));
    EXPECT_EQ(n.Dictionary().Number(kObject, 1), 0xCAFEBABEu);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_TRUE(can.SdoUpload(5, kObject, 2, &data, &length, true));
    ASSERT_EQ(length, 2u);
    EXPECT_EQ(data[0] | data[1] << 8, 0x5566);
}

TEST(CanAccessFailures, EndTheCallWithFailureAndTheirText) {
    zeltest::SourceTexts texts;
    struct Case {
        const char* name;
        std::function<void(VSimNode&)> script;
        bool showErrors;
        const char* shown; ///< part of the message shown, empty: none
    };
    const Case cases[] = {
        {"abort shown",
         [](VSimNode& n) {
             n.ScriptSdoFault({VSdoFault::Kind::Abort, 0, 0x06090030});
         },
         true, "Value range of parameter exceeded"},
        {"abort quiet",
         [](VSimNode& n) {
             n.ScriptSdoFault({VSdoFault::Kind::Abort, 0, 0x06090030});
         },
         false, ""},
        {"silent node", [](VSimNode& n) { n.SetSilent(true); }, true, "time out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VAccessRig local;
        VSimNode& n = local.AddNode(5);
        n.Dictionary().AddNumber(kObject, 1, VSimAccess::ReadWrite, 4, 0);
        ASSERT_TRUE(local.GoOnline());
        c.script(n);
        uint32_t t0 = mclk_TickCount();
        uint8_t b[4] = {1, 2, 3, 4};
        local.messages.clear();
        EXPECT_FALSE(local.Can().SdoDownload(5, kObject, 1, b, 4, c.showErrors));
        EXPECT_LT(mclk_TickCount() - t0, 3000u);
        bool shown = false;
        for (const VMessage& m : local.messages)
            shown |= *c.shown && m.text.find(c.shown) != std::string::npos;
        EXPECT_EQ(shown, *c.shown != 0);
        if (!*c.shown) {
            EXPECT_TRUE(local.messages.empty());
        }
        EXPECT_EQ(n.Dictionary().Number(kObject, 1), 0u);
    }
}

TEST_F(CanAccess, SynchronousCallEndsOnlyOnItsOwnNodesResult) {
    VSimNode& slow = Node(5);
    Node(6);
    slow.SetResponseDelay(200);
    ASSERT_TRUE(rig.GoOnline());
    std::vector<uint16_t> received;
    can.SetEventReceiver([&](CoaEvent* e) {
        if (e->type == kCoaEvSdoDone)
            received.push_back(e->node);
        VCOMaster::ReleaseEvent(e);
    });
    uint8_t b[4] = {9, 9, 9, 9};
    ASSERT_TRUE(can.StartSdoDownload(6, kObject, 1, b, 4)); // ends long before node 5 answers
    EXPECT_TRUE(Write(5, 0x01020304));
    EXPECT_EQ(slow.Dictionary().Number(kObject, 1), 0x01020304u);
    EXPECT_EQ(received, std::vector<uint16_t>{6}); // node 6's end went to its receiver
}

TEST_F(CanAccess, NestedSynchronousCallsBothEnd) {
    VSimNode& outer = Node(5);
    VSimNode& inner = Node(6);
    outer.SetResponseDelay(300);
    ASSERT_TRUE(rig.GoOnline());
    bool nestedDone = false, nestedResult = false;
    uint32_t start = mclk_TickCount();
    VCOMaster::SetPumpHook([&] {
        rig.Loop().PollNodes();
        // a command of another window runs while the outer call waits
        if (!nestedDone && mclk_TickCount() - start > 50) {
            nestedDone = true;
            nestedResult = Write(6, 0x66);
        }
    });
    EXPECT_TRUE(Write(5, 0x55));
    EXPECT_TRUE(nestedDone);
    EXPECT_TRUE(nestedResult);
    EXPECT_EQ(outer.Dictionary().Number(kObject, 1), 0x55u);
    EXPECT_EQ(inner.Dictionary().Number(kObject, 1), 0x66u);
    VCOMaster::SetPumpHook([&] { rig.Loop().PollNodes(); });
}

TEST_F(CanAccess, AbortingAWaitedTransferEndsTheCall) {
    VSimNode& n = Node(5);
    ASSERT_TRUE(rig.GoOnline());
    n.SetSilent(true);
    uint32_t start = mclk_TickCount();
    VCOMaster::SetPumpHook([&] {
        rig.Loop().PollNodes();
        if (can.GetSdoState(5) == 2 && mclk_TickCount() - start > 20)
            can.AbortSdo(5);
    });
    EXPECT_FALSE(Write(5, 1));
    EXPECT_LT(mclk_TickCount() - start, 200u);
    VCOMaster::SetPumpHook([&] { rig.Loop().PollNodes(); });
}

TEST_F(CanAccess, OnlineCommandsNeedTheProjectsOnlineRight) {
    Node(5);
    VPrjPassword& pw = gGlobalConfiguration->GetPassword();
    pw.SetPassword("secret");
    pw.SetRightsMask(VPrjPassword::kRightOpen);
    pw.AskUntilValid([](std::string&) { return false; });
    ASSERT_FALSE(pw.MayGoOnline());
    uint64_t frames = rig.Bus().FrameCount();
    EXPECT_FALSE(can.Connect(true));
    EXPECT_FALSE(Write(5, 1));
    EXPECT_FALSE(can.SendNmtCommand(0, 5));
    EXPECT_FALSE(can.IsOnline());
    EXPECT_EQ(rig.Bus().FrameCount(), frames);
    EXPECT_TRUE(Shown("does not grant network access"));
    pw.Reset();
    pw.SetPassword("");
    EXPECT_TRUE(rig.GoOnline());
}

TEST_F(CanAccess, FailedConnectIsShownForTheCallAndTheChannelWithoutPumping) {
    const std::filesystem::path ini = gGlobalConfiguration->GetApplicationIni();
    zeltest::WriteFile(ini, "[CanInterface]\nFile=nonsense:1\n");
    int pumps = 0;
    VCOMaster::SetPumpHook([&] { ++pumps; });
    EXPECT_FALSE(Write(5, 1));
    EXPECT_EQ(rig.messages.size(), 2u);
    EXPECT_EQ(pumps, 0);
    VCOMaster::SetPumpHook(nullptr);
}

TEST_F(CanAccess, RepeatedDriverOverrunIsShownOncePerTenSeconds) {
    ASSERT_TRUE(rig.GoOnline());
    CoaEvent e{};
    for (uint32_t at : {0u, 5000u, 11000u}) {
        rig.Clock().Set(100000 + at);
        e = CoaEvent{kCoaEvDriverError, 115, 0, {}, {kErrClassDriver, 115}, 1};
        can.OnCoreEvent(&e);
        EXPECT_EQ(e.inUse, 0u);
    }
    EXPECT_EQ(rig.reported.size(), 2u);
}

struct VStatusRecorder {
    std::vector<std::string> texts;
};

TEST_F(CanAccess, GuardStatusGoesToTheReceiverOrIntoTheStatusBar) {
    ASSERT_TRUE(rig.GoOnline());
    VStatusRecorder bar;
    VServicesGuard statusBar(StatusBarServices());
    StatusBarServices().mShowText = [&](const std::string& text) { bar.texts.push_back(text); };
    CoaEvent e{kCoaEvGuardStatus, 1, 5, {}, kErrorPairOk, 1};
    can.OnCoreEvent(&e);
    ASSERT_EQ(bar.texts.size(), 1u);
    EXPECT_EQ(bar.texts[0], "Node 5: ? - Not Active");
    std::vector<uint32_t> received;
    can.SetEventReceiver([&](CoaEvent* r) {
        received.push_back(r->type);
        VCOMaster::ReleaseEvent(r);
    });
    e.inUse = 1;
    can.OnCoreEvent(&e);
    EXPECT_EQ(received, std::vector<uint32_t>{kCoaEvGuardStatus});
    EXPECT_EQ(bar.texts.size(), 1u);
}

TEST_F(CanAccess, StartQueryAnsweredNoLeavesTheToolOffline) {
    rig.answer = 2; // Cancel
    EXPECT_FALSE(rig.GoOnline());
    EXPECT_TRUE(Shown("Shall this tool run as the network's master?"));
    for (int i = 0; i < 500; ++i)
        can.PumpMessages();
    EXPECT_FALSE(can.IsOnline());
}

} // namespace

namespace {

TEST_F(CanAccess, SynchronousCallOfflineEndsWhenTheStartQueryIsRefused) {
    Node(5);
    rig.answer = 2; // Cancel: the tool does not become master
    uint32_t t0 = mclk_TickCount();
    EXPECT_FALSE(Write(5, 1));
    EXPECT_TRUE(Shown("Shall this tool run as the network's master?"));
    EXPECT_LT(mclk_TickCount() - t0, 10000u);
    EXPECT_FALSE(can.IsOnline());
}

TEST(CanAccessTimeout, ApplicationIniChoosesTheSdoTimeOut) {
    struct Case {
        long configured;
        uint32_t effective;
    };
    for (const Case& c : {Case{150, 4000}, Case{200, 200}, Case{1000, 1000}}) {
        SCOPED_TRACE(c.configured);
        zeltest::SourceTexts texts;
        VAccessRigOptions o;
        o.sdoTimeoutMs = c.configured;
        VAccessRig rig(o);
        rig.AddNode(5).SetSilent(true);
        ASSERT_TRUE(rig.GoOnline());
        uint8_t b[1] = {1};
        uint32_t t0 = mclk_TickCount();
        EXPECT_FALSE(rig.Can().SdoDownload(5, kObject, 1, b, 1, false));
        uint32_t took = mclk_TickCount() - t0;
        EXPECT_GE(took, c.effective);
        EXPECT_LT(took, c.effective + 200); // the SDO tick's period on top at most
    }
}

} // namespace
