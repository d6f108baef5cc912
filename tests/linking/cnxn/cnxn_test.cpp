// PDO link records: ends by node, and the order of the connection list, which
// must be a strict weak order so that sorted containers stay sound.

#include "link_fakes.h"
#include "linking/cnxn/cnxn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

using linktest::FakeNode;

TEST(Cnxn, ConstructionCopiesAndEndsByNode) {
    FakeNode n3(3), n5(5), n9(9);
    VChannel* tx = n3.AddVar(0x6000, kAccessRO);
    VChannel* rx = n5.AddVar(0x6200, kAccessWO);
    VCnxn c(tx, rx, VPDOTransmissionType(1), 0x104);
    EXPECT_EQ(4, c.GetTransmissionType().GetStoredClass()); // priority & 0xFF
    EXPECT_EQ(1u, c.GetTransmissionType().GetType());
    EXPECT_EQ(0, c.GetSenderPdo());
    EXPECT_EQ(0, c.GetReceiverPdo());
    EXPECT_FALSE(c.IsAssigned());
    EXPECT_EQ(tx, c.GetChannelOnNode(&n3));
    EXPECT_EQ(rx, c.GetChannelOnNode(&n5));
    EXPECT_EQ(nullptr, c.GetChannelOnNode(&n9));
    EXPECT_EQ(rx, c.GetPartnerOnNode(&n3));
    EXPECT_EQ(tx, c.GetPartnerOnNode(&n5));
    EXPECT_EQ(nullptr, c.GetPartnerOnNode(&n9));
    EXPECT_EQ(nullptr, c.GetPartnerOnNode(nullptr));

    c.SetSenderPdo(0x1800);
    c.SetReceiverPdo(0x1400);
    c.SetAssigned(true);
    VCnxn copy(c);
    EXPECT_TRUE(copy.Check());
    EXPECT_EQ(0x1800, copy.GetSenderPdo());
    EXPECT_EQ(0x1400, copy.GetReceiverPdo());
    EXPECT_TRUE(copy.IsAssigned());
    EXPECT_EQ(tx, copy.GetSrc());
    EXPECT_FALSE(copy == c); // identity
    EXPECT_TRUE(c == c);

    VCnxn empty;
    EXPECT_TRUE(empty.CannotConnect());
    empty.SetSrc(tx);
    EXPECT_TRUE(empty.CannotConnect());
}

TEST(Cnxn, GridLineKeepsItsNodes) {
    FakeNode n3(3);
    VCnxn c;
    auto* own = reinterpret_cast<VNetNode*>(&n3); // only stored, never used
    VGridLine line(c, own, nullptr);
    EXPECT_EQ(own, line.GetOwnNode());
    EXPECT_EQ(nullptr, line.GetNode());
    line.SetNode(own);
    EXPECT_EQ(own, line.GetNode());
}

class CnxnOrderTest : public ::testing::Test {
protected:
    FakeNode n2{2}, n3{3}, n5{5}, n7{7}, n9{9};
};

TEST_F(CnxnOrderTest, LinksSortByTheirLowAndHighNodesWhicheverEndSends) {
    VChannel* a3 = n3.AddVar(0x6000, kAccessRO);
    VChannel* b3 = n3.AddVar(0x6001, kAccessWO);
    VChannel* a5 = n5.AddVar(0x6200, kAccessWO);
    VChannel* b5 = n5.AddVar(0x6100, kAccessRO);
    VChannel* a7 = n7.AddVar(0x6200, kAccessWO);
    VChannel* a2 = n2.AddVar(0x6000, kAccessRO);
    VChannel* a9 = n9.AddVar(0x6200, kAccessWO);
    VCnxn l35(a3, a5, VPDOTransmissionType(), 3); // 3 -> 5
    VCnxn l53(b5, b3, VPDOTransmissionType(), 3); // 5 -> 3
    VCnxn l37(a3, a7, VPDOTransmissionType(), 3);
    VCnxn l29(a2, a9, VPDOTransmissionType(), 3);
    VCnxn half(a3, nullptr, VPDOTransmissionType(), 3);
    VCnxn none;
    struct Case {
        const VCnxn* a;
        const VCnxn* b;
        bool less;
    } cases[] = {
        {&l35, &l37, true},    {&l53, &l37, true},    {&l37, &l35, false}, {&l37, &l53, false},
        {&l29, &l35, true},    {&l29, &l53, true},    {&l29, &l37, true},  {&l35, &l29, false},
        {&l35, &l53, true}, // same nodes: low-end keys 0x6000 < 0x6001
        {&l53, &l35, false},   {&half, &l29, true},   {&none, &l29, true}, {&l29, &half, false},
        {&half, &half, false}, {&none, &none, false}, {&l35, &l35, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.less, *c.a < *c.b) << (c.a - &l35) << " < " << (c.b - &l35);
}

TEST_F(CnxnOrderTest, OrderIsAStrictWeakOrder) {
    // Links over a few nodes and objects, in both directions, with missing ends and with
    // the same pair of nodes and keys on different objects.
    std::vector<VChannel*> channels;
    for (FakeNode* n : {&n2, &n3, &n5, &n7})
        for (uint16_t idx : {0x6000, 0x6001})
            channels.push_back(n->AddVar(idx, kAccessRW));
    channels.push_back(n3.AddVar(0x6000, kAccessRW)); // same key as another object of node 3
    std::mt19937 rng(12345);
    std::vector<VCnxn> links;
    for (int i = 0; i < 60; ++i) {
        VChannel* s = channels[rng() % channels.size()];
        VChannel* r = channels[rng() % channels.size()];
        if (rng() % 7 == 0)
            s = nullptr;
        if (rng() % 9 == 0)
            r = nullptr;
        links.emplace_back(s, r, VPDOTransmissionType(), 3);
    }
    auto less = [](const VCnxn& a, const VCnxn& b) { return a < b; };
    auto equiv = [&](const VCnxn& a, const VCnxn& b) { return !less(a, b) && !less(b, a); };
    for (const VCnxn& a : links) {
        ASSERT_FALSE(less(a, a));
        for (const VCnxn& b : links) {
            if (less(a, b)) {
                ASSERT_FALSE(less(b, a));
            }
            for (const VCnxn& c : links) {
                if (less(a, b) && less(b, c)) {
                    ASSERT_TRUE(less(a, c));
                }
                if (equiv(a, b) && equiv(b, c)) {
                    ASSERT_TRUE(equiv(a, c));
                }
            }
        }
    }
    // Standard containers and algorithms work with it.
    std::vector<const VCnxn*> ptrs;
    for (const VCnxn& c : links)
        ptrs.push_back(&c);
    auto pless = [](const VCnxn* a, const VCnxn* b) { return *a < *b; };
    std::sort(ptrs.begin(), ptrs.end(), pless);
    EXPECT_TRUE(std::is_sorted(ptrs.begin(), ptrs.end(), pless));
    std::multiset<const VCnxn*, decltype(pless)> set(pless);
    for (const VCnxn& c : links)
        set.insert(&c);
    EXPECT_EQ(links.size(), set.size());
    for (const VCnxn& c : links)
        EXPECT_NE(set.end(), set.find(&c));
}

} // namespace
