// The concise entry list of small nodes built in code: the order of a PDO's
// writes, what the options leave out, and the PDOs that stay disabled.

#include "exports/concise/concise_list.h"

#include "node_builder.h"

#include <gtest/gtest.h>

using zeltest::AddRecord;
using zeltest::AddVar;

namespace {

/// (index, sub-index, value text) of every entry.
struct Write {
    uint16_t index;
    uint8_t sub;
    std::string value;
    friend bool operator==(const Write& a, const Write& b) {
        return a.index == b.index && a.sub == b.sub && a.value == b.value;
    }
    friend std::ostream& operator<<(std::ostream& o, const Write& w) {
        return o << std::hex << w.index << "," << int(w.sub) << "=" << w.value;
    }
};

std::vector<Write> Writes(const VNetNode& node, const VConciseOptions& options) {
    VNetNodeSortedDownloadIterator list(node, options, false);
    std::vector<Write> out;
    while (const VConciseEntry* e = list.Next())
        out.push_back({e->GetIndex(), e->GetSubIndex(), e->GetValueText(false)});
    return out;
}

/// A node with one receive PDO (COB-ID, transmission type, event timer) mapping two entries,
/// and three other objects, one of them mappable.
struct PdoNode {
    VNetNode node{5};
    VChannel* cob;
    VChannel* count;
    PdoNode(const std::string& cobValue = "0x205", const std::string& cobDefault = "0x205",
            const std::string& countValue = "2") {
        node.SetNodeId(5);
        AddRecord(node, 0x1400);
        cob = AddVar(node, 0x1400, 1, cobValue);
        cob->GetValue().SetDefaultValue(cobDefault);
        AddVar(node, 0x1400, 2, "255", 5)->GetValue().SetDefaultValue("255");
        AddVar(node, 0x1400, 5, "100", 6)->GetValue().SetDefaultValue("0");
        AddRecord(node, 0x1600);
        count = AddVar(node, 0x1600, 0, countValue, 5);
        count->GetValue().SetDefaultValue("2");
        AddVar(node, 0x1600, 1, "0x62000108")->GetValue().SetDefaultValue("0x62000108");
        AddVar(node, 0x1600, 2, "0x62000208")->GetValue().SetDefaultValue("0x62000208");
        AddVar(node, 0x1017, -1, "1000", 6)->GetValue().SetDefaultValue("0");
        AddVar(node, 0x2000, -1, "7", 5)->GetValue().SetDefaultValue("7");
        AddVar(node, 0x6200, 1, "1", 5, kAccessRW, "out", 1);
        AddVar(node, 0x1000, -1, "0x191", 7, kAccessRO);
    }
};

/// The full list of a PdoNode with its defaults.
const std::vector<Write> kPdoNodeWrites = {{0x1400, 1, "0x80000205"}, {0x1600, 0, "0x0"},
                                           {0x1600, 1, "0x62000108"}, {0x1600, 2, "0x62000208"},
                                           {0x1600, 0, "0x2"},        {0x1400, 2, "255"},
                                           {0x1400, 5, "100"},        {0x1400, 1, "0x205"},
                                           {0x1017, 0, "1000"},       {0x2000, 0, "7"}};

TEST(ConciseList, ValidPdoIsDisabledRemappedAndEnabledThenTheOtherObjectsFollow) {
    PdoNode n;
    EXPECT_EQ(Writes(n.node, VConciseOptions()), kPdoNodeWrites);
}

TEST(ConciseList, OptionsChooseWhatIsWritten) {
    struct Case {
        const char* name;
        uint8_t includeMapable;
        uint8_t onlyDiff;
        std::vector<Write> writes;
    };
    const Case cases[] = {
        {"only differences: equal mapping gives both counts, no mapping entry",
         0,
         1,
         {{0x1400, 1, "0x80000205"},
          {0x1600, 0, "0x0"},
          {0x1600, 0, "0x2"},
          {0x1400, 5, "100"},
          {0x1400, 1, "0x205"},
          {0x1017, 0, "1000"}}},
        {"mappable objects included",
         1,
         0,
         {{0x1400, 1, "0x80000205"},
          {0x1600, 0, "0x0"},
          {0x1600, 1, "0x62000108"},
          {0x1600, 2, "0x62000208"},
          {0x1600, 0, "0x2"},
          {0x1400, 2, "255"},
          {0x1400, 5, "100"},
          {0x1400, 1, "0x205"},
          {0x1017, 0, "1000"},
          {0x2000, 0, "7"},
          {0x6200, 1, "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdoNode n;
        VConciseOptions o;
        o.mIncludeMapable = c.includeMapable;
        o.mOnlyDiffToDefault = c.onlyDiff;
        EXPECT_EQ(Writes(n.node, o), c.writes);
    }
}

TEST(ConciseList, DownloadOptionsGiveTheFullListWithMappableObjects) {
    PdoNode n;
    VConciseOptions o;
    o.mOnlyDiffToDefault = 1;
    VConciseOptions full;
    full.mIncludeMapable = 1;
    EXPECT_EQ(Writes(n.node, VDownloadOptions(o)), Writes(n.node, full));
    EXPECT_EQ(VDownloadOptions(o).mIncludeMaster, 1);
}

TEST(ConciseList, InvalidPdoIsDisabledFirstOnlyWhenItIsValidAtPowerOn) {
    struct Case {
        const char* name;
        const char* cobDefault;
        bool disabled;
    };
    const Case cases[] = {
        {"invalid at power-on too", "0x80000205", false},
        {"valid at power-on", "$NODEID+0x200", true},
        {"power-on value unknown", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdoNode n("0x80000205", c.cobDefault);
        std::vector<Write> w = Writes(n.node, VConciseOptions());
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w.front() == (Write{0x1400, 1, "0x80000205"}), c.disabled);
        EXPECT_EQ(w[c.disabled ? 1 : 0], (Write{0x1600, 0, "0x0"}));
        EXPECT_EQ(w[c.disabled ? 7 : 6], (Write{0x1400, 1, "0x80000205"})); // enable: as set
    }
}

TEST(ConciseList, EmptyMappingWritesOnlyItsCountAndAnOverfullOneLeavesThePdoDisabled) {
    PdoNode empty("0x205", "0x205", "0");
    std::vector<Write> w = Writes(empty.node, VConciseOptions());
    EXPECT_EQ(
        std::vector<Write>(w.begin(), w.begin() + 3),
        (std::vector<Write>{{0x1400, 1, "0x80000205"}, {0x1600, 0, "0x0"}, {0x1400, 2, "255"}}));
    PdoNode overfull("0x205", "0x205", "65");
    w = Writes(overfull.node, VConciseOptions());
    EXPECT_EQ(std::vector<Write>(w.begin(), w.begin() + 2),
              (std::vector<Write>{{0x1400, 1, "0x80000205"}, {0x1017, 0, "1000"}}));
}

TEST(ConciseList, SizesAndTheConciseByteCount) {
    VNetNode node(3);
    EXPECT_EQ(GetConciseSize(node, VConciseOptions()), 4u);
    AddVar(node, 0x2000, -1, "abc", 9);           // VISIBLE_STRING: 3 bytes
    AddVar(node, 0x2001, -1, "", 9);              // empty string: left out
    AddVar(node, 0x2002, -1, "01 02 0a", 10);     // OCTET_STRING: 3 bytes
    AddVar(node, 0x2003, -1, "zz", 10);           // not hexadecimal: left out
    AddVar(node, 0x2004, -1, "1.5", 8);           // REAL32: 4 bytes
    AddVar(node, 0x2005, -1, "0x1122334455", 27); // UNSIGNED64: 8 bytes
    AddVar(node, 0x2006, -1, "1", 1);             // BOOLEAN: 1 byte
    AddVar(node, 0x2007, -1, "x", 15);            // DOMAIN: never
    std::vector<Write> w = Writes(node, VConciseOptions());
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(GetConciseSize(node, VConciseOptions()),
              4u + (7 + 3) + (7 + 3) + (7 + 4) + (7 + 8) + (7 + 1));
}

// A mapping read in the compact form has a generated read-only count: the count still goes
// to 0 before the entries and back to their number after them, or a device would refuse the
// entries. A read-only mapping without a writable entry writes no count.
TEST(ConciseList, ACompactMappingWithAReadOnlyCountGetsItsCountWritten) {
    PdoNode compact;
    compact.count->SetAccessType(kAccessRO);
    EXPECT_EQ(Writes(compact.node, VConciseOptions()), kPdoNodeWrites);
    PdoNode fixed;
    fixed.count->SetAccessType(kAccessRO);
    for (uint8_t sub : {1, 2})
        fixed.node.FindObject(0x1600, sub, true)->SetAccessType(kAccessRO);
    const std::vector<Write> w = Writes(fixed.node, VConciseOptions());
    EXPECT_EQ(std::vector<Write>(w.begin(), w.begin() + 4),
              (std::vector<Write>{{0x1400, 1, "0x80000205"},
                                  {0x1400, 2, "255"},
                                  {0x1400, 5, "100"},
                                  {0x1400, 1, "0x205"}}));
}

// An object without a value is left out whatever its type; a REAL32 in hexadecimal is an
// IEEE bit pattern and is written.
TEST(ConciseList, ObjectsWithoutAValueAreLeftOut) {
    VNetNode node(3);
    AddVar(node, 0x2000, 1, "", 8);
    AddVar(node, 0x2000, 2, " ", 8);
    AddVar(node, 0x2000, 3, "0x40490FDB", 8);
    AddVar(node, 0x2000, 4, "", 7);
    AddVar(node, 0x2000, 5, "0x1.8p1", 8); // a hexadecimal float is no REAL32 text here
    EXPECT_EQ(Writes(node, VConciseOptions()), (std::vector<Write>{{0x2000, 3, "0x40490FDB"}}));
}

} // namespace
