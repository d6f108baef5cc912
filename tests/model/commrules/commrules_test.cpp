// Communication rules of a node.

#include "model/commrules/pdo_number.h"

#include "base/gconfig/global_configuration.h"
#include "model/node/netnode.h"
#include "node_builder.h"

#include <gtest/gtest.h>

namespace {

using zeltest::AddRecord;
using zeltest::AddVar;

TEST(CommRules, ProfileNames) {
    EXPECT_EQ(GetProfileName(403, false), "403 Human Machine Interfaces");
    EXPECT_EQ(GetProfileName(403, true), "Human Machine Interfaces");
    EXPECT_EQ(GetProfileName(404, false), "404 Measuring Devices/Closed Loop Controllers");
    EXPECT_EQ(GetProfileName(999, false), "999");
    EXPECT_EQ(GetProfileName(999, true), "");
}

TEST(CommRules, TransmissionTypesFromHeaderCounts) {
    VNetNode node(5);
    node.GetHeader()->mNrOfRxPdo = 4;
    node.GetHeader()->mNrOfTxPdo = 2;
    struct Case {
        uint32_t type;
        bool transmit;
        bool ok;
    };
    for (const Case& c : {Case{1, true, true}, Case{1, false, true}, Case{254, true, true},
                          Case{254, false, true}, Case{245, true, true}, Case{256, true, false}})
        EXPECT_EQ(node.SupportsTransmissionType(c.type, c.transmit), c.ok) << c.type;
    node.GetHeader()->mNrOfTxPdo = 0;
    EXPECT_FALSE(node.SupportsTransmissionType(254, true));
    EXPECT_FALSE(node.SupportsTransmissionType(0, true));
    EXPECT_TRUE(node.SupportsTransmissionType(245, true));
    EXPECT_TRUE(node.SupportsTransmissionType(255, false));
}

TEST(CommRules, PdoNumberFromObject1004) {
    VNetNode node(5);
    AddVar(node, 0x1004, 0, "0x00040004");
    AddVar(node, 0x1004, 1, "0x00020002");
    VPDONumber n;
    n.ReadFromNode(node);
    EXPECT_EQ(n.mRxTotal, 4);
    EXPECT_EQ(n.mTxTotal, 4);
    EXPECT_EQ(n.mRxSync, 2);
    EXPECT_EQ(n.mTxSync, 2);
    EXPECT_EQ(n.mRxAsync, 4);
    EXPECT_EQ(n.mTxAsync, 4);
    VNetNode bad(5);
    AddVar(bad, 0x1004, 0, "junk");
    n.ReadFromNode(bad);
    EXPECT_EQ(n.mRxTotal, 511);
    EXPECT_EQ(n.mTxSync, 0); // sub-index 1 missing
}

TEST(CommRules, DummyEntries) {
    VNetNode node(5);
    EXPECT_FALSE(node.UsesDummyMapping());
    EXPECT_EQ(node.GetDummyForGap(20).mapping, 0u);
    EXPECT_EQ(node.GetDummyForGap(20).bits, 0u);
    node.GetHeader()->mDummyUsage = 1u << 1; // Dummy0002
    EXPECT_TRUE(node.UsesDummyMapping());
    EXPECT_EQ(node.GetDummyForGap(20).mapping, 0x00020008u);
    EXPECT_EQ(node.GetDummyForGap(20).bits, 8u);
    node.GetHeader()->mDummyUsage = 0x7F;
    struct Case {
        uint32_t gap, entry, size;
    };
    for (const Case& c :
         {Case{40, 0x00070020, 32}, Case{32, 0x00070020, 32}, Case{16, 0x00060010, 16},
          Case{9, 0x00050008, 8}, Case{3, 0x00010001, 1}, Case{0, 0, 0}}) {
        const VDummyFill fill = node.GetDummyForGap(c.gap);
        EXPECT_EQ(fill.mapping, c.entry) << c.gap;
        EXPECT_EQ(fill.bits, c.size) << c.gap;
    }
    EXPECT_EQ(node.GetDummyEntry(24), 0u);
}

TEST(CommRules, DefaultGuardingAndEmcyCobIds) {
    struct Case {
        const char* present;
        bool differs;
    };
    const Case cases[] = {{"0x705", false},  {"  0x705 ", false}, {"1797", false},
                          {"0x705 a", true}, {"0x706", true},     {"", true}};
    for (const Case& c : cases) {
        VNetNode node(5);
        AddVar(node, 0x100E, -1, c.present);
        const VDefaultCobId guarding = node.GetGuardingCobId();
        EXPECT_TRUE(guarding.found);
        EXPECT_EQ(guarding.cobId, 0x705u);
        EXPECT_EQ(guarding.differs, c.differs) << c.present;
    }
    VNetNode node(5);
    const VDefaultCobId emcy0 = node.GetEmcyCobId();
    EXPECT_FALSE(emcy0.found); // no 0x1014
    EXPECT_EQ(emcy0.cobId, 0x85u);
    EXPECT_FALSE(node.ResetEmcyCobId());
    VChannel* emcy = AddVar(node, 0x1014, -1, "0x99");
    EXPECT_TRUE(node.ResetEmcyCobId());
    EXPECT_EQ(emcy->GetValue().GetParameterValue(), "0x85");
    VNetNode noId(0);
    AddVar(noId, 0x100E, -1, "0x700");
    EXPECT_FALSE(noId.ResetGuardingCobId());
}

TEST(CommRules, SyncTimingOnlyWithTheSetting) {
    VNetNode node(5);
    VChannel* cycle = AddVar(node, 0x1006, -1, "0", 7, kAccessRO, "x");
    auto& net = gGlobalConfiguration->GetNetConfig();
    net.SetGlobalSync(false);
    net.SetComCycle(10000);
    net.SetSyncWndLen(5000);
    node.ApplySyncTiming();
    EXPECT_EQ(cycle->GetValue().GetParameterValue(), "0");
    net.SetGlobalSync(true);
    node.ApplySyncTiming();
    EXPECT_EQ(cycle->GetValue().GetParameterValue(), "10000");
    EXPECT_EQ(cycle->GetName(), "Communication Cycle Period");
    EXPECT_EQ(cycle->GetAccessType(), kAccessRW);
    EXPECT_EQ(node.FindObject(0x1007, 0, false), nullptr); // missing objects are not made
    net.SetGlobalSync(false);
}

TEST(CommRules, CanAddPdos) {
    VNetNode node(5);
    node.MapFac().SetValue(0);
    EXPECT_FALSE(node.CanAddPdos()); // fixed mapping
    node.MapFac().SetValue(8);
    EXPECT_FALSE(node.CanAddPdos()); // no CompactPDO
    node.GetHeader()->mCompactPdoGiven = 1;
    node.GetHeader()->mNrOfRxPdo = 1;
    node.GetHeader()->mNrOfTxPdo = 1;
    EXPECT_TRUE(node.CanAddPdos());
    AddRecord(node, 0x1400);
    AddRecord(node, 0x1800);
    EXPECT_FALSE(node.CanAddPdos()); // all there
    AddVar(node, 0x1000, -1, "0x195");
    EXPECT_TRUE(node.CanAddPdos()); // profile 405
    node.SetPdoParamLocked(1);
    EXPECT_FALSE(node.CanAddPdos());
}

TEST(CommRules, IdentityObjects) {
    VNetNode node(5);
    EXPECT_FALSE(node.IsCANopenDevice());
    AddVar(node, 0x1000, -1, "0x191");
    EXPECT_TRUE(node.IsCANopenDevice());
    EXPECT_EQ(node.GetDeviceType(), 0x191u);
    node.GetHeader()->mL2EDS = 1;
    EXPECT_FALSE(node.IsCANopenDevice());
    EXPECT_FALSE(node.HasManagerObjects());
    AddVar(node, 0x1F22, -1, "");
    EXPECT_TRUE(node.HasDcfObjects());
    EXPECT_TRUE(node.HasManagerObjects());
}

TEST(CommRules, PdoSearchByCobId) {
    VNetNode node(5);
    VChannel* target = AddVar(node, 0x6200, 1, "0", 5, kAccessWO, "out", 1);
    AddRecord(node, 0x1400);
    AddVar(node, 0x1400, 1, "0x80000201"); // not valid
    AddRecord(node, 0x1401);
    AddVar(node, 0x1401, 1, "0x201");
    AddRecord(node, 0x1601);
    AddVar(node, 0x1601, 0, "1");
    AddVar(node, 0x1601, 1, "0x62000108");
    EXPECT_TRUE(node.FindPdoByCobId(target, 0x201, 1, true));
    EXPECT_FALSE(node.FindPdoByCobId(target, 0x201, 2, true));
    EXPECT_FALSE(node.FindPdoByCobId(target, 0x201, 1, false));
    EXPECT_FALSE(node.FindPdoByCobId(target, 0x202, 1, true));
    EXPECT_TRUE(node.PdoMapsChannelAt(0x1401, 1, target));
    EXPECT_FALSE(node.PdoMapsChannelAt(0x1000, 1, target));
}

TEST(CommRules, CommitAndRevertTemporaryChanges) {
    for (bool commit : {true, false}) {
        VNetNode node(5);
        VChannel* keep = AddVar(node, 0x2000, -1, "7");
        keep->GetValue().SetDeviceValue("3");
        AddRecord(node, 0x1800)->SetTempMark(commit ? 2 : 1); // made for this pass
        AddVar(node, 0x2001, -1, "1")->SetTempMark(commit ? 1 : 2);
        EXPECT_TRUE(node.HasObjectChanges());
        if (commit)
            node.CommitObjectChanges();
        else
            node.RevertObjectChanges();
        EXPECT_EQ(node.FindObject(0x1800, 0, false), nullptr);
        ASSERT_NE(node.FindObject(0x2001, 0, false), nullptr);
        EXPECT_EQ(node.FindObject(0x2001, 0, false)->GetTempMark(), 0u);
        EXPECT_EQ(keep->GetValue().GetParameterValue(), commit ? "7" : "3");
        EXPECT_EQ(keep->GetValue().GetDeviceValue(), commit ? "7" : "3");
        EXPECT_EQ(node.FindObject(0x2001, 0, false)->GetValue().GetParameterValue(),
                  commit ? "1" : "");
        EXPECT_FALSE(node.HasObjectChanges());
        keep->SetObjFlags(0x40000000u); // bit 30 without bit 31
        EXPECT_TRUE(node.HasObjectChanges());
    }
}

} // namespace
