// The checks of the connection dialogs' OK and the snapshot of a cancelled
// dialog, on nodes made in code.

#include "linking/cnxnedit/link_edit.h"

#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "node_builder.h"

#include <gtest/gtest.h>

namespace {

using zeltest::AddVar;

struct Nodes {
    VNetNode a{1};
    VNetNode b{2};
    VNetNode c{3};
    VChannel* ro = AddVar(a, 0x6000, -1, "0", 5, kAccessRO, "ro", 1);
    VChannel* rw = AddVar(a, 0x6001, -1, "0", 5, kAccessRW, "rw", 1);
    VChannel* wo1 = AddVar(b, 0x6200, -1, "0", 5, kAccessWO, "wo1", 1);
    VChannel* wo2 = AddVar(c, 0x6200, -1, "0", 5, kAccessWO, "wo2", 1);
    VChannel* ro2 = AddVar(c, 0x6000, -1, "0", 5, kAccessRO, "ro2", 1);
};

TEST(LinkChecks, ProducersMayFeedSeveralConsumersAConsumerTakesOneProducer) {
    Nodes n;
    VCnxnMgr mgr;
    const VPDOTransmissionType t;
    // A read-write producer feeding two write-only consumers.
    mgr.Add(new VCnxn(n.rw, n.wo1, t, 3));
    mgr.Add(new VCnxn(n.rw, n.wo2, t, 3));
    mgr.Add(new VCnxn(n.ro, n.wo1, t, 3));
    EXPECT_EQ(FindEntryWithSeveralProducers(n.a, mgr), nullptr);
    EXPECT_EQ(FindEntryWithSeveralProducers(n.b, mgr), n.wo1);
    EXPECT_EQ(FindEntryWithSeveralProducers(n.c, mgr), nullptr);
    EXPECT_TRUE(MayTakeLink(n.rw, mgr));
    EXPECT_TRUE(MayTakeLink(n.ro, mgr));
    EXPECT_FALSE(MayTakeLink(n.wo2, mgr));
    EXPECT_EQ(ConsumerOf(*mgr.FindBetween(n.rw, n.wo2)), n.wo2);
}

TEST(LinkChecks, LinksOfTwoNodesGoOutAndComeBack) {
    Nodes n;
    VCnxnMgr global;
    VCnxnMgr mine;
    const VPDOTransmissionType t;
    global.Add(new VCnxn(n.ro, n.wo1, t, 3));
    global.Add(new VCnxn(n.ro2, n.wo1, t, 4));
    global.Add(new VCnxn(n.rw, n.wo2, t, 3));
    CopyLinksOfNodes(global, mine, &n.b, nullptr);
    EXPECT_EQ(2u, mine.GetCount());
    RemoveLinksOfNodes(global, &n.b, nullptr);
    EXPECT_EQ(1u, global.GetCount());
    RemoveLinksOfEntry(mine, n.ro2);
    EXPECT_EQ(1u, mine.GetCount());
}

TEST(LinkSnapshot, RestoreGivesBackTheLinksWithTheirTypes) {
    Nodes n;
    VCnxnMgr mgr;
    VCnxn* link = mgr.Add(new VCnxn(n.ro, n.wo1, VPDOTransmissionType(1, 2, 0), 2));
    link->SetSenderPdo(0x1800);
    VLinkSnapshot before(mgr);
    mgr.Remove(link);
    mgr.Add(new VCnxn(n.rw, n.wo2, VPDOTransmissionType(), 3));
    before.Restore();
    ASSERT_EQ(1u, mgr.GetCount());
    VCnxn* back = mgr.FindBetween(n.ro, n.wo1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(1u, back->GetTransmissionType().GetType());
    EXPECT_EQ(0x1800, back->GetSenderPdo());
}

} // namespace
