// The recalculation end to end on fake nodes: links placed into PDOs, one key
// per PDO pair, identifiers allocated, the objects written back.

#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/pdomap/establish_run.h"
#include "linking/recalc/recalc.h"
#include "map_fakes.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using linktest::FakeMapNode;

/// The map's view of a fake node that the network owns.
class NodeRef : public VPdoMapNode {
public:
    explicit NodeRef(FakeMapNode& n) : mN(n) {}
    VChannelOwner& Owner() override { return mN; }
    const VChannelOwner& Owner() const override { return mN; }
    void GetPdoCounts(int& rx, int& tx) const override { mN.GetPdoCounts(rx, tx); }
    bool CanAddPdos() const override { return mN.CanAddPdos(); }
    bool IsCompactPdoBitSet(int n) const override { return mN.IsCompactPdoBitSet(n); }
    void AddObject(VChannel* o) override { mN.AddObject(o); }
    void RemoveObject(VChannel* o) override { mN.RemoveObject(o); }
    uint32_t GetBitLengthAt(const VIndexSubIndex& k) const override { return mN.GetBitLengthAt(k); }
    uint32_t GetMapFacility() const override { return mN.GetMapFacility(); }
    uint32_t GetDummyEntry(uint32_t bits) const override { return mN.GetDummyEntry(bits); }
    void AfterPdoWrite() override { mN.AfterPdoWrite(); }

private:
    FakeMapNode& mN;
};

class Network : public VLinkNetwork {
public:
    Network() {
        SetLinkNetwork(this);
        SetMapNodeFactory([this](VChannelOwner& node) -> std::unique_ptr<VPdoMapNode> {
            for (auto& n : mNodes)
                if (n.get() == &node)
                    return std::make_unique<NodeRef>(*n);
            return nullptr;
        });
    }
    ~Network() override {
        SetLinkNetwork(nullptr);
        SetMapNodeFactory({});
    }
    FakeMapNode& Add(uint16_t id) {
        mNodes.push_back(std::make_unique<FakeMapNode>(id));
        return *mNodes.back();
    }
    void ForEachNode(const std::function<void(VChannelOwner&)>& visit) override {
        for (auto& n : mNodes)
            visit(*n);
    }
    std::vector<std::unique_ptr<FakeMapNode>> mNodes;
};

class RecalcTest : public ::testing::Test {
protected:
    RecalcTest() {
        LinkServices().mProjectDirectory = [this] { return dir.path(); };
        n1 = &net.Add(1);
        n2 = &net.Add(2);
        n3 = &net.Add(3);
    }
    ~RecalcTest() override {
        LinkServices().mProjectDirectory = nullptr;
        LinkServices().mShowReport = nullptr;
        LinkServices().mConfirmReport = nullptr;
        LinkServices().mRedrawNetwork = nullptr;
    }
    void Link(VChannel* s, VChannel* r, uint32_t type = 255) {
        mgr.Add(new VCnxn(s, r, VPDOTransmissionType(type), 3));
    }
    int Run() { return Recalculate(mgr, report, {}); }

    zeltest::TempDir dir;
    Network net;
    linktest::MessageRecorder messages;
    FakeMapNode *n1, *n2, *n3;
    VCnxnMgr mgr;
    VReport report;
};

TEST_F(RecalcTest, OneSenderToThreeObjectsOfOneNodeSharesOnePdoPair) {
    VChannel* s = n1->AddVar(0x6000, kAccessRO, 5);
    for (uint16_t i = 0; i < 3; ++i)
        Link(s, n2->AddVar(static_cast<uint16_t>(0x6200 + i), kAccessWO, 5));
    EXPECT_EQ(0, Run());
    EXPECT_EQ("0x3", n1->Value(0x1A00, 0));
    for (uint8_t i = 1; i <= 3; ++i)
        EXPECT_EQ("0x60000008", n1->Value(0x1A00, i));
    EXPECT_EQ("0x3", n2->Value(0x1600, 0));
    EXPECT_EQ("0x62000008", n2->Value(0x1600, 1));
    EXPECT_EQ("0x62010008", n2->Value(0x1600, 2));
    EXPECT_EQ("0x62020008", n2->Value(0x1600, 3));
    EXPECT_EQ(n1->Value(0x1800, 1), n2->Value(0x1400, 1));
    EXPECT_EQ("0x295", n1->Value(0x1800, 1)); // class 3: first of 661..880
}

TEST_F(RecalcTest, NinthByteOpensASecondPdo) {
    for (uint16_t i = 0; i < 9; ++i)
        Link(n1->AddVar(static_cast<uint16_t>(0x6000 + i), kAccessRO, 5),
             n2->AddVar(static_cast<uint16_t>(0x6200 + i), kAccessWO, 5), 1);
    EXPECT_EQ(0, Run()) << report.GetText();
    EXPECT_EQ("0x8", n1->Value(0x1A00, 0));
    EXPECT_EQ("0x60070008", n1->Value(0x1A00, 8));
    EXPECT_EQ("0x1", n1->Value(0x1A01, 0));
    EXPECT_EQ("0x60080008", n1->Value(0x1A01, 1));
    EXPECT_EQ("0x8", n2->Value(0x1600, 0));
    EXPECT_EQ("0x62080008", n2->Value(0x1601, 1));
    EXPECT_EQ("0x1b9", n1->Value(0x1800, 1)); // class 2: 441
    EXPECT_EQ("0x1ba", n1->Value(0x1801, 1));
    EXPECT_EQ("0x1b9", n2->Value(0x1400, 1));
    EXPECT_EQ("1", n1->Value(0x1800, 2));
}

TEST_F(RecalcTest, SenderToTwoNodesUsesSingleEntryPdosWithOneIdentifier) {
    VChannel* s = n1->AddVar(0x6000, kAccessRO, 6);
    Link(s, n2->AddVar(0x6200, kAccessWO, 6));
    Link(s, n3->AddVar(0x6200, kAccessWO, 6));
    EXPECT_EQ(0, Run()) << report.GetText();
    EXPECT_EQ("0x1", n1->Value(0x1A00, 0));
    EXPECT_EQ("0x1", n2->Value(0x1600, 0));
    EXPECT_EQ("0x1", n3->Value(0x1600, 0));
    EXPECT_EQ("0x62000010", n3->Value(0x1600, 1));
    EXPECT_EQ(n1->Value(0x1800, 1), n2->Value(0x1400, 1));
    EXPECT_EQ(n1->Value(0x1800, 1), n3->Value(0x1400, 1));
}

TEST_F(RecalcTest, FindingsPreventTheWriteBack) {
    n1->mTx = 0; // no transmit PDO at all
    Link(n1->AddVar(0x6000, kAccessRO, 5), n2->AddVar(0x6200, kAccessWO, 5));
    int shown = 0;
    LinkServices().mShowReport = [&shown](VReport&) { ++shown; };
    EXPECT_GT(Run(), 0);
    EXPECT_EQ(1, shown);
    EXPECT_EQ("<none>", n2->Value(0x1400, 1));
    EXPECT_TRUE(report.GetText().empty()); // cleared at the end
}

TEST_F(RecalcTest, ConfirmationDecidesAndReservedIdentifiersAreAvoided) {
    zeltest::WriteFile(dir / "DBT.INI", "[RESERVED]\nCount=1\n1=0x295 tool\n");
    Link(n1->AddVar(0x6000, kAccessRO, 5), n2->AddVar(0x6200, kAccessWO, 5));
    bool confirm = false;
    LinkServices().mConfirmReport = [&confirm](VReport&) { return confirm; };
    EXPECT_EQ(0, Recalculate(mgr, report, {.confirmReport = true}));
    EXPECT_EQ("<none>", n1->Value(0x1800, 1)); // not confirmed: nothing written
    confirm = true;
    EXPECT_EQ(0, Recalculate(mgr, report, {.confirmReport = true}));
    EXPECT_EQ("0x296", n1->Value(0x1800, 1));
    EXPECT_EQ("0x296", n2->Value(0x1400, 1));
}

TEST_F(RecalcTest, ReportFileRunChangesNoNode) {
    Link(n1->AddVar(0x6000, kAccessRO, 5), n2->AddVar(0x6200, kAccessWO, 5));
    FILE* f = std::tmpfile();
    ASSERT_NE(nullptr, f);
    int counter = 0;
    EXPECT_EQ(0, WriteConsistencyReport(mgr, report, f, 3, &counter));
    EXPECT_EQ(1, counter);
    EXPECT_GT(std::ftell(f), 0);
    std::fclose(f);
    EXPECT_EQ("<none>", n1->Value(0x1800, 1));
}

} // namespace

namespace {

TEST_F(RecalcTest, FixedReceiverWithConstantDummyIsRefused) {
    n2->mFacility = 0;
    n2->AddPdoComm(0x1400, "0x80000202", kAccessRO);
    n2->AddPdoMapping(0x1600, {0x62000008, 0x00050008});
    n2->Sub(0x1600, 0)->SetAccessType(kAccessRO);
    Link(n1->AddVar(0x6000, kAccessRO, 5), n2->AddVar(0x6200, kAccessWO, 5));
    std::string shown;
    LinkServices().mShowReport = [&shown](VReport& r) { shown = r.GetText(); };
    EXPECT_GT(Run(), 0);
    EXPECT_NE(std::string::npos, shown.find("Constant dummy mapping in receiver not supported"));
    EXPECT_EQ("<none>", n1->Value(0x1800, 1));
}

TEST_F(RecalcTest, FixedReceiveMappingOfTooManyEntriesIsNamedByItsHexIndex) {
    // Node 3 maps fixed and announces 70 entries in both its receive mappings. Sender a goes
    // to node 2 and node 3: its single-entry transmit PDO is placed with node 2 first, and
    // node 3's mapping 0x1600 is met when the link to it joins that PDO. Sender b goes to node
    // 3 alone and meets 0x1601 in a transmit PDO of its own. Both name the mapping in hex.
    n3->mFacility = 0;
    for (uint16_t mapIndex : {0x1600, 0x1601}) {
        n3->AddPdoMapping(mapIndex, {static_cast<uint32_t>(mapIndex - 0x1600 + 0x6200) << 16 | 8});
        n3->Sub(mapIndex, 0)->GetValue().SetParameterValue("70");
        n3->Sub(mapIndex, 0)->SetAccessType(kAccessRO);
    }
    VChannel* a = n1->AddVar(0x6000, kAccessRO, 5);
    VChannel* b = n1->AddVar(0x6001, kAccessRO, 5);
    Link(a, n2->AddVar(0x6200, kAccessWO, 5));
    Link(a, n3->AddVar(0x6200, kAccessWO, 5));
    Link(b, n3->AddVar(0x6201, kAccessWO, 5));
    std::string shown;
    LinkServices().mShowReport = [&shown](VReport& r) { shown = r.GetText(); };
    EXPECT_GT(Run(), 0);
    for (const char* index : {"1600", "1601"}) {
        const std::string line = std::string(VResStr(kResTooManyEntries1).GetText()) + index +
                                 VResStr(kResTooManyEntries2).GetText() + "46\n";
        EXPECT_NE(std::string::npos, shown.find(line)) << index << "\n" << shown;
    }
}

TEST_F(RecalcTest, FixedSenderObjectLinkedTwiceIntoOneNodeIsRefused) {
    n1->mFacility = 0;
    n1->AddPdoComm(0x1800, "0x181");
    n1->AddPdoMapping(0x1A00, {0x60000008});
    VChannel* s = n1->AddVar(0x6000, kAccessRO, 5);
    Link(s, n2->AddVar(0x6200, kAccessWO, 5));
    Link(s, n2->AddVar(0x6201, kAccessWO, 5));
    std::string shown;
    LinkServices().mShowReport = [&shown](VReport& r) { shown = r.GetText(); };
    EXPECT_GT(Run(), 0);
    EXPECT_NE(std::string::npos, shown.find("(6000)"));
    EXPECT_EQ("<none>", n2->Value(0x1400, 1));
}

TEST_F(RecalcTest, LinkWithoutRealSenderIsWarnedNotCounted) {
    Link(n1->AddVar(0x6200, kAccessWO, 5), n2->AddVar(0x6200, kAccessWO, 5));
    std::string confirmed;
    LinkServices().mConfirmReport = [&confirmed](VReport& r) {
        confirmed = r.GetText();
        return false;
    };
    EXPECT_EQ(0, Recalculate(mgr, report, {.confirmReport = true}));
    EXPECT_NE(std::string::npos, confirmed.find("does not contain a real sender"));
}

TEST_F(RecalcTest, CancelAtTheQuestionChangesNothing) {
    n1->AddPdoComm(0x1800, "0x181");
    mgr.MarkUsedPdos(true);
    Link(n1->AddVar(0x6000, kAccessRO, 5), n2->AddVar(0x6200, kAccessWO, 5));
    int asked = 0, confirmations = 0;
    LinkServices().mAskYesNoCancel = [&asked](int, const std::string&) {
        ++asked;
        return 2; // Cancel
    };
    LinkServices().mConfirmReport = [&confirmations](VReport&) {
        ++confirmations;
        return true;
    };
    RecalculateAsk(mgr, report);
    LinkServices().mAskYesNoCancel = nullptr;
    EXPECT_EQ(1, asked);
    EXPECT_EQ(0, confirmations);
    EXPECT_EQ("0x181", n1->Value(0x1800, 1));
    // Without marks nothing is asked.
    mgr.MarkUsedPdos(false);
    RecalculateAsk(mgr, report);
    EXPECT_EQ(1, asked);
    EXPECT_EQ(1, confirmations);
}

} // namespace

namespace {

TEST_F(RecalcTest, SenderIsAppendedToAUsedPdoWhenNoneIsFree) {
    n1->mTx = 1; // one transmit PDO only
    Link(n1->AddVar(0x6000, kAccessRO, 5), n2->AddVar(0x6200, kAccessWO, 5));
    Link(n1->AddVar(0x6001, kAccessRO, 5), n3->AddVar(0x6200, kAccessWO, 5));
    EXPECT_EQ(0, Run()) << report.GetText();
    EXPECT_EQ("0x2", n1->Value(0x1A00, 0));
    EXPECT_EQ("0x60010008", n1->Value(0x1A00, 2));
    // The first receiver ignores the appended byte, the second one skips the first byte.
    EXPECT_EQ("0x2", n2->Value(0x1600, 0));
    EXPECT_EQ("0x62000008", n2->Value(0x1600, 1));
    EXPECT_EQ("0x50008", n2->Value(0x1600, 2));
    EXPECT_EQ("0x50008", n3->Value(0x1600, 1));
    EXPECT_EQ("0x62000008", n3->Value(0x1600, 2));
    EXPECT_EQ(n1->Value(0x1800, 1), n2->Value(0x1400, 1));
    EXPECT_EQ(n1->Value(0x1800, 1), n3->Value(0x1400, 1));
}

} // namespace

namespace {

// A node without a valid id allocates nothing itself: its PDO takes the identifier its
// linked partner allocates, and when no partner allocates one the resolution reports it.
TEST_F(RecalcTest, NodeWithoutValidIdGetsIdentifiersOnlyThroughALinkedNode) {
    struct Case {
        uint16_t senderId;
        uint16_t receiverId;
        bool resolved; ///< a partner with a valid id allocates the shared key
    };
    const Case cases[] = {{1, 0, true},   {1, 200, true},  {0, 2, true},
                          {200, 2, true}, {0, 200, false}, {128, 0xFFFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.senderId) + " -> " + std::to_string(c.receiverId));
        Network net2;
        FakeMapNode& s = net2.Add(c.senderId);
        FakeMapNode& r = net2.Add(c.receiverId);
        VCnxnMgr mgr2;
        VReport report2;
        mgr2.Add(new VCnxn(s.AddVar(0x6000, kAccessRO, 5), r.AddVar(0x6200, kAccessWO, 5),
                           VPDOTransmissionType(255), 3));
        std::string shown;
        LinkServices().mShowReport = [&shown](VReport& rep) { shown = rep.GetText(); };
        const int findings = Recalculate(mgr2, report2, {});
        if (c.resolved) {
            EXPECT_EQ(0, findings) << shown;
            EXPECT_NE("<none>", s.Value(0x1800, 1));
            EXPECT_EQ(s.Value(0x1800, 1), r.Value(0x1400, 1));
        } else {
            EXPECT_GT(findings, 0);
            EXPECT_NE(std::string::npos, shown.find("[DBT]")) << shown;
            EXPECT_EQ("<none>", s.Value(0x1800, 1));
        }
        LinkServices().mShowReport = nullptr;
    }
}

} // namespace

namespace {

// The consistency chapter changes no node and shows nothing, with a file or without one
// (which is reported, not fatal).
TEST_F(RecalcTest, ReportRunChangesNoNodeAlsoWithoutAFile) {
    Link(n1->AddVar(0x6000, kAccessRO, 5), n2->AddVar(0x6200, kAccessWO, 5));
    int shown = 0, confirmed = 0;
    LinkServices().mShowReport = [&shown](VReport&) { ++shown; };
    LinkServices().mConfirmReport = [&confirmed](VReport&) {
        ++confirmed;
        return true;
    };
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile);
        FILE* f = withFile ? std::tmpfile() : nullptr;
        int counter = 0;
        EXPECT_EQ(0, WriteConsistencyReport(mgr, report, f, 3, &counter));
        if (f)
            std::fclose(f);
        EXPECT_EQ("<none>", n1->Value(0x1800, 1));
        EXPECT_EQ("<none>", n2->Value(0x1400, 1));
    }
    EXPECT_EQ(0, shown);
    EXPECT_EQ(0, confirmed);
}

// Warnings that count no finding are shown also by a run that writes back unasked.
TEST_F(RecalcTest, WarningsAreShownAlsoWithoutFindings) {
    Link(n1->AddVar(0x6200, kAccessWO, 5), n2->AddVar(0x6200, kAccessWO, 5));
    Link(n1->AddVar(0x6000, kAccessRO, 5), n2->AddVar(0x6201, kAccessWO, 5));
    std::string shown;
    LinkServices().mShowReport = [&shown](VReport& r) { shown += r.GetText(); };
    EXPECT_EQ(0, Run());
    EXPECT_NE(std::string::npos, shown.find("does not contain a real sender")) << shown;
    EXPECT_NE("<none>", n1->Value(0x1800, 1)) << "written back all the same";
    // A run without warnings writes back without showing anything.
    mgr.RemoveAll();
    shown.clear();
    Link(n1->AddVar(0x6001, kAccessRO, 5), n2->AddVar(0x6202, kAccessWO, 5));
    EXPECT_EQ(0, Run());
    EXPECT_EQ("", shown);
}

} // namespace
