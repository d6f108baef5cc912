#include "rig_loop.h"

#include "master/frames/mclock.h"
#include "master/coa/nodemast.h"

namespace zelsim {
namespace {

uint32_t FakeTick(void* ctx) {
    return static_cast<VSimClock*>(ctx)->Now();
}
void FakeSleep(void* ctx, uint32_t ms) {
    static_cast<VSimClock*>(ctx)->Advance(ms);
}

} // namespace

VRigLoop::VRigLoop(uint32_t clockStart, bool fakeClock)
    : mClock(clockStart), mFakeClock(fakeClock) {
    if (mFakeClock)
        mclk_SetClockForTesting(FakeTick, FakeSleep, &mClock);
}

VRigLoop::~VRigLoop() {
    mNodes.clear();
    mclk_SetClockForTesting(nullptr, nullptr, nullptr);
}

void VRigLoop::PollNodes() {
    for (auto& n : mNodes)
        n->Poll();
}

void VRigLoop::RestartTimer() {
    mLastTimer = mclk_TickCount();
}

void VRigLoop::Step() {
    if (mFakeClock)
        mClock.Advance(1);
    PollNodes();
    nm_PollReceive();
    uint32_t now = mclk_TickCount();
    if (now - mLastTimer >= kTimerPeriodMs) {
        mLastTimer = now;
        nm_MainTimerProc();
    }
}

void VRigLoop::Advance(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i)
        Step();
}

bool VRigLoop::RunUntil(const std::function<bool()>& done, uint32_t maxMs) {
    for (uint32_t i = 0; i < maxMs; ++i) {
        if (done())
            return true;
        Step();
    }
    return done();
}

} // namespace zelsim
