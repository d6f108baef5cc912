// The predefined connection set between a node of fixed PDOs and a node with
// dynamic channels made in code: identifiers, variables and links, what is
// refused, and the undo that a cancelled dialog runs.

#include "linking/cnxnedit/predef_set.h"

#include "include/canopen/object_index.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/netvars/netvar_description.h"
#include "model/node/eds_header.h"
#include "model/node/netnode.h"
#include "node_builder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using zeltest::AddRecord;
using zeltest::AddVar;

/// A PDO at `comm` with its COB-ID, type and mapping of the given entries.
void MakePdo(VNetNode& node, uint16_t comm, const std::vector<std::string>& entries,
             int32_t cobIdAccess = kAccessRW) {
    AddRecord(node, comm);
    AddVar(node, comm, 1, "0x80000000", 7, cobIdAccess);
    AddVar(node, comm, 2, "255", 5);
    const uint16_t map = static_cast<uint16_t>(comm + canopen::kPdoMapOffset);
    AddRecord(node, map);
    AddVar(node, map, 0, std::to_string(entries.size()), 5);
    for (size_t k = 0; k < entries.size(); ++k)
        AddVar(node, map, static_cast<int>(k + 1), entries[k]);
}

std::string Value(VNetNode& node, uint16_t index, uint8_t sub) {
    VChannel* c = node.FindObject(index, sub, true);
    return c ? c->GetValue().GetParameterValue() : "(none)";
}

class PredefinedSet : public ::testing::Test {
protected:
    void SetUp() override {
        from.GetHeader()->mNrOfRxPdo = 1;
        from.GetHeader()->mNrOfTxPdo = 8;
        AddRecord(from, 0x6000, "Inputs");
        in1 = AddVar(from, 0x6000, 1, "0", 5, kAccessRO, "Switch", 1);
        in2 = AddVar(from, 0x6000, 2, "0", 5, kAccessRO, "Switch", 1);
        AddRecord(from, 0x6200, "Outputs");
        out1 = AddVar(from, 0x6200, 1, "0", 5, kAccessWO, "Lamp", 1);
        MakePdo(from, 0x1400, {"0x62000108"});
        for (uint16_t k = 0; k < 8; ++k)
            MakePdo(from, static_cast<uint16_t>(0x1800 + k), {"0x60000108", "0x60000208"});
        to.GetHeader()->mDynamicChannelsSupported = 1;
        AddVar(to, 0x1000, -1, "0x195");
        to.GetNetVarDescription().InstallDefault(true);
    }
    VPredefinedSetResult Apply(const VPredefinedSetOptions& o = {}) {
        return ApplyPredefinedSet(from, to, links, global, o, changes);
    }

    VNetNode from{5};
    VNetNode to{9};
    VCnxnMgr links;
    VCnxnMgr global;
    VPredefinedSetChanges changes;
    VChannel* in1 = nullptr;
    VChannel* in2 = nullptr;
    VChannel* out1 = nullptr;
};

TEST_F(PredefinedSet, FirstFourPdosTakeThePredefinedIdentifiers) {
    ASSERT_EQ(VPredefinedSetResult::kApplied, Apply());
    EXPECT_EQ("0x205", Value(from, 0x1400, 1));
    EXPECT_EQ("0x185", Value(from, 0x1800, 1));
    EXPECT_EQ("0x485", Value(from, 0x1803, 1));
    // Without all PDOs the fifth transmit PDO is left alone.
    EXPECT_EQ("0x80000000", Value(from, 0x1804, 1));
    // One variable and link per mapped object: four transmit PDOs of two, one receive PDO.
    EXPECT_EQ(9u, links.GetCount());
    EXPECT_EQ(9u, changes.created.size());
    VCnxn* link = links.GetCount() ? links.GetList().At(0) : nullptr;
    ASSERT_NE(link, nullptr);
    // A marked link names the from node's real PDO, never a made-up index.
    const uint16_t pdo = link->GetSenderPdo() ? link->GetSenderPdo() : link->GetReceiverPdo();
    EXPECT_TRUE(canopen::IsPdoComm(pdo)) << pdo;
    EXPECT_TRUE(from.FindObject(0x1800, 0, false)->HasPdoMark());
}

TEST_F(PredefinedSet, TwoObjectsOfOneNameGiveTwoNamesAndTheLinksRunFromTheProducer) {
    ASSERT_EQ(VPredefinedSetResult::kApplied, Apply({.prefix = "N5_"}));
    std::set<std::string> names;
    for (VChannel* c : changes.created)
        names.insert(c->GetName());
    // Every mapped object gets a variable of its own, each with a name of its own.
    EXPECT_EQ(changes.created.size(), names.size());
    EXPECT_TRUE(names.count("N5_Switch"));
    EXPECT_TRUE(names.count("N5_Lamp"));
    VCnxn* toLamp = nullptr;
    VCnxnIterator it(&links);
    while (VCnxn* c = it.Next())
        if (c->GetDst() == out1)
            toLamp = c;
    ASSERT_NE(toLamp, nullptr);
    EXPECT_EQ(toLamp->GetSrc()->GetOwner(), &to);
}

TEST_F(PredefinedSet, RefusesWhatItCannotDoAndChangesNothing) {
    VNetNode third(7);
    VChannel* elsewhere = AddVar(third, 0x6200, -1, "0", 5, kAccessWO, "x", 1);
    global.Add(new VCnxn(in1, elsewhere, VPDOTransmissionType(), 3));
    EXPECT_EQ(VPredefinedSetResult::kLinkedToThirdNode, Apply());
    global.RemoveAll();
    from.SetNodeId(0);
    EXPECT_EQ(VPredefinedSetResult::kNoNodeId, Apply());
    EXPECT_EQ("0x80000000", Value(from, 0x1800, 1));
    EXPECT_EQ(0u, links.GetCount());
    EXPECT_TRUE(changes.created.empty());
}

TEST_F(PredefinedSet, WritesOnlyChangeableEntries) {
    // A read-only COB-ID of a predefined PDO keeps its value.
    from.FindObject(0x1801, 1, true)->SetAccessType(kAccessRO);
    from.FindObject(0x1801, 1, true)->GetValue().SetParameterValue("0x1f0");
    ASSERT_EQ(VPredefinedSetResult::kApplied, Apply());
    EXPECT_EQ("0x1f0", Value(from, 0x1801, 1));
    EXPECT_EQ("0x185", Value(from, 0x1800, 1));
}

TEST_F(PredefinedSet, UndoPutsBothNodesBack) {
    const size_t before = static_cast<size_t>(to.GetObjects()->GetCount());
    ASSERT_EQ(VPredefinedSetResult::kApplied, Apply());
    EXPECT_GT(static_cast<size_t>(to.GetObjects()->GetCount()) + changes.created.size(), before);
    links.RemoveAll();
    changes.Undo();
    EXPECT_EQ("0x80000000", Value(from, 0x1800, 1));
    EXPECT_EQ("0x80000000", Value(from, 0x1400, 1));
    EXPECT_FALSE(from.FindObject(0x1800, 0, false)->HasPdoMark());
    EXPECT_EQ(before, static_cast<size_t>(to.GetObjects()->GetCount()));
}

} // namespace
