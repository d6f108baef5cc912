// The identifier table: keys, the allocation rules by class, kept and fixed
// identifiers, the predefined set, and identifiers reserved in DBT.INI.

#include "base/reports/report.h"
#include "link_fakes.h"
#include "linking/cobid/cobid_table.h"
#include "linking/cobid/dbt_file.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using linktest::FakeNode;

VPDOTransmissionType Type(uint32_t t = 255) {
    return VPDOTransmissionType(t);
}

/// The identifier the key got.
uint32_t IdOf(const VCobIdTable& table, const VPDOCobId& key) {
    VPDOCobId c = key;
    table.LookupCobId(c);
    return c.IsValid() ? c.GetId() : 0xFFFFFFFFu;
}

void WriteDBT(const zeltest::TempDir& dir, const std::string& body) {
    zeltest::WriteFile(dir / "DBT.INI", "[RESERVED]\n" + body);
}

class CobIdTableTest : public ::testing::Test {
protected:
    VCobIdTable table;
    VReport report;
    linktest::MessageRecorder messages;
};

TEST_F(CobIdTableTest, NewKeysCountUpSkipKeptSlotsAndTurnExtendedAt2032) {
    VPDOCobId k1 = table.NewKey(Type());
    EXPECT_EQ(1u, k1.GetValue());
    VPDOCobId kept;
    kept.Set(2, true, false);
    ASSERT_TRUE(table.KeepCobId(kept, kept));
    EXPECT_EQ(3u, table.NewKey(Type()).GetValue()); // slot 2 holds a kept identifier's key
    while (table.GetKeyCounter() < kMaxPDO - 1)
        table.NewKey(Type());
    VPDOCobId big = table.NewKey(Type(1));
    EXPECT_EQ(static_cast<uint32_t>(kMaxPDO) | VPDOCobId::kFrame29, big.GetValue());
    EXPECT_TRUE(big.IsValid());
    EXPECT_EQ(1u, big.GetTransmissionType().GetType());
    table.ResetKeyCounter();
    EXPECT_EQ(1u, table.NewKey(Type()).GetValue());
}

TEST_F(CobIdTableTest, EntryDecidesWhetherItsIdentifierIsKept) {
    struct Case {
        const char* text;
        int32_t access;
        bool pdoMark;
        int priority;
        uint32_t expected;
        bool warning;
    } cases[] = {
        {"0x181", kAccessRW, false, 3, 0x181, false},      // free and allocatable
        {"0x528", kAccessRW, false, 3, 0x528, false},      // last allocatable
        {"0x529", kAccessRW, false, 3, 661, false},        // outside, changeable: dropped
        {"0x700", kAccessRW, false, 3, 661, false},        // outside, changeable: dropped
        {"0x700", kAccessRO, false, 3, 0x700, true},       // fixed: kept with a warning
        {"0x700", kAccessRW, true, 3, 0x700, true},        // PDO mark makes it fixed
        {"0x80000181", kAccessRW, false, 2, 0x181, false}, // disabled TPDO 1: predefined
        {"0x80000200", kAccessRW, false, 4, 881, false},   // not valid: class block 4
        {"0", kAccessRW, false, 2, 441, false},            // zero: no entry
        {"junk", kAccessRW, false, 5, 1101, false},        // no number: no entry
        {"0x181", kAccessRW, false, 0, 0x181, false},      // kept whatever the class
        {"", kAccessRW, false, 9, 1101, false},            // class clamped to 5
        {"", kAccessRW, false, -4, 441, false},            // class clamped to 2
    };
    for (const Case& c : cases) {
        VCobIdTable t;
        VReport r;
        FakeNode node(1);
        // Communication object 0x1800 (TPDO 1) of node 1, or 0x1805 for the cases that
        // must not see the predefined set.
        const bool predefined = std::string(c.text) == "0x80000181";
        const uint16_t index = predefined ? 0x1800 : 0x1805;
        VChannel* comm = node.AddPdoComm(index, c.text, c.access);
        comm->SetPdoMark(c.pdoMark);
        VPDOCobId key = t.NewKey(Type());
        t.AllocateCobId(node.CobIdEntry(index), key, c.priority, Type(), r);
        EXPECT_EQ(c.expected, IdOf(t, key)) << c.text << " access " << c.access;
        EXPECT_EQ(c.warning, r.GetText().find("WARNING") != std::string::npos) << c.text;
        EXPECT_EQ(0, r.GetCount()) << c.text << ": " << r.GetText();
    }
}

TEST_F(CobIdTableTest, ClassBlocksFillUpwardsAndFallBack) {
    // Two class-2 PDOs get the first slots of their block, not the range start.
    VPDOCobId a = table.NewKey(Type(1)), b = table.NewKey(Type(1));
    table.AllocateCobId(nullptr, a, 2, Type(1), report);
    table.AllocateCobId(nullptr, b, 2, Type(1), report);
    EXPECT_EQ(441u, IdOf(table, a));
    EXPECT_EQ(442u, IdOf(table, b));
    // Block 2 full: class 2 falls back to 385.., class 3 to 661.. first.
    for (uint32_t id = 443; id <= 660; ++id)
        ASSERT_TRUE(table.Reserve(id));
    VPDOCobId c2 = table.NewKey(Type(1));
    table.AllocateCobId(nullptr, c2, 2, Type(1), report);
    EXPECT_EQ(385u, IdOf(table, c2));
    for (uint32_t id = 661; id <= 880; ++id)
        ASSERT_TRUE(table.Reserve(id));
    VPDOCobId c3 = table.NewKey(Type());
    table.AllocateCobId(nullptr, c3, 3, Type(), report);
    EXPECT_EQ(881u, IdOf(table, c3));
    // 661..1320 full: class 3 takes the first free one of 385..1320.
    for (uint32_t id = 882; id <= 1320; ++id)
        ASSERT_TRUE(table.Reserve(id));
    VPDOCobId c4 = table.NewKey(Type());
    table.AllocateCobId(nullptr, c4, 3, Type(), report);
    EXPECT_EQ(386u, IdOf(table, c4));
    // Nothing left: the key stays unplaced and its lookup is not valid.
    for (uint32_t id = 387; id < 441; ++id)
        ASSERT_TRUE(table.Reserve(id));
    VPDOCobId none = table.NewKey(Type());
    table.AllocateCobId(nullptr, none, 3, Type(), report);
    VPDOCobId looked = none;
    table.LookupCobId(looked);
    EXPECT_FALSE(looked.IsValid());
    EXPECT_EQ(0, report.GetCount());
}

TEST_F(CobIdTableTest, KeyIsPlacedOnceAndCarriesTheTransmissionType) {
    VPDOCobId key = table.NewKey(Type(1));
    table.AllocateCobId(nullptr, key, 2, Type(1), report);
    table.AllocateCobId(nullptr, key, 4, Type(254), report);
    EXPECT_EQ(441u, IdOf(table, key));
    int used = 0;
    for (int i = 0; i < kMaxPDO; ++i)
        used += table.GetSlot(i).IsUsed() ? 1 : 0;
    EXPECT_EQ(1, used);
    VPDOCobId c = key;
    table.LookupCobId(c);
    EXPECT_EQ(1u, c.GetTransmissionType().GetType());
    EXPECT_EQ(key.GetValue(), table.GetSlot(441).mKey.GetValue());
}

TEST_F(CobIdTableTest, ReservedIdentifierOfDbtIsNotGivenToThePredefinedPdo) {
    zeltest::TempDir dir;
    WriteDBT(dir, "Count=1\n1=0x181 first TPDO\n");
    table.LoadReservedIds(dir.path());
    FakeNode node(1);
    node.AddPdoComm(0x1800, "0x80000181"); // changeable, not valid
    VPDOCobId key = table.NewKey(Type());
    table.AllocateCobId(node.CobIdEntry(0x1800), key, 3, Type(), report);
    EXPECT_EQ(661u, IdOf(table, key));
    EXPECT_TRUE(table.IsReserved(0x181));
}

TEST_F(CobIdTableTest, ReservedIdentifiersAreNeverHandedOut) {
    zeltest::TempDir dir;
    // Plain, hexadecimal, octal, with flags, with a comment starting in a digit, and a
    // fixed entry that asks for a reserved identifier.
    WriteDBT(dir, "Count=7\n1=441\n2=0x2A0 two\n3=01200 octal\n4=0x40000182 rtr\n"
                  "5=385 8 bit\n6=0x80000183 disabled\n7=1101\n");
    table.LoadReservedIds(dir.path());
    const std::set<uint32_t> reserved = {441, 0x2A0, 01200, 0x182, 385, 0x183, 1101};
    for (uint32_t id : reserved)
        EXPECT_TRUE(table.IsReserved(id)) << id;
    EXPECT_TRUE(messages.mMessages.empty());

    FakeNode node(1);
    node.AddPdoComm(0x1805, "441", kAccessRO);   // fixed entry wanting a reserved id
    node.AddPdoComm(0x1806, "0x2A0", kAccessRW); // changeable entry wanting one
    VPDOCobId k1 = table.NewKey(Type());
    table.AllocateCobId(node.CobIdEntry(0x1805), k1, 2, Type(1), report);
    VPDOCobId k2 = table.NewKey(Type());
    table.AllocateCobId(node.CobIdEntry(0x1806), k2, 3, Type(), report);
    EXPECT_EQ(0u, reserved.count(IdOf(table, k1)));
    EXPECT_EQ(0u, reserved.count(IdOf(table, k2)));
    // Keeping an identifier a node already uses does not take a reserved one either.
    VPDOCobId existing;
    existing.Set(0x182, true, false);
    EXPECT_FALSE(table.KeepCobId(existing, existing));
    EXPECT_EQ(-1, table.FindKey(existing));
    // Fill the whole table: not one reserved identifier is given to a key.
    std::set<uint32_t> given;
    for (int i = 0; i < 1000; ++i) {
        VPDOCobId k = table.NewKey(Type());
        table.AllocateCobId(nullptr, k, 2 + i % 4, Type(), report);
        uint32_t id = IdOf(table, k);
        if (id != 0xFFFFFFFFu)
            given.insert(id);
    }
    for (uint32_t id : reserved)
        EXPECT_EQ(0u, given.count(id)) << id;
    EXPECT_EQ(static_cast<size_t>(kLastAllocId - kFirstAllocId + 1 - reserved.size() - 2),
              given.size());
    // The predefined-set reservation of unused PDOs avoids them as well.
    EXPECT_EQ(0x7FFu | VPDOCobId::kInvalid, table.AllocPredefinedCobId(441, 1, 0x1800).GetValue());
}

TEST_F(CobIdTableTest, DbtValuesAboveTheTableAreShownAndIgnored) {
    zeltest::TempDir dir;
    WriteDBT(dir, "Count=4\n1=0x7F0 too big\n2=2031 last\n3=0 nothing\n4=0x80000000\n");
    table.LoadReservedIds(dir.path());
    EXPECT_TRUE(table.IsReserved(2031));
    ASSERT_EQ(2u, messages.mMessages.size());
    EXPECT_NE(std::string::npos, messages.mMessages[0].find("0x7F0 too big\n"));
    EXPECT_NE(std::string::npos, messages.mMessages[1].find("0x80000000\n"));
}

TEST_F(CobIdTableTest, HugeOrDamagedCountCostsNothing) {
    zeltest::TempDir dir;
    WriteDBT(dir, "Count=0x7FFFFFFF\n1=0x190\n2000000000=0x191\n01=0x192\n");
    table.LoadReservedIds(dir.path());
    EXPECT_TRUE(table.IsReserved(0x190));
    EXPECT_TRUE(table.IsReserved(0x191));
    EXPECT_FALSE(table.IsUsed(0x192)); // "01" is not the key that "%ld" of 1 writes
    WriteDBT(dir, "Count=-5\n1=0x190\n");
    table.LoadReservedIds(dir.path());
    EXPECT_FALSE(table.IsUsed(0x190));
    table.LoadReservedIds(dir / "missing");
    for (int i = 0; i < kMaxPDO; ++i)
        ASSERT_FALSE(table.GetSlot(i).IsUsed());
}

TEST_F(CobIdTableTest, KeepCobIdRefusesForeignAndOutOfTableIdentifiers) {
    VPDOCobId id1;
    id1.Set(0x300, true, false);
    VPDOCobId otherKey = VPDOCobId::FromValue(0x40000300);
    EXPECT_TRUE(table.KeepCobId(id1, id1));
    EXPECT_TRUE(table.KeepCobId(id1, id1)); // the same key again
    EXPECT_FALSE(table.KeepCobId(id1, otherKey));
    VPDOCobId big;
    big.Set(0x7F0, true, false);
    EXPECT_FALSE(table.KeepCobId(big, big));
    EXPECT_FALSE(table.KeepCobId(VPDOCobId(), id1));
    EXPECT_EQ(0x300, table.FindKey(id1));
}

TEST_F(CobIdTableTest, PredefinedReservationForUnusedPdos) {
    struct Case {
        uint32_t wanted;
        int node;
        uint16_t index;
        uint32_t expected; // identifier; the result always has bit 31
    } cases[] = {
        {0, 127, 0x1800, 0x528},     // node 127 has no predefined set: highest free
        {0, 1, 0x1800, 0x181},       // predefined
        {0, 1, 0x1800, 0x527},       // taken now: highest free
        {0x300, 1, 0x1400, 0x201},   // predefined RPDO 1 of node 1
        {0x300, 1, 0x1404, 0x300},   // no predefined: wanted
        {0x300, 2, 0x1404, 0x526},   // wanted taken: highest free
        {0x700, 126, 0x1403, 0x525}, // 0x500 + 126 lies outside 385..1320
        {0x181, 0, 0x1800, 0x524},   // no node id, wanted taken
    };
    for (const Case& c : cases) {
        VPDOCobId r = table.AllocPredefinedCobId(c.wanted, c.node, c.index);
        EXPECT_FALSE(r.IsValid()) << c.node << "/" << std::hex << c.index;
        EXPECT_EQ(c.expected, r.GetId()) << c.node << "/" << std::hex << c.index;
        EXPECT_TRUE(table.IsReserved(c.expected));
    }
}

TEST(PredefinedSet, BasesOfTheFirstFourPdosOfEachDirection) {
    struct Case {
        uint16_t index;
        uint32_t base;
    } cases[] = {{0x1400, 0x200}, {0x1401, 0x300}, {0x1402, 0x400}, {0x1403, 0x500},
                 {0x1404, 0},     {0x1800, 0x180}, {0x1801, 0x280}, {0x1802, 0x380},
                 {0x1803, 0x480}, {0x1804, 0},     {0x13FF, 0},     {0x1600, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.base, PredefinedCobIdBase(c.index)) << std::hex << c.index;
}

} // namespace
