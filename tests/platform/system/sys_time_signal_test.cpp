#include "platform/system/sys_signal.h"
#include "platform/system/sys_time.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Clock, FakeClockReplacesTickAndSleep) {
    uint32_t now = 0xFFFFFFF0u;
    sys::SetClockForTesting([&] { return now; }, [&](uint32_t ms) { now += ms; });
    EXPECT_EQ(sys::TickCount(), 0xFFFFFFF0u);
    sys::SleepMs(0x20);
    EXPECT_EQ(sys::TickCount(), 0x10u); // wraps like a 32-bit tick count
    sys::SetClockForTesting({}, {});
    uint32_t a = sys::TickCount();
    sys::SleepMs(5);
    EXPECT_GE(static_cast<uint32_t>(sys::TickCount() - a), 4u);
}

TEST(FatalSignals, PlatformNumbers) {
    EXPECT_EQ(sys::AbortSignal(), SIGABRT);
    EXPECT_EQ(sys::SegmentViolationSignal(), SIGSEGV);
}

namespace {
int gPipe = -1;

void CrashingHandler(int sig) {
    char c = static_cast<char>(sig);
    (void)!::write(gPipe, &c, 1);
    // A fault inside the handler must not bring us back here.
    std::raise(SIGSEGV);
}
} // namespace

TEST(FatalSignals, HandlerRunsOnceAndAFaultInsideItDoesNotLoop) {
    for (int sig : {SIGSEGV, SIGABRT}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            gPipe = fds[1];
            sys::InstallFatalSignalHandler(CrashingHandler);
            std::raise(sig);
            ::_exit(0); // not reached
        }
        ::close(fds[1]);
        alarm(20);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        alarm(0);
        EXPECT_TRUE(WIFSIGNALED(status));
        char buf[8];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        ::close(fds[0]);
        ASSERT_EQ(n, 1) << "handler must run exactly once";
        EXPECT_EQ(buf[0], static_cast<char>(sig));
    }
}
