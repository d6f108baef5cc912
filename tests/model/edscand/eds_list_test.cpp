// EDS candidate lists over a directory of small EDS files.

#include "model/edscand/eds_list.h"

#include "base/filenames/directory_bases.h"
#include "base/reports/report.h"
#include "base/memini/memini.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/// A temporary EDS directory that the candidate lists read.
class EdsDirTest : public ::testing::Test {
protected:
    void SetUp() override { gSetDirectory(VDirKind::kEds, mDir.path().string()); }

    void Write(const std::string& name, const std::string& text) {
        zeltest::WriteFile(mDir / name, text);
    }

    /// A small EDS: product, version, device type and device name.
    static std::string Eds(const std::string& product, int version, int revision,
                           const std::string& deviceType = "0x191",
                           const std::string& deviceName = "", const std::string& extra = "") {
        std::string t = "[FileInfo]\nFileVersion=" + std::to_string(version) +
                        "\nFileRevision=" + std::to_string(revision) +
                        "\n[DeviceInfo]\nProductName=" + product +
                        "\n[1000]\nParameterName=Device type\nDefaultValue=" + deviceType + "\n";
        if (!deviceName.empty())
            t += "[1008]\nParameterName=Device name\nDefaultValue=" + deviceName + "\n";
        return t + extra;
    }

    /// Names of the candidates left, upper case.
    static std::vector<std::string> Names(const VEdsNodeList& list) {
        std::vector<std::string> n;
        for (int i = 0; i < list.GetSlotCount(); ++i)
            if (list.GetCandidate(i))
                n.push_back(list.GetCandidateName(i));
        return n;
    }

    static std::string NameOf(const VEdsNodeList& list, VMemIniFile* f) {
        for (int i = 0; i < list.GetSlotCount(); ++i)
            if (f && list.GetCandidate(i) == f)
                return list.GetCandidateName(i);
        return "";
    }

    zeltest::TempDir mDir;
};

const char* kModular = "[SupportedModules]\nNrOfEntries=2\n1=1\n2=2\n"
                       "[M1ModuleInfo]\nProductName=DI8\n[M1SubExt1027]\nDefaultValue=0x0101\n"
                       "[M2ModuleInfo]\nProductName=DO8\n[M2SubExt1027]\nDefaultValue=0x0202\n"
                       "[M1SubExt6000]\nCount=1\n";

TEST_F(EdsDirTest, CacheFindsFilesWithoutRegardToCaseAndSkipsOthers) {
    Write("Pump.EDS", Eds("Pump", 1, 0));
    Write("valve.eds", Eds("Valve", 1, 0));
    Write("notes.txt", "[x]\n");
    VEdsList cache;
    cache.LoadDirectory();
    EXPECT_TRUE(cache.IsLoaded());
    VEdsNodeList list(&cache);
    EXPECT_EQ(list.GetCandidateCount(), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"PUMP.EDS", "VALVE.EDS"}));
    VMemIniFile* a = cache.GetFile("pump.eds");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.GetFile("PUMP.eds"), a); // cached, not read again
    EXPECT_EQ(cache.GetFile("missing.eds"), nullptr);
    EXPECT_EQ(cache.GetFile("../outside.eds"), nullptr);
}

TEST_F(EdsDirTest, EmptyDirectoryIsNotLoadedAndGivesNoResult) {
    VEdsList cache;
    cache.LoadDirectory();
    EXPECT_FALSE(cache.IsLoaded());
    VEdsNodeList list(&cache);
    EXPECT_EQ(list.GetCandidateCount(), 0);
    EXPECT_EQ(list.GetResult(true), nullptr);
    VEdsNodeList none(nullptr);
    EXPECT_EQ(none.GetCandidateCount(), 0);
}

TEST_F(EdsDirTest, ResultByVersionAmongEqualProducts) {
    Write("a.eds", Eds("IO", 1, 2));
    Write("b.eds", Eds("IO", 2, 0));
    Write("c.eds", Eds("IO", 1, 9));
    VEdsList cache;
    VEdsNodeList list(&cache);
    EXPECT_EQ(NameOf(list, list.GetResult(true)), "B.EDS");
    EXPECT_EQ(list.GetResult(false), nullptr);
}

TEST_F(EdsDirTest, DifferentProductsGiveNoResultButVendorNameDecides) {
    Write("a.eds", Eds("IO", 1, 0));
    Write("tambrosk.eds", Eds("Other", 1, 0));
    VEdsList cache;
    {
        VEdsNodeList list(&cache);
        EXPECT_EQ(list.GetResult(true), nullptr);
    }
    VEdsNodeList list(&cache);
    list.ShrinkOnString(0x1008, "Tambrosk XYZ 12", false);
    ASSERT_EQ(list.GetCandidateCount(), 2); // neither describes 0x1008
    EXPECT_EQ(NameOf(list, list.GetResult(true)), "TAMBROSK.EDS");
}

TEST_F(EdsDirTest, DeviceNameNarrowsOnlyWhenOneMatches) {
    Write("a.eds", Eds("A", 1, 0, "0x191", "IO-Module"));
    Write("b.eds", Eds("B", 1, 0, "0x191", "Other"));
    VEdsList cache;
    {
        VEdsNodeList list(&cache);
        list.ShrinkOnString(0x1008, "io-module", false);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"A.EDS"}));
        EXPECT_EQ(list.GetDeviceName(), "IO-MODULE");
    }
    VEdsNodeList list(&cache);
    list.ShrinkOnString(0x1008, "nothing alike", false);
    EXPECT_EQ(list.GetCandidateCount(), 2);
}

TEST_F(EdsDirTest, ValueNarrowingTable) {
    Write("plain.eds", Eds("P", 1, 0, "0x00020191"));
    Write("other.eds", Eds("O", 1, 0, "0x00000192"));
    Write("modular.eds", Eds("M", 1, 0, "0x00000191", "", kModular));
    struct Case {
        uint16_t index;
        uint8_t sub;
        uint32_t value;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {0x1000, 0, 0x00020191, {"MODULAR.EDS", "PLAIN.EDS"}}, // modular by profile
        {0x1000, 0, 0x00000192, {"OTHER.EDS"}},
        {0x6000, 0, 7, {"MODULAR.EDS"}},     // a module can supply 0x6000
        {0x1800, 1, 0x181, {"MODULAR.EDS"}}, // modules change PDO parameters
    };
    VEdsList cache;
    for (const Case& c : cases) {
        VEdsNodeList list(&cache);
        list.ShrinkOnValue(c.index, c.sub, c.value);
        std::vector<std::string> left = Names(list);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << std::hex << c.index << " " << c.value;
    }
}

TEST_F(EdsDirTest, ExistenceNarrowing) {
    const char* with6000 = "[6000]\nParameterName=Inputs\n";
    Write("a.eds", Eds("A", 1, 0, "0x191", "", with6000));
    Write("b.eds", Eds("B", 1, 0));
    VEdsList cache;
    {
        VEdsNodeList list(&cache);
        list.ShrinkOnExist(0x6000, 0, false, false);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"B.EDS"}));
    }
    {
        VEdsNodeList list(&cache);
        list.ShrinkOnExist(0x6000, 0, true, false);
        EXPECT_EQ(list.GetCandidateCount(), 2);
        list.ShrinkOnExist(0x6000, 0, true, true);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"A.EDS"}));
    }
}

TEST_F(EdsDirTest, StringNarrowingUsesSubZeroThenObjectThenModules) {
    Write("a.eds", Eds("A", 1, 0, "0x191", "", "[1009sub0]\nParameterName=v\nDefaultValue=1.2\n"));
    Write("b.eds", Eds("B", 1, 0, "0x191", "", "[1009]\nParameterName=v\nDefaultValue=1.2\n"));
    Write("c.eds", Eds("C", 1, 0, "0x191", "", "[1009]\nParameterName=v\nDefaultValue=2.0\n"));
    VEdsList cache;
    VEdsNodeList list(&cache);
    list.ShrinkOnString(0x1009, "1.2", false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A.EDS", "B.EDS"}));
}

TEST_F(EdsDirTest, ModuleNarrowingAndBoundedIdList) {
    Write("modular.eds", Eds("M", 1, 0, "0x191", "", kModular));
    Write("plain.eds", Eds("P", 1, 0));
    VEdsList cache;
    {
        VEdsNodeList list(&cache);
        list.ShrinkOnModules({2, 0x0202, 0x0101});
        EXPECT_EQ(Names(list), (std::vector<std::string>{"MODULAR.EDS"}));
        EXPECT_EQ(list.GetModuleCount(0) + list.GetModuleCount(1), 2);
    }
    {
        VEdsNodeList list(&cache);
        list.ShrinkOnModules({5, 0x0101}); // count larger than the ids given
        EXPECT_EQ(list.GetCandidateCount(), 0);
    }
    {
        VEdsNodeList list(&cache);
        list.ShrinkOnModules({0}); // no module: every candidate can hold it
        EXPECT_EQ(list.GetCandidateCount(), 2);
    }
}

TEST_F(EdsDirTest, AppendNamesShortensLongLists) {
    for (int n : {7, 8}) {
        zeltest::TempDir dir;
        gSetDirectory(VDirKind::kEds, dir.path().string());
        for (int i = 0; i < n; ++i)
            zeltest::WriteFile(dir / ("f" + std::to_string(i) + ".eds"), Eds("X", 1, 0));
        VEdsList cache;
        VEdsNodeList list(&cache);
        std::string text;
        list.AppendNames(text);
        size_t lines = std::count(text.begin(), text.end(), '?');
        if (n == 7) {
            EXPECT_EQ(lines, 7u);
            EXPECT_EQ(text.find("..."), std::string::npos);
        } else {
            EXPECT_EQ(lines, 5u);
            EXPECT_NE(text.find("\t?  ...\n"), std::string::npos);
        }
        EXPECT_EQ(text.rfind("\n\tEDS\n", 0), 0u);
    }
}

TEST_F(EdsDirTest, ReportListsCandidates) {
    Write("a.eds", Eds("A", 1, 0));
    VEdsList cache;
    VEdsNodeList list(&cache);
    gReport.Clear();
    list.Report();
    EXPECT_NE(gReport.GetText().find("Count:  1"), std::string::npos);
    EXPECT_NE(gReport.GetText().find("  0: A.EDS"), std::string::npos);
}

} // namespace

namespace {

/// Every real device file stays a candidate when the list is narrowed by what the file
/// itself says about the device: its device type and, when it has one, its device name.
TEST(EdsCandidatesShared, EachFileSurvivesItsOwnIdentity) {
    ZEL_REQUIRE_SHARED_EDS();
    gSetDirectory(VDirKind::kEds, zeltest::SharedEdsDir().string());
    VEdsList cache;
    cache.LoadDirectory();
    ASSERT_TRUE(cache.IsLoaded());
    VEdsNodeList all(&cache);
    ASSERT_GT(all.GetCandidateCount(), 0);
    for (int i = 0; i < all.GetSlotCount(); ++i) {
        VMemIniFile* f = all.GetCandidate(i);
        if (f == nullptr)
            continue;
        VEdsNodeList list(&cache);
        const std::string type = MemIniGetText("1000", "DefaultValue", f);
        char* end = nullptr;
        const unsigned long value = std::strtoul(type.c_str(), &end, 0);
        if (end != type.c_str())
            list.ShrinkOnValue(0x1000, 0, static_cast<uint32_t>(value));
        const std::string name = MemIniGetText("1008", "DefaultValue", f);
        if (!name.empty())
            list.ShrinkOnString(0x1008, name, true);
        bool kept = false;
        for (int k = 0; k < list.GetSlotCount(); ++k)
            kept = kept || list.GetCandidate(k) == f;
        EXPECT_TRUE(kept) << all.GetCandidateName(i);
    }
}

} // namespace
