// Damaged device files in the EDS library: the scanner reads what the device model's
// loader reads or leaves the file out with the reason, the library and its tree keep
// every good file, the preview line always returns a line fit for display, and none
// of them writes into the library, waits on a pipe or sizes memory by the file.

#include "damaged_library.h"

#include "base/memini/memini.h"
#include "model/edsscan/eds_library.h"
#include "model/edsscan/eds_preview.h"
#include "model/edsscan/eds_summary.h"
#include "model/edsscan/eds_text.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <sstream>

namespace {

using zeltest::ExpectedSummary;
using zeltest::LibraryEntry;

ExpectedSummary SummaryOf(const VEDSInfo& info) {
    return {info.GetVendor().name, info.GetVendor().number, info.GetProductName(),
            info.GetDescription(), info.GetProfile()};
}

std::string Describe(const ExpectedSummary& s) {
    std::ostringstream text;
    text << "{" << s.vendor.substr(0, 40) << ", " << s.number << ", " << s.product.substr(0, 40)
         << ", " << s.description.substr(0, 40) << ", " << s.profile << "}";
    return text.str();
}

struct ScanDamageCase {
    const char* what;
    std::string text;
    VEdsScanStatus status;
    ExpectedSummary summary;
};

void PrintTo(const ScanDamageCase& c, std::ostream* out) {
    *out << c.what;
}

class EdsScannerDamage : public ::testing::TestWithParam<ScanDamageCase> {};

TEST_P(EdsScannerDamage, ReadsWhatTheLoaderReadsOrRefuses) {
    const ScanDamageCase& c = GetParam();
    VEDSInfo info;
    std::istringstream in(c.text);
    EXPECT_EQ(info.Scan(in), c.status == VEdsScanStatus::kOk);
    EXPECT_EQ(info.GetStatus(), c.status);
    EXPECT_EQ(Describe(SummaryOf(info)), Describe(c.summary));
    EXPECT_TRUE(SummaryOf(info) == c.summary);
}

const std::string kThree = "[FileInfo]\nDescription=d\n[DeviceInfo]\nVendorName=V\nVendorNumber=5\n"
                           "ProductName=P\n[1000]\nDefaultValue=0x191\n";
const ExpectedSummary kThreeRead{"V", 5, "P", "d", 401};
const ExpectedSummary kNothing{};
const std::string kTooLong(kEdsScanMaxLine + 10, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, EdsScannerDamage,
    ::testing::Values(
        ScanDamageCase{"UTF-8 byte-order mark before the first section", "\xEF\xBB\xBF" + kThree,
                       VEdsScanStatus::kOk, kThreeRead},
        ScanDamageCase{"UTF-16 little endian", zeltest::Utf16Text(kThree, false),
                       VEdsScanStatus::kOk, kThreeRead},
        ScanDamageCase{"UTF-16 big endian with CR LF",
                       zeltest::Utf16Text("[DeviceInfo]\r\nVendorName=\xC3\xA9t\xC3\xA9\r\n", true),
                       VEdsScanStatus::kOk, ExpectedSummary{"\xC3\xA9t\xC3\xA9", 0, "", "", 0}},
        ScanDamageCase{"UTF-16 with a lone surrogate",
                       zeltest::Utf16Text("[DeviceInfo]\n", false) + std::string("\x00\xDC", 2),
                       VEdsScanStatus::kBinary, kNothing},
        ScanDamageCase{"UTF-16 of an odd length", zeltest::Utf16Text(kThree, false) + "x",
                       VEdsScanStatus::kBinary, kNothing},
        ScanDamageCase{"a repeated section: the first counts, as for the loader",
                       "[DeviceInfo]\nVendorName=First\n[FileInfo]\nDescription=one\n"
                       "[DeviceInfo]\nVendorName=Second\nProductName=Later\n[1000]\n"
                       "DefaultValue=0x191\n",
                       VEdsScanStatus::kOk, ExpectedSummary{"First", 0, "", "one", 401}},
        ScanDamageCase{"a repeated key: the last line counts, also one without a value",
                       "[DeviceInfo]\nVendorName=A\nProductName=P\nVendorName=B\nProductName\n",
                       VEdsScanStatus::kOk, ExpectedSummary{"B", 0, "", "", 0}},
        ScanDamageCase{"numbers beyond 32 bits are no numbers",
                       "[DeviceInfo]\nVendorNumber=0x1FFFFFFFF\n[1000]\nDefaultValue=0x100000191\n",
                       VEdsScanStatus::kOk, kNothing},
        ScanDamageCase{"white space of every kind around keys and values",
                       "[DeviceInfo]\n\vVendorName\f=\v V \r\n", VEdsScanStatus::kOk,
                       ExpectedSummary{"V", 0, "", "", 0}},
        ScanDamageCase{"NUL padding after the text", kThree + std::string(5000, '\0'),
                       VEdsScanStatus::kOk, kThreeRead},
        ScanDamageCase{"a NUL byte within the text read",
                       "[DeviceInfo]\nVendorName=V" + std::string(1, '\0') + "x\n",
                       VEdsScanStatus::kBinary, kNothing},
        ScanDamageCase{"a NUL byte after the three sections is not read",
                       kThree + "[Other]\n" + std::string(1, '\0') + "x", VEdsScanStatus::kOk,
                       kThreeRead},
        ScanDamageCase{"an empty file", "", VEdsScanStatus::kNoSections, kNothing},
        ScanDamageCase{"keys without a section", "VendorName=V\nDefaultValue=1\n",
                       VEdsScanStatus::kNoSections, kNothing},
        ScanDamageCase{"only sections without a name", "[]\nVendorName=V\n[\nx=1\n",
                       VEdsScanStatus::kNoSections, kNothing},
        ScanDamageCase{"a line beyond the limit is kept up to it",
                       "[FileInfo]\nDescription=" + kTooLong + "\n[DeviceInfo]\nVendorName=V\n",
                       VEdsScanStatus::kOk,
                       ExpectedSummary{"V", 0, "", kTooLong.substr(0, kEdsScanMaxLine - 12), 0}},
        ScanDamageCase{"a long line without a line end",
                       "[DeviceInfo]\nProductName=" + kTooLong + "\r", VEdsScanStatus::kOk,
                       ExpectedSummary{"", 0, kTooLong.substr(0, kEdsScanMaxLine - 12), "", 0}}));

TEST(EdsScanNumber, FormsAsTheLoaderReadsThem) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"42", 42},
        {"0x2A", 42},
        {"0X2a", 42},
        {"  0x2A  ", 42},
        {"052", 42}, // octal, as "%i" reads it
        {"+42", 42},
        {"42h", 42},
        {"0x2A;comment", 42},
        {"-1", 0xFFFFFFFFu},
        {"4294967295", 0xFFFFFFFFu},
        {"-2147483648", 0x80000000u},
        {"4294967296", 0},
        {"-2147483649", 0},
        {"0x1FFFFFFFF", 0},
        {"99999999999999999999999", 0},
        {"0x", 0},
        {"$NODEID+0x180", 0},
        {"", 0},
        {"x42", 0},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ScanNumber(text), number) << text;
}

TEST(EdsScannerDamage, RandomDamageReadsAsTheLoaderReadsIt) {
    std::mt19937 rng(zeltest::kDamageSeed);
    const std::string base =
        zeltest::GoodEdsText({"Acme", 0x2A, "Pump", 401, "\"Quoted\" pump", 0x1234});
    int refused = 0;
    for (int round = 0; round < 1000; ++round) {
        const std::string text = zeltest::DamagedText(base, rng);
        VEDSInfo info;
        std::istringstream in(text);
        const bool read = info.Scan(in);
        const std::optional<ExpectedSummary> reference = zeltest::ReferenceSummary(text);
        ASSERT_EQ(read, reference.has_value()) << round << "\n" << text;
        if (reference)
            ASSERT_EQ(Describe(SummaryOf(info)), Describe(*reference)) << round << "\n" << text;
        else
            ++refused;
    }
    EXPECT_GT(refused, 0) << "some damage leaves no section";
}

/// A damaged library in a temporary directory, with a folder outside it.
class DamagedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        entries = zeltest::WriteDamagedLibrary(lib.path(), outside.path(), zeltest::kDamageSeed);
        before = zeltest::DirectorySnapshot(lib.path());
    }
    void TearDown() override {
        EXPECT_EQ(zeltest::DirectorySnapshot(lib.path()), before) << "nothing is written";
    }
    std::vector<std::filesystem::path> Pipes() const { return {lib / "pipe.eds"}; }

    zeltest::TempDir lib;
    zeltest::TempDir outside;
    std::vector<LibraryEntry> entries;
    std::string before;
};

TEST_F(DamagedLibrary, GoodFilesAreListedAndDamagedOnesLeftOutWithTheReason) {
    VEDSDirectory library;
    library.SetDirectory(lib.path().string());
    int done = 0, total = 0;
    size_t largest = 0;
    ASSERT_TRUE(zeltest::ReturnsWithoutWaitingOnPipes(
        [&] {
            zeltest::LargestAllocation probe;
            library.Load([&](int d, int t) {
                done = d;
                total = t;
            });
            largest = probe.Bytes();
        },
        Pipes()));
    std::map<std::string, const VEDSInfo*> listed;
    for (int i = 0; i < library.GetCount(); ++i)
        listed[library.Get(i)->GetFileName()] = library.Get(i);
    std::map<std::string, VEdsScanStatus> leftOut;
    for (const VEDSDirectory::LeftOut& l : library.GetLeftOut())
        leftOut[l.fileName] = l.status;
    size_t listedEntries = 0, leftOutEntries = 0;
    for (const LibraryEntry& e : entries) {
        SCOPED_TRACE(e.name + ": " + e.what);
        if (e.listed) {
            ++listedEntries;
            ASSERT_EQ(listed.count(e.name), 1u);
            EXPECT_EQ(Describe(SummaryOf(*listed[e.name])), Describe(*e.listed));
            EXPECT_TRUE(SummaryOf(*listed[e.name]) == *e.listed);
        } else {
            EXPECT_EQ(listed.count(e.name), 0u);
        }
        if (e.leftOut) {
            ++leftOutEntries;
            ASSERT_EQ(leftOut.count(e.name), 1u);
            EXPECT_EQ(leftOut[e.name], *e.leftOut) << EdsScanStatusText(leftOut[e.name]);
        } else {
            EXPECT_EQ(leftOut.count(e.name), 0u);
        }
    }
    EXPECT_EQ(listed.size(), listedEntries);
    EXPECT_EQ(leftOut.size(), leftOutEntries);
    EXPECT_EQ(done, total);
    EXPECT_EQ(static_cast<size_t>(total), listedEntries + leftOutEntries);
    // Lines of up to 2 MiB and counts of 2^31-1 are read in pieces of bounded size.
    EXPECT_LT(largest, size_t{512} * 1024) << "largest allocation";
}

TEST_F(DamagedLibrary, TheTreeHoldsEveryListedFileOnce) {
    VEDSDirectory library;
    library.SetDirectory(lib.path().string());
    library.Load();
    ASSERT_GT(library.GetCount(), 0);
    const std::vector<VEdsVendorBranch> tree = BuildEdsLibraryTree(library);
    std::vector<int> inProfiles, inVendors;
    for (const VEdsVendorBranch& v : tree) {
        inVendors.insert(inVendors.end(), v.files.begin(), v.files.end());
        for (const VEdsProfileBranch& p : v.profiles)
            inProfiles.insert(inProfiles.end(), p.files.begin(), p.files.end());
    }
    std::sort(inProfiles.begin(), inProfiles.end());
    std::sort(inVendors.begin(), inVendors.end());
    std::vector<int> all(static_cast<size_t>(library.GetCount()));
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(inProfiles, all);
    EXPECT_EQ(inVendors, all);
    for (int i = 0; i < library.GetCount(); ++i) {
        const std::string& name = library.Get(i)->GetFileName();
        const VEdsTreePlace place = FindEdsFile(tree, library, name);
        ASSERT_GE(place.vendor, 0) << name;
        const int found =
            tree[static_cast<size_t>(place.vendor)].files[static_cast<size_t>(place.row)];
        EXPECT_TRUE(MemIniNamesEqual(library.Get(found)->GetFileName(), name)) << name;
    }
}

TEST_F(DamagedLibrary, ThePreviewLineAlwaysReturnsALineFitForDisplay) {
    const bool readable = zeltest::EntryNamed(entries, "unreadable.eds").listed.has_value();
    const std::map<std::string, std::string> lines = {
        {"cp1252.eds", "M\xC3\xBCller & S\xC3\xB6hne;Ger\xC3\xA4t;Version 1;Rev 2"},
        {"utf16le.eds", "M\xC3\xBCller;Wide LE;Version 1;Rev 2"},
        {"bom.eds", "Bom Corp;Bom device;Version 1;Rev 2"},
        {"controls.eds", "Ctl Vendor ;Tab here;Version 1;Rev 2"},
        {"long-noline.eds", std::string(VEdsFileInfo::kMaxPreviewLine, 'v')},
        {"binary.eds", "not a text file"},
        {"nul-inside.eds", "not a text file"},
        {"utf16-broken.eds", "not a text file"},
        {"huge.eds", "file too large"},
        {"unreadable.eds", readable ? "Locked;Locked;Version 1;Rev 2" : "file cannot be read"},
        {"loop.eds", "file cannot be read"},
        {"empty.eds", ""},
        {"pipe.eds", ""},
        {"sub.eds", ""},
        {"dangling.eds", ""},
        {"zero.eds", ""},
        {"missing.eds", ""},
    };
    std::vector<std::string> names;
    for (const LibraryEntry& e : entries)
        names.push_back(e.name);
    names.push_back("missing.eds");
    size_t largest = 0;
    for (bool commissioning : {false, true}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            std::string line;
            ASSERT_TRUE(zeltest::ReturnsWithoutWaitingOnPipes(
                [&] {
                    zeltest::LargestAllocation probe;
                    line = EdsPreviewLine((lib / name).string(), commissioning);
                    largest = std::max(largest, probe.Bytes());
                },
                Pipes()));
            EXPECT_TRUE(zeltest::IsDisplayText(line)) << line.substr(0, 80);
            EXPECT_EQ(EdsDisplayText(line, SIZE_MAX), line) << "already display text";
            EXPECT_LE(line.size(), 4 * VEdsFileInfo::kMaxPreviewLine);
            if (auto it = lines.find(name); it != lines.end()) {
                EXPECT_EQ(line, it->second);
            }
        }
    }
    // The preview reads the whole file as the loader does, and nothing more.
    EXPECT_LT(largest, 3 * zeltest::LargestReadFile(lib.path()) + (1u << 20));
}

TEST_F(DamagedLibrary, ReadingAPipeOrAFolderAsADeviceFileReturnsAtOnce) {
    for (const char* name : {"pipe.eds", "sub.eds", "loop.eds", "zero.eds", "dangling.eds"}) {
        VEDSInfo info;
        bool read = true;
        ASSERT_TRUE(zeltest::ReturnsWithoutWaitingOnPipes(
            [&] { read = info.Read((lib / name).string()); }, Pipes()))
            << name;
        EXPECT_FALSE(read) << name;
        EXPECT_EQ(info.GetStatus(), VEdsScanStatus::kUnreadable) << name;
    }
}

TEST(EdsDisplayText, BytesOfAnyEncodingAsUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t max;
        std::string text;
    };
    const Case cases[] = {
        {"ASCII", "Pump 3", 100, "Pump 3"},
        {"UTF-8 kept", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x94\xA7", 100,
         "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x94\xA7"},
        {"Windows-1252", "M\xFCller \x80 \x93q\x94", 100,
         "M\xC3\xBCller \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
        {"unassigned Windows-1252 bytes",
         "a\x81"
         "b",
         100,
         "a\xEF\xBF\xBD"
         "b"},
        {"mixed, per sequence", "\xC3\xA9\xE9", 100, "\xC3\xA9\xC3\xA9"},
        {"overlong form and surrogate are no UTF-8", "\xC0\xAF\xED\xA0\x80", 100,
         "\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"a sequence cut off at the end", "ab\xE2\x82", 100, "ab\xC3\xA2\xE2\x80\x9A"},
        {"control characters become blanks", "a\tb\rc\nd\x01\x7F", 100, "a b c d  "},
        {"C1 controls written as UTF-8 become blanks",
         "a\xC2\x80"
         "b\xC2\x9F"
         "c\xC2\xA0",
         100, "a b c\xC2\xA0"},
        {"cut after characters, not bytes", "\xC3\xA4\xC3\xB6\xC3\xBC", 2, "\xC3\xA4\xC3\xB6"},
        {"nothing", "", 10, ""},
    };
    for (const Case& c : cases) {
        const std::string text = EdsDisplayText(c.bytes, c.max);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_TRUE(zeltest::IsDisplayText(text)) << c.what;
    }
}

} // namespace
