// The object list: slots and growth, removal, resizing, the sort order with
// empty slots last, the report and every iterator flag combination.

#include "fake_owner.h"

#include "base/reports/report.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using zeltest::FakeOwner;

std::string Label(const VChannel* ch) {
    char buf[16];
    if (ch->HasSubIndex())
        std::snprintf(buf, sizeof buf, "%x.%d", ch->GetIndex(), ch->GetSubIndex());
    else
        std::snprintf(buf, sizeof buf, "%x", ch->GetIndex());
    return buf;
}

std::vector<std::string> Walk(VChannelListIter& it) {
    std::vector<std::string> out;
    while (VChannel* ch = it.Next())
        out.push_back(Label(ch));
    return out;
}

TEST(ChannelList, GrowthCountAndRemove) {
    FakeOwner node;
    VChannelList list;
    EXPECT_EQ(list.GetSlotCount(), 0);
    EXPECT_TRUE(list.IsSorted());
    list.Add(nullptr);
    EXPECT_EQ(list.GetSlotCount(), 0);
    std::vector<VChannel*> entries;
    for (int i = 0; i < 6; ++i) {
        entries.push_back(node.Make(static_cast<uint16_t>(0x2006 - i), -1, kAccessRO, 7));
        list.Add(entries.back());
        EXPECT_EQ(list.GetSlotCount(), i < 5 ? 5 : 25);
    }
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_FALSE(list.IsSorted());

    list.Remove(entries[0], true);
    EXPECT_EQ(list.GetSlot(0), nullptr);
    EXPECT_EQ(list.GetCount(), 5);
    VChannel stranger;
    list.Remove(&stranger, true); // not in the list: nothing happens
    EXPECT_EQ(list.GetCount(), 5);

    VChannelListIter it(&list, false, false, false, false);
    EXPECT_TRUE(list.IsSorted());
    EXPECT_EQ(Walk(it), (std::vector<std::string>{"2001", "2002", "2003", "2004", "2005"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(list.GetSlot(i), nullptr);
    for (int i = 5; i < 25; ++i)
        EXPECT_EQ(list.GetSlot(i), nullptr); // the empty slot went to the end

    list.Add(node.Make(0x1000, -1, kAccessRO, 7)); // fills the first empty slot
    EXPECT_EQ(list.GetSlot(5)->GetIndex(), 0x1000);
    EXPECT_EQ(list.GetSlotCount(), 25);
}

TEST(ChannelList, ResizeAndClear) {
    FakeOwner node;
    VChannelList list;
    for (int i = 0; i < 6; ++i)
        list.Add(node.Make(static_cast<uint16_t>(0x2000 + i), -1, kAccessRO, 7));
    list.Resize(25); // same size: nothing
    list.Resize(3);  // drops the entries of slots 3..5, keeps the slots
    EXPECT_EQ(list.GetSlotCount(), 25);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetSlot(3), nullptr);
    list.Resize(30);
    EXPECT_EQ(list.GetSlotCount(), 30);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetSlot(2)->GetIndex(), 0x2002);

    // Clearing without deleting hands the entries over to the caller.
    std::vector<std::unique_ptr<VChannel>> kept;
    for (int i = 0; i < 3; ++i)
        kept.emplace_back(list.GetSlot(i));
    list.Clear(false);
    EXPECT_EQ(list.GetSlotCount(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsSorted());
    EXPECT_EQ(kept[2]->GetIndex(), 0x2002);

    list.Add(node.Make(0x2000, -1, kAccessRO, 7));
    list.Clear(true);
    EXPECT_EQ(list.GetCount(), 0);
    VChannelList sized(7);
    EXPECT_EQ(sized.GetSlotCount(), 7);
    EXPECT_EQ(sized.GetCount(), 0);
}

// CompareEntries must be a strict weak order over entries and empty slots,
// including distinct entries that are equal in every ordered field.
TEST(ChannelList, CompareIsStrictWeakOrder) {
    FakeOwner node;
    std::mt19937 rng(42);
    std::vector<std::unique_ptr<VChannel>> owned;
    std::vector<const VChannel*> items = {nullptr, nullptr};
    const char* names[] = {"a", "B", "b"};
    for (int i = 0; i < 40; ++i) {
        const int sub = static_cast<int>(rng() % 3) - 1;
        owned.emplace_back(node.Make(static_cast<uint16_t>(0x1000 + rng() % 2), sub,
                                     static_cast<int32_t>(rng() % 2), 5 + rng() % 2,
                                     static_cast<uint8_t>(rng() % 2), names[rng() % 3]));
        items.push_back(owned.back().get());
    }
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const VChannel* a : items) {
        EXPECT_EQ(VChannelList::CompareEntries(a, a), 0);
        for (const VChannel* b : items) {
            const int ab = VChannelList::CompareEntries(a, b);
            ASSERT_EQ(sign(ab), -sign(VChannelList::CompareEntries(b, a)));
            for (const VChannel* c : items) {
                const int bc = VChannelList::CompareEntries(b, c);
                const int ac = VChannelList::CompareEntries(a, c);
                if (ab < 0 && bc < 0) {
                    ASSERT_LT(ac, 0);
                }
                if (ab == 0 && bc == 0) {
                    ASSERT_EQ(ac, 0);
                }
            }
        }
    }
    EXPECT_EQ(VChannelList::CompareEntries(nullptr, nullptr), 0);
    EXPECT_GT(VChannelList::CompareEntries(nullptr, owned[0].get()), 0);
    EXPECT_LT(VChannelList::CompareEntries(owned[0].get(), nullptr), 0);
}

TEST(ChannelList, SortPutsEmptySlotsLast) {
    FakeOwner node;
    VChannelList list;
    std::mt19937 rng(7);
    std::vector<VChannel*> added;
    for (int i = 0; i < 300; ++i) {
        added.push_back(node.Make(static_cast<uint16_t>(0x1000 + rng() % 50), -1, kAccessRO, 7));
        list.Add(added.back());
    }
    for (int i = 0; i < 300; i += 3)
        list.Remove(added[static_cast<size_t>(i)], true);
    list.Sort();
    EXPECT_EQ(list.GetCount(), 200);
    for (int i = 1; i < list.GetSlotCount(); ++i)
        ASSERT_LE(VChannelList::CompareEntries(list.GetSlot(i - 1), list.GetSlot(i)), 0) << i;
    EXPECT_EQ(list.GetSlot(199) != nullptr, true);
    EXPECT_EQ(list.GetSlot(200), nullptr);
}

// The fixture: a VAR, an ARRAY whose read-only sub-index 0 announces 2
// elements but has 3, a RECORD with a writable sub-index 0, another VAR.
class IterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Add(mNode.Make(0x6000, -1, kAccessRO, 7, 1));
        VChannel* arr = mNode.Make(0x1600, -1, kAccessRW, 7, 0);
        VChannel* count = mNode.Make(0x1600, 0, kAccessConst, 5, 0);
        count->GetValue().SetParameterValue("0x02");
        arr->AddElement(mNode.Make(0x1600, 3, kAccessRO, 7, 1));
        arr->AddElement(mNode.Make(0x1600, 1, kAccessRO, 7, 1));
        arr->AddElement(count);
        arr->AddElement(mNode.Make(0x1600, 2, kAccessRO, 7, 0));
        Add(arr);
        VChannel* rec = mNode.Make(0x2000, -1, kAccessRW, 0, 1);
        VChannel* rcount = mNode.Make(0x2000, 0, kAccessRW, 5, 0);
        rcount->GetValue().SetParameterValue("1");
        rec->AddElement(mNode.Make(0x2000, 5, kAccessRO, 7, 1));
        rec->AddElement(rcount);
        rec->AddElement(mNode.Make(0x2000, 1, kAccessRO, 7, 1));
        Add(rec);
        VChannel* gone = mNode.Make(0x1800, -1, kAccessRO, 7, 1);
        Add(gone);
        Add(mNode.Make(0x1000, -1, kAccessRO, 7, 0));
        mList.Remove(gone, true); // leaves a hole
    }
    void Add(VChannel* ch) { mList.Add(ch); }
    FakeOwner mNode;
    VChannelList mList;
};

TEST_F(IterFixture, EveryFlagCombination) {
    using V = std::vector<std::string>;
    struct Case {
        bool limit, recurse, onlyMappable, withParents;
        V expected;
    };
    const V objects = {"1000", "1600", "2000", "6000"};
    const V mappableObjects = {"2000", "6000"};
    const Case cases[] = {
        // Without recursion the other flags change nothing but the mappable filter.
        {false, false, false, false, objects},
        {true, false, false, false, objects},
        {false, false, false, true, objects},
        {true, false, false, true, objects},
        {false, false, true, false, mappableObjects},
        {true, false, true, false, mappableObjects},
        {false, false, true, true, mappableObjects},
        {true, false, true, true, mappableObjects},
        // With recursion.
        {false,
         true,
         false,
         false,
         {"1000", "1600.0", "1600.1", "1600.2", "1600.3", "2000.0", "2000.1", "2000.5", "6000"}},
        {true,
         true,
         false,
         false,
         {"1000", "1600.0", "1600.1", "1600.2", "2000.0", "2000.1", "2000.5", "6000"}},
        {false,
         true,
         false,
         true,
         {"1000", "1600", "1600.0", "1600.1", "1600.2", "1600.3", "2000", "2000.0", "2000.1",
          "2000.5", "6000"}},
        {true,
         true,
         false,
         true,
         {"1000", "1600", "1600.0", "1600.1", "1600.2", "2000", "2000.0", "2000.1", "2000.5",
          "6000"}},
        {false, true, true, false, {"1600.1", "1600.3", "2000.1", "2000.5", "6000"}},
        {true, true, true, false, {"1600.1", "2000.1", "2000.5", "6000"}},
        {false, true, true, true, {"1600.1", "1600.3", "2000", "2000.1", "2000.5", "6000"}},
        {true, true, true, true, {"1600.1", "2000", "2000.1", "2000.5", "6000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "limit " << c.limit << " recurse " << c.recurse << " onlyMappable "
                     << c.onlyMappable << " withParents " << c.withParents);
        VChannelListIter it(&mList,
                            VChannelWalk{c.limit, c.recurse, c.onlyMappable, c.withParents});
        EXPECT_EQ(Walk(it), c.expected);
        EXPECT_EQ(it.Next(), nullptr);
        it.Restart();
        EXPECT_EQ(Walk(it), c.expected);
    }
}

TEST_F(IterFixture, LimitFollowsSubIndexZero) {
    VChannel* arr = nullptr;
    for (int i = 0; i < mList.GetSlotCount(); ++i)
        if (mList.GetSlot(i) && mList.GetSlot(i)->GetIndex() == 0x1600)
            arr = mList.GetSlot(i);
    ASSERT_NE(arr, nullptr);
    VChannel* count = arr->FindElementBySubIndex(0);
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"0", {"1600.0"}},
        {"3", {"1600.0", "1600.1", "1600.2", "1600.3"}},
        {"not a number", {"1600.0", "1600.1", "1600.2", "1600.3"}},
        {"-1", {"1600.0", "1600.1", "1600.2", "1600.3"}},
    };
    for (const auto& [text, expected] : cases) {
        count->GetValue().SetParameterValue(text);
        std::vector<std::string> got;
        VChannelListIter top(&mList, {.limit = true, .recurse = true});
        while (VChannel* ch = top.Next())
            if (ch->GetIndex() == 0x1600)
                got.push_back(Label(ch));
        EXPECT_EQ(got, expected) << text;
    }
}

TEST(ChannelList, EmptyListsIterate) {
    VChannelList empty;
    VChannelListIter it(
        &empty, {.limit = true, .recurse = true, .onlyMappable = true, .withParents = true});
    EXPECT_EQ(it.Next(), nullptr);
    VChannelListIter none(nullptr, {.recurse = true});
    EXPECT_EQ(none.Next(), nullptr);

    // An object whose sub-objects were all removed is returned as an object.
    FakeOwner node;
    VChannelList list;
    VChannel* rec = node.Make(0x2000, -1, kAccessRO, 0);
    VChannel* sub = node.Make(0x2000, 1, kAccessRO, 7);
    rec->AddElement(sub);
    rec->GetElements()->Remove(sub, true);
    list.Add(rec);
    VChannelListIter walk(&list, {.recurse = true});
    EXPECT_EQ(Walk(walk), (std::vector<std::string>{"2000"}));
}

TEST(ChannelList, ReportListsSlots) {
    FakeOwner node;
    VChannelList list;
    list.Report();
    EXPECT_EQ(gReport.GetText(), "Empty\n");
    gReport.Clear();

    VChannel* a = node.Make(0x1000, -1, kAccessRO, 7, 0, "A");
    VChannel* r = node.Make(0x2000, -1, kAccessRO, 0, 0, "R");
    r->AddElement(node.Make(0x2000, 1, kAccessRO, 7, 0, "S"));
    list.Add(a);
    list.Add(r);
    list.Report();
    EXPECT_EQ(gReport.GetText(), "Size: 5\n"
                                 "0: A (1000)\n"
                                 "1: R (2000)\n"
                                 "\tSize: 5\n"
                                 "\t0: S (2000,1)\n"
                                 "\t1 Empty\n\t2 Empty\n\t3 Empty\n\t4 Empty\n"
                                 "2 Empty\n3 Empty\n4 Empty\n");
    EXPECT_EQ(gReport.GetCount(), 0);
}

} // namespace
