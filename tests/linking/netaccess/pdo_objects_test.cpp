// Lookups of a node's PDO objects and the test whether a PDO maps an object.

#include "link_fakes.h"
#include "linking/netaccess/pdo_objects.h"

#include <gtest/gtest.h>

namespace {

using linktest::FakeNode;

TEST(PdoObjects, EntriesAndCobIdTexts) {
    FakeNode node(3);
    VChannel* var = node.AddVar(0x6000, kAccessRO);
    node.AddPdoComm(0x1800, "0x183");
    node.AddPdoComm(0x1801, "junk");
    node.AddPdoComm(0x1802, "0");
    EXPECT_EQ(var, FindNodeEntry(&node, 0x6000, 0));
    EXPECT_EQ(nullptr, FindNodeEntry(&node, 0x6000, 1));
    EXPECT_EQ(nullptr, FindNodeEntry(&node, 0x1803, 1));
    EXPECT_EQ(nullptr, FindNodeEntry(nullptr, 0x1800, 1));
    VChannel* sub1 = FindNodeEntry(&node, 0x1800, 1);
    ASSERT_NE(nullptr, sub1);
    EXPECT_EQ(FindNodeObject(&node, 0x1800), FindParentObject(sub1));
    VPDOCobId c;
    EXPECT_TRUE(ReadCobIdEntry(sub1, c));
    EXPECT_EQ(0x183u, c.GetValue());
    EXPECT_FALSE(ReadCobIdEntry(node.CobIdEntry(0x1801), c));
    EXPECT_FALSE(c.IsValid());
    EXPECT_TRUE(HasNonZeroCobId(sub1));
    EXPECT_FALSE(HasNonZeroCobId(node.CobIdEntry(0x1801)));
    EXPECT_FALSE(HasNonZeroCobId(node.CobIdEntry(0x1802)));
    EXPECT_FALSE(HasNonZeroCobId(nullptr));
}

TEST(PdoObjects, MappedAtCobIdByDirectionAndPosition) {
    FakeNode node(3);
    VChannel* a = node.AddVar(0x6000, kAccessRO, 5);
    VChannel* b = node.AddVar(0x6001, kAccessRO, 5);
    node.AddPdoComm(0x1800, "0x183");
    node.AddPdoMapping(0x1A00, {0x60000008, 0x60010008});
    node.AddPdoComm(0x1400, "0x203");
    node.AddPdoMapping(0x1600, {0x60010008});
    VPDOCobId tx = VPDOCobId::FromValue(0x183);
    VPDOCobId rx = VPDOCobId::FromValue(0x203);
    struct Case {
        const VChannel* object;
        VPDOCobId cobId;
        int position;
        bool receiver;
        bool mapped;
    } cases[] = {
        {a, tx, 1, false, true},
        {b, tx, 2, false, true},
        {a, tx, 2, false, false},
        {b, tx, 1, false, false},
        {a, tx, 1, true, false},
        {b, rx, 1, true, true},
        {b, rx, 1, false, false},
        {a, rx, 1, true, false},
        {a, tx, 0, false, false},
        {a, VPDOCobId::FromValue(0x184), 1, false, false},
        {a, VPDOCobId::FromValue(0x40000183), 1, false, true}, // flags do not matter
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mapped, IsMappedAtCobId(&node, c.object, c.cobId, c.position, c.receiver))
            << std::hex << c.object->GetIndex() << " " << c.cobId.GetValue() << " pos "
            << c.position << " rx " << c.receiver;
}

} // namespace
