#include "toolkit/ui/ui_timer.h"

#include "toolkit/ui/ui_pch.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

bool gManual = false;

std::vector<Timer*>& Timers() {
    static std::vector<Timer*> s;
    return s;
}

bool Alive(Timer* t) {
    const auto& v = Timers();
    return std::find(v.begin(), v.end(), t) != v.end();
}

} // namespace

/// The toolkit's timer behind a Timer.
class Timer::Clock : public wxTimer {
public:
    explicit Clock(Timer& owner) : mOwner(owner) {}
    void Notify() override { mOwner.Fire(); }

private:
    Timer& mOwner;
};

Timer::Timer(std::function<void()> onTick)
    : mOnTick(std::move(onTick)), mClock(std::make_unique<Clock>(*this)) {
    Timers().push_back(this);
}

Timer::~Timer() {
    mClock->Stop();
    auto& v = Timers();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Timer::Start(int milliseconds, bool oneShot) {
    mInterval = std::max(1, milliseconds);
    mOneShot = oneShot;
    mElapsed = 0;
    mRunning = true;
    if (!gManual)
        mClock->Start(mInterval, oneShot ? wxTIMER_ONE_SHOT : wxTIMER_CONTINUOUS);
}

void Timer::Stop() {
    mRunning = false;
    mClock->Stop();
}

void Timer::Fire() {
    if (mOneShot)
        Stop();
    if (mOnTick)
        mOnTick();
}

void Timer::SetManualForTesting(bool on) {
    gManual = on;
    for (Timer* t : Timers()) {
        if (!t->mRunning)
            continue;
        if (on)
            t->mClock->Stop();
        else
            t->mClock->Start(t->mInterval, t->mOneShot ? wxTIMER_ONE_SHOT : wxTIMER_CONTINUOUS);
    }
}

bool Timer::ManualForTesting() {
    return gManual;
}

void Timer::AdvanceTimersForTesting(int milliseconds) {
    if (!gManual)
        return;
    // A tick may create or destroy timers: walk a copy and skip the ones gone.
    std::vector<Timer*> timers = Timers();
    for (Timer* t : timers) {
        if (!Alive(t) || !t->mRunning)
            continue;
        t->mElapsed += milliseconds;
        while (Alive(t) && t->mRunning && t->mElapsed >= t->mInterval) {
            t->mElapsed -= t->mInterval;
            t->Fire();
        }
    }
}

} // namespace ui
