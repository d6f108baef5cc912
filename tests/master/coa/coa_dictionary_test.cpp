// The tool's own object dictionary as a foreign SDO client sees it, and the file objects
// 0x3000 / 0x3001, which stay inside the configured directory.

#include "coa_fixture.h"
#include "test_env.h"

#include <filesystem>
#include <fstream>

using namespace zelsim;
using namespace canopen;
namespace fs = std::filesystem;

namespace {

constexpr uint8_t kOwn = 127;

std::vector<uint8_t> U32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class OwnDictionary : public ::testing::Test {
protected:
    VCoaRig rig;
    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        ASSERT_EQ(coa_Start(), 1);
    }
};

TEST_F(OwnDictionary, ServerAnswersRightAfterInit) {
    // No start query answered yet: the own server is open from coa_Init on.
    VForeignClient client(rig, kOwn);
    VForeignResult r = client.Upload(0x1000, 0);
    ASSERT_TRUE(r.answered);
    EXPECT_EQ(r.abort, 0u);
    EXPECT_EQ(r.data, U32(0));
    EXPECT_EQ(coa_GetSdoState(kOwn), 1);
}

TEST_F(OwnDictionary, RequestSentByTheToolItselfIsAnswered) {
    // A raw frame the tool sends to its own server identifier never returns through the
    // driver; it reaches the server on the local path and is answered on the bus.
    VTimedProbe probe(rig);
    const uint8_t request[8] = {kSdoCcsInitUpload, 0x0B, 0x10, 0, 0, 0, 0, 0};
    ASSERT_EQ(coa_SendFrame(kCobSdoRxBase + kOwn, 0, 8, request), 1);
    rig.Advance(10);
    std::vector<VTimedFrame> answers = probe.On(kCobSdoTxBase + kOwn);
    ASSERT_EQ(answers.size(), 1u);
    const QbxFrame& a = answers[0].frame;
    EXPECT_EQ(a.data[0], kSdoScsInitUpload | kSdoExpeditedBit | kSdoSizeBit);
    EXPECT_EQ(std::vector<uint8_t>(a.data + 1, a.data + 8),
              (std::vector<uint8_t>{0x0B, 0x10, 0, kOwn, 0, 0, 0}));
}

TEST_F(OwnDictionary, OwnRequestKeptForAFreeDriverIsHandledOnceAndGoesOnTheBus) {
    // The driver refuses the request once: it is kept and sent later. The own server must
    // see it once (a repeated initiate would abort the transfer it started), and the bus
    // must see it.
    VTimedProbe probe(rig);
    rig.Bus().RefuseSends(1, kQbxErrBusy);
    const uint8_t request[8] = {kSdoCcsInitUpload, 0x08, 0x10, 0, 0, 0, 0, 0};
    ASSERT_EQ(coa_SendFrame(kCobSdoRxBase + kOwn, 0, 8, request), 1);
    rig.Advance(10);
    EXPECT_EQ(probe.On(kCobSdoRxBase + kOwn).size(), 1u);
    std::vector<VTimedFrame> answers = probe.On(kCobSdoTxBase + kOwn);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].frame.data[0],
              kSdoScsInitUpload | kSdoSizeBit); // the device name, segmented
}

TEST_F(OwnDictionary, ReadsGiveTheTableValues) {
    struct Case {
        uint16_t index;
        uint8_t sub;
        std::vector<uint8_t> data;
        uint32_t abort;
    } cases[] = {
        {0x1000, 0, U32(0), 0},
        {0x1001, 0, {0}, 0},
        {0x1008, 0, Bytes("zel test tool"), 0},
        {0x1009, 0, Bytes("inproc"), 0},
        {0x100A, 0, Bytes("1.2.3"), 0},
        {0x100B, 0, U32(kOwn), 0},
        {0x100F, 0, U32(1), 0},
        {0x1018, 0, {1}, 0},
        {0x1018, 1, U32(5), 0},
        {0x1018, 2, {}, kAbortNoSubIndex},
        {0x1200, 0, U32(2), 0},
        {0x1200, 1, U32(0x600 + kOwn), 0},
        {0x1200, 2, U32(0x580 + kOwn), 0},
        {0x1200, 3, {}, kAbortNoSubIndex},
        {0x1F10, 0, U32(3), 0},
        {0x3000, 0, {}, 0},
        {0x2000, 0, {}, kAbortNoObject},
        {0x6000, 1, {}, kAbortNoObject},
    };
    VForeignClient client(rig, kOwn);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.index << "/" << int(c.sub));
        VForeignResult r = client.Upload(c.index, c.sub);
        ASSERT_TRUE(r.answered);
        EXPECT_EQ(r.abort, c.abort);
        if (!c.abort && c.index != 0x1009) {
            EXPECT_EQ(r.data, c.data);
        }
        if (c.index == 0x1009) {
            EXPECT_FALSE(r.data.empty()); // the driver's name
        }
    }
    // Every completed read of the own server is an event of the own node.
    EXPECT_FALSE(SubCodes(rig, kCoaEvSdoDone, kOwn).empty());
    EXPECT_EQ(SubCodes(rig, kCoaEvSdoDone, kOwn).front(), kCoaSdoServerUploadDone);
}

TEST_F(OwnDictionary, WritesOfFixedObjectsAreRefused) {
    struct Case {
        uint16_t index;
        uint8_t sub;
        uint32_t abort;
    } cases[] = {
        {0x1000, 0, kAbortUnsupportedAccess}, {0x1008, 0, kAbortUnsupportedAccess},
        {0x1018, 1, kAbortUnsupportedAccess}, {0x1200, 2, kAbortUnsupportedAccess},
        {0x1200, 3, kAbortNoSubIndex},        {0x2000, 0, kAbortNoObject},
        {0x3001, 0, kAbortStoreState}, // no file name stored
    };
    VForeignClient client(rig, kOwn);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.index << "/" << int(c.sub));
        VForeignResult r = client.Download(c.index, c.sub, {1, 2});
        ASSERT_TRUE(r.answered);
        EXPECT_EQ(r.abort, c.abort);
        VForeignResult seg = client.Download(c.index, c.sub, Bytes("a longer value"));
        ASSERT_TRUE(seg.answered);
        EXPECT_EQ(seg.abort, c.abort);
    }
}

TEST_F(OwnDictionary, WithoutAFileDirectoryTheFileObjectsAreClosed) {
    VForeignClient client(rig, kOwn);
    VForeignResult r = client.Download(0x3000, 0, Bytes("name.bin"));
    ASSERT_TRUE(r.answered);
    EXPECT_EQ(r.abort, kAbortStoreLocal);
    EXPECT_EQ(client.Upload(0x3001, 0).abort, kAbortGeneral);
}

class FileObjects : public ::testing::Test {
protected:
    zeltest::TempDir tmp;
    fs::path data = tmp / "data";
    fs::path outside = tmp / "outside";
    std::unique_ptr<VCoaRig> rig;
    void SetUp() override {
        fs::create_directories(data);
        fs::create_directories(outside);
        VCoaRigOptions o;
        o.fileDirectory = data.string();
        rig = std::make_unique<VCoaRig>(o);
        ASSERT_TRUE(rig->Ok());
        ASSERT_EQ(coa_Start(), 1);
    }
};

TEST_F(FileObjects, NameThenDataWritesTheFileInTheDirectory) {
    VForeignClient client(*rig, kOwn);
    ASSERT_EQ(client.Download(0x3000, 0, Bytes("dump.bin")).abort, 0u);
    EXPECT_EQ(client.Upload(0x3000, 0).data, Bytes("dump.bin"));
    std::vector<uint8_t> payload(1000);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7);
    VForeignResult w = client.Download(0x3001, 0, payload);
    ASSERT_TRUE(w.answered);
    EXPECT_EQ(w.abort, 0u);
    EXPECT_EQ(ReadAll(data / "dump.bin"), std::string(payload.begin(), payload.end()));
    EXPECT_EQ(client.Upload(0x3001, 0).data, payload);
    // Small values and a download without size indication work as well.
    ASSERT_EQ(client.Download(0x3001, 0, {9, 8, 7}).abort, 0u);
    EXPECT_EQ(ReadAll(data / "dump.bin"), std::string("\x09\x08\x07"));
    ASSERT_EQ(client.Download(0x3001, 0, Bytes("unsized content"), false).abort, 0u);
    EXPECT_EQ(ReadAll(data / "dump.bin"), "unsized content");
    // Nothing but the file itself was left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
}

TEST_F(FileObjects, NamesThatLeaveTheDirectoryAreRefused) {
    VForeignClient client(*rig, kOwn);
    std::string escape = (outside / "x.bin").string();
    for (std::string name : {std::string("../outside/x.bin"), escape, std::string("a/b"),
                             std::string(".."), std::string("."), std::string("..\\x"),
                             std::string("bad\nname"), std::string(261, 'n')}) {
        SCOPED_TRACE(name);
        VForeignResult r = client.Download(0x3000, 0, Bytes(name));
        ASSERT_TRUE(r.answered);
        EXPECT_NE(r.abort, 0u);
        EXPECT_EQ(client.Upload(0x3000, 0).data, std::vector<uint8_t>{});
    }
    EXPECT_EQ(client.Download(0x3001, 0, Bytes("data")).abort, kAbortStoreState);
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(fs::is_empty(data));
}

TEST_F(FileObjects, ALinkInTheDirectoryIsNotFollowed) {
    std::ofstream(outside / "secret.txt") << "do not read";
    fs::create_symlink(outside / "secret.txt", data / "link.txt");
    VForeignClient client(*rig, kOwn);
    ASSERT_EQ(client.Download(0x3000, 0, Bytes("link.txt")).abort, 0u);
    EXPECT_EQ(client.Upload(0x3001, 0).abort, kAbortGeneral);
    // Writing replaces the link inside the directory, never the file it pointed to.
    ASSERT_EQ(client.Download(0x3001, 0, Bytes("new data")).abort, 0u);
    EXPECT_EQ(ReadAll(outside / "secret.txt"), "do not read");
    EXPECT_FALSE(fs::is_symlink(data / "link.txt"));
    EXPECT_EQ(ReadAll(data / "link.txt"), "new data");
}

TEST_F(FileObjects, AHugeIndicatedSizeIsRefusedAtOnce) {
    VForeignClient client(*rig, kOwn);
    ASSERT_EQ(client.Download(0x3000, 0, Bytes("big.bin")).abort, 0u);
    auto a = client.Request({0x21, 0x01, 0x30, 0x00, 0xFF, 0xFF, 0xFF, 0x7F});
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->data[0], kSdoCsAbort);
    EXPECT_EQ(uint32_t(a->data[4]) | uint32_t(a->data[5]) << 8 | uint32_t(a->data[6]) << 16 |
                  uint32_t(a->data[7]) << 24,
              kAbortLengthHigh);
    EXPECT_FALSE(fs::exists(data / "big.bin"));
    // A name longer than the object takes is refused before any data arrive.
    auto n = client.Request({0x21, 0x00, 0x30, 0x00, 0x00, 0x10, 0x00, 0x00});
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->data[0], kSdoCsAbort);
}

TEST_F(FileObjects, AMissingFileReadsAsAnAbort) {
    VForeignClient client(*rig, kOwn);
    ASSERT_EQ(client.Download(0x3000, 0, Bytes("absent.bin")).abort, 0u);
    EXPECT_EQ(client.Upload(0x3001, 0).abort, kAbortGeneral);
    fs::create_directories(data / "dir");
    ASSERT_EQ(client.Download(0x3000, 0, Bytes("dir")).abort, 0u);
    EXPECT_EQ(client.Upload(0x3001, 0).abort, kAbortGeneral);
    EXPECT_EQ(client.Download(0x3001, 0, Bytes("data")).abort, kAbortGeneral);
}

} // namespace
