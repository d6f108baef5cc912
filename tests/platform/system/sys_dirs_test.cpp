#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "test_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(Directories, WindowsDirectoryFollowsTheEnvironment) {
    zeltest::TempDir dir;
    {
        zeltest::ScopedEnv system("ZEL_SYSTEM_DIR", (dir / "sys").c_str());
        EXPECT_EQ(sys::WindowsDirectory(), dir / "sys");
        EXPECT_TRUE(std::filesystem::is_directory(dir / "sys"));
        EXPECT_EQ(sys::SystemIniPath(), dir / "sys" / "WIN.INI");
    }
    zeltest::ScopedEnv noSystem("ZEL_SYSTEM_DIR", nullptr);
    {
        zeltest::ScopedEnv config("XDG_CONFIG_HOME", (dir / "cfg").c_str());
        EXPECT_EQ(sys::WindowsDirectory(), dir / "cfg" / "trelvandor");
    }
    zeltest::ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
    zeltest::ScopedEnv home("HOME", (dir / "home").c_str());
    EXPECT_EQ(sys::WindowsDirectory(), dir / "home" / ".config" / "trelvandor");
}

TEST(Directories, UserDataDirectoryFollowsTheEnvironment) {
    zeltest::TempDir dir;
    {
        zeltest::ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
        EXPECT_EQ(sys::UserDataDirectory(), dir / "data" / "trelvandor");
        EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "trelvandor"));
    }
    zeltest::ScopedEnv noData("XDG_DATA_HOME", nullptr);
    zeltest::ScopedEnv home("HOME", (dir / "home").c_str());
    EXPECT_EQ(sys::UserDataDirectory(), dir / "home" / ".local" / "share" / "trelvandor");
}

TEST(Directories, TempDirectoryIsPrivate) {
    auto t = sys::TempDirectory();
    ASSERT_FALSE(t.empty());
    struct stat st {};
    ASSERT_EQ(::lstat(t.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Directories, ProgramDirectoryHoldsTheExecutable) {
    EXPECT_TRUE(std::filesystem::exists(sys::ProgramPath()));
    EXPECT_EQ(sys::ProgramPath().parent_path(), sys::ProgramDirectory());
}

TEST(Directories, CountryCodeFromSystemIniThenLocale) {
    struct Case {
        const char* iniValue; // nullptr: no key
        const char* lang;
        int expected;
    } cases[] = {
        {"44", "de_DE.UTF-8", 44},   {nullptr, "de_DE.UTF-8", 49}, {nullptr, "fr_FR", 33},
        {nullptr, "en_US.UTF-8", 1}, {nullptr, "C", 49},           {nullptr, "xx_QQ", 49},
    };
    for (const auto& c : cases) {
        zeltest::TempDir dir;
        zeltest::ScopedEnv system("ZEL_SYSTEM_DIR", dir.path().c_str());
        zeltest::ScopedEnv all("LC_ALL", nullptr);
        zeltest::ScopedEnv messages("LC_MESSAGES", nullptr);
        zeltest::ScopedEnv lang("LANG", c.lang);
        if (c.iniValue) {
            ASSERT_TRUE(sys::ProfileWriteString("intl", "iCountry", std::string(c.iniValue),
                                                sys::SystemIniPath()));
        }
        EXPECT_EQ(sys::CountryCode(), c.expected) << c.lang;
    }
}

TEST(Directories, CurrentDirectoryChanges) {
    zeltest::TempDir dir;
    auto old = sys::CurrentDirectory();
    ASSERT_TRUE(sys::SetCurrentDirectory(dir.path()));
    EXPECT_EQ(std::filesystem::canonical(sys::CurrentDirectory()),
              std::filesystem::canonical(dir.path()));
    EXPECT_FALSE(sys::SetCurrentDirectory(dir / "missing"));
    ASSERT_TRUE(sys::SetCurrentDirectory(old));
}
