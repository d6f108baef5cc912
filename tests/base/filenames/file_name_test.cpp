// File names with absolute and relative forms, their text form, names stored by
// the other operating system, directory functions and current-directory guards.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>

#include "base/filenames/directory_bases.h"
#include "base/filenames/file_lookup.h"
#include "base/filenames/file_name.h"
#include "base/filenames/path_functions.h"
#include "base/filenames/save_path.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

// The directory the test program was started in.
const std::string gStartDir = GetCurrentDir();

// A tree root/P/A, root/P/B/x.dcf, root/P/EDS/Dev.EDS and a deep directory, with the
// current directory in root/P/A.
class FileNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(dir.path()).string();
        fs::create_directories(root + "/P/A");
        fs::create_directories(root + "/P/B");
        fs::create_directories(root + "/P/EDS");
        fs::create_directories(root + "/d1/d2/d3/d4/d5");
        zeltest::WriteFile(root + "/P/B/x.dcf", "x");
        zeltest::WriteFile(root + "/P/EDS/Dev.EDS", "[FileInfo]\n");
        zeltest::WriteFile(root + "/top.txt", "t");
        ASSERT_EQ(::chdir((root + "/P/A").c_str()), 0);
    }
    zeltest::TempDir dir;
    std::string root;
};

std::string Written(VFileName& f) {
    std::ostringstream out;
    f.Write(out);
    return out.str();
}

} // namespace

TEST_F(FileNameTest, RelativeAndFullForms) {
    struct Case {
        std::string name;
        std::string relative;
        std::string full;
    } cases[] = {
        {root + "/P/B/x.dcf", "../B/x.dcf", root + "/P/B/x.dcf"},
        {"../B/x.dcf", "../B/x.dcf", root + "/P/B/x.dcf"},
        {"..\\b\\X.DCF", "../B/x.dcf", root + "/P/B/x.dcf"}, // other system's spelling
        {"C:..\\B\\x.dcf", "../B/x.dcf", root + "/P/B/x.dcf"},
        {"new.dcf", "new.dcf", root + "/P/A/new.dcf"},
        {"../B", "../B/", root + "/P/B"},
        {root + "/P/A", "", root + "/P/A"},
        {root + "/top.txt", "../../top.txt", root + "/top.txt"},
        {"no/such/dir/y.dcf", "y.dcf", root + "/P/A/y.dcf"}, // missing directory
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        VFileName f(c.name);
        EXPECT_EQ(f.GetRelativePath(), c.relative);
        EXPECT_EQ(f.GetFullPath(), c.full);
        EXPECT_TRUE(f.IsSet());
    }
    // More than four levels up keeps the absolute directory.
    ASSERT_EQ(::chdir((root + "/d1/d2/d3/d4/d5").c_str()), 0);
    VFileName far(root + "/P/B/x.dcf");
    EXPECT_EQ(far.GetRelativePath(), root + "/P/B/x.dcf");
    VFileName near(root + "/d1/x.dcf");
    EXPECT_EQ(near.GetRelativePath(), "../../../../x.dcf");
}

TEST_F(FileNameTest, Predicates) {
    EXPECT_TRUE(VFileName("../B/x.dcf").IsFile());
    EXPECT_TRUE(VFileName("..\\B\\X.dcf").Exists());
    EXPECT_FALSE(VFileName("../B").IsFile());
    EXPECT_TRUE(VFileName("../B").IsValid());
    EXPECT_TRUE(VFileName("../B/new.dcf").IsValid());
    EXPECT_FALSE(VFileName("../nodir/new.dcf").IsValid());
    EXPECT_FALSE(VFileName("../B/new.dcf").Exists());
    EXPECT_FALSE(VFileName().IsSet());
    EXPECT_EQ(VFileName().GetPath(), "");
    VFileName a(root + "/P/B/x.dcf"), b("../b/X.DCF");
    EXPECT_TRUE(a.Equals(b));
    VFileName invalid("../nodir/z.dcf");
    EXPECT_FALSE(invalid.MakeFullIfInvalid());
    EXPECT_EQ(invalid.GetName(), root + "/P/A/z.dcf");
    EXPECT_TRUE(invalid.MakeFullIfInvalid());
}

TEST_F(FileNameTest, TextFormWriteAndRead) {
    VFileName f("../B/x.dcf");
    std::string text = Written(f);
    EXPECT_EQ(text, "<VFileName V3 Q> 1 \"../B/x.dcf\" \"" + root + "/P/B/x.dcf\" ");

    struct Case {
        std::string text;
        std::string name;
        bool set;
    } cases[] = {
        {text, "../B/x.dcf", true},
        {"<VFileName V2> 0 ~ ~ ", "", false}, // "~" is an empty name
        {"<VFileName V3 Q> 0 \"\" \"\" ", "", false},
        {"../B/x.dcf", "../B/x.dcf", true}, // a bare token
        {"<VFileName V1> ..\\B\\x.dcf C:\\gone\\x.dcf", "..\\B\\x.dcf", true},
        // Moved project: the stored full name is gone, the relative one still works.
        {"<VFileName V3 Q> 1 \"../B/x.dcf\" \"/gone/P/B/x.dcf\" ", "../B/x.dcf", true},
        // Both gone: the first valid name is kept.
        {"<VFileName V3 Q> 1 \"../nodir/q.dcf\" \"q.dcf\" ", "q.dcf", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text + " next");
        VFileName r;
        r.Read(in, true);
        EXPECT_EQ(r.GetName(), c.name);
        EXPECT_EQ(r.IsSet(), c.set);
        std::string rest;
        in >> rest;
        EXPECT_EQ(rest, "next"); // the stream stands after the text form
    }
    // An overlong token fails the stream instead of reading on.
    std::istringstream huge(std::string(20000, 'a'));
    VFileName r;
    r.Read(huge, false);
    EXPECT_TRUE(huge.fail());
}

TEST_F(FileNameTest, BasedNamesRelativeToTheProject) {
    VBasedFileManager project(root + "/P", false);
    VBasedFileName n(&project, root + "/P/EDS/Dev.EDS");
    EXPECT_EQ(n.GetName(), "EDS/Dev.EDS");
    EXPECT_EQ(n.GetFullPath(), root + "/P/EDS/Dev.EDS");
    EXPECT_EQ(GetCurrentDir(), root + "/P/A"); // operations restore the current directory
    std::string text = Written(n);
    EXPECT_EQ(text, "<VFileName V3 Q> 1 \"EDS/Dev.EDS\" \"" + root + "/P/EDS/Dev.EDS\" ");

    VBasedFileManager absolute(root + "/P", true);
    VBasedFileName a(&absolute, "../EDS/Dev.EDS");
    EXPECT_EQ(a.GetName(), root + "/P/EDS/Dev.EDS");

    // The project moved, and the names were stored by the other system.
    fs::rename(root + "/P", root + "/Moved");
    ASSERT_EQ(::chdir(root.c_str()), 0);
    VBasedFileManager moved(root + "/Moved", false);
    struct Case {
        std::string text;
        std::string full;
    } cases[] = {
        {text, root + "/Moved/EDS/Dev.EDS"},
        {"<VFileName V3 Q> 1 \"eds\\dev.eds\" \"C:\\Old\\P\\EDS\\Dev.EDS\" ",
         root + "/Moved/EDS/Dev.EDS"},
        {"<VFileName V3 Q> 1 \"gone\\Dev.EDS\" \"C:\\Old\\gone\\Dev.EDS\" ",
         root + "/Moved/Dev.EDS"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        VBasedFileName r(&moved);
        r.Read(in, true);
        EXPECT_TRUE(r.IsSet());
        EXPECT_EQ(r.GetFullPath(), c.full);
    }
}

TEST_F(FileNameTest, DirectoryBasesStartAtTheStartDirectory) {
    EXPECT_FALSE(gDirectoryBase(VDirKind::kProject).IsAbsolute());
    EXPECT_TRUE(gDirectoryBase(VDirKind::kEds).IsAbsolute());
    // Made at program start, not at first use.
    EXPECT_EQ(gDirectory(VDirKind::kBase), gStartDir);
    EXPECT_EQ(gDirectory(VDirKind::kStart), gStartDir);
    gSetDirectory(VDirKind::kProject, root + "/P");
    VBasedFileName n(&gDirectoryBase(VDirKind::kProject), root + "/P/B/x.dcf");
    EXPECT_EQ(n.GetName(), "B/x.dcf");
}

TEST_F(FileNameTest, ChangeDirectoryAndGuards) {
    {
        VSavePath guard;
        EXPECT_TRUE(ChangeDriveAndDirectory("..\\b\\X.DCF")); // a file: its directory
        EXPECT_EQ(GetCurrentDir(), root + "/P/B");
        EXPECT_FALSE(ChangeDriveAndDirectory("x.dcf\\")); // a file named as a directory
        EXPECT_EQ(GetCurrentDir(), root + "/P/B");
        EXPECT_FALSE(ChangeDriveAndDirectory("../nowhere"));
        EXPECT_EQ(GetCurrentDir(), root + "/P/B");
        EXPECT_TRUE(ChangeDriveAndDirectory(""));
        EXPECT_TRUE(ChangeDriveAndDirectory("C:"));
        EXPECT_EQ(GetCurrentDir(), root + "/P/B");
    }
    EXPECT_EQ(GetCurrentDir(), root + "/P/A");
    {
        VSaveAndSetPath guard(root + "/P/EDS/");
        EXPECT_TRUE(guard.Entered());
        EXPECT_EQ(GetCurrentDir(), root + "/P/EDS");
    }
    EXPECT_EQ(GetCurrentDir(), root + "/P/A");
    {
        VFileName f("../B/x.dcf");
        VSaveAndSetPath guard(f);
        EXPECT_EQ(GetCurrentDir(), root + "/P/B");
    }
    EXPECT_EQ(GetCurrentDir(), root + "/P/A");
    std::string d = "keep";
    EXPECT_TRUE(SetDirectoryFromName(d, "../EDS/dev.eds"));
    EXPECT_EQ(d, root + "/P/EDS/Dev.EDS");
    EXPECT_EQ(GetCurrentDir(), root + "/P/EDS");
    d = root + "/P/A";
    EXPECT_FALSE(SetDirectoryFromName(d, "../../nodir/x/y"));
    EXPECT_EQ(GetCurrentDir(), root + "/P/A");
}

TEST_F(FileNameTest, DirectoryFunctions) {
    errno = 0;
    EXPECT_FALSE(CreateDirectoryPath(""));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(CreateDirectoryPath("D:"));
    EXPECT_FALSE(CreateDirectoryPath("../B")); // exists already
    EXPECT_TRUE(CreateDirectoryPath("..\\b\\new\\deeper\\"));
    EXPECT_TRUE(fs::is_directory(root + "/P/B/new/deeper"));

    EXPECT_TRUE(IsDirectory(""));
    EXPECT_TRUE(IsDirectory("..\\B\\"));
    EXPECT_TRUE(IsDirectory("../eds"));
    EXPECT_FALSE(IsDirectory("../B/x.dcf"));
    EXPECT_FALSE(IsDirectory("../B\t"));

    EXPECT_FALSE(IsValidPathText("a\tb"));
    EXPECT_TRUE(IsValidPathText("Ger\xe4t.eds"));
    EXPECT_FALSE(IsValidPathText(std::string(kMaxPathChars + 1, 'a')));

    EXPECT_EQ(MakeRelative(root + "/P/B/x.dcf", false), "../B/");
    EXPECT_EQ(MakeRelative(root + "/P/A/x.dcf", true), "x.dcf");
}

TEST(PathText, SetFileExtensionAndCopy) {
    struct Case {
        const char* path;
        const char* ext;
        bool force;
        const char* expected; // null: no file name
    } cases[] = {
        {"dir/node", ".dcf", false, "dir/node.dcf"},
        {"dir/node.eds", "dcf", false, "dir/node.eds"},
        {"dir/node.eds", "dcf", true, "dir/node.dcf"},
        {"a.b/node", "dcf", false, "a.b/node.dcf"},
        {"dir\\", "dcf", true, nullptr},
        {".hidden", "x", false, ".hidden.x"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = SetFileExtension(c.path, c.ext, c.force);
        if (!c.expected)
            EXPECT_FALSE(r.has_value());
        else
            EXPECT_EQ(r.value_or("<none>"), c.expected);
    }
    char buf[4] = "zzz";
    EXPECT_STREQ(CopyPath("abcdef", buf, 3), "abc");
    EXPECT_STREQ(CopyPath(nullptr, buf, 3), "");
    std::string s = "x";
    AssignPath(nullptr, s);
    EXPECT_EQ(s, "");
    EXPECT_EQ(gSlashPath("a\\b/c"), "a/b/c");
    EXPECT_EQ(gAbsolutePath("x/../y/./z", "/base"), "/base/y/z");
    EXPECT_EQ(gAbsolutePath("C:\\data\\f", "/base"), "/data/f");
}
