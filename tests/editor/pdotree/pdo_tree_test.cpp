// The rows of the PDO link tree for fake nodes: which rows a node gives, the texts of
// its PDOs, COB-ID lines and mapped objects, and the PDO mark a PDO takes.

#include "editor/pdotree/pdo_tree.h"
#include "link_fakes.h"
#include "model/channel/channel.h"

#include <gtest/gtest.h>

using linktest::FakeNode;

namespace {

std::vector<std::string> Texts(const std::vector<VPLRow>& rows) {
    std::vector<std::string> texts;
    for (const VPLRow& row : rows)
        texts.push_back(std::string(static_cast<size_t>(row.mLevel), ' ') + row.mText);
    return texts;
}

} // namespace

TEST(PdoTreeRows, ProjectNodesPdosCobIdsAndMappedObjects) {
    linktest::FakeNetwork net;
    FakeNode& bare = net.Add(3);
    bare.mName = "Bare";
    bare.AddVar(0x2000, kAccessRW, 5);
    FakeNode& pump = net.Add(12);
    pump.mName = "Pump";
    pump.AddVar(0x2000, kAccessRW, 6)->SetName("Speed");
    VChannel* rx = pump.AddPdoComm(0x1400, "0xA000020C", kAccessRO);
    rx->SetName("Receive PDO 1");
    VChannel* tx = pump.AddRecord(0x1800, {{1, "0x18C"}, {2, "254"}, {5, "100"}});
    tx->SetName("Transmit PDO 1");
    pump.AddPdoMapping(0x1A00, {0x20000010, 0x30000108, 0x00050008});
    FakeNode& noId = net.Add(0);
    noId.mName = "Fresh";

    const std::vector<VPLRow> rows = BuildPdoTreeRows("PROJ/", {&bare, &pump, &noId});
    const std::vector<std::string> expected = {
        "PROJ/",
        " "
        "  3: Bare",
        " "
        " 12: Pump",
        "  1400 Receive PDO 1",
        "   Const a000020cH (524 / 20cH Xtd ) Transtype 255",
        "  1800 Transmit PDO 1",
        "   18cH (396 / 18cH ) Transtype 254 Timer 100ms",
        "   2000 Speed",
        "   3000,1",
        std::string("   5,0 ") + "UNSIGNED8 (Dummy Mapping)",
        " "
        "  ?: Fresh",
    };
    const std::vector<std::string> texts = Texts(rows);
    ASSERT_EQ(expected.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        if (i != 9)
            EXPECT_EQ(expected[i], texts[i]) << i;
    EXPECT_EQ(0u, texts[9].find("   5,0 ")) << texts[9];
    EXPECT_NE(std::string::npos, texts[9].find(" (Dummy Mapping)")) << texts[9];

    EXPECT_EQ(kPLImageInvalid, rows[3].mImage);
    EXPECT_EQ(kPLImageValid, rows[5].mImage);
    EXPECT_EQ(tx, rows[8].mPdo); // a mapped object stands for its PDO
    EXPECT_EQ(nullptr, rows[1].mPdo);
}

// Marking needs a valid COB-ID: an invalid PDO beeps (false) and ends unmarked.
TEST(PdoTreeRows, MarkingNeedsAValidCobId) {
    linktest::FakeNetwork net;
    FakeNode& node = net.Add(1);
    VChannel* valid = node.AddPdoComm(0x1800, "0x181");
    VChannel* invalid = node.AddPdoComm(0x1801, "0x80000281");
    EXPECT_TRUE(SetPdoMarkChecked(*valid, true));
    EXPECT_TRUE(valid->HasPdoMark());
    EXPECT_EQ(kPLImageValidMarked, PdoRowImage(*valid));
    invalid->SetPdoMark(true);
    EXPECT_EQ(kPLImageInvalidMarked, PdoRowImage(*invalid));
    EXPECT_FALSE(SetPdoMarkChecked(*invalid, true));
    EXPECT_FALSE(invalid->HasPdoMark());
    EXPECT_TRUE(SetPdoMarkChecked(*valid, false));
    EXPECT_FALSE(valid->HasPdoMark());
}
