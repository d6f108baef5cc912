// The connection manager: one link per pair of channels, partner lookups,
// iterators, the list order after changes, and the nodes' PDO marks.

#include "link_fakes.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using linktest::FakeNetwork;
using linktest::FakeNode;

/// A link that counts its destruction.
class CountedCnxn : public VCnxn {
public:
    CountedCnxn(VChannel* s, VChannel* r, int* deleted)
        : VCnxn(s, r, VPDOTransmissionType(), 3), mDeleted(deleted) {}
    ~CountedCnxn() override { ++*mDeleted; }
    int* mDeleted;
};

std::vector<VCnxn*> Links(const VCnxnMgr& mgr) {
    std::vector<VCnxn*> v;
    VCnxnIterator it(&mgr);
    while (VCnxn* c = it.Next())
        v.push_back(c);
    return v;
}

class CnxnMgrTest : public ::testing::Test {
protected:
    CnxnMgrTest() {
        n3 = &net.Add(3);
        n5 = &net.Add(5);
        n7 = &net.Add(7);
        a3 = n3->AddVar(0x6000, kAccessRO);
        b3 = n3->AddVar(0x6200, kAccessWO);
        a5 = n5->AddVar(0x6200, kAccessWO);
        b5 = n5->AddVar(0x6201, kAccessWO);
        c5 = n5->AddVar(0x6000, kAccessRO);
        a7 = n7->AddVar(0x6200, kAccessWO);
        c7 = n7->AddVar(0x6000, kAccessRO);
    }
    VCnxn* Link(VChannel* s, VChannel* r) {
        return mgr.Add(new VCnxn(s, r, VPDOTransmissionType(), 3));
    }

    FakeNetwork net;
    linktest::MessageRecorder messages;
    FakeNode *n3, *n5, *n7;
    VChannel *a3, *b3, *a5, *b5, *c5, *a7, *c7;
    int deleted = 0; ///< counted by CountedCnxn; outlives the links mgr deletes at the end
    VCnxnMgr mgr;
};

TEST_F(CnxnMgrTest, ReverseDuplicateIsDeletedAndTheStoredLinkReturned) {
    VCnxn* ab = mgr.Add(new CountedCnxn(a3, a5, &deleted));
    ASSERT_NE(nullptr, ab);
    VCnxn* again = mgr.Add(new CountedCnxn(a5, a3, &deleted));
    EXPECT_EQ(ab, again);
    EXPECT_EQ(1, deleted);
    ASSERT_EQ(1u, mgr.GetCount());
    EXPECT_EQ(a3, Links(mgr)[0]->GetSrc());
    EXPECT_EQ(ab, mgr.Add(ab)); // the stored object itself: kept
    EXPECT_EQ(1, deleted);
    EXPECT_EQ(nullptr, mgr.Add(nullptr));
}

TEST_F(CnxnMgrTest, DuplicateHandsItsPdoIndexesToTheStoredLink) {
    VCnxn* stored = Link(a3, a5);
    auto* dup = new VCnxn(a3, a5, VPDOTransmissionType(), 3);
    dup->SetSenderPdo(0x1801);
    dup->SetReceiverPdo(0x1402);
    VCnxn* kept = mgr.Add(dup);
    ASSERT_EQ(stored, kept);
    // The caller goes on with the returned link; its PDO indexes are those of the nodes.
    EXPECT_EQ(0x1801, kept->GetSenderPdo());
    EXPECT_EQ(0x1402, kept->GetReceiverPdo());
    // A stored link keeps its own indexes; a reversed duplicate gives none (its sender PDO
    // lies on the other node).
    auto* other = new VCnxn(a3, a5, VPDOTransmissionType(), 3);
    other->SetSenderPdo(0x1805);
    mgr.Add(other);
    EXPECT_EQ(0x1801, stored->GetSenderPdo());
    VCnxn* fwd = Link(c7, b3);
    auto* revDup = new VCnxn(b3, c7, VPDOTransmissionType(), 3);
    revDup->SetSenderPdo(0x1800);
    EXPECT_EQ(fwd, mgr.Add(revDup));
    EXPECT_EQ(0, fwd->GetSenderPdo());
    EXPECT_EQ(2u, mgr.GetCount());
}

TEST_F(CnxnMgrTest, RemoveAndFindWorkOnThePairOfChannels) {
    VCnxn* stored = Link(a3, a5);
    Link(a3, a7);
    VCnxn probe(a5, a3, VPDOTransmissionType(), 3);
    EXPECT_EQ(stored, mgr.Find(&probe));
    EXPECT_EQ(stored, mgr.FindBetween(a3, a5));
    EXPECT_EQ(stored, mgr.FindBetween(a5, a3));
    EXPECT_EQ(nullptr, mgr.FindBetween(a5, a7));
    EXPECT_EQ(1, mgr.Remove(&probe)); // removes the stored one, not the probe
    EXPECT_TRUE(probe.Check());
    EXPECT_EQ(0, mgr.Remove(&probe));
    EXPECT_EQ(0, mgr.Remove(nullptr));
    EXPECT_EQ(1u, mgr.GetCount());
    mgr.RemoveAll();
    EXPECT_EQ(0u, mgr.GetCount());
}

TEST_F(CnxnMgrTest, PartnersOfAChannel) {
    Link(a3, a5);             // out of a3, to node 5
    VCnxn* in = Link(c7, b3); // into b3, from node 7
    Link(c5, b3);             // into b3, from node 5
    VCnxn* out = nullptr;
    // b3's links in list order: (3,5) then (3,7).
    EXPECT_EQ(c5, mgr.GetPartner(n3, b3, 1));
    EXPECT_EQ(c7, mgr.GetPartner(n3, b3, 2, &out));
    EXPECT_EQ(in, out);
    EXPECT_EQ(nullptr, mgr.GetPartner(n3, b3, 3));
    EXPECT_EQ(a5, mgr.GetPartner(n3, a3, 1));
    EXPECT_EQ(nullptr, mgr.GetPartner(nullptr, a3, 1));
    EXPECT_EQ(nullptr, mgr.GetPartner(n3, nullptr, 1));
    EXPECT_EQ(c7, mgr.FindOtherPartner(n3, b3, c5));
    EXPECT_EQ(c5, mgr.FindOtherPartner(n3, b3, c7));
    EXPECT_EQ(nullptr, mgr.FindOtherPartner(n3, a3, a5));
}

TEST_F(CnxnMgrTest, PartnerNodesCountedDistinctOrAll) {
    Link(a3, a5);
    Link(a3, b5);
    Link(a3, a7);
    mgr.Add(new VCnxn(a3, nullptr, VPDOTransmissionType(), 3)); // incomplete: not counted
    EXPECT_EQ(2, mgr.CountPartnerNodes(a3));
    EXPECT_EQ(3, mgr.CountPartners(a3));
    EXPECT_EQ(1, mgr.CountPartnerNodes(a5));
    EXPECT_EQ(0, mgr.CountPartners(b3));
}

TEST_F(CnxnMgrTest, NodeAndPairIterators) {
    Link(a3, a5);
    Link(c7, b3);
    Link(c5, a7);
    mgr.Add(new VCnxn(a3, nullptr, VPDOTransmissionType(), 3));
    std::vector<VCnxn*> of3;
    VNodeCnxnIterator it(&mgr, n3);
    while (VCnxn* c = it.Next())
        of3.push_back(c);
    ASSERT_EQ(2u, of3.size());
    EXPECT_EQ(a5, of3[0]->GetDst());
    EXPECT_EQ(c7, of3[1]->GetSrc());

    VNodePairIterator pair(&mgr, n7, n3);
    VChannel *on7 = nullptr, *on3 = nullptr;
    ASSERT_NE(nullptr, pair.Next(&on7, &on3));
    EXPECT_EQ(c7, on7);
    EXPECT_EQ(b3, on3);
    EXPECT_EQ(nullptr, pair.Next(&on7, &on3));
}

TEST_F(CnxnMgrTest, ListStaysOrderedAfterAddsAndNodeIdChanges) {
    std::mt19937 rng(7);
    std::vector<VChannel*> senders = {a3, c5, c7};
    std::vector<VChannel*> receivers = {b3, a5, b5, a7};
    for (int i = 0; i < 40; ++i)
        Link(senders[rng() % senders.size()], receivers[rng() % receivers.size()]);
    EXPECT_LE(mgr.GetCount(), 12u);
    auto cmp = [](const VCnxn* a, const VCnxn* b) { return *a < *b; };
    std::vector<VCnxn*> v = Links(mgr);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), cmp));
    n3->mId = VNodeId(100); // renumbering a node changes the order
    v = Links(mgr);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), cmp));
    EXPECT_NE(nullptr, v.back()->GetChannelOnNode(n3)); // node 100 comes last
    Link(c5, b3); // inserting into the re-sorted list keeps the order
    v = Links(mgr);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), cmp));
}

TEST_F(CnxnMgrTest, PartnerPdoFindsTheLinkMappedAtThePosition) {
    VCnxn* l = Link(a3, a5);
    Link(a3, a7);
    n5->AddPdoComm(0x1400, "0x183");
    n5->AddPdoMapping(0x1600, {0x62000020});
    EXPECT_EQ(l, mgr.FindCnxnByPartnerPdo(a3, VPDOCobId::FromValue(0x183), 1, true));
    EXPECT_EQ(nullptr, mgr.FindCnxnByPartnerPdo(a3, VPDOCobId::FromValue(0x183), 2, true));
    EXPECT_EQ(nullptr, mgr.FindCnxnByPartnerPdo(a3, VPDOCobId::FromValue(0x183), 1, false));
    EXPECT_EQ(nullptr, mgr.FindCnxnByPartnerPdo(a3, VPDOCobId::FromValue(0x184), 1, true));
}

TEST_F(CnxnMgrTest, PdoMarksFollowTheValidCobIds) {
    VChannel* t1 = n3->AddPdoComm(0x1800, "0x183");
    VChannel* t2 = n3->AddPdoComm(0x1801, "0x80000283");
    VChannel* r1 = n5->AddPdoComm(0x1400, "$NODEID+0x200"); // no number: not marked
    VChannel* other = n5->AddRecord(0x2000, {{1, "0x185"}});
    EXPECT_FALSE(mgr.HasMarkedPdos());
    mgr.MarkUsedPdos(true);
    EXPECT_TRUE(t1->HasPdoMark());
    EXPECT_FALSE(t2->HasPdoMark());
    EXPECT_FALSE(r1->HasPdoMark());
    EXPECT_FALSE(other->HasPdoMark());
    EXPECT_TRUE(mgr.HasMarkedPdos());
    mgr.MarkUsedPdos(false);
    EXPECT_FALSE(t1->HasPdoMark());
    EXPECT_FALSE(mgr.HasMarkedPdos());
}

TEST_F(CnxnMgrTest, ReleasingPdosFreesEveryLinkThatUsesThem) {
    VChannel* t1 = n3->AddPdoComm(0x1800, "0x183");
    VChannel* r1 = n5->AddPdoComm(0x1400, "0x183");
    mgr.MarkUsedPdos(true);
    VCnxn* l1 = Link(a3, a5);
    VCnxn* l2 = Link(a3, b5); // same TPDO and RPDO
    VCnxn* l3 = Link(a3, a7); // same TPDO, another node's RPDO
    VCnxn* l4 = Link(c5, b3); // RPDO 0x1400 of node 3: same index, other node
    for (VCnxn* l : {l1, l2, l3})
        l->SetSenderPdo(0x1800);
    l1->SetReceiverPdo(0x1400);
    l2->SetReceiverPdo(0x1400);
    l3->SetReceiverPdo(0x1401);
    l4->SetSenderPdo(0x1802);
    l4->SetReceiverPdo(0x1400);
    mgr.ReleasePdos(l1);
    EXPECT_FALSE(t1->HasPdoMark());
    EXPECT_FALSE(r1->HasPdoMark());
    for (VCnxn* l : {l1, l2, l3}) {
        EXPECT_EQ(0, l->GetSenderPdo());
        EXPECT_EQ(0, l->GetReceiverPdo());
    }
    EXPECT_EQ(0x1802, l4->GetSenderPdo());
    EXPECT_EQ(0x1400, l4->GetReceiverPdo());
    // A link with a sender PDO only also ends without one.
    l4->SetReceiverPdo(0);
    mgr.ReleasePdos(l4);
    EXPECT_EQ(0, l4->GetSenderPdo());
    mgr.ReleasePdos(nullptr);
}

TEST_F(CnxnMgrTest, DisablingPdosOfANode) {
    n3->AddPdoComm(0x1800, "0x181");
    n3->AddPdoComm(0x1400, "0x201", kAccessRO);
    n3->AddPdoComm(0x1401, "0x202", kAccessConst);
    n3->AddPdoComm(0x1801, "0x80000281");
    n3->AddPdoComm(0x1802, "$NODEID+0x380");
    mgr.DisablePdosOfNode(n3);
    EXPECT_EQ("0x80000181", n3->CobIdText(0x1800));
    EXPECT_EQ("0x201", n3->CobIdText(0x1400));
    EXPECT_EQ("0x202", n3->CobIdText(0x1401));
    EXPECT_EQ("0x80000281", n3->CobIdText(0x1801));
    EXPECT_EQ("$NODEID+0x380", n3->CobIdText(0x1802));
    EXPECT_EQ(1u, messages.mMessages.size()); // once for both read-only entries

    n5->AddPdoComm(0x1800, "0x185");
    n5->mPdoLocked = true;
    mgr.DisablePdosOfNode(n5);
    EXPECT_EQ("0x185", n5->CobIdText(0x1800));
    mgr.DisablePdosOfNode(nullptr);
    EXPECT_EQ(1u, messages.mMessages.size());
}

TEST_F(CnxnMgrTest, ManagerForwardsTheIdentifierTable) {
    VPDOCobId key = mgr.NewKey(VPDOTransmissionType(1));
    VReport report;
    mgr.AllocateCobId(nullptr, key, 2, VPDOTransmissionType(1), report);
    VPDOCobId c = key;
    mgr.LookupCobId(c);
    EXPECT_EQ(441u, c.GetId());
    EXPECT_EQ(0x528u, mgr.AllocPredefinedCobId(0, 127, 0x1800).GetId());
    EXPECT_TRUE(gCnxnMgr.Check());
}

} // namespace

namespace {

TEST_F(CnxnMgrTest, ReportListsWhatEachNodeProducesInNodeIdOrder) {
    Link(c7, b3);
    Link(a3, a5);
    Link(a3, nullptr); // incomplete: not listed
    VReport report;
    int counter = 2;
    std::string text = mgr.FormatReport(4, &counter, report);
    EXPECT_EQ(3, counter);
    EXPECT_EQ(0u, text.find("4.3 "));
    // Node 3 produces a3 -> a5, node 7 produces c7 -> b3; node 5 produces nothing.
    const size_t n3 = text.find("var24576 (6000)\n\t -> ");
    const size_t n7 = text.find("var24576 (6000)\n\t -> ", n3 + 1);
    ASSERT_NE(std::string::npos, n3);
    ASSERT_NE(std::string::npos, n7);
    EXPECT_NE(std::string::npos, text.find("(6200)", n3));
    EXPECT_EQ(std::string::npos, text.find("(6201)"));
    EXPECT_EQ('\n', text.back());
    EXPECT_TRUE(report.GetText().empty());
}

} // namespace

namespace {

/// The node's links as its iterator hands them out.
std::vector<VCnxn*> NodeLinks(const VCnxnMgr& mgr, const VChannelOwner* node) {
    std::vector<VCnxn*> v;
    VNodeCnxnIterator it(&mgr, node);
    while (VCnxn* c = it.Next())
        v.push_back(c);
    return v;
}

TEST_F(CnxnMgrTest, RunScopeWalksANodesLinksAsTheWholeListDoes) {
    Link(a3, a5);
    Link(c5, a7);
    Link(c7, b3);
    Link(a3, b5);
    mgr.Add(new VCnxn(nullptr, a7, VPDOTransmissionType(), 3)); // incomplete: never walked
    const auto n3Links = NodeLinks(mgr, n3);
    const auto n5Links = NodeLinks(mgr, n5);
    const auto n7Links = NodeLinks(mgr, n7);
    {
        VCnxnRunScope scope(mgr);
        EXPECT_TRUE(mgr.HasCurrentIndex());
        EXPECT_EQ(n3Links, NodeLinks(mgr, n3));
        EXPECT_EQ(n5Links, NodeLinks(mgr, n5));
        EXPECT_EQ(n7Links, NodeLinks(mgr, n7));
        EXPECT_EQ(2, mgr.CountPartners(a3));
        EXPECT_EQ(b5, mgr.GetPartner(n3, a3, 2));
    }
    EXPECT_FALSE(mgr.HasCurrentIndex());
}

TEST_F(CnxnMgrTest, RunScopeFollowsAListThatChangesAfterAll) {
    Link(a3, a5);
    Link(a3, b5);
    Link(c7, b3);
    VCnxnRunScope scope(mgr);
    VNodeCnxnIterator it(&mgr, n3);
    VCnxn* first = it.Next();
    ASSERT_NE(nullptr, first);
    // A link added during the walk: the walk goes on over the list, without handing out the
    // first link twice, and takes the new one.
    VCnxn* added = Link(c5, b3);
    std::vector<VCnxn*> rest;
    while (VCnxn* c = it.Next())
        rest.push_back(c);
    EXPECT_EQ(3u, rest.size());
    EXPECT_EQ(rest.end(), std::find(rest.begin(), rest.end(), first));
    EXPECT_NE(rest.end(), std::find(rest.begin(), rest.end(), added));
    EXPECT_FALSE(mgr.HasCurrentIndex());
    EXPECT_EQ(4u, NodeLinks(mgr, n3).size());
}

} // namespace
