// The EDS candidate lists over a damaged library: the cache reads the text files and
// nothing else, narrowing finds every good device by what it would answer, numbers
// read as the loader reads them, and nothing is written, waited on or sized by the file.

#include "damaged_library.h"

#include "base/filenames/directory_bases.h"
#include "base/memini/memini.h"
#include "base/reports/report.h"
#include "model/edscand/eds_list.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zeltest::LibraryEntry;

class DamagedCandidates : public ::testing::Test {
protected:
    void SetUp() override {
        entries = zeltest::WriteDamagedLibrary(lib.path(), outside.path(), zeltest::kDamageSeed);
        gSetDirectory(VDirKind::kEds, lib.path().string());
        before = zeltest::DirectorySnapshot(lib.path());
    }
    void TearDown() override {
        EXPECT_EQ(zeltest::DirectorySnapshot(lib.path()), before) << "nothing is written";
    }
    /// Runs `call`, which must return without waiting on the library's pipe.
    void Returns(const std::function<void()>& call) {
        ASSERT_TRUE(zeltest::ReturnsWithoutWaitingOnPipes(call, {lib / "pipe.eds"}));
    }
    static bool Holds(const VEdsNodeList& list, const std::string& name) {
        for (int i = 0; i < list.GetSlotCount(); ++i)
            if (list.GetCandidate(i) != nullptr && MemIniNamesEqual(list.GetCandidateName(i), name))
                return true;
        return false;
    }

    zeltest::TempDir lib;
    zeltest::TempDir outside;
    std::vector<LibraryEntry> entries;
    std::string before;
};

TEST_F(DamagedCandidates, TheCacheTakesTextFilesAndNarrowingFindsEveryGoodDevice) {
    VEdsList cache;
    size_t largest = 0;
    Returns([&] {
        zeltest::LargestAllocation probe;
        cache.LoadDirectory();
        largest = probe.Bytes();
    });
    ASSERT_TRUE(cache.IsLoaded());
    // Read whole, as the loader reads them; counts of 2^31-1 size nothing.
    EXPECT_LT(largest, 3 * zeltest::LargestReadFile(lib.path()) + (1u << 20));
    VEdsNodeList all(&cache);
    int good = 0;
    for (const LibraryEntry& e : entries) {
        SCOPED_TRACE(e.name + ": " + e.what);
        const bool notText = e.leftOut == VEdsScanStatus::kBinary ||
                             e.leftOut == VEdsScanStatus::kTooLarge ||
                             e.leftOut == VEdsScanStatus::kUnreadable;
        const bool plainName = e.name.find('\\') == std::string::npos;
        if (notText || (!e.listed && !e.leftOut) || !plainName) {
            EXPECT_FALSE(Holds(all, e.name));
        }
        if (!e.device || !plainName)
            continue;
        ++good;
        EXPECT_TRUE(Holds(all, e.name));
        // What the device would answer leaves its own file alone.
        VEdsNodeList list(&cache);
        list.ShrinkOnValue(0x1000, 0, e.device->profile);
        list.ShrinkOnValue(0x1018, 1, e.device->vendorNumber);
        list.ShrinkOnValue(0x1018, 2, e.device->productCode);
        ASSERT_EQ(list.GetCandidateCount(), 1);
        EXPECT_TRUE(Holds(list, e.name));
        VMemIniFile* result = list.GetResult(true);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(MemIniGetText("DeviceInfo", "ProductName", result), e.device->product);
    }
    EXPECT_GT(good, 20);
}

TEST_F(DamagedCandidates, EveryNarrowingReturnsOverTheWholeLibrary) {
    VEdsList cache;
    cache.LoadDirectory();
    size_t largest = 0;
    std::string names;
    Returns([&] {
        zeltest::LargestAllocation probe;
        VEdsNodeList list(&cache);
        list.ShrinkOnExist(0x6000, 0, true, true);
        list.ShrinkOnModules({2, 1, 1});
        VEdsNodeList other(&cache);
        other.ShrinkOnString(0x1008, "Device", true);
        other.ShrinkOnString(0x1009, "1.0", false);
        other.ShrinkOnExist(0x1800, 1, false, true);
        other.GetResult(true);
        other.AppendNames(names);
        gReport.Clear();
        other.Report();
        largest = probe.Bytes();
    });
    EXPECT_LT(largest, 3 * zeltest::LargestReadFile(lib.path()) + (1u << 20));
    EXPECT_EQ(names.rfind("\n\tEDS\n", 0), 0u);
}

TEST_F(DamagedCandidates, NumbersBeyond32BitsAnswerNothing) {
    VEdsList cache;
    for (uint32_t answer : {0xFFFFFFFFu, 0x4876E7FFu}) {
        VEdsNodeList list(&cache);
        ASSERT_TRUE(Holds(list, "overflow.eds"));
        list.ShrinkOnValue(0x1018, answer == 0xFFFFFFFFu ? 1 : 2, answer);
        EXPECT_FALSE(Holds(list, "overflow.eds")) << std::hex << answer;
    }
}

TEST_F(DamagedCandidates, OnlyRegularFilesRightInTheDirectoryAreRead) {
    VEdsList cache;
    const std::string sibling = "../" + outside.path().filename().string() + "/target.eds";
    ASSERT_TRUE(std::filesystem::exists(lib / sibling));
    for (const std::string& name :
         {sibling, std::string("sub.eds/inner.eds"), std::string("sub.eds"),
          std::string("folder-link.eds"), std::string("pipe.eds"), std::string("loop.eds"),
          std::string("dangling.eds"), std::string("zero.eds"), std::string("back\\slash.eds"),
          std::string("..\\") + outside.path().filename().string() + "\\target.eds",
          std::string("."), std::string(".."), std::string()}) {
        VMemIniFile* file = reinterpret_cast<VMemIniFile*>(1);
        Returns([&] { file = cache.GetFile(name); });
        EXPECT_EQ(file, nullptr) << name;
    }
    EXPECT_NE(cache.GetFile("outside.eds"), nullptr) << "a link in the library is a file of it";
    EXPECT_NE(cache.GetFile("GOOD-A.EDS"), nullptr) << "letter case ignored";
}

TEST(EdsCandidateNumbers, ValuesReadAsTheLoaderReadsThem) {
    zeltest::TempDir dir;
    gSetDirectory(VDirKind::kEds, dir.path().string());
    struct Case {
        const char* text;
        uint32_t answer;
        bool kept;
    };
    const Case cases[] = {
        {"0x2A", 42, true},
        {" 0x2A ", 42, true},
        {"052", 42, true},
        {"+42", 42, true},
        {"-1", 0xFFFFFFFFu, true},
        {"4294967295", 0xFFFFFFFFu, true},
        {"0x2A", 43, false},
        {"0x1FFFFFFFF", 0xFFFFFFFFu, false},
        {"4294967338", 42, false},
        {"99999999999", 0x4876E7FFu, false},
        {"$NODEID+0x180", 0x185, false},
    };
    for (const Case& c : cases) {
        zeltest::WriteFile(dir / "a.eds", std::string("[1018sub1]\nParameterName=Vendor ID\n"
                                                      "DefaultValue=") +
                                              c.text + "\n");
        VEdsList cache;
        VEdsNodeList list(&cache);
        list.ShrinkOnValue(0x1018, 1, c.answer);
        EXPECT_EQ(list.GetCandidateCount(), c.kept ? 1 : 0) << c.text << " " << c.answer;
    }
}

} // namespace
