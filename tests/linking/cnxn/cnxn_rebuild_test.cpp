// Rebuilding the links from the nodes' PDO objects.

#include "base/reports/report.h"
#include "link_fakes.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/pdo_objects.h"

#include <gtest/gtest.h>

namespace {
bool sNodeEdition = false;
} // namespace

bool IsNodeEdition() {
    return sNodeEdition;
}

namespace {

using linktest::FakeNetwork;
using linktest::FakeNode;

/// Makes objects in the fake nodes; a mapping index of 0x5xxx counts as a network variable.
class FakeNodeObjects : public VLinkNodeObjects {
public:
    FakeNodeObjects() { SetLinkNodeObjects(this); }
    ~FakeNodeObjects() override { SetLinkNodeObjects(nullptr); }
    bool IsNetVarEntry(VChannelOwner&, uint16_t, uint32_t mapping) override {
        return (mapping >> 28) == 5;
    }
    uint32_t GetMappedDataType(VChannelOwner&, uint16_t, uint32_t mapping) override {
        return (mapping & 0xFF) == 8 ? 5 : 7;
    }
    /// A sub-object goes into its object, which is made as an ARRAY when missing.
    void InsertObject(VChannelOwner& node, VChannel* object) override {
        auto& n = static_cast<FakeNode&>(node);
        ++mInserted;
        if (!object->HasSubIndex()) {
            n.mObjects.Add(object);
            return;
        }
        VChannel* parent = FindNodeObject(&n, object->GetIndex());
        if (!parent) {
            parent = n.Make(object->GetIndex(), -1, kAccessRO, 0, 0, "Array");
            parent->SetObjectType(kOTArray);
            n.mObjects.Add(parent);
        }
        parent->AddElement(object);
    }
    int mInserted = 0;
};

class RebuildTest : public ::testing::Test {
protected:
    RebuildTest() {
        n1 = &net.Add(1);
        n2 = &net.Add(2);
        n3 = &net.Add(3);
        for (FakeNode* n : {n1, n2, n3})
            for (uint16_t i : {0x6000, 0x6001, 0x6002, 0x6200, 0x6201, 0x6202})
                n->AddVar(i, i < 0x6200 ? kAccessRO : kAccessWO, 5);
        LinkServices().mShowReport = [this](VReport&) { ++shown; };
        LinkServices().mConfirmReport = nullptr;
        LinkServices().mRedrawNetwork = [this] { ++redrawn; };
    }
    ~RebuildTest() override {
        LinkServices().mShowReport = nullptr;
        LinkServices().mConfirmReport = nullptr;
        LinkServices().mRedrawNetwork = nullptr;
        sNodeEdition = false;
    }
    /// The links as "node.index->node.index" texts in list order.
    std::vector<std::string> Links() {
        std::vector<std::string> out;
        VCnxnIterator it(&mgr);
        char buf[64];
        while (VCnxn* c = it.Next()) {
            std::snprintf(buf, sizeof buf, "%u.%x->%u.%x",
                          c->GetSrc()->GetOwner()->GetNodeId().GetId(), c->GetSrc()->GetIndex(),
                          c->GetDst()->GetOwner()->GetNodeId().GetId(), c->GetDst()->GetIndex());
            out.push_back(buf);
        }
        return out;
    }

    FakeNetwork net;
    linktest::MessageRecorder messages;
    FakeNode *n1, *n2, *n3;
    VCnxnMgr mgr;
    VReport report;
    int shown = 0;
    int redrawn = 0;
};

TEST_F(RebuildTest, EntriesAtTheSamePositionBecomeLinks) {
    n1->AddPdoComm(0x1800, "0x181", kAccessRW, "1");
    n1->AddPdoMapping(0x1A00, {0x60000008, 0x60010008});
    n2->AddPdoComm(0x1400, "0x181");
    n2->AddPdoMapping(0x1600, {0x62000008, 0x62010008, 0x62020008});
    n3->AddPdoComm(0x1401, "0x40000181"); // other flags do not matter
    n3->AddPdoMapping(0x1601, {0x62020008});
    n3->AddPdoComm(0x1402, "0x80000181"); // not valid: no link
    n3->AddPdoMapping(0x1602, {0x62010008});
    mgr.RebuildFromNodes(report);
    std::vector<std::string> expected = {"1.6000->2.6200", "1.6001->2.6201", "1.6000->3.6202"};
    EXPECT_EQ(expected, Links());
    VCnxnIterator it(&mgr);
    VCnxn* first = it.Next();
    EXPECT_EQ(1u, first->GetTransmissionType().GetType());
    EXPECT_EQ(1, first->GetTransmissionType().GetStoredClass()); // (0x181 - 1) / 220
    EXPECT_EQ(0, first->GetSenderPdo());                         // no PDO mark
    EXPECT_EQ(0, report.GetCount());
    EXPECT_EQ(0, shown);
    EXPECT_EQ(1, redrawn);
}

TEST_F(RebuildTest, OldLinksGoAndMarkedPdosGiveTheirIndexes) {
    mgr.Add(new VCnxn(FindNodeEntry(n3, 0x6000, 0), nullptr, VPDOTransmissionType(), 3));
    VChannel* comm = n1->AddPdoComm(0x1801, "0x281", kAccessRW, "255");
    comm->SetPdoMark(true);
    VChannel* timer = n1->Make(0x1801, 5, kAccessRW, 6, 0, "EventTimer");
    timer->GetValue().SetParameterValue("250");
    comm->AddElement(timer);
    n1->AddPdoMapping(0x1A01, {0x60000008});
    n2->AddPdoComm(0x1403, "0x281");
    n2->AddPdoMapping(0x1603, {0x62000008});
    mgr.RebuildFromNodes(report);
    ASSERT_EQ(1u, mgr.GetCount());
    VCnxnIterator it(&mgr);
    VCnxn* c = it.Next();
    EXPECT_EQ(0x1801, c->GetSenderPdo());
    EXPECT_EQ(0x1403, c->GetReceiverPdo());
    EXPECT_EQ(255u, c->GetTransmissionType().GetType());
    EXPECT_EQ(250u, c->GetTransmissionType().GetEventTimer());
}

TEST_F(RebuildTest, SameNodeAndNodeEditionGiveNothing) {
    n1->AddPdoComm(0x1800, "0x181");
    n1->AddPdoMapping(0x1A00, {0x60000008});
    n1->AddPdoComm(0x1400, "0x181");
    n1->AddPdoMapping(0x1600, {0x62000008});
    mgr.RebuildFromNodes(report);
    EXPECT_TRUE(Links().empty());

    n2->AddPdoComm(0x1400, "0x181");
    n2->AddPdoMapping(0x1600, {0x62000008});
    mgr.Add(new VCnxn(n3->AddVar(0x6100, kAccessRO), n2->AddVar(0x6300, kAccessWO),
                      VPDOTransmissionType(), 3));
    sNodeEdition = true;
    report.Add(0, "kept");
    mgr.RebuildFromNodes(report);
    EXPECT_EQ(std::vector<std::string>{"3.6100->2.6300"}, Links());
    EXPECT_EQ("kept", report.GetText());
    EXPECT_EQ(0, shown);
}

TEST_F(RebuildTest, InconsistentMappingsAreReportedAndShown) {
    n1->AddPdoComm(0x1800, "0x181");
    n1->AddPdoMapping(0x1A00, {0x60000008, 0x60010008});
    FindNodeEntry(n1, 0x1A00, 0)->GetValue().SetParameterValue("3"); // one entry too many
    n2->AddPdoComm(0x1400, "0x181");
    n2->AddPdoMapping(0x1600, {0x62000008, 0x62010010, 0x62020008});
    FindNodeEntry(n2, 0x6201, 0)->GetValue().SetDataType(7); // 32 bits against 8
    mgr.RebuildFromNodes(report);
    // Position 1 linked, position 2 linked with different lengths, position 3 missing on A.
    EXPECT_EQ(2u, Links().size());
    EXPECT_EQ(2, report.GetCount());
    EXPECT_NE(std::string::npos, report.GetText().find(": PDO 1A00H inconsistent\n"));
    EXPECT_EQ(1, shown);
}

TEST_F(RebuildTest, MissingMappedObjectIsMadeAfterAskingOrReported) {
    FakeNodeObjects objects;
    n1->AddPdoComm(0x1800, "0x181");
    n1->AddPdoMapping(0x1A00, {0x60000008, 0x60010008});
    n2->AddPdoComm(0x1400, "0x181");
    n2->AddPdoMapping(0x1600, {0x20000108, 0x62010008});
    // No: reported, the pair ends after this position.
    mgr.RebuildFromNodes(report);
    EXPECT_TRUE(Links().empty());
    ASSERT_EQ(1u, messages.mQuestions.size());
    EXPECT_NE(std::string::npos, messages.mQuestions[0].find("1600H inconsistent."));
    EXPECT_EQ(1, report.GetCount());
    // Yes: the object C2000_1 is made on the receiving side and linked.
    messages.mAnswers = {true};
    mgr.RebuildFromNodes(report);
    EXPECT_EQ(2u, Links().size());
    VChannel* made = FindNodeEntry(n2, 0x2000, 1);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("C2000_1", made->GetName());
    EXPECT_EQ(kAccessWO, made->GetAccessType());
    EXPECT_EQ(5u, made->GetDataType());
    // In a network-variable segment the object is made without asking.
    n3->AddPdoComm(0x1400, "0x181");
    n3->AddPdoMapping(0x1600, {0x50000108});
    messages.mQuestions.clear();
    mgr.RebuildFromNodes(report);
    EXPECT_TRUE(messages.mQuestions.empty());
    EXPECT_NE(nullptr, FindNodeEntry(n3, 0x5000, 1));
    EXPECT_EQ(3u, Links().size());
}

} // namespace
