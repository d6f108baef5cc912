#include "platform/system/sys_signal.h"

#include <csignal>

namespace sys {
namespace {

volatile std::sig_atomic_t gInHandler = 0;
FatalSignalHandler gHandler = nullptr;

void OnFatalSignal(int sig) {
    // SA_RESETHAND has already put the default action back, so a fault inside the handler
    // ends the process instead of entering it again; the flag covers the other signal.
    if (gInHandler) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    gInHandler = 1;
    if (gHandler)
        gHandler(sig);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void InstallFatalSignalHandler(FatalSignalHandler handler) {
    gHandler = handler;
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(SIGABRT, &sa, nullptr);
    sigaction(SIGSEGV, &sa, nullptr);
}

int AbortSignal() {
    return SIGABRT;
}

int SegmentViolationSignal() {
    return SIGSEGV;
}

} // namespace sys
