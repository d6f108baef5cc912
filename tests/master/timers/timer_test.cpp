// Service timer and one-shot timers under a fake clock.

#include "master/coa/coatimer.h"
#include "master/frames/massert.h"
#include "master/frames/mclock.h"
#include "master/coa/nodemast.h"
#include "master/timers/tmr.h"
#include "sim_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

zelsim::VSimClock gClock;
std::vector<int> gFired;

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        gClock.Set(1000);
        gFired.clear();
        mclk_SetClockForTesting([](void*) { return gClock.Now(); },
                                [](void*, uint32_t ms) { gClock.Advance(ms); }, nullptr);
    }
    void TearDown() override { mclk_SetClockForTesting(nullptr, nullptr, nullptr); }
    /// Runs the main timer entry every 55 ms for `ms`.
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 55) {
            gClock.Advance(55);
            nm_MainTimerProc();
        }
    }
};

TEST_F(Timers, SevenSlotsAtMost) {
    tmr_Init(55);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(tmr_Add(55, 1, [] {}), i);
    EXPECT_EQ(tmr_Add(55, 1, [] {}), 0);
    EXPECT_EQ(tmr_Remove(3), 1);
    EXPECT_EQ(tmr_Add(55, 1, [] {}), 3);
    EXPECT_EQ(tmr_Remove(0), 0);
    EXPECT_EQ(tmr_Remove(8), 0);
    EXPECT_EQ(tmr_Remove(-1), 0);
}

TEST_F(Timers, CyclicSlotFiresOncePerPeriodAcrossTheWrap) {
    gClock.Set(65530);
    tmr_Init(55);
    tmr_Add(55, 1, [] { gFired.push_back(1); });
    gClock.Set(65530 + 54); // the 16-bit counter has wrapped to 48
    tmr_Poll();
    EXPECT_TRUE(gFired.empty());
    gClock.Set(65530 + 55);
    tmr_Poll();
    EXPECT_EQ(gFired.size(), 1u);
    tmr_Poll();
    EXPECT_EQ(gFired.size(), 1u);
    gClock.Advance(55);
    tmr_Poll();
    EXPECT_EQ(gFired.size(), 2u);
}

TEST_F(Timers, OneShotSlotIsFreedBeforeItsCall) {
    tmr_Init(55);
    int slot = tmr_Add(55, 0, [] { gFired.push_back(tmr_Add(55, 0, [] {})); });
    gClock.Advance(60);
    tmr_Poll();
    ASSERT_EQ(gFired.size(), 1u);
    EXPECT_EQ(gFired[0], slot); // the callback could take its own slot again
}

TEST_F(Timers, TwentyOneShotTimersAtMost) {
    ASSERT_EQ(coatimer_Start(), 1);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(coatimer_Set(
                      100 * i, [](uint32_t a) { gFired.push_back(int(a)); }, i),
                  i);
    EXPECT_EQ(coatimer_Set(
                  10, [](uint32_t) {}, 0),
              0);
    Run(110); // the first fires
    EXPECT_EQ(gFired, std::vector<int>{1});
    EXPECT_EQ(coatimer_Set(
                  10, [](uint32_t) {}, 0),
              1);
    coatimer_Stop();
}

TEST_F(Timers, DelaysAreRoundedUpToTheTick) {
    ASSERT_EQ(coatimer_Start(), 1);
    uint32_t start = gClock.Now();
    static uint32_t firedAt;
    firedAt = 0;
    coatimer_Set(
        500, [](uint32_t) { firedAt = gClock.Now(); }, 0);
    Run(1000);
    EXPECT_GE(firedAt - start, 500u);
    EXPECT_LT(firedAt - start, 555u + 1);
    coatimer_Stop();
}

TEST_F(Timers, CallbackMaySetATimerFromInsideTheTick) {
    ASSERT_EQ(coatimer_Start(), 1);
    static int inner;
    inner = -1;
    coatimer_Set(
        50,
        [](uint32_t) {
            inner = coatimer_Set(
                100, [](uint32_t) { gFired.push_back(2); }, 0);
            gFired.push_back(1);
        },
        0);
    Run(55);
    EXPECT_EQ(gFired, std::vector<int>{1});
    EXPECT_GE(inner, 1);
    EXPECT_LE(inner, 20);
    Run(165);
    EXPECT_EQ(gFired, (std::vector<int>{1, 2}));
    coatimer_Stop();
}

std::vector<std::string> gAsserts;

TEST_F(Timers, CancelChecksItsId) {
    ASSERT_EQ(coatimer_Start(), 1);
    massert_SetHandler([](const char* e, const char*, int, bool fatal) {
        gAsserts.push_back(std::string(e) + (fatal ? " fatal" : ""));
    });
    EXPECT_EQ(coatimer_Cancel(nullptr), 0u);
    int id = 0;
    EXPECT_EQ(coatimer_Cancel(&id), 0u);
    id = coatimer_Set(
        1000, [](uint32_t) {}, 77);
    int copy = id;
    EXPECT_EQ(coatimer_Cancel(&id), 77u);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(coatimer_Cancel(&copy), 0u); // no longer active: left as it was
    EXPECT_EQ(copy, 1);
    int bad = 21;
    EXPECT_EQ(coatimer_Cancel(&bad), 0u);
    bad = -3;
    EXPECT_EQ(coatimer_Cancel(&bad), 0u);
    EXPECT_EQ(gAsserts,
              (std::vector<std::string>{"*timerId<MAX_TIMER fatal", "*timerId<MAX_TIMER fatal"}));
    massert_SetHandler(nullptr);
    coatimer_Stop();
}

TEST_F(Timers, IdleTickPollsOnlyAcrossGapsOfMoreThanAPeriod) {
    nm_SetMainTimer(nullptr, 55, kNmTimerPollOnly);
    uint32_t t = 5000;
    nm_IdleTick(&t);
    uint16_t polls = tmr_PollCount();
    t += 2;
    nm_IdleTick(&t);
    EXPECT_EQ(tmr_PollCount(), polls);
    t += 60;
    nm_IdleTick(&t);
    EXPECT_EQ(tmr_PollCount(), polls + 1);
    nm_KillMainTimer();
}

} // namespace
