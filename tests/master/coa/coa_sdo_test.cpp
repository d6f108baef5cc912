// SDO transfers of the master core into per-node buffers, with their events.

#include "coa_fixture.h"
#include "test_env.h"

#include <fstream>

using namespace zelsim;
using namespace canopen;

namespace {

class CoreSdo : public ::testing::Test {
protected:
    VCoaRig rig;
    VSimNode* node = nullptr;
    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        node = &rig.AddNode(5);
        node->Dictionary().AddNumber(0x1000, 0, VSimAccess::ReadOnly, 4, 0x00030191);
        node->Dictionary().AddDomain(0x2000, 0, VSimAccess::ReadWrite,
                                     std::vector<uint8_t>(40, 0x5A), 4096);
        node->Dictionary().AddNumber(0x2001, 0, VSimAccess::ReadWrite, 4, 0);
        ASSERT_EQ(coa_RequestSdoChannel(5), 1);
        ASSERT_TRUE(rig.StartAsMaster());
        ASSERT_EQ(coa_GetSdoState(5), 1);
    }
    std::vector<VCoaSeen> Done() const {
        std::vector<VCoaSeen> out;
        for (const VCoaSeen& e : rig.Of(kCoaEvSdoDone))
            if (e.record.node == 5)
                out.push_back(e);
        return out;
    }
    bool WaitDone(size_t count, uint32_t ms = 6000) {
        return rig.RunUntil([&] { return Done().size() >= count; }, ms);
    }
};

TEST_F(CoreSdo, UploadsArriveInTheNodeBuffer) {
    ASSERT_EQ(coa_SdoUpload(5, 0x1000, 0), 1);
    EXPECT_EQ(coa_GetSdoState(5), 2);
    ASSERT_TRUE(WaitDone(1));
    VCoaSeen e = Done()[0];
    EXPECT_EQ(e.record.subCode, kCoaSdoUploadDone);
    EXPECT_EQ(e.data, (std::vector<uint8_t>{0x91, 0x01, 0x03, 0x00}));
    EXPECT_EQ(e.record.sdo.index, 0x1000);
    ASSERT_EQ(coa_SdoUpload(5, 0x2000, 0), 1);
    ASSERT_TRUE(WaitDone(2));
    EXPECT_EQ(Done()[1].record.subCode, kCoaSdoUploadDone);
    EXPECT_EQ(Done()[1].data, std::vector<uint8_t>(40, 0x5A));
    EXPECT_EQ(coa_GetSdoState(5), 1);
}

TEST_F(CoreSdo, DownloadsFromBufferAndFile) {
    std::vector<uint8_t> value(100);
    for (size_t i = 0; i < value.size(); ++i)
        value[i] = static_cast<uint8_t>(i);
    ASSERT_EQ(
        coa_SdoDownloadBuffer(5, 0x2000, 0, static_cast<uint32_t>(value.size()), value.data()), 1);
    // One transfer at a time per node.
    EXPECT_EQ(coa_SdoDownloadBuffer(5, 0x2001, 0, 4, value.data()), 0);
    EXPECT_EQ(coa_GetLastError().code, kCoaErrSdoBusy);
    ASSERT_TRUE(WaitDone(1));
    EXPECT_EQ(Done()[0].record.subCode, kCoaSdoDownloadDone);
    EXPECT_EQ(node->LastDownload(), value);

    zeltest::TempDir tmp;
    std::ofstream(tmp / "conc.bin", std::ios::binary) << "file contents for the node";
    EXPECT_EQ(coa_SdoDownloadFile(5, 0x2000, 0, (tmp / "conc.bin").c_str()), 26u);
    ASSERT_TRUE(WaitDone(2));
    EXPECT_EQ(Done()[1].record.subCode, kCoaSdoDownloadDone);
    EXPECT_EQ(std::string(node->LastDownload().begin(), node->LastDownload().end()),
              "file contents for the node");
    EXPECT_EQ(coa_SdoDownloadFile(5, 0x2000, 0, (tmp / "none.bin").c_str()), 0u);
    EXPECT_EQ(coa_GetLastError().code, kCoaErrFileOpen);
}

TEST_F(CoreSdo, AbortOfTheNodeCarriesItsCode) {
    VSdoFault f;
    f.abortCode = kAbortNoObject;
    node->ScriptSdoFault(f);
    ASSERT_EQ(coa_SdoUpload(5, 0x1000, 0), 1);
    ASSERT_TRUE(WaitDone(1));
    VCoaSeen e = Done()[0];
    EXPECT_EQ(e.record.subCode, kCoaSdoAborted);
    EXPECT_EQ(e.record.error.errClass, kErrClassSdoAbort);
    EXPECT_EQ(e.record.error.code, kAbortNoObject);
    EXPECT_EQ(coa_GetLastError().errClass, kErrClassSdoAbort);
}

TEST_F(CoreSdo, AProtocolFaultOfTheNodeIsNoAbortCodeOfTheNode) {
    // The tool itself aborts a transfer the node got wrong; the node's buffer holds transfer
    // data then, not an abort code, and that data must not be reported as one.
    struct Case {
        const char* name;
        bool upload;
        VSdoFault::Kind kind;
    };
    const Case cases[] = {
        {"download, wrong toggle", false, VSdoFault::Kind::WrongToggle},
        {"upload, wrong toggle", true, VSdoFault::Kind::WrongToggle},
        {"download, unknown command", false, VSdoFault::Kind::Garbage},
    };
    std::vector<uint8_t> value(40);
    for (size_t i = 0; i < value.size(); ++i)
        value[i] = static_cast<uint8_t>(i + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.events.clear();
        VSdoFault f;
        f.kind = c.kind;
        f.request = c.kind == VSdoFault::Kind::Garbage ? 0 : 1;
        node->ScriptSdoFault(f);
        ASSERT_EQ(c.upload ? coa_SdoUpload(5, 0x2000, 0)
                           : coa_SdoDownloadBuffer(5, 0x2000, 0, 40, value.data()),
                  1);
        ASSERT_TRUE(WaitDone(1));
        VCoaSeen e = Done()[0];
        EXPECT_EQ(e.record.subCode, kCoaSdoAborted);
        EXPECT_EQ(e.record.error.errClass, kErrClassSdo);
        EXPECT_EQ(e.record.error.code, kSdoErrProtocol);
        EXPECT_EQ(coa_GetLastError().errClass, kErrClassSdo);
    }
}

TEST_F(CoreSdo, SilentNodeTimesOutExactly) {
    node->SetSilent(true);
    uint32_t t0 = rig.Clock().Now();
    ASSERT_EQ(coa_SdoUpload(5, 0x1000, 0), 1);
    ASSERT_TRUE(WaitDone(1, 10000));
    VCoaSeen e = Done()[0];
    EXPECT_EQ(e.record.subCode, kCoaSdoFailed);
    EXPECT_EQ(e.record.error.errClass, kErrClassSdo);
    EXPECT_EQ(e.record.error.code, kErrTimeout);
    EXPECT_GE(e.time - t0, 4000u);
    EXPECT_LE(e.time - t0, 4000u + 2 * 55u);
}

TEST_F(CoreSdo, AbortByTheToolPostsNothing) {
    node->SetSilent(true);
    ASSERT_EQ(coa_SdoUpload(5, 0x1000, 0), 1);
    rig.Advance(100);
    ASSERT_EQ(coa_AbortSdo(5), 1);
    rig.Advance(6000);
    EXPECT_TRUE(Done().empty());
    EXPECT_EQ(coa_GetSdoState(5), 1);
}

TEST_F(CoreSdo, AHeldRecordSendsTheNextEventThroughTheRing) {
    rig.holdRecords = true;
    std::vector<CoaEvent*> seen;
    rig.onEvent = [&](CoaEvent* e) {
        if (e->type == kCoaEvSdoDone)
            seen.push_back(e);
    };
    for (size_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(coa_SdoUpload(5, 0x1000, 0), 1);
        ASSERT_TRUE(WaitDone(i));
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0], seen[1]); // the node's record is held: the ring serves
    EXPECT_NE(seen[1], seen[2]);
    EXPECT_EQ(seen[1]->inUse, 1u);
    EXPECT_EQ(seen[2]->subCode, kCoaSdoUploadDone);
    // Given back, the node's own record serves again.
    seen[0]->inUse = 0;
    rig.holdRecords = false;
    ASSERT_EQ(coa_SdoUpload(5, 0x1000, 0), 1);
    ASSERT_TRUE(WaitDone(4));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3], seen[0]);
}

TEST_F(CoreSdo, EventRingWrapsAfterItsSize) {
    std::vector<CoaEvent*> seen;
    rig.onEvent = [&](CoaEvent* e) { seen.push_back(e); };
    for (uint32_t i = 0; i <= kCoaEventRingSize; ++i)
        coa_PostEvent(0, kCoaEvError, i);
    ASSERT_EQ(seen.size(), kCoaEventRingSize + 1);
    EXPECT_EQ(seen.front(), seen.back());
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen.back()->subCode, kCoaEventRingSize);
    coa_PostEvent(500, kCoaEvError, 0); // a node outside the table counts as none
    EXPECT_EQ(seen.back()->node, 0);
}

TEST_F(CoreSdo, NodeBufferSizes) {
    ASSERT_EQ(coa_SetNodeBuffer(5, nullptr, 3), 1);
    EXPECT_EQ(coa_NodeBuffer(5)->size, kCoaInlineBuffer);
    std::vector<uint8_t> big(5000, 1);
    ASSERT_EQ(coa_SetNodeBuffer(5, big.data(), 5000), 1);
    EXPECT_EQ(coa_NodeBuffer(5)->size, 5000u);
    EXPECT_EQ(coa_NodeBuffer(5)->length, 5000u);
    ASSERT_EQ(coa_SetNodeBuffer(5, big.data(), 2), 1);
    EXPECT_EQ(coa_NodeBuffer(5)->size, kCoaInlineBuffer);
    EXPECT_EQ(coa_NodeBuffer(5)->length, 2u);
    EXPECT_EQ(coa_SetNodeBuffer(200, nullptr, 1), 0);
    EXPECT_EQ(coa_NodeBuffer(200), nullptr);
}

TEST_F(CoreSdo, DataTakenFromTheNodeBufferItselfIsDownloadedIntact) {
    // Writing back part of what was just read: the source is the node's own buffer, which
    // the download replaces.
    ASSERT_EQ(coa_SdoUpload(5, 0x2000, 0), 1);
    ASSERT_TRUE(WaitDone(1));
    ASSERT_EQ(coa_NodeBuffer(5)->length, 40u);
    ASSERT_EQ(coa_SdoDownloadBuffer(5, 0x2001, 0, 4, coa_NodeBuffer(5)->data), 1);
    ASSERT_TRUE(WaitDone(2));
    EXPECT_EQ(Done()[1].record.subCode, kCoaSdoDownloadDone);
    EXPECT_EQ(node->LastDownload(), std::vector<uint8_t>(4, 0x5A));
}

TEST_F(CoreSdo, ReleaseClosesChannels) {
    ASSERT_EQ(coa_ReleaseSdoChannels(5), 1);
    EXPECT_EQ(coa_GetSdoState(5), 0);
    EXPECT_EQ(coa_SdoUpload(5, 0x1000, 0), 0);
    EXPECT_EQ(coa_GetLastError().code, kCoaErrSdoBusy);
    EXPECT_EQ(coa_GetSdoResult(5), 0u);
    // Releasing all channels keeps the tool's own server.
    ASSERT_EQ(coa_RequestSdoChannel(6), 1);
    ASSERT_EQ(coa_ReleaseSdoChannels(0), 1);
    EXPECT_EQ(coa_GetSdoState(6), 0);
    EXPECT_EQ(coa_GetSdoState(127), 1);
    VForeignClient client(rig, 127);
    EXPECT_EQ(client.Upload(0x100B, 0).data, (std::vector<uint8_t>{127, 0, 0, 0}));
}

} // namespace
