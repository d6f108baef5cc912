// The numbers of device values, the field checks and the editors' way back into
// the device values: a value left unchanged keeps its text, a value out of range
// is refused, never cut.

#include "model/nodeman/object_fields.h"

#include "model/nodeman/object_numbers.h"
#include "node_builder.h"
#include "res/res_ids.h"

#include <gtest/gtest.h>

namespace {

using zeltest::AddVar;

TEST(ObjectNumbers, DeviceValuesReadWithTheNodesIdAndUnchangedValuesKeepTheirText) {
    VNetNode node;
    node.SetNodeId(5);
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {{"$NODEID+0x180", true, 0x185},
                 {"0x80000000", true, 0x80000000u},
                 {"241", true, 241},
                 {"", false, 0},
                 {"12abc", false, 0},
                 {"0x1FFFFFFFF", false, 0}};
    for (const Case& c : cases) {
        VChannel* ch = AddVar(node, 0x2000, 1, "");
        ch->GetValue().SetDeviceValue(c.text);
        uint32_t v = 7;
        EXPECT_EQ(DeviceNumber(ch, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        if (c.ok) {
            EXPECT_FALSE(SetDeviceNumber(ch, c.value));
            EXPECT_EQ(ch->GetValue().GetDeviceValue(), c.text);
        }
        node.RemoveObject(ch, true);
    }
}

TEST(ObjectNumbers, FieldsOutOfRangeOrWithMoreThanTheNumberAreRefused) {
    struct Case {
        const char* text;
        uint32_t min, max;
        bool ok;
        uint32_t value;
    } cases[] = {{"0x64", 1, 0xFFFF, true, 100}, {" 100 ", 1, 0xFFFF, true, 100},
                 {"70000", 1, 0xFFFF, false, 0}, {"0", 1, 0xFFFF, false, 0},
                 {"-1", 0, 64, false, 0},        {"65", 0, 64, false, 0},
                 {"", 0, 64, false, 0},          {"8 bits", 0, 64, false, 0},
                 {"010", 0, 64, true, 8}};
    for (const Case& c : cases) {
        uint32_t v = 0;
        EXPECT_EQ(ReadField(c.text, c.min, c.max, v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
    uint32_t v = 0;
    EXPECT_TRUE(ReadHexField("6000", 0xFFFF, v));
    EXPECT_EQ(v, 0x6000u);
    EXPECT_FALSE(ReadHexField("100", 0xFF, v));
    EXPECT_FALSE(ReadHexField("0x10", 0xFF, v));
}

TEST(TransmissionKinds, EveryTypeKeepsItsNumberUnlessTheUserChoosesAnotherKind) {
    struct Case {
        const char* text;
        VTransmissionKind kind;
    } cases[] = {{"0", VTransmissionKind::Synchronous0},   {"1", VTransmissionKind::Cyclic},
                 {"240", VTransmissionKind::Cyclic},       {"241", VTransmissionKind::Other},
                 {"251", VTransmissionKind::Other},        {"252", VTransmissionKind::RtrSync},
                 {"253", VTransmissionKind::RtrEvent},     {"254", VTransmissionKind::EventMaker},
                 {"255", VTransmissionKind::EventProfile}, {"", VTransmissionKind::Other}};
    for (const Case& c : cases) {
        EXPECT_EQ(TransmissionKindOf(c.text), c.kind) << c.text;
        EXPECT_EQ(TransmissionTextFor(c.kind, c.text), c.text) << c.text;
    }
    EXPECT_EQ(TransmissionTextFor(VTransmissionKind::Cyclic, "255"), "1");
    EXPECT_EQ(TransmissionTextFor(VTransmissionKind::EventProfile, "245"), "255");
}

class PdoCommFields : public ::testing::Test {
protected:
    VNetNode node;
    void SetUp() override {
        node.SetNodeId(5);
        zeltest::AddRecord(node, 0x1800, "TPDO1");
        AddVar(node, 0x1800, 0, "5", 5);
        AddVar(node, 0x1800, 1, "$NODEID+0x180");
        AddVar(node, 0x1800, 2, "245", 5);
        AddVar(node, 0x1800, 3, "0", 6);
        node.CommitObjectChanges();
        node.FindObject(0x1800, 1, true)->GetValue().SetDeviceValue("$NODEID+0x180");
    }
    std::string Device(uint8_t sub) {
        return node.FindObject(0x1800, sub, true)->GetValue().GetDeviceValue();
    }
};

TEST_F(PdoCommFields, OkWithoutAChangeKeepsEveryText) {
    VPdoCommFields loaded;
    ASSERT_TRUE(LoadPdoCommFields(node, 0x1800, false, loaded));
    EXPECT_EQ(loaded.cobIdText, "0x185");
    EXPECT_TRUE(loaded.valid);
    EXPECT_EQ(TransmissionKindOf(loaded.typeText), VTransmissionKind::Other);
    EXPECT_EQ(CheckPdoCommFields(loaded), 0);
    StorePdoCommFields(node, 0x1800, loaded, loaded);
    EXPECT_EQ(Device(1), "$NODEID+0x180");
    EXPECT_EQ(Device(2), "245");
    EXPECT_EQ(Device(3), "0");
}

TEST_F(PdoCommFields, AChangedFlagWritesOnlyTheCobId) {
    VPdoCommFields loaded;
    ASSERT_TRUE(LoadPdoCommFields(node, 0x1800, false, loaded));
    VPdoCommFields edited = loaded;
    edited.valid = false;
    edited.remoteAllowed = false;
    StorePdoCommFields(node, 0x1800, loaded, edited);
    EXPECT_EQ(Device(1), "0xc0000185");
    EXPECT_EQ(Device(2), "245");
}

TEST_F(PdoCommFields, ValuesOutOfRangeAreRefused) {
    VPdoCommFields loaded;
    ASSERT_TRUE(LoadPdoCommFields(node, 0x1800, false, loaded));
    struct Case {
        const char* cobId;
        bool extended;
        const char* type;
        const char* inhibit;
        int refusal;
    } cases[] = {{"0x800", false, "1", "0", kResCobIdOutOfRange},
                 {"0x20000000", true, "1", "0", kResCobIdOutOfRange},
                 {"0x181", false, "256", "0", kResTransmissionTypeOutOfRange},
                 {"0x181", false, "-1", "0", kResTransmissionTypeOutOfRange},
                 {"0x181", false, "1", "65536", kResInhibitTimeOutOfRange},
                 {"0x1FFFFFFF", true, "255", "65535", 0}};
    for (const Case& c : cases) {
        VPdoCommFields f = loaded;
        f.cobIdText = c.cobId;
        f.extended = c.extended;
        f.typeText = c.type;
        f.inhibitText = c.inhibit;
        EXPECT_EQ(CheckPdoCommFields(f), c.refusal) << c.cobId << " " << c.type;
    }
}

TEST(MapEntryFields, OkWithoutAChangeKeepsTheTextAndBadFieldsAreRefused) {
    VNetNode node;
    node.SetNodeId(5);
    AddVar(node, 0x6000, 1, "0", 5, kAccessRO, "input", 1);
    VChannel* entry = AddVar(node, 0x1A00, 1, "");
    entry->GetValue().SetDeviceValue("1610613000"); // 0x60000108
    const VMapEntryFields loaded = LoadMapEntryFields(*entry);
    EXPECT_EQ(loaded, (VMapEntryFields{"6000", "01", "8"}));
    ASSERT_NE(MappedObject(node, loaded), nullptr);
    EXPECT_EQ(MappedObject(node, loaded)->GetName(), "input");
    StoreMapEntryFields(*entry, loaded, loaded);
    EXPECT_EQ(entry->GetValue().GetDeviceValue(), "1610613000");
    uint32_t value = 0;
    EXPECT_EQ(CheckMapEntryFields({"6000", "01", "-1"}, value), kResMapLengthOutOfRange);
    EXPECT_EQ(CheckMapEntryFields({"6000", "01", "65"}, value), kResMapLengthOutOfRange);
    EXPECT_EQ(CheckMapEntryFields({"6000", "100", "8"}, value), kResMapSubIndexOutOfRange);
    EXPECT_EQ(CheckMapEntryFields({"10000", "01", "8"}, value), kResMapIndexOutOfRange);
    EXPECT_TRUE(MapEntryWarnings(node, 0x1A00, 0x60000108).empty());
    EXPECT_EQ(MapEntryWarnings(node, 0x1600, 0x60000110),
              (std::vector<int>{kResMapLengthDiffers, kResMapNotWritable}));
    EXPECT_EQ(MapEntryWarnings(node, 0x1A00, 0x70000108), (std::vector<int>{kResMapNoObject}));
    StoreMapEntryFields(*entry, loaded, {"6000", "02", "8"});
    EXPECT_EQ(entry->GetValue().GetDeviceValue(), "0x60000208");
}

} // namespace
