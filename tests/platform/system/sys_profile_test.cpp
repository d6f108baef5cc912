#include "platform/system/sys_profile.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using zeltest::ReadFile;
using zeltest::TempDir;
using zeltest::WriteFile;

namespace {

const char* kSample = "; comment line\r\n"
                      "[LASTCFG]\r\n"
                      "LastProject = C:\\Projects\\Plant\\\r\n"
                      "AppWndSize=1 2 3\r\n"
                      "\r\n"
                      "[Options]\r\n"
                      "SdoTimeout=0x1F4\r\n"
                      "Neg=-12\r\n"
                      "Junk=abc\r\n";

} // namespace

TEST(Profile, ReadsCaseInsensitivelyAndTrimsBlanks) {
    TempDir dir;
    WriteFile(dir / "a.ini", kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"LASTCFG", "LastProject", "C:\\Projects\\Plant\\"},
        {"lastcfg", "LASTPROJECT", "C:\\Projects\\Plant\\"},
        {"LastCfg", "AppWndSize", "1 2 3"},
        {"Options", "Missing", "dflt"},
        {"NoSection", "LastProject", "dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::ProfileGetString(c.section, c.key, "dflt", dir / "a.ini"), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(sys::ProfileGetString("A", "B", "dflt", dir / "missing.ini"), "dflt");
}

TEST(Profile, IntegersInBothBasesAndDefaults) {
    TempDir dir;
    WriteFile(dir / "a.ini", kSample);
    EXPECT_EQ(sys::ProfileGetInt("Options", "SdoTimeout", 7, dir / "a.ini"), 500);
    EXPECT_EQ(sys::ProfileGetInt("Options", "Neg", 7, dir / "a.ini"), -12);
    EXPECT_EQ(sys::ProfileGetInt("Options", "Junk", 7, dir / "a.ini"), 7);
    EXPECT_EQ(sys::ProfileGetInt("Options", "Absent", 7, dir / "a.ini"), 7);
}

TEST(Profile, WriteChangesOnlyTheKeyAndKeepsLineEnds) {
    TempDir dir;
    WriteFile(dir / "a.ini", kSample);
    ASSERT_TRUE(sys::ProfileWriteString("options", "neg", std::string("5"), dir / "a.ini"));
    std::string expected = kSample;
    expected.replace(expected.find("Neg=-12"), 7, "Neg=5");
    EXPECT_EQ(ReadFile(dir / "a.ini"), expected);

    // Writing the value it already has leaves the file alone.
    ASSERT_TRUE(
        sys::ProfileWriteString("LASTCFG", "AppWndSize", std::string("1 2 3"), dir / "a.ini"));
    EXPECT_EQ(ReadFile(dir / "a.ini"), expected);
}

TEST(Profile, NewKeysSectionsAndRemoval) {
    TempDir dir;
    auto f = dir / "new.ini";
    ASSERT_TRUE(sys::ProfileWriteString("MRU", "File1", std::string("a"), f));
    ASSERT_TRUE(sys::ProfileWriteString("MRU", "File2", std::string("b"), f));
    ASSERT_TRUE(sys::ProfileWriteString("Other", "X", std::string("1"), f));
    ASSERT_TRUE(sys::ProfileWriteString("MRU", "File3", std::string("c"), f));
    EXPECT_EQ(ReadFile(f), "[MRU]\r\nFile1=a\r\nFile2=b\r\nFile3=c\r\n\r\n[Other]\r\nX=1\r\n");
    EXPECT_EQ(sys::ProfileSectionKeys("mru", f),
              (std::vector<std::string>{"File1", "File2", "File3"}));
    ASSERT_TRUE(sys::ProfileWriteString("MRU", "File2", std::nullopt, f));
    EXPECT_EQ(sys::ProfileGetString("MRU", "File2", "gone", f), "gone");
    ASSERT_TRUE(sys::ProfileDeleteSection("mru", f));
    EXPECT_EQ(sys::ProfileSectionNames(f), std::vector<std::string>{"Other"});
}

TEST(Profile, LfFileWithoutFinalLineEndGetsConsistentLines) {
    TempDir dir;
    auto f = dir / "lf.ini";
    WriteFile(f, "\xEF\xBB\xBF[A]\nx=1");
    EXPECT_EQ(sys::ProfileGetString("A", "x", "", f), "1");
    ASSERT_TRUE(sys::ProfileWriteString("A", "y", std::string("2"), f));
    EXPECT_EQ(ReadFile(f), "\xEF\xBB\xBF[A]\nx=1\ny=2\n");
}

TEST(Profile, ReadOnlyFileIsRefusedAndLeftIntact) {
    TempDir dir;
    auto f = dir / "ro.ini";
    WriteFile(f, kSample);
    ::chmod(f.c_str(), 0444);
    EXPECT_FALSE(sys::IsFileWritable(f));
    EXPECT_FALSE(sys::IsFileWritable(dir / "missing.ini"));
    EXPECT_FALSE(sys::ProfileWriteString("Options", "Neg", std::string("1"), f));
    EXPECT_EQ(ReadFile(f), kSample);
}

TEST(Profile, AtomicWriteFailsCleanlyInMissingDirectory) {
    TempDir dir;
    std::string err;
    EXPECT_FALSE(sys::WriteFileAtomically(dir / "no" / "such.ini", "x", &err));
    EXPECT_FALSE(err.empty());
    ASSERT_TRUE(sys::WriteFileAtomically(dir / "ok.ini", "abc", &err));
    EXPECT_EQ(ReadFile(dir / "ok.ini"), "abc");
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}
