// Driver-access layer: channel lock, last error and its wrappers' checks.

#include "master/frames/massert.h"
#include "master/frames/canq.h"
#include "master/services/guard.h"
#include "master/coa/nodemast.h"
#include "master_rig.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zelsim;

namespace {

class DriverLayer : public ::testing::Test {
protected:
    VMasterRig rig;
    void SetUp() override { ASSERT_TRUE(rig.Ok()); }
};

TEST_F(DriverLayer, SecondLockFailsAndKeepsTheFirstHandle) {
    int32_t first = nm_Handle();
    EXPECT_EQ(nm_Lock(), 0);
    ErrorPair e{};
    EXPECT_EQ(nm_GetLastError(&e), 0);
    EXPECT_EQ(e.errClass, kErrClassLibrary);
    EXPECT_EQ(e.code, kErrChannelLocked);
    EXPECT_EQ(nm_Handle(), first);
    EXPECT_EQ(nm_Unlock(first + 1), 0);
    EXPECT_EQ(nm_Handle(), first);
}

TEST_F(DriverLayer, LastErrorIsReportedOnce) {
    VRigBuffer buf;
    EXPECT_EQ(nm_SdoOpen(&buf.sdo, 0, nm_Handle() + 7, 3), 0);
    ErrorPair e{};
    EXPECT_EQ(nm_GetLastError(&e), 0);
    EXPECT_EQ(e.errClass, kErrClassLibrary);
    EXPECT_EQ(e.code, kErrHandleMismatch);
    EXPECT_EQ(nm_GetLastError(&e), 1);
    EXPECT_EQ(e.errClass, kErrClassSuccess);
    EXPECT_EQ(e.code, kErrCodeSuccess);
}

TEST_F(DriverLayer, WrappersCopyTheModuleError) {
    VRigBuffer buf;
    EXPECT_EQ(nm_SdoOpen(&buf.sdo, 0, nm_Handle(), 0), 0);
    ErrorPair e{};
    nm_GetLastError(&e);
    EXPECT_EQ(e.errClass, kErrClassSdo);
    EXPECT_EQ(e.code, kErrBadModuleId);
    EXPECT_EQ(nm_SdoOpen(nullptr, 0, nm_Handle(), 3), 0);
    nm_GetLastError(&e);
    EXPECT_EQ(e.code, kErrNullPointer);
    SdoData sized{nullptr, 0, 0, 0, 0};
    uint8_t byte;
    sized.data = &byte;
    int ch = nm_SdoOpen(&sized, 1, nm_Handle(), 3);
    EXPECT_GT(ch, 0);
    EXPECT_EQ(sized.size, 1u); // a buffer of size 0 gets 1
    EXPECT_EQ(nm_SdoUpload(static_cast<uint16_t>(ch)), 0);
    EXPECT_EQ(nm_SdoResult(static_cast<uint16_t>(ch)), kSdoErrServerOnly);
}

TEST_F(DriverLayer, MainTimerTypesAndVersion) {
    EXPECT_EQ(nm_SetMainTimer(nullptr, 55, 3), 0);
    ErrorPair e{};
    nm_GetLastError(&e);
    EXPECT_EQ(e.code, kErrTimerUnavailable);
    EXPECT_EQ(nm_SetMainTimer(nullptr, 55, kNmTimerWindows), 1);
    EXPECT_TRUE(nm_MainTimerRunning());
    nm_KillMainTimer();
    EXPECT_FALSE(nm_MainTimerRunning());

    NmDriverVersion v{};
    EXPECT_EQ(nm_GetDriverVersion(&v), 1);
    EXPECT_EQ(v.version[3], 5u);
    EXPECT_STREQ(v.name, "qbxdrv in-process bus");
    static bool asserted;
    asserted = false;
    massert_SetHandler([](const char* expr, const char*, int, bool fatal) {
        asserted = std::strcmp(expr, "pVersion != NULL") == 0 && !fatal;
    });
    EXPECT_EQ(nm_GetDriverVersion(nullptr), 0);
    EXPECT_TRUE(asserted);
    massert_SetHandler(nullptr);
}

TEST(DriverLayerOpen, UnknownInterfaceIsADriverError) {
    char block[kQbxInterfaceTextSize] = "carrier-pigeon:1";
    EXPECT_EQ(nm_BoardInit(0, block, "test"), 0);
    ErrorPair e{};
    nm_GetLastError(&e);
    EXPECT_EQ(e.errClass, kErrClassDriver);
    EXPECT_EQ(e.code, kQbxErrBadInterface);
}

TEST(DriverLayerOpen, TimerServiceHookStartsAndStopsTheProgramTimer) {
    static uint32_t started;
    static int stopped;
    started = 0;
    stopped = 0;
    nm_SetTimerService(
        [](uint32_t p) {
            started = p;
            return 1;
        },
        [] { ++stopped; });
    EXPECT_EQ(nm_SetMainTimer(nullptr, 55, kNmTimerWindows), 1);
    EXPECT_EQ(started, 55u);
    nm_KillMainTimer();
    EXPECT_EQ(stopped, 1);
    nm_SetTimerService([](uint32_t) { return 0; }, nullptr);
    EXPECT_EQ(nm_SetMainTimer(nullptr, 55, kNmTimerWindows), 0);
    nm_SetTimerService(nullptr, nullptr);
}

class LayerTwoAndGuardWrappers : public ::testing::Test {
protected:
    VMasterRig rig;
    static int sFrames;
    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        sFrames = 0;
        ASSERT_EQ(nm_L2Init([](int32_t) { ++sFrames; }), 1);
        ASSERT_EQ(nm_GuardInit([](uint32_t, int) {}, 0), 1);
    }
    void TearDown() override {
        nm_GuardExit();
        nm_L2Exit();
    }
};
int LayerTwoAndGuardWrappers::sFrames = 0;

TEST_F(LayerTwoAndGuardWrappers, EmptyQueueAndErrorFrames) {
    L2Frame f{};
    EXPECT_EQ(nm_L2Receive(&f), 0);
    EXPECT_EQ(f.id, kEmptyQueueId);
    EXPECT_EQ(f.length, 0);
    ErrorPair e{};
    nm_GetLastError(&e);
    EXPECT_EQ(e.code, kErrRxQueueEmpty);
    rig.Bus().InjectReceiveError(7);
    rig.Advance(2);
    EXPECT_EQ(sFrames, 1);
    EXPECT_EQ(nm_L2Receive(&f), 0);
    EXPECT_EQ(f.id, kErrorFrameBase + 7);
    nm_GetLastError(&e);
    EXPECT_EQ(e.errClass, kErrClassLibrary);
    EXPECT_EQ(e.code, kErrIdRange);
}

TEST_F(LayerTwoAndGuardWrappers, UnregisteredFramesReachLayerTwo) {
    VSimProbe probe(rig.Bus());
    probe.Send(MakeFrame(0x123, {1, 2, 3}));
    probe.Send(MakeFrame(0x124, {}, true));
    rig.Advance(2);
    EXPECT_EQ(sFrames, 2);
    L2Frame f{};
    ASSERT_EQ(nm_L2Receive(&f), 1);
    EXPECT_EQ(f.id, 0x123u);
    EXPECT_EQ(f.length, 3);
    EXPECT_EQ(f.data[2], 3);
    ASSERT_EQ(nm_L2Receive(&f), 1);
    EXPECT_EQ(f.flags, kCanMsgRemote);
    L2Frame out{0x321, 0, 2, {9, 8}};
    EXPECT_EQ(nm_L2Send(&out), 1);
    ASSERT_EQ(probe.On(0x321).size(), 1u);
    EXPECT_EQ(probe.On(0x321)[0].data[1], 8);
}

TEST_F(LayerTwoAndGuardWrappers, GuardWrappersCheckHandleSlotAndRecord) {
    int slot = nm_GuardAddNode(4);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(nm_GuardAddNode(4), 0); // already present
    ErrorPair e{};
    nm_GetLastError(&e);
    EXPECT_EQ(e.errClass, kErrClassGuard);
    EXPECT_EQ(e.code, kErrAlreadyRegistered);
    EXPECT_EQ(nm_GuardAddNode(0), 0);
    EXPECT_EQ(nm_GuardAddNode(128), 0);
    EXPECT_EQ(nm_GuardStart(3, 100, rig.Handle() + 1, slot), 0);
    nm_GetLastError(&e);
    EXPECT_EQ(e.code, kErrHandleMismatch);
    EXPECT_EQ(nm_GuardStart(3, 100, rig.Handle(), 99), 0);
    nm_GetLastError(&e);
    EXPECT_EQ(e.code, kErrNoHandle);
    EXPECT_EQ(nm_GuardGetState(nullptr, slot), 0);
    nm_GetLastError(&e);
    EXPECT_EQ(e.code, kErrNullPointer);
    NmGuardState st{};
    ASSERT_EQ(nm_GuardGetState(&st, slot), 1);
    EXPECT_EQ(st.expected, kNgStatePreOperational);
    EXPECT_EQ(st.status, kNgStatusNotGuarded);
    EXPECT_EQ(nm_GuardGetState(&st, 200), 0);
    // A guard time below the guard period is raised to it.
    ASSERT_EQ(nm_GuardStart(3, 1, rig.Handle(), slot), 1);
    EXPECT_EQ(ng_Period(), 55);
    ASSERT_EQ(nm_Nmt(kNgCmdStart, rig.Handle(), slot), 1);
    ASSERT_EQ(nm_GuardGetState(&st, slot), 1);
    EXPECT_EQ(st.expected, kNgStateOperational);
    EXPECT_EQ(st.status, kNgStatusActive);
    EXPECT_EQ(nm_Nmt(kNgCmdStart, rig.Handle() + 1, slot), 0);
}

TEST_F(LayerTwoAndGuardWrappers, GuardTimeAcrossTheWrapOfTheMillisecondCounter) {
    VSimNode& node = rig.AddNode(4);
    node.SetGuardSilent(true);
    rig.Advance(2);
    static std::vector<uint32_t> statuses;
    statuses.clear();
    nm_GuardExit();
    ASSERT_EQ(nm_GuardInit([](uint32_t status, int) { statuses.push_back(status); }, 0), 1);
    int slot = nm_GuardAddNode(4);
    // The 16-bit time of the guard slots wraps during the run.
    rig.Clock().Set(65536u * 3 - 150);
    ASSERT_EQ(nm_GuardStart(1, 100, rig.Handle(), slot), 1);
    rig.Advance(800);
    EXPECT_EQ(statuses, (std::vector<uint32_t>{kNgStatusMissed, kNgStatusDead}));
}

} // namespace
