// The window-manager registry: lookup by id, notification order, the taker of
// a receipt, and what a destroyed box tells the others.

#include "toolkit/util/app_windows.h"
#include "frame/winman/box_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Seen {
    const VBoxRoot* box;
    int32_t code;
    void* data;
    bool senderRegistered; ///< whether `data` was still in the registry then
};

/// A box that records what it is told and takes codes it is set to take.
class RecordingBox : public VBoxRoot {
public:
    RecordingBox(int32_t id, std::vector<Seen>& log, int32_t takes = 0)
        : VBoxRoot(id), mLog(log), mTakes(takes) {}
    int32_t Notify(int32_t code, void* data) override {
        const auto& boxes = RegisteredBoxes();
        bool registered = std::find(boxes.begin(), boxes.end(), data) != boxes.end();
        mLog.push_back({this, code, data, registered});
        if (onNotify)
            onNotify();
        return code == mTakes ? 1 : 0;
    }
    std::function<void()> onNotify;

private:
    std::vector<Seen>& mLog;
    int32_t mTakes;
};

TEST(BoxRegistry, EmptyRegistryAnswersNull) {
    EXPECT_EQ(nullptr, gNotify(5, nullptr));
    EXPECT_EQ(nullptr, gBoxReceipt(5, nullptr));
    EXPECT_EQ(nullptr, gBox(7));
    EXPECT_TRUE(RegisteredBoxes().empty());
}

TEST(BoxRegistry, LookupFindsTheFirstBoxOfAnId) {
    std::vector<Seen> log;
    RecordingBox a(7, log), b(8, log), c(7, log);
    EXPECT_EQ(&a, gBox(7));
    EXPECT_EQ(&b, gBox(8));
    EXPECT_EQ(nullptr, gBox(9));
    EXPECT_EQ(3u, RegisteredBoxes().size());
}

TEST(BoxRegistry, NotifyReachesEveryBoxInOrderAndAnswersNull) {
    std::vector<Seen> log;
    RecordingBox a(1, log, 5), b(2, log, 5), c(3, log);
    int payload = 0;
    EXPECT_EQ(nullptr, gNotify(5, &payload));
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ(&a, log[0].box);
    EXPECT_EQ(&b, log[1].box);
    EXPECT_EQ(&c, log[2].box);
    for (const Seen& s : log) {
        EXPECT_EQ(5, s.code);
        EXPECT_EQ(&payload, s.data);
    }
}

TEST(BoxRegistry, ReceiptStopsAtTheFirstTaker) {
    std::vector<Seen> log;
    RecordingBox a(1, log), b(2, log, 9), c(3, log, 9);
    EXPECT_EQ(&b, gBoxReceipt(9, nullptr));
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(&a, log[0].box);
    EXPECT_EQ(&b, log[1].box);
    log.clear();
    EXPECT_EQ(nullptr, gBoxReceipt(4, nullptr));
    EXPECT_EQ(3u, log.size());
}

TEST(BoxRegistry, DestroyedBoxTellsTheOthersAfterLeaving) {
    std::vector<Seen> log;
    RecordingBox a(1, log);
    auto gone = std::make_unique<RecordingBox>(2, log);
    RecordingBox c(3, log);
    VBoxRoot* goneAddress = gone.get();
    gone.reset();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(&a, log[0].box);
    EXPECT_EQ(&c, log[1].box);
    for (const Seen& s : log) {
        EXPECT_EQ(kWinManBoxDestroyed, s.code);
        EXPECT_EQ(goneAddress, s.data);
        EXPECT_FALSE(s.senderRegistered);
    }
    EXPECT_EQ(nullptr, gBox(2));
}

TEST(BoxRegistry, ChildDestroyTellsEveryBoxWithCodeOne) {
    std::vector<Seen> log;
    RecordingBox a(1, log);
    int child = 0;
    ChildDestroy(&child);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(kWinManChildDestroyed, log[0].code);
    EXPECT_EQ(&child, log[0].data);
}

TEST(BoxRegistry, BoxDeletedWhileNotifiedIsNotToldAgain) {
    std::vector<Seen> log;
    // Declared before the boxes: c's destruction at the end still tells a,
    // whose handler reads it.
    bool deleted = false;
    RecordingBox a(1, log);
    auto* b = new RecordingBox(2, log);
    RecordingBox c(3, log);
    a.onNotify = [&] {
        if (!deleted) {
            deleted = true;
            delete b;
        }
    };
    gNotify(6, nullptr);
    // a is told 6, b's destruction tells a and c code 2, then c is told 6; b never.
    for (const Seen& s : log)
        EXPECT_NE(static_cast<const VBoxRoot*>(b), s.box);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(&c, log.back().box);
    EXPECT_EQ(6, log.back().code);
}

TEST(BoxRegistry, ChildIsTheNetworkWindowWhateverTheIndex) {
    EXPECT_EQ(nullptr, gChild(0));
    auto* fake = reinterpret_cast<wxWindow*>(0x1000);
    SetNetworkWindow(fake);
    EXPECT_EQ(fake, gChild(0));
    EXPECT_EQ(fake, gChild(42));
    SetNetworkWindow(nullptr);
}

TEST(BoxRegistryDeathTest, RefusedIdsEndTheProgram) {
    for (int32_t id : kRefusedBoxIds)
        EXPECT_EXIT(gBox(id), ::testing::ExitedWithCode(70), "vFail") << id;
}

} // namespace
