// Start-up of the application in this process: the main frame of each
// edition with menu, tool bar and status bar, the start command 601, menu
// trimming, the close check, report settings and the fatal-signal handler.

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "exports/reportsettings/project_report.h"
#include "frame/app/app_seams.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/status_bar.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_main.h"
#include "frame/app/zel_window.h"
#include "res/res_ids.h"
#include "uikit/help/help_app.h"
#include "uikit/lang/rcloader.h"
#include "online/access/co_master.h"
#include "base/seams/node_diagram.h"
#include "model/nodeiter/node_iter.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "platform/system/sys_signal.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <csignal>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool gTestNodeEdition = false;
bool IsNodeEdition() {
    return gTestNodeEdition;
}

ui::Application* zeltest::CreateTestApplication() {
    return new VzelApp;
}

namespace {

const int kRemovedInNodeEdition[] = {402, 403, 24337, 24338, 24340, 704,
                                     706, 705, 707,   412,   432,   433};

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// Starts the application of one edition with the built resources, in a
/// private start directory, with the hook answering every message.
class AppStart : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        gTestNodeEdition = GetParam();
        sys::SetCurrentDirectory(dir.path());
        // The program module's own registration found no archive beside the test program.
        RcResetForTesting();
        RcSetProgramDirectoryForTesting(zeltest::BuiltBinDir());
        rc = std::make_unique<VUseRcInit>("test");
        ASSERT_TRUE(RcLoaded());
        RcToolkitStarted();
    }
    void TearDown() override {
        if (gZelApplication && gZelApplication->Frame())
            gZelApplication->Frame()->Destroy();
        zeltest::PumpEvents();
        rc.reset();
    }
    VSDIDecFrame* StartApp(std::vector<std::string> args = {"zel"}) {
        gZelApplication->Start(args);
        gZelApplication->InitMainWindow();
        zeltest::PumpEvents();
        return gZelApplication->Frame();
    }
    std::filesystem::path DriverIni() { return sys::WindowsDirectory() / "CANDRV.INI"; }

    zeltest::TempDir dir;
    /// The program's settings are the user's: this test's user keeps them in `dir`.
    zeltest::ScopedEnv settings{"ZEL_SYSTEM_DIR", dir.path().c_str()};
    zeltest::ScriptedHook hook;
    std::unique_ptr<VUseRcInit> rc;
};

TEST_P(AppStart, FrameHasEditionTitleMenuToolBarAndStatusBar) {
    zeltest::WriteFile(DriverIni(), "[Driver]\n");
    VSDIDecFrame* frame = StartApp();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(std::string(GetParam() ? "Velmox" : "Zel") + ":<UNNAMED\\>",
              frame->GetTitle().utf8_string());
    EXPECT_EQ(frame, wxTheApp->GetTopWindow());
    // The application is the help application with the frame as main window, and
    // its recent-projects list lives in section MRU of the edition's application INI.
    EXPECT_EQ(gZelApplication, GetHelpApp());
    EXPECT_EQ(frame, gZelApplication->GetMainWindow());
    EXPECT_EQ("MRU", gZelApplication->GetSection());
    EXPECT_EQ(appseam::AppIniPath(), gZelApplication->GetIniFile());
    EXPECT_EQ(6, gZelApplication->GetMaxEntries());
    EXPECT_TRUE(frame->IsShown());
    ASSERT_NE(nullptr, frame->GetMenuBar());
    ASSERT_NE(nullptr, frame->GetToolBar());
    ASSERT_NE(nullptr, gStatusBar);
    EXPECT_EQ(gStatusBar, frame->GetStatusBar());
    EXPECT_NE(nullptr, frame->Client());
    EXPECT_EQ(MainToolBarLayout(GetParam()), frame->ToolIds());
    EXPECT_TRUE(hook.Boxes().empty()) << hook.LastText();

    std::vector<int> menu = ui::MenuCommandIds(frame->GetMenuBar());
    for (int id : kRemovedInNodeEdition)
        EXPECT_EQ(!GetParam(), Contains(menu, id)) << id;
    for (int id : {24331, 24332, 24333, 201, 411, 421, 2001, 24310})
        EXPECT_TRUE(Contains(menu, id)) << id;
    // No separator is left first, doubled or last in any popup.
    for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i) {
        auto ids = ui::MenuCommandIds(frame->GetMenuBar()->GetMenu(i));
        ASSERT_FALSE(ids.empty());
        EXPECT_NE(0, ids.front());
        EXPECT_NE(0, ids.back());
        for (size_t k = 1; k < ids.size(); ++k)
            EXPECT_FALSE(ids[k] == 0 && ids[k - 1] == 0);
    }
    // Tool bar glyphs and the CAN gadget come from the archive; the gadget starts offline.
    int gadget = GetCanAccess()->StatusGadget();
    ASSERT_GE(gadget, 0);
    EXPECT_EQ(0, gStatusBar->SelectedGadgetImage(gadget));
    // The project edition shows the configuration's fields as well.
    EXPECT_EQ(GetParam() ? 2 : 5, gStatusBar->GadgetCount());
}

TEST_P(AppStart, DefaultNetworkIsOneNodeBoxInTheInstalledDiagram) {
    zeltest::WriteFile(DriverIni(), "[Driver]\n");
    ASSERT_NE(nullptr, StartApp());
    ASSERT_TRUE(NodeDiagramServices().mVisitNodes);
    ASSERT_NE(nullptr, gIS->mRoot);
    EXPECT_NE(nullptr, gIS->mRoot->AsGroup());
    EXPECT_EQ(1, CountNetNodes());
    EXPECT_EQ(0, appseam::BusyCount());
    IncBusyCount();
    EXPECT_EQ(1, appseam::BusyCount());
    DecBusyCount();
}

TEST_P(AppStart, AcceleratorsAndHintsComeWithMenu99) {
    zeltest::WriteFile(DriverIni(), "");
    VSDIDecFrame* frame = StartApp();
    wxMenuItem* save = frame->GetMenuBar()->FindItem(ui::WxId(kCmSaveProject));
    ASSERT_NE(nullptr, save);
    std::unique_ptr<wxAcceleratorEntry> accel(save->GetAccel());
    ASSERT_NE(nullptr, accel);
    EXPECT_EQ(wxACCEL_CTRL, accel->GetFlags());
    EXPECT_EQ('S', accel->GetKeyCode());
    // Highlighting a menu item shows its hint in the status bar.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, ui::WxId(kCmSaveProject));
    frame->GetEventHandler()->ProcessEvent(highlight);
    EXPECT_EQ("Saves the project", gStatusBar->HintText());
}

TEST_P(AppStart, DriverIniMissingOrReadOnlyIsToldAtCommand601) {
    struct Case {
        const char* name;
        int mode; // -1 missing
        std::string text;
    } cases[] = {
        {"missing", -1, "File " + DriverIni().string() + " not found"},
        {"read-only", 0444, "File " + DriverIni().string() + " is ReadOnly!!!!"},
        {"writable", 0644, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(DriverIni());
        if (c.mode >= 0) {
            zeltest::WriteFile(DriverIni(), "[Driver]\n");
            ::chmod(DriverIni().c_str(), c.mode);
        }
        hook.Clear();
        VSDIDecFrame* frame = new VSDIDecFrame("t", {});
        frame->SetupWindow();
        // 601 is posted: nothing is said until it runs.
        EXPECT_TRUE(hook.Boxes().empty()) << c.name;
        zeltest::PumpEvents();
        if (c.text.empty()) {
            EXPECT_TRUE(hook.Boxes().empty()) << c.name << ": " << hook.LastText();
        } else {
            ASSERT_EQ(1u, hook.Boxes().size()) << c.name;
            EXPECT_EQ(c.text, hook.Boxes()[0].text);
        }
        frame->Destroy();
        zeltest::PumpEvents();
    }
}

TEST_P(AppStart, StoredPlacementIsRestoredWhenItFitsTheDesktop) {
    zeltest::WriteFile(DriverIni(), "");
    appseam::InitDirectories();
    sys::ProfileWriteString("LASTCFG", "AppWndSize",
                            std::string("44 0 1 -1 -1 -1 -1 10 20 610 420"), appseam::AppIniPath());
    VSDIDecFrame* frame = StartApp();
    EXPECT_EQ(wxSize(600, 400), frame->GetSize());
    EXPECT_FALSE(frame->RestoredMaximized());
}

TEST_P(AppStart, TooLargePlacementIgnoredButMaximiseKept) {
    zeltest::WriteFile(DriverIni(), "");
    appseam::InitDirectories();
    sys::ProfileWriteString("LASTCFG", "AppWndSize",
                            std::string("44 0 3 -1 -1 -1 -1 0 0 90000 500"), appseam::AppIniPath());
    VSDIDecFrame* frame = StartApp();
    EXPECT_NE(90000, frame->GetSize().x);
    EXPECT_TRUE(frame->RestoredMaximized());
}

TEST_P(AppStart, UnparsablePlacementLeavesFrameAsCreated) {
    zeltest::WriteFile(DriverIni(), "");
    appseam::InitDirectories();
    sys::ProfileWriteString("LASTCFG", "AppWndSize", std::string("44 0 1 x"),
                            appseam::AppIniPath());
    VSDIDecFrame* frame = StartApp();
    EXPECT_EQ(wxSize(800, 600), frame->GetSize());
}

TEST_P(AppStart, ClosingWritesPlacementAndReportSettings) {
    zeltest::WriteFile(DriverIni(), "");
    VSDIDecFrame* frame = StartApp();
    frame->SetSize(30, 40, 500, 300);
    zeltest::PumpEvents();
    frame->Close();
    zeltest::PumpEvents();
    gZelApplication->ShutDown();
    std::filesystem::path ini = appseam::AppIniPath();
    EXPECT_EQ(dir.path() / (GetParam() ? "VMOXAPP.INI" : "ZELAPP.INI"), ini);
    std::string placement = sys::ProfileGetString("LASTCFG", "AppWndSize", "", ini);
    EXPECT_EQ(0, placement.rfind("44 0 1 -1 -1 -1 -1 ", 0)) << placement;
    EXPECT_EQ("0x7d0", sys::ProfileGetString("PrintReport", "BorderLeft", "", ini));
}

TEST_P(AppStart, LastProjectOptionWithEmptyEntryKeepsUnnamedProject) {
    zeltest::WriteFile(DriverIni(), "");
    VSDIDecFrame* frame = StartApp({"zel", "-L"});
    EXPECT_FALSE(appseam::IsProjectNamed());
    EXPECT_EQ(std::string(GetParam() ? "Velmox" : "Zel") + ":<UNNAMED\\>",
              frame->GetTitle().utf8_string());
    EXPECT_TRUE(hook.Boxes().empty()) << hook.LastText();
}

INSTANTIATE_TEST_SUITE_P(Editions, AppStart, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Node" : "Project"; });

/// Builds a menu bar from a description: popups of ids, 0 = separator, negative = submenu
/// whose ids follow until the matching -1 end marker.
wxMenu* MakeMenu(std::initializer_list<int> ids) {
    auto* m = new wxMenu;
    for (int id : ids) {
        if (id == 0)
            m->AppendSeparator();
        else
            m->Append(ui::WxId(id), wxString::Format("%d", id));
    }
    return m;
}

TEST(RemoveMenuItems, TidiesSeparatorsAndEmptyPopups) {
    wxMenuBar bar;
    bar.Append(MakeMenu({24331, 0, 704, 0, 24337, 24340, 0, 24310}), "File");
    bar.Append(MakeMenu({402, 432}), "Only removed");
    wxMenu* withSub = MakeMenu({708});
    withSub->AppendSubMenu(MakeMenu({705, 707}), "Database");
    withSub->AppendSeparator();
    withSub->AppendSubMenu(MakeMenu({709, 0, 706}), "Mixed");
    bar.Append(withSub, "Export");
    bar.Append(MakeMenu({0, 5118, 0, 0, 412}), "Online");
    for (int id : kRemovedInNodeEdition)
        VSDIDecFrame::RemoveMenuItems(&bar, id);
    ASSERT_EQ(3u, bar.GetMenuCount());
    EXPECT_EQ((std::vector<int>{24331, 0, 24310}), ui::MenuCommandIds(bar.GetMenu(0)));
    EXPECT_EQ((std::vector<int>{708, 0, 709}), ui::MenuCommandIds(bar.GetMenu(1)));
    EXPECT_EQ(3u, bar.GetMenu(1)->GetMenuItemCount());
    EXPECT_EQ((std::vector<int>{5118}), ui::MenuCommandIds(bar.GetMenu(2)));
}

TEST(StatusBar, HintChangesOnlyWhenTextDiffers) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "f");
    auto* bar = new VStatusBar(frame);
    frame->SetStatusBar(bar);
    bar->SetHintText("Saves the project");
    bar->SetHintText("Saves the project");
    EXPECT_EQ(1, bar->HintChanges());
    bar->SetHintText(nullptr);
    bar->SetHintText(nullptr);
    EXPECT_EQ(2, bar->HintChanges());
    bar->SetHintText("");
    EXPECT_EQ(3, bar->HintChanges());
    EXPECT_EQ("", bar->HintText());
    EXPECT_EQ(bar, gStatusBar);
    frame->Destroy();
    zeltest::PumpEvents();
    EXPECT_EQ(nullptr, gStatusBar);
}

TEST(ReportSettings, DefaultsRoundTripAndNegativeValues) {
    zeltest::TempDir dir;
    VProjectReport r;
    r.LoadSettings(dir / "APP.INI");
    EXPECT_EQ(2000, r.mBorderLeft);
    EXPECT_EQ(1000, r.mBorderBottom);
    EXPECT_EQ(-12, r.mFontHight);
    EXPECT_EQ("Arial", r.mFontName);
    r.mBorderTop = 1500;
    r.mFontName = std::string(40, 'F');
    ASSERT_TRUE(r.SaveSettings(dir / "APP.INI"));
    EXPECT_EQ("0xfffffff4", sys::ProfileGetString("PrintReport", "FontHight", "", dir / "APP.INI"));
    VProjectReport back;
    back.LoadSettings(dir / "APP.INI");
    EXPECT_EQ(1500, back.mBorderTop);
    EXPECT_EQ(-12, back.mFontHight);
    EXPECT_EQ(30u, back.mFontName.size());
}

TEST(ReportSettings, WriteFailureIsTold) {
    zeltest::ScriptedHook hook;
    zeltest::TempDir dir;
    std::filesystem::create_directories(dir / "APP.INI"); // a directory cannot be written as file
    VProjectReport r;
    EXPECT_FALSE(r.SaveSettings(dir / "APP.INI"));
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ("Error writing " + (dir / "APP.INI").string(), hook.Boxes()[0].text);
}

TEST(MainFunction, ExceptionIsShownCaptionedExceptionAndGivesMinusOne) {
    zeltest::ScriptedHook hook;
    EXPECT_EQ(-1, RunGuarded([]() -> int { throw std::runtime_error("out of memory"); }));
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ("Exception", hook.Boxes()[0].caption);
    EXPECT_EQ("out of memory", hook.Boxes()[0].text);
    EXPECT_EQ(nullptr, hook.Boxes()[0].owner);
    EXPECT_EQ(0u, hook.Boxes()[0].style);
    EXPECT_EQ(-1, RunGuarded([]() -> int { throw 5; }));
    EXPECT_EQ(7, RunGuarded([] { return 7; }));
}

TEST(CanAccess, OneObjectWithOfflineGadget) {
    EXPECT_EQ(GetCanAccess(), GetCanAccess());
    EXPECT_FALSE(GetCanAccess()->IsOnline());
    GetCanAccess()->Disconnect();
    GetCanAccess()->PumpMessages();
    EXPECT_FALSE(GetCanAccess()->IsOnline());
}

// --- fatal signals -------------------------------------------------------

std::string gSignalReport;

void ReportRegistrationsFromHandler() {
    // Only async-signal-safe calls here.
    char text[] = "count=0\n";
    text[6] = static_cast<char>('0' + RcRegistrationCount());
    int fd = ::open(gSignalReport.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        ssize_t ignored = ::write(fd, text, sizeof text - 1);
        (void)ignored;
        ::close(fd);
    }
}

// The fault is the point, so the undefined-behaviour checker lets it happen.
__attribute__((no_sanitize("undefined"))) void FaultInsideHandler() {
    ReportRegistrationsFromHandler();
    volatile int* p = nullptr;
    *p = 1;
}

TEST(FatalSignals, HandlerUsesPlatformNumbersAndReleasesResources) {
    EXPECT_EQ(SIGABRT, sys::AbortSignal());
    EXPECT_EQ(SIGSEGV, sys::SegmentViolationSignal());
    zeltest::TempDir dir;
    gSignalReport = (dir / "report").string();
    for (int sig : {SIGABRT, SIGSEGV}) {
        std::filesystem::remove(gSignalReport);
        EXPECT_EXIT(
            {
                RcResetForTesting();
                RcSetProgramDirectoryForTesting(zeltest::BuiltBinDir());
                VUseRcInit reg("a");
                sys::InstallFatalSignalHandler(ZelFatalSignal);
                struct sigaction current {};
                sigaction(sig, nullptr, &current);
                if (current.sa_handler == SIG_DFL)
                    std::_Exit(3);
                SetFatalSignalHookForTesting(ReportRegistrationsFromHandler);
                std::raise(sig);
            },
            ::testing::KilledBySignal(sig), "");
        EXPECT_EQ("count=0\n", zeltest::ReadFile(gSignalReport)) << sig;
    }
}

TEST(FatalSignals, FaultInsideHandlerEndsTheProcessInsteadOfLooping) {
    zeltest::TempDir dir;
    gSignalReport = (dir / "report").string();
    EXPECT_EXIT(
        {
            sys::InstallFatalSignalHandler(ZelFatalSignal);
            SetFatalSignalHookForTesting(FaultInsideHandler);
            std::raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_TRUE(std::filesystem::exists(gSignalReport));
}

} // namespace
