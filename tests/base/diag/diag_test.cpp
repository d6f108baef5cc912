// Assertions with the debug log, the object marker, and the central message
// box's threshold: what lower code shows goes to the installed shower.

#include "base/diag/assertion.h"
#include "base/diag/checkobj.h"
#include "base/diag/debuglog.h"
#include "base/seams/msgbox.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

namespace {

std::string ReadLog() {
    std::error_code ec;
    if (!std::filesystem::exists(DebugLogPath(), ec))
        return {};
    return zeltest::ReadFile(DebugLogPath());
}

/// Records every message shown while it lives and answers with the style's default.
class RecordingShower {
public:
    RecordingShower() {
        MessageBoxServices().mShow = [this](const VMessage& m) {
            mBoxes.push_back(m);
            return msgbox::DefaultAnswer(m.style);
        };
    }
    const std::vector<VMessage>& Boxes() const { return mBoxes; }
    void Clear() { mBoxes.clear(); }

private:
    std::vector<VMessage> mBoxes;
    VServicesGuard<VMessageBoxServices> mGuard{MessageBoxServices()};
};

class Diagnostics : public ::testing::Test {
protected:
    void SetUp() override {
        gMessageThreshold = 0;
        std::error_code ec;
        std::filesystem::remove(DebugLogPath(), ec);
    }
    void TearDown() override { gMessageThreshold = 0; }
    RecordingShower hook;
};

TEST_F(Diagnostics, LevelBelowThresholdIsSuppressedWithItsAffirmativeAnswer) {
    struct Case {
        int threshold;
        int level;
        unsigned style;
        bool shown;
        int answer;
    } cases[] = {
        {0, 0, msgbox::kMbOk, true, msgbox::kIdOk},
        {0, 0, msgbox::kMbYesNo, true, msgbox::kIdYes},
        {1, 0, msgbox::kMbYesNo, false, msgbox::kIdYes},
        {1, 0, msgbox::kMbOk, false, msgbox::kIdOk},
        {1, 0, msgbox::kMbYesNoCancel, false, msgbox::kIdYes},
        {1, 0, msgbox::kMbOkCancel, false, msgbox::kIdOk},
        {1, 3, msgbox::kMbRetryCancel, false, msgbox::kIdYes}, // counts as level 0
        {1, 1, msgbox::kMbOk, true, msgbox::kIdOk},
        {2, 3, msgbox::kMbYesNo, true, msgbox::kIdYes},
    };
    for (const Case& c : cases) {
        hook.Clear();
        gMessageThreshold = c.threshold;
        EXPECT_EQ(c.answer, gMessageBox(c.level, "text", c.style)) << c.threshold << "/" << c.level;
        EXPECT_EQ(c.shown, hook.Boxes().size() == 1) << c.threshold << "/" << c.level;
    }
}

TEST_F(Diagnostics, AssertionIsShownUnsuppressedAndLogged) {
    gMessageThreshold = 5;
    ReportAssertion("app != NULL", "/x/src/uikit/msgbox/msgbox.cpp", 33);
    ASSERT_EQ(1u, hook.Boxes().size());
    const auto& box = hook.Boxes()[0];
    EXPECT_EQ(0,
              box.text.rfind("Assertion failed: app != NULL, file uikit/msgbox/msgbox, line 33\n\n"
                             "This means, that the software has detected inconsistencies.",
                             0));
    EXPECT_NE(std::string::npos, box.text.find("informieren Sie den Quorix Support.\n\n"));
    EXPECT_EQ(msgbox::kMbIconHand, box.style);
    EXPECT_EQ("Error", box.caption);
    EXPECT_TRUE(box.assertion);
    EXPECT_EQ(box.text + "\n", ReadLog());

    vFail();
    ASSERT_EQ(2u, hook.Boxes().size());
    EXPECT_EQ(0, hook.Boxes()[1].text.rfind("Assertion failed: vFail(), file ", 0));
    EXPECT_NE(std::string::npos, hook.Boxes()[1].text.find("diag_test, line "));
}

TEST(MessageBoxWithoutShower, GoesToStandardErrorWithTheDefaultButton) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(msgbox::kIdNo, gMessageBox(0, "Really?", msgbox::kMbYesNo | msgbox::kMbDefButton2));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Really?"));
}

TEST_F(Diagnostics, OverlongAssertionIsCutToItsBuffer) {
    std::string cond(5000, 'c');
    ReportAssertion(cond.c_str(), "f.cpp", 1);
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ(1999u, hook.Boxes()[0].text.size());
}

TEST_F(Diagnostics, FatalAssertionEndsWithFailureCodeAfterMessageAndLog) {
    EXPECT_EXIT(FailAssertion("impossible", "src/canopen/netnode.cpp", 7),
                ::testing::ExitedWithCode(kFatalAssertionExitCode), "");
    EXPECT_NE(kFatalAssertionExitCode, 0);
    EXPECT_NE(std::string::npos,
              ReadLog().find("Assertion failed: impossible, file canopen/netnode, line 7"));
    EXPECT_EXIT(vFailFatal(), ::testing::ExitedWithCode(kFatalAssertionExitCode), "");
}

struct Marked : VCheckObj {
    int value = 1;
};

TEST_F(Diagnostics, ObjectMarkerLiveDestroyedAndUnwritable) {
    alignas(Marked) unsigned char storage[sizeof(Marked)] = {};
    Marked* m = new (storage) Marked;
    // The marker's bytes are read as bytes of the storage, behind the object's back.
    const volatile unsigned char* bytes = storage;
    EXPECT_TRUE(m->Check());
    EXPECT_TRUE(hook.Boxes().empty());
    EXPECT_EQ('X', static_cast<char>(bytes[0]));
    m->~Marked();
    // The destructor writes its mark through a volatile pointer, so the bytes are there;
    // the compiler only sees storage whose object has ended.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    EXPECT_EQ('A', static_cast<char>(bytes[0]));
    EXPECT_EQ('B', static_cast<char>(bytes[1]));
#pragma GCC diagnostic pop
    EXPECT_FALSE(m->Check());
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ(0, hook.Boxes()[0].text.rfind("Assertion failed: 0, file base/diag/checkobj", 0));

    // Foreign bytes are not a live object either.
    std::memset(storage, 0, sizeof storage);
    EXPECT_FALSE(reinterpret_cast<Marked*>(storage)->Check());

    EXPECT_EXIT(reinterpret_cast<const VCheckObj*>(0x10)->Check(),
                ::testing::ExitedWithCode(kFatalAssertionExitCode), "");
    EXPECT_EXIT((void)new (reinterpret_cast<void*>(0x20)) VCheckObj,
                ::testing::ExitedWithCode(kFatalAssertionExitCode), "");
}

TEST(DebugLog, StartKeepsTodaysLogWithBannerAndDropsOthers) {
    std::filesystem::path log = DebugLogPath();
    std::error_code ec;

    std::filesystem::remove(log, ec);
    LogStart("/opt/zel/zel");
    EXPECT_FALSE(std::filesystem::exists(log));

    LogPrintf("Load %s\n", "a.dcf");
    LogStart("/opt/zel/zel");
    std::string text = zeltest::ReadFile(log);
    EXPECT_EQ(0, text.rfind("Load a.dcf\n\n******** /opt/zel/zel: New Start at ", 0)) << text;
    EXPECT_EQ(" ***********\n\n", text.substr(text.size() - 14));

    std::filesystem::last_write_time(log, std::filesystem::file_time_type::clock::now() -
                                              std::chrono::hours(48));
    LogStart("/opt/zel/zel");
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(DebugLog, LivesInThePrivateDataDirectory) {
    std::filesystem::path dir = std::getenv("ZEL_SYSTEM_DIR");
    EXPECT_EQ(dir / "data" / "debug.txt", DebugLogPath());
}

} // namespace
