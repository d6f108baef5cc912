// The EDS library's line scanner, its directory cache, the tree of vendors and
// profiles built from it, and the preview line of the file dialogs.

#include "model/edsscan/eds_library.h"
#include "model/edsscan/eds_preview.h"
#include "model/edsscan/eds_summary.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <tuple>

namespace {

VEDSInfo Scan(const std::string& text) {
    VEDSInfo info;
    std::istringstream in(text);
    info.Scan(in);
    return info;
}

struct ScanCase {
    const char* what;
    std::string text;
    std::string vendor;
    uint32_t number;
    std::string product, version, revision, description;
    uint16_t profile;
};

class EdsScanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(EdsScanner, ReadsTheThreeSections) {
    const ScanCase& c = GetParam();
    VEDSInfo info = Scan(c.text);
    EXPECT_EQ(info.GetVendor().name, c.vendor) << c.what;
    EXPECT_EQ(info.GetVendor().number, c.number) << c.what;
    EXPECT_EQ(info.GetProductName(), c.product) << c.what;
    EXPECT_EQ(info.GetProductVersion(), c.version) << c.what;
    EXPECT_EQ(info.GetProductRevision(), c.revision) << c.what;
    EXPECT_EQ(info.GetDescription(), c.description) << c.what;
    EXPECT_EQ(info.GetProfile(), c.profile) << c.what;
}

const std::string kLong(5000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, EdsScanner,
    ::testing::Values(
        ScanCase{"plain file",
                 "[FileInfo]\nDescription=Drive\n[DeviceInfo]\nVendorName=Acme\nVendorNumber=0x2A\n"
                 "ProductName=\"Pump "
                 "3\"\nProductVersion=1\nProductRevision=2\n[1000]\nDefaultValue=0x00020191\n",
                 "Acme", 42, "Pump 3", "1", "2", "Drive", 401},
        ScanCase{"CR LF, keys in other case, blanks around values",
                 "[deviceinfo]\r\nvendorname =  Acme  "
                 "\r\nVENDORNUMBER=010\r\n[1000]\r\ndefaultvalue=402\r\n"
                 "[fileinfo]\r\nDESCRIPTION= d \r\n",
                 "Acme", 8, "", "", "", "d", 402},
        ScanCase{
            "device type before DeviceInfo, read up to the section after the last of the three",
            "[1000]\nDefaultValue=0x195\n[Comments]\nLine1=x\n[FileInfo]\nDescription=late\n"
            "[DeviceInfo]\nVendorName=V\n[1001]\nVendorName=not this\n[DeviceInfo]\nVendorName=nor "
            "this\n",
            "V", 0, "", "", "", "late", 405},
        ScanCase{"lines longer than any buffer are read whole",
                 "[FileInfo]\nDescription=" + kLong + "\n[DeviceInfo]\nProductName=" + kLong +
                     "\n[1000]\n",
                 "", 0, kLong, "", "", kLong, 0},
        ScanCase{
            "damaged: no equals sign, no closing bracket, binary noise, no final line end",
            "[DeviceInfo\nVendorName\nProductName=P\n\x01\x02garbage\n[1000]\nDefaultValue=zz\n"
            "[FileInfo]\nDescription=ok",
            "", 0, "P", "", "", "ok", 0},
        ScanCase{"empty file", "", "", 0, "", "", "", "", 0}));

/// A library in a temporary directory.
class EdsLibrary : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& vendor, uint32_t number,
               uint16_t profile, const std::string& description = "") {
        std::string text = "[FileInfo]\nDescription=" + description +
                           "\n[DeviceInfo]\nVendorName=" + vendor + "\nProductName=" + name + "\n";
        if (number)
            text += "VendorNumber=" + std::to_string(number) + "\n";
        text += "[1000]\nDefaultValue=" + std::to_string(profile) + "\n";
        zeltest::WriteFile(*dir / name, text);
    }
    VEDSDirectory Load() {
        VEDSDirectory lib;
        lib.SetDirectory(dir->path().string());
        lib.Load();
        return lib;
    }
    /// The tree as text: "vendor{profile:file,file|profile:file}" per branch.
    static std::string Shape(const VEDSDirectory& lib) {
        std::string s;
        for (const VEdsVendorBranch& v : BuildEdsLibraryTree(lib)) {
            s += v.vendor.name + "{";
            for (const VEdsProfileBranch& p : v.profiles) {
                if (s.back() != '{')
                    s += "|";
                s += std::to_string(p.profile) + ":";
                for (size_t i = 0; i < p.files.size(); ++i)
                    s += (i ? "," : "") + lib.Get(p.files[i])->GetFileName();
            }
            s += "}";
        }
        return s;
    }
    std::unique_ptr<zeltest::TempDir> dir = std::make_unique<zeltest::TempDir>();
};

TEST_F(EdsLibrary, VendorsAndProfilesAsTheTreeShowsThem) {
    struct Case {
        const char* what;
        std::vector<std::tuple<std::string, std::string, uint32_t, uint16_t, std::string>> files;
        std::string shape;
    };
    const Case cases[] = {
        {"names differing in case are one vendor, captioned by the first file",
         {{"a.eds", "acme", 0, 401, ""}, {"b.eds", "ACME", 0, 401, ""}},
         "acme{401:a.eds,b.eds}"},
        {"the same vendor number is one vendor whatever the names",
         {{"a.eds", "Acme", 7, 401, ""}, {"b.eds", "Acme GmbH", 7, 401, ""}},
         "Acme{401:a.eds,b.eds}"},
        {"profiles ascending, profile 0 first, descriptions with case",
         {{"a.eds", "V", 0, 401, "b"}, {"b.eds", "V", 0, 0, ""}, {"c.eds", "V", 0, 401, "B"}},
         "V{0:b.eds|401:c.eds,a.eds}"},
        {"vendors by name ignoring case",
         {{"a.eds", "zeta", 0, 0, ""}, {"b.eds", "Alpha", 0, 0, ""}, {"c.eds", "beta", 0, 0, ""}},
         "Alpha{0:b.eds}beta{0:c.eds}zeta{0:a.eds}"},
        {"sameness is not transitive: a file without number joins the first match only",
         {{"a.eds", "X", 5, 0, ""}, {"b.eds", "x", 0, 0, ""}, {"c.eds", "X", 6, 0, ""}},
         "X{0:a.eds,b.eds}X{0:c.eds}"},
    };
    for (const Case& c : cases) {
        dir = std::make_unique<zeltest::TempDir>();
        for (const auto& [name, vendor, number, profile, description] : c.files)
            Write(name, vendor, number, profile, description);
        EXPECT_EQ(Shape(Load()), c.shape) << c.what;
    }
}

TEST_F(EdsLibrary, ReadsEdsFilesOnceAndAgainForAnotherDirectory) {
    Write("one.eds", "V", 0, 0);
    Write("two.EDS", "V", 0, 0);
    Write("three.dcf", "V", 0, 0);
    std::filesystem::create_directory(*dir / "sub.eds");
    VEDSDirectory lib;
    int reads = 0;
    lib.SetDirectory(dir->path().string());
    lib.Load([&](int, int) { ++reads; });
    EXPECT_EQ(lib.GetCount(), 2);
    EXPECT_EQ(reads, 2);
    lib.SetDirectory(dir->path().string());
    lib.Load([&](int, int) { ++reads; });
    EXPECT_EQ(reads, 2) << "same directory: the cache answers";
    zeltest::TempDir other;
    lib.SetDirectory(other.path().string());
    lib.Load();
    EXPECT_EQ(lib.GetCount(), 0) << "a library without EDS files";
    EXPECT_EQ(lib.Get(0), nullptr);
}

TEST_F(EdsLibrary, FileNamesOfAnyLengthAndTheirPlaceInTheTree) {
    const std::string name = std::string(240, 'n') + ".eds";
    Write(name, "V", 0, 401);
    Write("a.eds", "V", 0, 0);
    VEDSDirectory lib = Load();
    auto tree = BuildEdsLibraryTree(lib);
    VEdsTreePlace place = FindEdsFile(tree, lib, std::string(240, 'N') + ".EDS");
    EXPECT_EQ(place.vendor, 0);
    EXPECT_EQ(place.row, 1);
    EXPECT_EQ(lib.Get(tree[0].files[1])->GetFileName(), name);
    EXPECT_EQ(FindEdsFile(tree, lib, "missing.eds").vendor, -1);
}

TEST_F(EdsLibrary, ReadsTheSharedDeviceFiles) {
    ZEL_REQUIRE_SHARED_EDS();
    VEDSDirectory lib;
    lib.SetDirectory(zeltest::SharedEdsDir().string());
    lib.Load();
    ASSERT_GT(lib.GetCount(), 0);
    size_t inTree = 0;
    for (const VEdsVendorBranch& v : BuildEdsLibraryTree(lib))
        for (const VEdsProfileBranch& p : v.profiles)
            inTree += p.files.size();
    EXPECT_EQ(inTree, static_cast<size_t>(lib.GetCount())) << "every file under one branch";
}

TEST(EdsPreview, LineOfTheFileDialogs) {
    struct Case {
        const char* what;
        std::string text;
        bool commissioning;
        std::string line;
    };
    const std::string device = "[DeviceInfo]\nVendorName=Acme\nProductName=Pump\n"
                               "ProductVersion=1\nProductRevision=2\n";
    const Case cases[] = {
        {"vendor alone", "[DeviceInfo]\nVendorName=Acme\n", false, "Acme"},
        {"version and revision", "[DeviceInfo]\nProductVersion=1\nProductRevision=2\n", false,
         "Version 1;Rev 2"},
        {"DCF of node 0x10 without name, save dialog",
         device + "[DeviceComissioning]\nNodeId=0x10\n", true, "16: Acme;Pump;Version 1;Rev 2"},
        {"the same in the open dialog", device + "[DeviceComissioning]\nNodeId=0x10\n", false,
         "Acme;Pump;Version 1;Rev 2"},
        {"node 5 with a name", device + "[DeviceComissioning]\nNodeId=5\nNodeName=P1\n", true,
         "5: P1: Acme;Pump;Version 1;Rev 2"},
        {"node 0 without name", device + "[DeviceComissioning]\nNodeId=0\n", true,
         "Acme;Pump;Version 1;Rev 2"},
        {"only the separator goes", "[DeviceInfo]\nProductRevision=2;\n", false, "Rev 2;"},
        {"no keys", "[Other]\nx=1\n", true, ""},
    };
    zeltest::TempDir dir;
    for (const Case& c : cases) {
        zeltest::WriteFile(dir / "f.dcf", c.text);
        EXPECT_EQ(EdsPreviewLine((dir / "f.dcf").string(), c.commissioning), c.line) << c.what;
    }
    EXPECT_EQ(EdsPreviewLine((dir / "missing.dcf").string(), true), "");
}

TEST(EdsProfiles, NamesWithTheirNumbers) {
    EXPECT_EQ(DeviceProfileName(401), "401 Generic I/O modules");
    EXPECT_EQ(DeviceProfileName(0), "No device profile");
    EXPECT_EQ(DeviceProfileName(999), "Profile 999");
}

} // namespace
