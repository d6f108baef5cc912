// Transfer of one entry's value to and from a device, against a fake SDO
// access, and the DOMAIN files in the project directory.

#include "fake_owner.h"
#include "test_env.h"

#include "model/channel/channel_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using zeltest::FakeOwner;
using zeltest::FakeSdo;
using Bytes = std::vector<uint8_t>;

TEST(ChannelDownload, BytesPerType) {
    struct Case {
        uint32_t type;
        const char* text;
        Bytes bytes;
        bool ok;
    };
    const Case cases[] = {
        {1, "1", {0x01}, true},
        {2, "-1", {0xff}, true},
        {5, "0x83", {0x83}, true},
        {3, "0x1234", {0x34, 0x12}, true},
        {6, "513", {0x01, 0x02}, true},
        {16, "0x123456", {0x56, 0x34, 0x12}, true},
        {22, "0x123456", {0x56, 0x34, 0x12}, true},
        {7, "0x80000181", {0x81, 0x01, 0x00, 0x80}, true},
        {4, "-2", {0xfe, 0xff, 0xff, 0xff}, true},
        // Code 17 is REAL64: the double's 8 bytes; "0x" and hex digits are its bit pattern.
        {17, "1.5", {0, 0, 0, 0, 0, 0, 0xf8, 0x3f}, true},
        {17, "-2.5", {0, 0, 0, 0, 0, 0, 0x04, 0xc0}, true},
        {17, "1e300", {0x9c, 0x75, 0x00, 0x88, 0x3c, 0xe4, 0x37, 0x7e}, true},
        {17, "0x400921FB54442D18", {0x18, 0x2d, 0x44, 0x54, 0xfb, 0x21, 0x09, 0x40}, true},
        {17, "0x1", {1, 0, 0, 0, 0, 0, 0, 0}, true},
        {23, "1", {1, 0, 0, 0}, true},
        // Types whose bit length is 64 still carry one 32-bit number: 4 bytes, not 8.
        {0, "0x11223344", {0x44, 0x33, 0x22, 0x11}, true},
        {32, "7", {7, 0, 0, 0}, true},
        {33, "0x20", {0x20, 0, 0, 0}, true},
        {8, "1.5", {0x00, 0x00, 0xc0, 0x3f}, true},
        // A REAL32 in hexadecimal is its IEEE bit pattern (pi), as CANopen stacks write it.
        {8, "0x40490FDB", {0xdb, 0x0f, 0x49, 0x40}, true},
        {10, "01 02 ff", {0x01, 0x02, 0xff}, true},
        {18, "0x0102030405", {5, 4, 3, 2, 1}, true},
        {21, "-1", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, true},
        {27, "0x0102030405060708", {8, 7, 6, 5, 4, 3, 2, 1}, true},
        {9, "abc", {'a', 'b', 'c'}, true},
        {9, "", {}, true},
    };
    for (const Case& c : cases) {
        FakeOwner node(9);
        FakeSdo sdo;
        std::unique_ptr<VChannel> ch(node.Make(0x2001, 2, kAccessRW, c.type));
        ch->GetValue().SetParameterValue(c.text);
        const VValueDownloadResult r =
            VChannel::DownloadValue(ch.get(), {.wait = true, .mode = true}, &sdo);
        EXPECT_TRUE(r.sent) << c.type << " " << c.text;
        EXPECT_EQ(r.readable, c.ok);
        ASSERT_EQ(sdo.mCalls.size(), 1u);
        const auto& call = sdo.mCalls[0];
        EXPECT_FALSE(call.file);
        EXPECT_TRUE(call.wait);
        EXPECT_TRUE(call.mode);
        EXPECT_EQ(call.node, 9);
        EXPECT_EQ(call.index, 0x2001);
        EXPECT_EQ(call.sub, 2);
        EXPECT_EQ(call.data, c.bytes) << c.type << " " << c.text;
    }
}

TEST(ChannelDownload, UnreadableTextNeedsForce) {
    FakeOwner node(9);
    FakeSdo sdo;
    std::unique_ptr<VChannel> ch(node.Make(0x2001, 2, kAccessRW, 7));
    ch->GetValue().SetParameterValue("12 x");
    ch->GetValue().SetDeviceValue("0x10");
    VValueDownloadResult r = VChannel::DownloadValue(ch.get(), {}, &sdo);
    EXPECT_FALSE(r.sent);
    EXPECT_FALSE(r.readable);
    EXPECT_TRUE(sdo.mCalls.empty());

    sdo.mResult = false; // the transfer's own answer is passed on
    EXPECT_FALSE(VChannel::DownloadValue(ch.get(), {.force = true}, &sdo).sent);
    ASSERT_EQ(sdo.mCalls.size(), 1u);
    EXPECT_FALSE(sdo.mCalls[0].wait);
    EXPECT_EQ(sdo.mCalls[0].data, (Bytes{12, 0, 0, 0}));

    sdo.mResult = true; // the device value is sent when asked for
    r = VChannel::DownloadValue(ch.get(), {.fromDeviceValue = true}, &sdo);
    EXPECT_TRUE(r.sent);
    EXPECT_TRUE(r.readable);
    EXPECT_EQ(sdo.mCalls.back().data, (Bytes{0x10, 0, 0, 0}));

    // Without any SDO access nothing is sent.
    EXPECT_FALSE(VChannel::DownloadValue(ch.get(), {.fromDeviceValue = true}, nullptr).sent);
}

// A number that does not fit into the bytes its type sends is not cut down to
// them (300 would reach an UNSIGNED8 as 44): it is unreadable like any bad text.
// Both readings of the width count, so -1 still goes to an unsigned object. A REAL32
// beyond the largest float is not sent as infinity either.
TEST(ChannelDownload, NumberWiderThanItsType) {
    struct Case {
        uint32_t type;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {5, "300", false},
        {5, "0x183", false},
        {5, "255", true},
        {5, "-1", true},
        {5, "-129", false},
        {2, "-128", true},
        {2, "0x100", false},
        {1, "0x100", false},
        {6, "0x10000", false},
        {3, "-32768", true},
        {3, "65535", true},
        {16, "0x1000000", false},
        {22, "0xFFFFFF", true},
        {7, "0xFFFFFFFF", true},
        {18, "0x10000000000", false},
        {24, "0xFFFFFFFFFF", true},
        {18, "-0x8000000000", true},
        {19, "-0x800000000001", false},
        {8, "1e50", false}, // beyond REAL32: not sent as infinity
        {8, "-1e39", false},
        {8, "1e400", false}, // infinity from the decimal reader
        {8, "inf", false},   // infinity and NaN only as bit patterns
        {8, "-nan", false},
        {8, "0x7F800000", true},
        {8, "3.4e38", true},
        {8, "1e-50", true},        // too small: zero, as a device would round it
        {8, "0x123456789", false}, // more than 32 bits
        {8, "0x", false},
        {8, "-0x40490FDB", false},
        {17, "1e400", false}, // beyond REAL64
        {17, "inf", false},
        {17, "abc", false},
        {17, "1.5x", false},
        {17, "", false},
        {17, "0x1p3", false},               // no hexadecimal floating-point texts
        {17, "0x400921FB54442D180", false}, // more than 64 bits
        {17, "-0x400921FB54442D18", false},
        {17, "$NODEID+1", false},
    };
    for (const Case& c : cases) {
        FakeOwner node(9);
        FakeSdo sdo;
        std::unique_ptr<VChannel> ch(node.Make(0x2001, 2, kAccessRW, c.type));
        ch->GetValue().SetParameterValue(c.text);
        const VValueDownloadResult r =
            VChannel::DownloadValue(ch.get(), {.wait = true, .mode = true}, &sdo);
        EXPECT_EQ(r.sent, c.ok) << c.type << " " << c.text;
        EXPECT_EQ(r.readable, c.ok) << c.type << " " << c.text;
        EXPECT_EQ(sdo.mCalls.size(), c.ok ? 1u : 0u) << c.type << " " << c.text;
    }
}

TEST(ChannelDownload, FileDomainUsesFileTransfer) {
    zeltest::TempDir dir;
    ChannelServices().mDomainDirectory = [&] { return dir.path(); };
    FakeOwner node(4);
    FakeSdo sdo;
    std::unique_ptr<VChannel> ch(node.Make(0x1F50, 1, kAccessWO, 15));
    ch->GetValue().SetParameterValue("sub\\prog.bin");
    ch->SetObjectType(kOTFileDomain);
    EXPECT_TRUE(VChannel::DownloadValue(ch.get(), {.wait = true, .mode = true}, &sdo).sent);
    EXPECT_TRUE(VChannel::DownloadValue(ch.get(), {.mode = true}, &sdo).sent);
    ASSERT_EQ(sdo.mCalls.size(), 2u);
    EXPECT_TRUE(sdo.mCalls[0].file && sdo.mCalls[0].wait && sdo.mCalls[0].mode);
    EXPECT_TRUE(sdo.mCalls[1].file && !sdo.mCalls[1].wait);
    EXPECT_EQ(sdo.mCalls[0].fileName, (dir.path() / "sub/prog.bin").string());
    ChannelServices().mDomainDirectory = nullptr;
}

struct UploadCase {
    uint32_t type;
    Bytes bytes;
    std::string text;
};

TEST(ChannelUpload, TextPerType) {
    const UploadCase cases[] = {
        {1, {0x01}, "0x1"},
        {5, {0x83}, "0x83"},
        {6, {0x01, 0x02}, "0x201"},
        {7, {0x81, 0x01, 0x00, 0x80}, "0x80000181"},
        {4, {0xfe, 0xff, 0xff, 0xff}, "0xfffffffe"},
        {22, {0x56, 0x34, 0x12}, "0x123456"},
        {8, {0x00, 0x00, 0xc0, 0x3f}, "1.500000"},
        {8, {0x00, 0x00}, "0.000000"},
        {17, {0, 0, 0, 0, 0, 0, 0x04, 0xc0}, "-2.500000"},
        {17, {0x18, 0x2d, 0x44, 0x54, 0xfb, 0x21, 0x09, 0x40}, "3.1415926535897931"},
        {17, {0x00, 0x00, 0xc0, 0x3f}, "0.000000"}, // not a double's 8 bytes
        {10, {0x00, 0xab}, "00ab"},
        {18, {5, 4, 3, 2, 1}, "0x102030405"},
        {27, {8, 7, 6, 5, 4, 3, 2, 1}, "0x102030405060708"},
        {19, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "0x60504030201"}, // at most the type's 6 bytes
        {9, {'h', 'i'}, "hi"},
        {9, {'h', 0, 'i'}, "h"},
        {9, {}, ""},
        {7, {}, ""},
    };
    for (const UploadCase& c : cases) {
        FakeOwner node;
        std::unique_ptr<VChannel> ch(node.Make(0x2000, 1, kAccessRW, c.type));
        ch->GetValue().SetParameterValue("before");
        const bool changed = VChannel::StoreUploadedValue(
            ch.get(), {c.bytes.data(), uint32_t(c.bytes.size())}, false);
        EXPECT_EQ(ch->GetValue().GetParameterValue(), c.text) << c.type;
        EXPECT_TRUE(changed);
    }
}

template <class F> Bytes BytesOf(F value) {
    Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// An uploaded REAL32 or REAL64 value, downloaded again, sends the same bytes: small,
// large and finely graded values are not rounded away by the text in between.
TEST(ChannelUpload, RealsSurviveUploadAndDownload) {
    std::vector<std::pair<uint32_t, Bytes>> cases;
    for (float f : {1.5f, 1e-7f, -0.000123f, 123456.789f, 3.0e38f, 0.1f, 1.17549435e-38f})
        cases.emplace_back(8, BytesOf(f));
    for (double d : {1.5, 1e-7, -0.000123, 123456.789, 1.7e308, 0.1, 2.2250738585072014e-308,
                     4.9e-324, 3.141592653589793})
        cases.emplace_back(17, BytesOf(d));
    for (const auto& [type, bytes] : cases) {
        FakeOwner node(3);
        FakeSdo sdo;
        std::unique_ptr<VChannel> ch(node.Make(0x2002, 0, kAccessRW, type));
        VChannel::StoreUploadedValue(ch.get(), {bytes.data(), uint32_t(bytes.size())}, false);
        const VValueDownloadResult r = VChannel::DownloadValue(ch.get(), {.wait = true}, &sdo);
        EXPECT_TRUE(r.sent);
        EXPECT_TRUE(r.readable) << ch->GetValue().GetParameterValue();
        ASSERT_EQ(sdo.mCalls.size(), 1u);
        EXPECT_EQ(sdo.mCalls[0].data, bytes)
            << type << " as " << ch->GetValue().GetParameterValue();
    }
}

TEST(ChannelUpload, DeviceValueAndChangedFlag) {
    FakeOwner node;
    std::unique_ptr<VChannel> ch(node.Make(0x2000, 1, kAccessRW, 5));
    ch->GetValue().SetParameterValue("0x7");
    const uint8_t seven = 7;
    EXPECT_FALSE(VChannel::StoreUploadedValue(ch.get(), {&seven, 1}, false));
    EXPECT_TRUE(VChannel::StoreUploadedValue(ch.get(), {&seven, 1}, true));
    EXPECT_EQ(ch->GetValue().GetDeviceValue(), "0x7");
    VChannel::StoreUploadedValue(ch.get(), {nullptr, 4}, true);
    EXPECT_EQ(ch->GetValue().GetDeviceValue(), "");
    EXPECT_EQ(ch->GetValue().GetParameterValue(), "0x7");
}

class DomainUpload : public ::testing::Test {
protected:
    void SetUp() override {
        ChannelServices().mDomainDirectory = [this] { return mDir.path(); };
        ChannelServices().mShowMessage = [this](const std::string& t) { mMessages.push_back(t); };
    }
    void TearDown() override {
        ChannelServices().mDomainDirectory = nullptr;
        ChannelServices().mShowMessage = nullptr;
    }
    std::unique_ptr<VChannel> Domain(const std::string& name) {
        std::unique_ptr<VChannel> ch(mNode.Make(0x1F50, 1, kAccessRW, 15));
        ch->GetValue().SetParameterValue(name);
        ch->SetObjectType(kOTFileDomain);
        return ch;
    }
    zeltest::TempDir mDir;
    FakeOwner mNode;
    std::vector<std::string> mMessages;
};

TEST_F(DomainUpload, WritesTheNamedFile) {
    auto ch = Domain("img.bin");
    const Bytes data = {1, 2, 3, 0, 4};
    EXPECT_TRUE(VChannel::StoreUploadedValue(ch.get(), {data.data(), 5}, false));
    EXPECT_EQ(zeltest::ReadFile(mDir / "img.bin"), std::string("\1\2\3\0\4", 5));
    EXPECT_EQ(ch->GetValue().GetParameterValue(), "img.bin");
    EXPECT_FALSE(VChannel::StoreUploadedValue(ch.get(), {data.data(), 5}, false)); // same again
    EXPECT_TRUE(mMessages.empty());
}

TEST_F(DomainUpload, EmptyUploadKeepsTheFileName) {
    zeltest::WriteFile(mDir / "img.bin", "old content");
    auto ch = Domain("img.bin");
    const bool changed = VChannel::StoreUploadedValue(ch.get(), {nullptr, 0}, false);
    EXPECT_EQ(ch->GetValue().GetParameterValue(), "img.bin");
    EXPECT_EQ(ch->GetValue().GetObjectType(), kOTFileDomain);
    EXPECT_EQ(zeltest::ReadFile(mDir / "img.bin"), "");
    EXPECT_TRUE(changed);
}

TEST_F(DomainUpload, NamesLeadingOutOfTheDirectoryAreRefused) {
    std::filesystem::create_directories(mDir / "sub");
    zeltest::TempDir elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.path(), mDir / "sub" / "link");
    const std::string outside = (elsewhere / "x.bin").string();
    const char* const names[] = {"../x.bin",   "..\\x.bin", "sub/../../x.bin",
                                 "/tmp/x.bin", "\\x.bin",   "C:\\x.bin",
                                 "c:x.bin",    "",          "sub/link/x.bin"};
    const uint8_t byte = 1;
    for (const char* name : names) {
        mMessages.clear();
        auto ch = Domain(name);
        EXPECT_FALSE(VChannel::StoreUploadedValue(ch.get(), {&byte, 1}, false)) << name;
        ASSERT_EQ(mMessages.size(), 1u) << name;
        EXPECT_EQ(mMessages[0], std::string("Error creating file ") + name);
        EXPECT_EQ(ch->GetValue().GetParameterValue(), name);
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(mDir.path().parent_path() / "x.bin"));
}

TEST_F(DomainUpload, SubdirectoryAndBackslashNames) {
    std::filesystem::create_directories(mDir / "fw");
    auto ch = Domain("fw\\a.bin");
    const uint8_t byte = 0x5a;
    VChannel::StoreUploadedValue(ch.get(), {&byte, 1}, false);
    EXPECT_EQ(zeltest::ReadFile(mDir / "fw" / "a.bin"), "Z");
    EXPECT_TRUE(mMessages.empty());

    auto missing = Domain("nodir/a.bin"); // the directory does not exist
    VChannel::StoreUploadedValue(missing.get(), {&byte, 1}, false);
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0], "Error creating file nodir/a.bin");
}

} // namespace
