// Driver-access layer: channel lock, last error and its wrappers' checks.

#include "master/core/massert.h"
#include "master/core/nodemast.h"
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

} // namespace
