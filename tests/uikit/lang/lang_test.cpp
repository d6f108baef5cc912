// The language resource loader: registration counting, the archive fallback
// chain, country codes, resource strings and the help book.

#include "uikit/lang/rcloader.h"
#include "base/lang/resstr.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_resources.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstring>
#include <sstream>

bool gTestNodeEdition = false;
bool IsNodeEdition() {
    return gTestNodeEdition;
}

namespace {

/// Writes an archive whose string 1 names it, so a test sees which one loaded.
void WriteArchive(const std::filesystem::path& file, const std::string& strings) {
    wxFFileOutputStream out(wxString::FromUTF8(file.string()));
    wxZipOutputStream zip(out);
    zip.PutNextEntry("strings.txt");
    zip.Write(strings.data(), strings.size());
    zip.Close();
}

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        RcResetForTesting();
        RcSetProgramDirectoryForTesting(dir.path());
        gTestNodeEdition = false;
        SetWinIniCountry(49);
    }
    void TearDown() override {
        RcResetForTesting();
        RcSetProgramDirectoryForTesting({});
    }
    void SetWinIniCountry(int code) {
        sys::ProfileWriteString("intl", "iCountry", std::to_string(code), sys::SystemIniPath());
    }
    void SetProductCountry(const std::string& code) {
        sys::ProfileWriteString("Language", "Country", code, dir / "QUORIX.INI");
    }
    void Archive(const std::string& name) { WriteArchive(dir / name, "1 " + name + "\n"); }
    std::string LoadedName() { return RcLoadedArchive().filename().string(); }

    zeltest::TempDir dir;
    zeltest::ScriptedHook hook;
};

TEST_F(Loader, CountryCodeHasAtLeastTwoDigits) {
    EXPECT_EQ("ZEL07", NameWithCountryCode("ZEL", 7));
    EXPECT_EQ("ZEL49", NameWithCountryCode("ZEL", 49));
    EXPECT_EQ("ZEL149", NameWithCountryCode("ZEL", 149));
    EXPECT_EQ("ZEL00", NameWithCountryCode("ZEL", 0));
}

TEST_F(Loader, CandidatesFollowProductIniThenSystemIniThenRcThen49) {
    SetWinIniCountry(33);
    SetProductCountry("7");
    auto c = ResourceArchiveCandidates("ZEL");
    ASSERT_EQ(4u, c.size());
    EXPECT_EQ(dir / "ZEL07.xrs", c[0]);
    EXPECT_EQ(dir / "ZEL33.xrs", c[1]);
    EXPECT_EQ(dir / "ZELrc.xrs", c[2]);
    EXPECT_EQ(dir / "ZEL49.xrs", c[3]);
    EXPECT_EQ(7u, GetCountryCode());

    // Without a product INI the system's country decides.
    std::filesystem::remove(dir / "QUORIX.INI");
    EXPECT_EQ(dir / "ZEL33.xrs", ResourceArchiveCandidates("ZEL")[0]);
    EXPECT_EQ(33u, GetCountryCode());
}

TEST_F(Loader, FallbackChainWithTemporaryArchives) {
    SetWinIniCountry(33);
    SetProductCountry("07");
    for (const char* name : {"ZEL07.xrs", "ZEL33.xrs", "ZELrc.xrs", "ZEL49.xrs"})
        Archive(name);
    // A damaged archive is passed over like a missing one.
    zeltest::WriteFile(dir / "ZEL44.xrs", "damaged");
    const char* expected[] = {"ZEL07.xrs", "ZEL33.xrs", "ZELrc.xrs", "ZEL49.xrs"};
    for (const char* name : expected) {
        {
            VUseRcInit reg("test");
            EXPECT_TRUE(RcLoaded());
            EXPECT_EQ(name, LoadedName());
            std::string text;
            EXPECT_TRUE(ui::FindResourceString(1, text));
            EXPECT_EQ(name, text);
        }
        EXPECT_FALSE(RcLoaded());
        std::filesystem::remove(dir / name);
    }
    SetProductCountry("44");
    Archive("ZEL49.xrs");
    VUseRcInit reg("test");
    EXPECT_EQ("ZEL49.xrs", LoadedName());
    EXPECT_TRUE(hook.Boxes().empty());
}

TEST_F(Loader, NoArchiveShowsFatalTextAndExitsMinusOne) {
    Archive("OTHERrc.xrs");
    EXPECT_EXIT(VUseRcInit("test"), ::testing::ExitedWithCode(255), "");
    // The same registration before the toolkit runs only remembers the failure.
    EXPECT_EQ(std::string(kNoResourceArchiveText)
                  .rfind("Fatal error while loading.\nCan't find a "
                         "resource DLL.\nProgram will terminate.",
                         0),
              0u);
}

TEST_F(Loader, FatalMessageIsAnsweredThroughTheHook) {
    // Run the failing registration in a child that reports what it showed.
    std::filesystem::path log = dir / "boxes.log";
    EXPECT_EXIT(
        {
            ui::SetTestHook(nullptr);
            ::setenv("ZEL_UI_TEST_LOG", log.c_str(), 1);
            VUseRcInit reg("test");
        },
        ::testing::ExitedWithCode(255), "");
    std::string text = zeltest::ReadFile(log);
    EXPECT_NE(std::string::npos, text.find("style=0x10"));
    EXPECT_NE(std::string::npos, text.find("caption=Error"));
    EXPECT_NE(std::string::npos,
              text.find("text=Fatal error while loading.\\nCan't find a resource DLL."));
}

TEST_F(Loader, LibraryStaysWhileAnyRegistrationHolds) {
    Archive("ZELrc.xrs");
    auto first = std::make_unique<VUseRcInit>("a");
    auto second = std::make_unique<VUseRcInit>("b");
    EXPECT_EQ(2, RcRegistrationCount());
    first.reset();
    EXPECT_TRUE(RcLoaded());
    EXPECT_EQ(1, RcRegistrationCount());
    second.reset();
    EXPECT_FALSE(RcLoaded());
    EXPECT_FALSE(ui::ResourceArchiveOpen());
}

TEST_F(Loader, SignalReleaseForgetsRegistrations) {
    Archive("ZELrc.xrs");
    VUseRcInit reg("a");
    RcSignalRelease();
    EXPECT_EQ(0, RcRegistrationCount());
    EXPECT_FALSE(RcLoaded());
}

TEST_F(Loader, SetCountryCodeWritesTwoDigitsForTheNextStart) {
    EXPECT_TRUE(SetCountryCode(7));
    EXPECT_EQ("07", sys::ProfileGetString("Language", "Country", "", dir / "QUORIX.INI"));
    EXPECT_EQ(7u, GetCountryCode());
}

TEST_F(Loader, HelpBookByEditionCountryAndProgramName) {
    Archive("ZELrc.xrs");
    SetWinIniCountry(33);
    SetProductCountry("07");
    {
        VUseRcInit reg("a");
        EXPECT_TRUE(FindHelpFile().empty());
        ASSERT_EQ(1u, hook.Boxes().size());
        EXPECT_EQ(0,
                  hook.Boxes()[0].text.rfind("Can't open HelpFile.\nIf you need online help", 0));
        EXPECT_EQ(0, OpenHelpFile(nullptr, 3, 0));
        EXPECT_EQ(2u, hook.Boxes().size()); // nothing cached: searched and told again

        std::string own = sys::ProgramPath().stem().string() + ".htb";
        zeltest::WriteFile(dir / own, "book");
        EXPECT_EQ(dir / own, FindHelpFile());
    }
    gTestNodeEdition = true;
    VUseRcInit reg("b");
    zeltest::WriteFile(dir / "VMOX33.htb", "book");
    EXPECT_EQ(dir / "VMOX33.htb", FindHelpFile());
    zeltest::WriteFile(dir / "VMOX07.htb", "book");
    EXPECT_EQ(dir / "VMOX33.htb", FindHelpFile()); // remembered for the run
}

class ResStr : public ::testing::Test {
protected:
    void SetUp() override {
        std::string longText(300, 'x');
        WriteArchive(dir / "S.xrs", "10 Short text\n11 " + longText + "\n12 Line\\nbreak\n");
        ASSERT_TRUE(ui::OpenResourceArchive(dir / "S.xrs"));
    }
    void TearDown() override { ui::CloseResourceArchive(); }
    zeltest::TempDir dir;
};

TEST_F(ResStr, LoadsCutsAndGivesEmptyTextForUnknownNumbers) {
    EXPECT_STREQ("Short text", VResStr(10).GetText());
    EXPECT_STREQ("Short text", VResStr(10, true).GetText());
    EXPECT_STREQ("Line\nbreak", VResStr(12).GetText());
    EXPECT_EQ(255u, std::strlen(VResStr(11).GetText()));
    EXPECT_EQ(255u, std::strlen(VResStr(11, true).GetText()));
    // The shared buffer of an earlier load never shows through.
    VResStr full(11, true);
    EXPECT_STREQ("", VResStr(9999, true).GetText());
    EXPECT_STREQ("", VResStr(9999).GetText());
    std::ostringstream out;
    out << VResStr(10);
    EXPECT_EQ("Short text", out.str());
}

TEST_F(ResStr, ProgramArchiveHoldsTheCommandHints) {
    ui::CloseResourceArchive();
    ASSERT_TRUE(zeltest::OpenBuiltResources());
    EXPECT_STREQ("Save\nSaves the project", VResStr(kCmSaveProject).GetText());
    EXPECT_TRUE(ui::HasResourceObject(kMenuMain));
    EXPECT_TRUE(ui::HasResourceObject(5024));
    EXPECT_TRUE(ui::LoadResourceBitmap(24331).IsOk());
    EXPECT_TRUE(ui::LoadResourceIcon(1001).IsOk());
}

} // namespace
