// The option sheets under a display, driven through the test hook as a user would:
// open, change controls, OK, Apply or Cancel; then the configuration and the files.

#include "frame/options/options_sheets.h"

#include "base/gconfig/global_configuration.h"
#include "base/gconfig/option_checks.h"
#include "base/lang/resstr.h"
#include "base/filenames/directory_bases.h"
#include "base/memini/memini.h"
#include "base/projdir/project_dir.h"
#include "base/seams/configuration_services.h"
#include "res/res_ids.h"
#include "uikit/dialogs/options_dialog.h"
#include "uikit/lang/rcloader.h"
#include "uikit/msgbox/app_msgbox.h"
#include "frame/options/concise_page.h"
#include "frame/options/display_page.h"
#include "online/access/net_commands.h"
#include "frame/options/filter_page.h"
#include "frame/options/hardware_page.h"
#include "frame/options/language_page.h"
#include "frame/options/password_page.h"
#include "frame/options/reserved_id_page.h"
#include "frame/options/sigdex_page.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "linking/netaccess/link_network.h"
#include "toolkit/grid/grid.h"
#include "toolkit/help/help_viewer.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"
#include "base/reports/report.h"
#include "link_fakes.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <wx/choice.h>

#include <string>
#include <vector>

namespace {

using ui::PropertySheet;

class OptionSheets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources())
            << "the build places ZELrc.xrs beside the programs";
        InstallAppMessageBox();
        VPrjPassword::SetHashCost({1, 8192});
        appIni = dir / "ZELAPP.INI";
        ConfigurationServices().mApplicationIni = [this] { return appIni; };
        ConfigurationServices().mRefreshNodeBoxes = [this] { ++refreshes; };
        RcSetProgramDirectoryForTesting(dir.path());
        SetFilterChoiceProvider(nullptr);
        SetReservedIdPageBuilder(nullptr);
    }
    void TearDown() override {
        ConfigurationServices().mApplicationIni = nullptr;
        ConfigurationServices().mRefreshNodeBoxes = nullptr;
        RcSetProgramDirectoryForTesting({});
    }

    static std::vector<std::string> Titles(const PropertySheet& s) {
        std::vector<std::string> titles;
        for (int i = 0; i < s.PageCount(); ++i)
            titles.push_back(s.Page(i)->Title());
        return titles;
    }
    /// Makes the page of `resourceId` active and gives it.
    static ui::PropertyPage* Open(PropertySheet& s, int resourceId) {
        ui::PropertyPage* page = s.PageByResource(resourceId);
        EXPECT_NE(page, nullptr) << resourceId;
        for (int i = 0; page && i < s.PageCount(); ++i)
            if (s.Page(i) == page) {
                EXPECT_TRUE(s.SelectPage(i));
            }
        return page;
    }
    /// The project INI the configuration writes.
    std::string Stored(const char* section, const char* key) {
        VMemIniFile ini;
        gGlobalConfiguration->Store(ini);
        VSection* s = ini.FindSection(section);
        return s ? s->GetValueText(key) : std::string("<none>");
    }

    zeltest::TempDir dir;
    zeltest::ScriptedHook hook;
    std::filesystem::path appIni;
    int refreshes = 0;
};

TEST_F(OptionSheets, ProjectSheetHasItsPagesInOrderAndThePasswordPageOnlyWhileUnlocked) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    config.GetPassword().Reset();
    std::vector<std::string> seen;
    auto record = [&](PropertySheet& s) {
        seen = Titles(s);
        EXPECT_EQ("Project Options", s.GetTitle().utf8_string());
        EXPECT_TRUE(s.Style().hasHelp);
        EXPECT_TRUE(s.Style().noApply);
        for (int i = 0; i < s.PageCount(); ++i)
            EXPECT_TRUE(s.Page(i)->Loaded() || s.Page(i)->Title() == "DBT") << s.Page(i)->Title();
        return ui::kIdCancel;
    };
    hook.AnswerNextSheet(record);
    ExecuteProjectOptions(nullptr, config);
    EXPECT_EQ((std::vector<std::string>{"Concise", "Filter", "Sigdex", "PW"}), seen);

    // With the reserved identifiers' page, and with a project opened without its password.
    SetReservedIdPageBuilder(&CreateDBTListPage);
    {
        VPrjPassword author;
        author.SetPassword("secret");
        VMemIniFile ini;
        ASSERT_TRUE(author.Store(ini));
        config.GetPassword().Load(ini);
    }
    ASSERT_FALSE(config.GetPassword().IsUnlocked());
    hook.AnswerNextSheet(record);
    ExecuteProjectOptions(nullptr, config);
    EXPECT_EQ((std::vector<std::string>{"Concise", "Filter", "DBT", "Sigdex"}), seen);
    EXPECT_EQ(2, refreshes);
}

TEST_F(OptionSheets, ProgramSheetEditsDisplayLanguageAndHardware) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    config.GetDisplayOptions().mShowNodeIdHex = false;
    config.GetDisplayOptions().mShowVarList = false;
    hook.AnswerNextSheet([&](PropertySheet& s) {
        EXPECT_EQ((std::vector<std::string>{"Display", "Language", "Hardware"}), Titles(s));
        EXPECT_EQ("Program Options", s.GetTitle().utf8_string());
        ui::PropertyPage* display = Open(s, kDlgDisplayPage);
        EXPECT_TRUE(display->IsChanged()); // marked at set-up
        display->SetControlChecked(kCtlDisplayNodeIdHex, true);
        display->SetControlChecked(kCtlDisplayShowVarList, true);
        Open(s, kDlgLanguagePage)->SetControlText(kCtlLanguageCode, "7");
        Open(s, kDlgHardwarePage)->SetControlText(kCtlHardwarePath, "socketcan:can1");
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_EQ(ui::kIdOk, ExecuteProgramOptions(nullptr, config));
    EXPECT_TRUE(config.GetDisplayOptions().mShowNodeIdHex);
    EXPECT_TRUE(config.GetDisplayOptions().mShowVarList);
    EXPECT_EQ("07", sys::ProfileGetString("Language", "Country", "", dir / "QUORIX.INI"));
    EXPECT_EQ("socketcan:can1", sys::ProfileGetString("CanInterface", "File", "", appIni));
    EXPECT_EQ(1, refreshes);
    // The display flags reach the application INI with the next project save.
    EXPECT_EQ("", sys::ProfileGetString("Options", "ShowNodeIdHex", "", appIni));
    Stored("Filter", "Mode");
    EXPECT_EQ("1", sys::ProfileGetString("Options", "ShowNodeIdHex", "", appIni));
    EXPECT_EQ("1", sys::ProfileGetString("Options", "ShowVarList", "", appIni));
    config.GetDisplayOptions().mShowNodeIdHex = false;
}

TEST_F(OptionSheets, HardwarePageSetsTheEdsFolderTheLibraryReads) {
    const std::string before = gGetEdsDirectory();
    zeltest::TempDir typed, browsed;
    std::string shown, startDir;
    hook.AnswerNextSheet([&](PropertySheet& s) {
        ui::PropertyPage* page = Open(s, kDlgHardwarePage);
        shown = page->ControlText(kCtlHardwareEdsFolder);
        page->SetControlText(kCtlHardwareEdsFolder, typed.path().string());
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_EQ(ui::kIdOk, ExecuteProgramOptions(nullptr, *gGlobalConfiguration));
    EXPECT_EQ("", shown) << "no folder set: the default";
    EXPECT_EQ(typed.path().string(), sys::ProfileGetString("PATHS", "EDS", "", appIni));
    EXPECT_EQ(typed.path(), std::filesystem::path(gGetEdsDirectory()));
    EXPECT_EQ(typed.path(), std::filesystem::path(gDirectory(VDirKind::kEds)));

    // The browse button chooses a folder, starting in the one shown.
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string& path) {
        EXPECT_TRUE(r.directory);
        startDir = r.initialDir;
        path = browsed.path().string();
        return ui::kIdOk;
    });
    hook.AnswerNextSheet([&](PropertySheet& s) {
        ui::PropertyPage* page = Open(s, kDlgHardwarePage);
        shown = page->ControlText(kCtlHardwareEdsFolder);
        EXPECT_TRUE(page->PressButton(kCtlHardwareEdsBrowse));
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_EQ(ui::kIdOk, ExecuteProgramOptions(nullptr, *gGlobalConfiguration));
    EXPECT_EQ(typed.path().string(), shown);
    EXPECT_EQ(typed.path().string(), startDir);
    EXPECT_EQ(browsed.path().string(), sys::ProfileGetString("PATHS", "EDS", "", appIni));
    EXPECT_EQ(browsed.path(), std::filesystem::path(gGetEdsDirectory()));
    gSetDirectory(VDirKind::kEds, before);
}

TEST_F(OptionSheets, CancelLeavesTheConfigurationAndTheFilesUnchanged) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    config.GetDisplayOptions().mShowVarList = false;
    hook.AnswerNextSheet([&](PropertySheet& s) {
        Open(s, kDlgDisplayPage)->SetControlChecked(kCtlDisplayShowVarList, true);
        Open(s, kDlgLanguagePage)->SetControlText(kCtlLanguageCode, "33");
        Open(s, kDlgHardwarePage)->SetControlText(kCtlHardwarePath, "virtual:3");
        s.PressButton(ui::kIdCancel);
        return ui::kIdOk;
    });
    EXPECT_EQ(ui::kIdCancel, ExecuteProgramOptions(nullptr, config));
    EXPECT_FALSE(config.GetDisplayOptions().mShowVarList);
    EXPECT_FALSE(std::filesystem::exists(dir / "QUORIX.INI"));
    EXPECT_FALSE(std::filesystem::exists(appIni));
    EXPECT_EQ(1, refreshes); // the boxes follow the configuration whatever the result
}

TEST_F(OptionSheets, LanguagePageRefusesWhatIsNoCountryCode) {
    struct Case {
        const char* text;
        bool accepted;
        const char* stored;
    } cases[] = {{"abc", false, ""},
                 {"-5", false, ""},
                 {"1000", false, ""},
                 {"0", false, ""},
                 {"44", true, "44"}};
    for (const Case& c : cases) {
        std::filesystem::remove(dir / "QUORIX.INI");
        hook.AnswerNextSheet([&](PropertySheet& s) {
            Open(s, kDlgLanguagePage)->SetControlText(kCtlLanguageCode, c.text);
            s.PressButton(ui::kIdOk); // refused: the sheet stays open on the page
            EXPECT_EQ(s.ActivePage(), s.PageByResource(kDlgLanguagePage));
            s.PressButton(ui::kIdCancel);
            return ui::kIdCancel;
        });
        int result = ExecuteProgramOptions(nullptr, *gGlobalConfiguration);
        EXPECT_EQ(c.accepted ? ui::kIdOk : ui::kIdCancel, result) << c.text;
        EXPECT_EQ(c.stored, sys::ProfileGetString("Language", "Country", "", dir / "QUORIX.INI"))
            << c.text;
    }
    EXPECT_TRUE(hook.Boxes().empty()); // the refusal shows no message
}

TEST_F(OptionSheets, FilterPageTakesModeNodeFilterAndMatchSize) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    SetFilterChoiceProvider([](int32_t kind) {
        if (kind == VFilterOptions::kSpaceGroup)
            return VFilterChoices{{"Group A", 1}, {"Group B", 2}};
        return VFilterChoices{{"Drive", 5}, {"Sensor", 9}};
    });
    hook.AnswerNextSheet([&](PropertySheet& s) {
        auto* page = Open(s, kDlgFilterPage);
        EXPECT_EQ("(all nodes)", page->ControlText(kCtlFilterValue));
        EXPECT_FALSE(page->FindControl(kCtlFilterValue)->IsEnabled());
        EXPECT_TRUE(page->SelectControlEntry(kCtlFilterKind, 1)); // group: the list is refilled
        EXPECT_TRUE(page->FindControl(kCtlFilterValue)->IsEnabled());
        EXPECT_EQ(2u, page->Control<wxChoice>(kCtlFilterValue)->GetCount());
        EXPECT_TRUE(page->SelectControlEntry(kCtlFilterKind, 2)); // node
        EXPECT_EQ("", page->ControlText(kCtlFilterValue));        // the earlier choice is not kept
        EXPECT_TRUE(page->SetControlText(kCtlFilterValue, "Sensor"));
        page->SetControlChecked(kCtlFilterMode1, false);
        page->SetControlChecked(kCtlFilterMode2, true);
        page->SetControlChecked(kCtlFilterMatchSize, false);
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_EQ(ui::kIdOk, ExecuteProjectOptions(nullptr, config));
    EXPECT_EQ(2, config.GetFilterMode());
    EXPECT_EQ(VFilterOptions::kSpaceNode, config.GetNodeFilterKind());
    EXPECT_EQ(9, config.GetNodeFilterValue());
    EXPECT_FALSE(config.GetMatchSize());
    EXPECT_EQ("Filter: all", config.GetFilter().ModeField().GetText()); // Apply ran
    EXPECT_EQ("0x2", Stored("Filter", "Mode"));
    EXPECT_EQ("0x2", Stored("Filter", "Space"));
    EXPECT_EQ("0x9", Stored("Filter", "Id"));
    EXPECT_EQ("0x0", Stored("Filter", "MatchSize"));

    // Opened again: the page shows what is stored.
    hook.AnswerNextSheet([&](PropertySheet& s) {
        auto* page = Open(s, kDlgFilterPage);
        EXPECT_TRUE(page->ControlChecked(kCtlFilterMode2));
        EXPECT_EQ("Node", page->ControlText(kCtlFilterKind));
        EXPECT_EQ("Sensor", page->ControlText(kCtlFilterValue));
        EXPECT_FALSE(page->ControlChecked(kCtlFilterMatchSize));
        return ui::kIdCancel;
    });
    ExecuteProjectOptions(nullptr, config);
}

TEST_F(OptionSheets, FilterPageRefusesAGroupOrNodeFilterWithoutChoice) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    config.GetFilter().SetSpace(VFilterOptions::kSpaceNone);
    for (int kind : {VFilterOptions::kSpaceGroup, VFilterOptions::kSpaceNode}) {
        hook.Clear();
        hook.AnswerNextSheet([&](PropertySheet& s) {
            auto* page = Open(s, kDlgFilterPage);
            page->SelectControlEntry(kCtlFilterKind, kind); // no groups or nodes: empty list
            EXPECT_EQ(0u, page->Control<wxChoice>(kCtlFilterValue)->GetCount());
            Open(s, kDlgConcisePage);
            s.PressButton(ui::kIdOk);
            EXPECT_EQ(s.ActivePage(), page); // the refusing page becomes active
            s.PressButton(ui::kIdCancel);
            return ui::kIdOk;
        });
        EXPECT_EQ(ui::kIdCancel, ExecuteProjectOptions(nullptr, config));
        ASSERT_EQ(1u, hook.Boxes().size());
        EXPECT_EQ(kind == VFilterOptions::kSpaceGroup
                      ? "Please choose the group the filter is to show."
                      : "Please choose the node the filter is to show.",
                  hook.Boxes()[0].text);
        EXPECT_EQ(VFilterOptions::kSpaceNone, config.GetNodeFilterKind());
    }
}

TEST_F(OptionSheets, FilterKindFromAProjectFileOutsideTheThreeShowsNoNodeFilter) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    VMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromText("[Filter]\nSpace=5\nId=3\n"));
    config.GetFilter().Load(ini);
    ASSERT_EQ(5, config.GetNodeFilterKind());
    hook.AnswerNextSheet([&](PropertySheet& s) {
        auto* page = Open(s, kDlgFilterPage);
        EXPECT_EQ("No node filter", page->ControlText(kCtlFilterKind));
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_EQ(ui::kIdOk, ExecuteProjectOptions(nullptr, config));
    EXPECT_EQ(VFilterOptions::kSpaceNone, config.GetNodeFilterKind());
    EXPECT_EQ(0, config.GetNodeFilterValue());
}

TEST_F(OptionSheets, OptionsButtonOpensTheFilterSheetOfItsDialog) {
    InstallOptionsSheetOpener();
    VGlobalConfiguration& config = *gGlobalConfiguration;
    config.GetFilter().SetMatchSize(true);
    config.GetFilter().SetMode(1);
    VOptionsDialog dialog(nullptr, kDlgGraphicConnection);
    hook.AnswerNextSheet([&](PropertySheet& s) {
        EXPECT_EQ((std::vector<std::string>{"Filter"}), Titles(s));
        EXPECT_FALSE(s.Style().noApply);
        auto* page = s.ActivePage();
        for (int id :
             {kCtlFilterMode0, kCtlFilterMode1, kCtlFilterMode2, kCtlFilterKind, kCtlFilterValue})
            EXPECT_FALSE(page->FindControl(id)->IsEnabled()) << id;
        EXPECT_TRUE(page->FindControl(kCtlFilterMatchSize)->IsEnabled());
        EXPECT_FALSE(s.ApplyEnabled());
        page->SetControlChecked(kCtlFilterMatchSize, false);
        wxCommandEvent click(wxEVT_CHECKBOX, ui::WxId(kCtlFilterMatchSize));
        click.SetEventObject(page->FindControl(kCtlFilterMatchSize));
        page->FindControl(kCtlFilterMatchSize)->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(s.ApplyEnabled()); // the user's change enables Apply
        s.PressButton(ui::kIdApplyNow);
        EXPECT_FALSE(config.GetMatchSize()); // Apply took it at once
        s.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    dialog.CmOptions();
    EXPECT_EQ(1u, hook.Sheets().size());
    EXPECT_FALSE(config.GetMatchSize());
    EXPECT_EQ(1, config.GetFilterMode());
    EXPECT_EQ(0, refreshes); // this sheet leaves the boxes and status texts alone
}

TEST_F(OptionSheets, PasswordPageSetsPasswordAndRights) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    struct Case {
        const char* text;
        bool open, configure, exports, network;
        bool hasPassword;
        uint32_t mask;
    } cases[] = {{"", true, true, true, true, false, 15u},
                 {"secret", true, false, false, false, true, 1u},
                 {"x", false, false, true, true, true, 12u}};
    for (const Case& c : cases) {
        config.GetPassword().Reset();
        config.GetPassword().SetRightsMask(0xF0);
        hook.AnswerNextSheet([&](PropertySheet& s) {
            auto* page = Open(s, kDlgPasswordPage);
            page->SetControlText(kCtlPasswordText, c.text);
            page->SetControlChecked(kCtlRightOpen, c.open);
            page->SetControlChecked(kCtlRightConfigure, c.configure);
            page->SetControlChecked(kCtlRightExport, c.exports);
            page->SetControlChecked(kCtlRightNetwork, c.network);
            s.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
        ExecuteProjectOptions(nullptr, config);
        EXPECT_EQ(c.hasPassword, config.GetPassword().HasPassword()) << c.text;
        EXPECT_EQ(c.mask, config.GetPassword().GetRightsMask()) << c.text;
        EXPECT_TRUE(config.GetPassword().IsUnlocked()); // takes effect at the next open
    }
    // The page shows the password and rights held.
    hook.AnswerNextSheet([&](PropertySheet& s) {
        auto* page = Open(s, kDlgPasswordPage);
        EXPECT_EQ("x", page->ControlText(kCtlPasswordText));
        EXPECT_FALSE(page->ControlChecked(kCtlRightOpen));
        EXPECT_TRUE(page->ControlChecked(kCtlRightNetwork));
        return ui::kIdCancel;
    });
    ExecuteProjectOptions(nullptr, config);
}

TEST_F(OptionSheets, ConciseAndMessageDatabasePagesTakeTheirFlags) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    config.GetConciseOptions().SetDefaults();
    config.SetFixLink(true);
    hook.AnswerNextSheet([&](PropertySheet& s) {
        auto* concise = s.ActivePage();
        EXPECT_EQ(kDlgConcisePage, concise->ResourceId());
        EXPECT_TRUE(concise->ControlChecked(kCtlConciseFreeUnusedNodes));
        EXPECT_FALSE(concise->FindControl(kCtlConciseStatistics)->IsEnabled());
        concise->SetControlChecked(kCtlConciseOnlyDiffToDefault, true);
        concise->SetControlChecked(kCtlConciseDiagnosisMessages, false);
        concise->SetControlChecked(kCtlConciseIncludeMaster, true);
        auto* sigdex = Open(s, kDlgSigdexPage);
        EXPECT_TRUE(sigdex->ControlChecked(kCtlSigdexFixLink));
        sigdex->SetControlChecked(kCtlSigdexFixLink, false);
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    ExecuteProjectOptions(nullptr, config);
    const VConciseOptions& o = config.GetConciseOptions();
    EXPECT_EQ(0, o.mIncludeMapable);
    EXPECT_EQ(1, o.mOnlyDiffToDefault);
    EXPECT_EQ(1, o.mFreeUnusedNodes);
    EXPECT_EQ(0, o.mDiagnosisMessages);
    EXPECT_EQ(0, o.mTryLocalStorage);
    EXPECT_EQ(1, o.mIncludeMaster);
    EXPECT_FALSE(config.GetFixLink());
    EXPECT_EQ("0", Stored("Sigdex", "FixLink"));
}

TEST_F(OptionSheets, MasterThatConfiguresItselfIsAlwaysIncluded) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    config.GetConciseOptions().SetDefaults(); // IncludeMaster 0
    for (bool self : {false, true}) {
        SetMasterConfiguresItself([self] { return self; });
        hook.AnswerNextSheet([&](PropertySheet& s) {
            auto* concise = s.ActivePage();
            EXPECT_EQ(self, concise->ControlChecked(kCtlConciseIncludeMaster));
            EXPECT_EQ(!self, concise->FindControl(kCtlConciseIncludeMaster)->IsEnabled());
            s.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
        ExecuteProjectOptions(nullptr, config);
        EXPECT_EQ(self ? 1 : 0, config.GetConciseOptions().mIncludeMaster) << self;
    }
    SetMasterConfiguresItself(nullptr);
}

TEST_F(OptionSheets, ConciseStatisticsSeeTheOptionsAsShown) {
    VGlobalConfiguration& config = *gGlobalConfiguration;
    config.GetConciseOptions().SetDefaults();
    int calls = 0;
    SetConciseStatistics([&](const VConciseOptions& shown, wxWindow*) {
        ++calls;
        EXPECT_EQ(1, shown.mOnlyDiffToDefault);
    });
    hook.AnswerNextSheet([&](PropertySheet& s) {
        auto* concise = s.ActivePage();
        concise->SetControlChecked(kCtlConciseOnlyDiffToDefault, true);
        EXPECT_TRUE(concise->PressButton(kCtlConciseStatistics));
        s.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    ExecuteProjectOptions(nullptr, config);
    SetConciseStatistics(nullptr);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(0, config.GetConciseOptions().mOnlyDiffToDefault); // cancelled
}

// Through the grid: an entry whose identifier is cleared is removed, a changed comment
// is kept, and the file is written before the conflict check sees the list.
TEST_F(OptionSheets, ReservedIdGridChangesAndRemovesEntries) {
    std::filesystem::path project = dir / "project";
    std::filesystem::create_directories(project);
    zeltest::WriteFile(project / "DBT.INI", "[RESERVED]\nCount=2\n1=0x181 Drive\n2=0x300 Old\n");
    LinkServices().mProjectDirectory = [project] { return project; };
    SetReservedIdPageBuilder(&CreateDBTListPage);
    std::string onDisk;
    SetReservedIdConflictCheck(
        [&](const VDBTGridList&) { onDisk = zeltest::ReadFile(project / "DBT.INI"); });
    hook.AnswerNextSheet([&](PropertySheet& s) {
        auto* page = dynamic_cast<VDBTListDialog*>(Open(s, 0));
        EXPECT_NE(nullptr, page);
        if (page) {
            page->Grid()->SetCellValue(0, 0, "");
            page->Grid()->SetCellValue(1, 1, "New");
            page->Grid()->SetCellValue(2, 0, "1000");
            page->Grid()->SetCellValue(2, 1, "Added");
        }
        s.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(ui::kIdOk, ExecuteProjectOptions(nullptr, *gGlobalConfiguration));
    const std::filesystem::path file = project / "DBT.INI";
    EXPECT_EQ("0x300 New", sys::ProfileGetString("RESERVED", "1", "", file));
    EXPECT_EQ("1000 Added", sys::ProfileGetString("RESERVED", "2", "", file));
    EXPECT_EQ("", sys::ProfileGetString("RESERVED", "3", "", file));
    EXPECT_EQ(2, sys::ProfileGetInt("RESERVED", "Count", 0, file));
    EXPECT_EQ(zeltest::ReadFile(file), onDisk);
    SetReservedIdConflictCheck(nullptr);
    LinkServices().mProjectDirectory = nullptr;
}

// The size listing: a line per node with a valid id, aligned, the master that is not
// exported in parentheses, the total with and without it; a network without nodes lists
// only the total.
TEST(ConciseSizes, ListsEveryNodeAndTheTotalWithAndWithoutTheMaster) {
    linktest::FakeNode pump(1), master(5), fresh(0);
    pump.mName = "Pump";
    master.mName = "Master";
    const std::map<const VChannelOwner*, uint32_t> sizes = {
        {&pump, 40}, {&master, 30}, {&fresh, 99}};
    auto sizeOf = [&](VChannelOwner& n) { return sizes.at(&n); };
    VReport report;
    FormatConciseSizes({&pump, &master, &fresh}, sizeOf, false, 5, report);
    std::istringstream in(report.GetText());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(4u, lines.size()) << report.GetText();
    EXPECT_NE(std::string::npos, lines[0].find("Pump")) << lines[0];
    EXPECT_EQ("    40", lines[0].substr(lines[0].size() - 6)) << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find("Master")) << lines[1];
    EXPECT_EQ(" (   30)", lines[1].substr(lines[1].size() - 8)) << lines[1];
    EXPECT_EQ(lines[0].size() + 1, lines[1].size()) << "the sizes line up";
    EXPECT_EQ("------------------------", lines[2]);
    EXPECT_EQ("Total max. 70 (40) Byte", lines[3]);

    FormatConciseSizes({&pump, &master}, sizeOf, true, 5, report);
    EXPECT_NE(std::string::npos, report.GetText().find("Total max. 70 Byte\n"));
    EXPECT_EQ(std::string::npos, report.GetText().find("("));

    FormatConciseSizes({}, sizeOf, false, 5, report);
    EXPECT_EQ("------------------------\nTotal max. 0 Byte\n", report.GetText());
}

TEST_F(OptionSheets, HardwarePageTestsTheInterfaceAndBrowsesForIt) {
    sys::ProfileWriteString("CanInterface", "File", "virtual:2", appIni);
    hook.AnswerNextSheet([&](PropertySheet& s) {
        auto* page = Open(s, kDlgHardwarePage);
        EXPECT_EQ("virtual:2", page->ControlText(kCtlHardwarePath));
        page->SetControlText(kCtlHardwarePath, "virtual:1");
        EXPECT_TRUE(page->PressButton(kCtlHardwareTest));
        EXPECT_TRUE(page->PressButton(kCtlHardwareBrowse)); // file chooser, cancelled
        EXPECT_EQ("virtual:1", page->ControlText(kCtlHardwarePath));
        page->SetChanged(false);
        hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string& path) {
            EXPECT_EQ("CAN Driver", r.title);
            EXPECT_EQ("Driver (*.DLL)|*.DLL|", r.filter);
            EXPECT_TRUE(r.fileMustExist && r.pathMustExist && !r.save);
            EXPECT_EQ("virtual:2", r.initialFile); // the path held, not the edit's text
            path = "/opt/can/CANDRV.DLL";
            return ui::kIdOk;
        });
        EXPECT_TRUE(page->PressButton(kCtlHardwareBrowse));
        EXPECT_EQ("/opt/can/CANDRV.DLL", page->ControlText(kCtlHardwarePath));
        EXPECT_TRUE(page->IsChanged());
        page->SetControlText(kCtlHardwarePath, "virtual:1");
        s.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    ExecuteProgramOptions(nullptr, *gGlobalConfiguration);
    ASSERT_EQ(1u, hook.Boxes().size());
    const std::string& text = hook.Boxes()[0].text;
    EXPECT_NE(std::string::npos, text.find("CAN interface found <virtual:1>\n")) << text;
    EXPECT_NE(std::string::npos, text.find("Found Interfaces:\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\n  virtual:0")) << text;
    EXPECT_EQ("virtual:2", sys::ProfileGetString("CanInterface", "File", "", appIni));
}

TEST_F(OptionSheets, HelpShowsTheTopicOfTheActivePage) {
    static std::vector<unsigned long> topics;
    topics.clear();
    zeltest::WriteFile(dir / (sys::ProgramPath().stem().string() + ".htb"), "");
    SetHelpViewer([](const std::filesystem::path&, unsigned command, unsigned long data) {
        if (command == help::kHelpContext)
            topics.push_back(data);
        return 1;
    });
    hook.AnswerNextSheet([&](PropertySheet& s) {
        for (int page : {kDlgConcisePage, kDlgFilterPage, kDlgSigdexPage, kDlgPasswordPage}) {
            Open(s, page);
            EXPECT_TRUE(s.PressButton(ui::kIdHelp)) << page;
        }
        return ui::kIdCancel;
    });
    ExecuteProjectOptions(nullptr, *gGlobalConfiguration);
    hook.AnswerNextSheet([&](PropertySheet& s) {
        for (int page : {kDlgDisplayPage, kDlgLanguagePage, kDlgHardwarePage}) {
            Open(s, page);
            s.PressButton(ui::kIdHelp);
        }
        return ui::kIdCancel;
    });
    ExecuteProgramOptions(nullptr, *gGlobalConfiguration);
    SetHelpViewer(nullptr);
    EXPECT_EQ((std::vector<unsigned long>{kHelpConcisePage, kDlgFilterPage, kCmExportDatabase,
                                          kDlgPasswordPage, kDlgDisplayPage, kDlgLanguagePage,
                                          kDlgHardwarePage}),
              topics);
    EXPECT_TRUE(hook.Boxes().empty()) << hook.LastText();
}

TEST(ReservedIdInput, TakesNumbersBelow2049InDecimalOrHexadecimal) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"", true},     {"0x181", true}, {"0x7FF", true}, {"0x7ff", true},
                 {"2048", true}, {" 5", true},    {"2049", false}, {"0x801", false},
                 {"12g", false}, {"-1", false},   {"abc", false},  {"0x", true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, IsValidReservedIdInput(c.text)) << "'" << c.text << "'";
}

TEST_F(OptionSheets, ReservedIdPageEditsDbtIniOfTheProject) {
    std::filesystem::path project = dir / "project";
    std::filesystem::create_directories(project);
    zeltest::WriteFile(project / "DBT.INI",
                       "[RESERVED]\nCount=3\n1=0x181 Drive\n2=0 dropped\n3=0x900 too large\n");
    LinkServices().mProjectDirectory = [project] { return project; };
    SetReservedIdPageBuilder(&CreateDBTListPage);
    int checks = 0;
    SetReservedIdConflictCheck([&](const VDBTGridList& list) {
        ++checks;
        EXPECT_EQ("0x7E0", list[1].mId); // the list as edited
        // DBT.INI already holds it: the recalculation after a conflict reads the file.
        EXPECT_EQ("0x7E0 Sync", sys::ProfileGetString("RESERVED", "2", "", project / "DBT.INI"));
    });
    auto edit = [&](PropertySheet& s) {
        auto* page = dynamic_cast<VDBTListDialog*>(Open(s, 0));
        EXPECT_NE(nullptr, page);
        if (!page)
            return ui::kIdCancel;
        EXPECT_EQ("DBT", page->Title());
        EXPECT_EQ("0x181", page->CellText(0, 0));
        EXPECT_EQ("Drive", page->CellText(0, 1));
        EXPECT_EQ("", page->CellText(1, 0)); // out of range: not shown
        EXPECT_EQ("0x181", page->Grid()->GetCellValue(0, 0).utf8_string());
        EXPECT_EQ(kReservedIdRows, page->Grid()->GetNumberRows());
        EXPECT_FALSE(page->FindControl(kCtlReservedIdNames)->IsEnabled());
        EXPECT_TRUE(page->StoreCell(1, 0, "0x7E0"));
        EXPECT_TRUE(page->StoreCell(1, 1, "Sync"));
        EXPECT_FALSE(page->StoreCell(2, 0, "3000"));
        return ui::kIdCancel;
    };
    hook.AnswerNextSheet([&](PropertySheet& s) {
        edit(s);
        s.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    ExecuteProjectOptions(nullptr, *gGlobalConfiguration);
    EXPECT_EQ(0, checks);
    EXPECT_EQ("0x900 too large", sys::ProfileGetString("RESERVED", "3", "", project / "DBT.INI"));
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ("A reserved identifier is a number below 2049 (decimal, or hexadecimal with 0x).",
              hook.Boxes()[0].text);

    hook.AnswerNextSheet([&](PropertySheet& s) {
        edit(s);
        s.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_EQ(ui::kIdOk, ExecuteProjectOptions(nullptr, *gGlobalConfiguration));
    EXPECT_EQ(1, checks);
    EXPECT_EQ("0x181 Drive", sys::ProfileGetString("RESERVED", "1", "", project / "DBT.INI"));
    EXPECT_EQ("0x7E0 Sync", sys::ProfileGetString("RESERVED", "2", "", project / "DBT.INI"));
    EXPECT_EQ("", sys::ProfileGetString("RESERVED", "3", "", project / "DBT.INI"));
    EXPECT_EQ(2, sys::ProfileGetInt("RESERVED", "Count", 0, project / "DBT.INI"));
    SetReservedIdConflictCheck(nullptr);
    LinkServices().mProjectDirectory = nullptr;
}

TEST(DriverTest, FailedTestSaysSoAndListsTheInterfacesFound) {
    zeltest::ScriptedHook hook;
    EXPECT_FALSE(NetTestDriver("nosuchbus:7"));
    ASSERT_EQ(1u, hook.Boxes().size());
    const std::string& text = hook.Boxes()[0].text;
    EXPECT_EQ(0u, text.rfind(VResStr(kResInterfaceFailed).GetText(), 0)) << text;
    EXPECT_NE(std::string::npos, text.find("\nFound Interfaces:\n  virtual:0")) << text;
}

} // namespace
