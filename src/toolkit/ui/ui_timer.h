#pragma once
// Window timers with a callback. A test can take the timers off the clock: while
// manual timing is on, no toolkit timer runs and AdvanceTimersForTesting moves the
// time of every running timer forward, firing those whose interval has passed.
//
//   ui::Timer timer([&] { CloseWhenReady(); });
//   timer.Start(3000, /*oneShot=*/true);

#include <functional>
#include <memory>

namespace ui {

/// A timer that calls its function every interval (or once).
class Timer {
public:
    explicit Timer(std::function<void()> onTick);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    /// Starts (or restarts) the timer with an interval in milliseconds.
    void Start(int milliseconds, bool oneShot = false);
    void Stop();
    bool IsRunning() const { return mRunning; }
    int Interval() const { return mInterval; }

    /// Takes every timer off the toolkit's clock (on) or puts it back (off).
    static void SetManualForTesting(bool on);
    static bool ManualForTesting();
    /// While manual: `milliseconds` pass for every running timer; each fires once for
    /// every interval that has passed (a one-shot timer once, and stops first).
    static void AdvanceTimersForTesting(int milliseconds);

private:
    class Clock;
    void Fire();

    std::function<void()> mOnTick;
    std::unique_ptr<Clock> mClock;
    int mInterval = 0;
    int mElapsed = 0;
    bool mRunning = false;
    bool mOneShot = false;
};

} // namespace ui
