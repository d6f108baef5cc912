// Commands of the running application: help commands reach the help book,
// help mode shows a command's topic instead of running it, recent projects fill
// the File menu, open through the project opener and are kept across a
// restart; the frame's size limits and the start show command.

#include "base/projdir/project_dir.h"
#include "frame/app/app_seams.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_window.h"
#include "base/gconfig/global_configuration.h"
#include "uikit/help/help_app.h"
#include "frame/info/info_report.h"
#include "frame/info/info_window.h"
#include "uikit/lang/rcloader.h"
#include "frame/options/options_sheets.h"
#include "frame/print/preview_window.h"
#include "frame/winman/box_registry.h"
#include "frame/winman/recent_files.h"
#include "toolkit/help/help_viewer.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_clipboard.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_print.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"
#include "toolkit/ui/ui_timer.h"
#include "base/seams/msgbox.h"
#include "base/seams/configuration_services.h"
#include "diagram/grmn/active.h"
#include "diagram/grmn/info.h"
#include "pdf_text.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

extern bool gTestNodeEdition;

namespace {

/// One request to the help book.
struct HelpCall {
    unsigned command;
    unsigned long data;
    std::string text; ///< the command text of help command 258
    bool operator==(const HelpCall& o) const {
        return command == o.command &&
               (command == help::kHelpCommand ? text == o.text : data == o.data);
    }
};
std::ostream& operator<<(std::ostream& out, const HelpCall& c) {
    return out << "{" << c.command << ", " << c.data << ", \"" << c.text << "\"}";
}

std::vector<HelpCall> gHelpCalls;

int RecordHelp(const std::filesystem::path&, unsigned command, unsigned long data) {
    std::string text;
    if (command == help::kHelpCommand && data != 0)
        text = reinterpret_cast<const char*>(data);
    gHelpCalls.push_back({command, data, text});
    return 1;
}

/// The project edition started in a private directory, with a program directory
/// that holds the built resources and a help book, and the help book's viewer
/// replaced by a recorder.
class AppCommands : public ::testing::Test {
protected:
    void SetUp() override {
        gTestNodeEdition = false;
        std::filesystem::create_directories(program);
        std::filesystem::create_symlink(zeltest::BuiltResourceArchive(),
                                        program / zeltest::BuiltResourceArchive().filename());
        zeltest::WriteFile(program / (sys::ProgramPath().stem().string() + ".htb"), "");
        sys::SetCurrentDirectory(dir.path());
        zeltest::WriteFile(sys::WindowsDirectory() / "CANDRV.INI", "");
        RcResetForTesting();
        RcSetProgramDirectoryForTesting(program);
        rc = std::make_unique<VUseRcInit>("test");
        ASSERT_TRUE(RcLoaded());
        RcToolkitStarted();
        SetHelpViewer(&RecordHelp);
        gHelpCalls.clear();
        appseam::SetProjectOpener([this](const std::string& path) {
            opened.push_back(path);
            return path.find("locked") == std::string::npos;
        });
    }
    void TearDown() override {
        if (gZelApplication && gZelApplication->Frame())
            gZelApplication->Frame()->Destroy();
        zeltest::PumpEvents();
        appseam::SetProjectOpener(nullptr);
        gZelApplication->SetHelpMode(false);
        rc.reset();
        RcSetProgramDirectoryForTesting({});
    }
    VSDIDecFrame* StartApp(std::vector<std::string> args = {"zel"}) {
        gZelApplication->Start(args);
        gZelApplication->InitMainWindow();
        zeltest::PumpEvents();
        return gZelApplication->Frame();
    }
    /// Chooses a command in the frame as a menu or tool button does.
    void Choose(int id) {
        wxCommandEvent ev(wxEVT_MENU, ui::WxId(id));
        ev.SetEventObject(gZelApplication->Frame());
        gZelApplication->Frame()->GetEventHandler()->ProcessEvent(ev);
        zeltest::PumpEvents();
    }
    /// Labels of the File menu's recent-project items, by command id.
    std::map<int, std::string> RecentItems() {
        std::map<int, std::string> items;
        wxMenuBar* bar = gZelApplication->Frame()->GetMenuBar();
        for (int i = 0; i < kRecentFileEntries; ++i)
            if (wxMenuItem* item = bar->FindItem(ui::WxId(kCmRecentFileFirst + i)))
                items[kCmRecentFileFirst + i] = item->GetItemLabel().utf8_string();
        return items;
    }
    /// Refreshes the menu as opening it does.
    void OpenMenu() {
        wxMenuEvent ev(wxEVT_MENU_OPEN, 0, gZelApplication->Frame()->GetMenuBar()->GetMenu(0));
        gZelApplication->Frame()->GetEventHandler()->ProcessEvent(ev);
    }

    zeltest::TempDir dir;
    std::filesystem::path program = dir / "program";
    /// The program's settings are the user's: this test's user keeps them in `dir`.
    zeltest::ScopedEnv settings{"ZEL_SYSTEM_DIR", dir.path().c_str()};
    zeltest::ScriptedHook hook;
    std::unique_ptr<VUseRcInit> rc;
    std::vector<std::string> opened;
};

TEST_F(AppCommands, HelpCommandsReachTheHelpBook) {
    ASSERT_NE(nullptr, StartApp());
    const struct {
        int id;
        std::vector<HelpCall> calls;
    } cases[] = {
        {kCmHelpContents, {{help::kHelpContents, 0, ""}}},
        {kCmHelpOnHelp, {{help::kHelpHelpOnHelp, 0, ""}}},
        {kCmHelpSearch, {{help::kHelpForceFile, 0, ""}, {help::kHelpCommand, 0, "SEARCH()"}}},
        // The default network at start has its root group focused.
        {kCmContextHelp, {{help::kHelpContext, kHelpGroupBox, ""}}},
    };
    for (const auto& c : cases) {
        gHelpCalls.clear();
        Choose(c.id);
        EXPECT_EQ(c.calls, gHelpCalls) << c.id;
    }
    // Without a focused box context help shows the contents.
    ASSERT_NE(nullptr, gIS->mFocusedObject);
    gIS->mFocusedObject->Deactivate(false);
    gHelpCalls.clear();
    Choose(kCmContextHelp);
    EXPECT_EQ((std::vector<HelpCall>{{help::kHelpContents, 0, ""}}), gHelpCalls);
    // While a preview runs, context help shows the preview's topic.
    gZelApplication->ChangePrintNesting(1);
    gHelpCalls.clear();
    Choose(kCmContextHelp);
    gZelApplication->ChangePrintNesting(-1);
    EXPECT_EQ((std::vector<HelpCall>{{help::kHelpContext, kCmPrintPreview, ""}}), gHelpCalls);
    EXPECT_TRUE(hook.Boxes().empty()) << hook.LastText();
}

TEST_F(AppCommands, HelpModeShowsTheTopicInsteadOfRunningTheCommand) {
    VSDIDecFrame* frame = StartApp();
    ASSERT_NE(nullptr, frame);
    gZelApplication->SaveMenuChoice((dir / "projA").string());
    const struct {
        int id;
        int topic;
    } cases[] = {
        {kCmExit, kCmExit},
        {kCmHelpSearch, kCmHelpSearch},
        {kCmHelpContents, kCmHelpContents},
        {kCmContextHelp, kCmContextHelp},
        {kCmRecentFileFirst, kCmOpenProject}, // a recent project: the open topic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        gZelApplication->SetHelpMode(true, true);
        gHelpCalls.clear();
        Choose(c.id);
        EXPECT_EQ((std::vector<HelpCall>{{help::kHelpContext, (unsigned long)c.topic, ""}}),
                  gHelpCalls);
        EXPECT_FALSE(gZelApplication->IsHelpMode());
        EXPECT_EQ(frame, gZelApplication->Frame()); // exit did not run
        EXPECT_TRUE(opened.empty());                // nor did the recent project open
    }
    // Out of help mode the next command runs.
    Choose(kCmRecentFileFirst);
    EXPECT_EQ(std::vector<std::string>{(dir / "projA").string()}, opened);
    Choose(kCmExit);
    EXPECT_EQ(nullptr, gZelApplication->Frame());
}

TEST_F(AppCommands, OptionCommandsOpenTheirSheetsOverTheMainFrame) {
    VSDIDecFrame* frame = StartApp();
    ASSERT_NE(nullptr, frame);
    int refreshes = 0;
    ConfigurationServices().mRefreshNodeBoxes = [&] { ++refreshes; };
    std::vector<wxWindow*> parents;
    auto record = [&](ui::PropertySheet& s) {
        parents.push_back(s.GetParent());
        return ui::kIdCancel;
    };
    hook.AnswerNextSheet(record);
    Choose(kCmProjectOptions);
    hook.AnswerNextSheet(record);
    Choose(kCmProgramOptions);
    EXPECT_EQ((std::vector<std::string>{"Project Options", "Program Options"}), hook.Sheets());
    EXPECT_EQ((std::vector<wxWindow*>{frame, frame}), parents);
    EXPECT_EQ(2, refreshes);
    // In help mode the commands show their topics instead.
    for (int id : {kCmProjectOptions, kCmProgramOptions}) {
        gZelApplication->SetHelpMode(true, true);
        gHelpCalls.clear();
        Choose(id);
        EXPECT_EQ((std::vector<HelpCall>{{help::kHelpContext, (unsigned long)id, ""}}), gHelpCalls);
    }
    EXPECT_EQ(2u, hook.Sheets().size());
    ConfigurationServices().mRefreshNodeBoxes = nullptr;
}

TEST_F(AppCommands, StartupPictureStaysThreeSecondsAndGoesWithTheFirstMessage) {
    ui::Timer::SetManualForTesting(true);
    ASSERT_NE(nullptr, StartApp()); // command 601 has run: the main window is ready
    ASSERT_NE(nullptr, gStartupInfoWindow);
    EXPECT_FALSE(gStartupInfoWindow->StillWanted());
    ui::Timer::AdvanceTimersForTesting(kStartupInfoMs);
    EXPECT_EQ(nullptr, gStartupInfoWindow);

    gZelApplication->Frame()->Destroy();
    zeltest::PumpEvents();
    ASSERT_NE(nullptr, StartApp());
    ASSERT_NE(nullptr, gStartupInfoWindow);
    gMessageBoxOk(0, "A message during start-up");
    EXPECT_EQ(nullptr, gStartupInfoWindow);
    ui::Timer::SetManualForTesting(false);
}

TEST_F(AppCommands, AboutCommandShowsTheAboutBox) {
    ASSERT_NE(nullptr, StartApp());
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        EXPECT_EQ(gAboutInfoWindow, &d);
        EXPECT_EQ(gZelApplication->Frame(), d.GetParent());
        const auto& about = dynamic_cast<VInfoWindow&>(d);
        EXPECT_TRUE(about.IsAbout());
        const std::vector<std::string> texts = about.Texts();
        EXPECT_EQ(2u, texts.size());
        EXPECT_EQ(0u, texts.at(0).find(kInfoVersionText));
        EXPECT_EQ(kInfoBuildText, texts.at(1));
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    Choose(kCmAbout);
    EXPECT_EQ((std::vector<int>{kCmAbout}), hook.Dialogs());
    EXPECT_EQ(nullptr, gAboutInfoWindow);
}

TEST_F(AppCommands, RecentProjectsFillTheMenuOpenAndSurviveARestart) {
    const std::string a = (dir / "projA").string(), b = (dir / "projB").string(),
                      locked = (dir / "locked").string();
    sys::ProfileWriteString("MRU", "File0", b, dir / "ZELAPP.INI");
    sys::ProfileWriteString("MRU", "File1", "-", dir / "ZELAPP.INI"); // unused entry
    sys::ProfileWriteString("MRU", "File2", a, dir / "ZELAPP.INI");
    sys::ProfileWriteString("MRU", "File3", locked, dir / "ZELAPP.INI");
    VSDIDecFrame* frame = StartApp();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ((std::map<int, std::string>{
                  {31990, "&1 " + b}, {31992, "&3 " + a}, {31993, "&4 " + locked}}),
              RecentItems());

    // A project the opener refuses stays closed and the list is unchanged.
    Choose(31993);
    EXPECT_EQ(std::vector<std::string>{locked}, opened);
    EXPECT_FALSE(appseam::IsProjectNamed());

    // The chosen project opens, becomes the last project and moves to the top.
    Choose(31992);
    EXPECT_EQ(a, opened.back());
    EXPECT_TRUE(appseam::IsProjectNamed());
    EXPECT_EQ(a, appseam::ProjectName());
    EXPECT_EQ(a, sys::ProfileGetString("LASTCFG", "LastProject", "", dir / "ZELAPP.INI"));
    OpenMenu();
    EXPECT_EQ(("&1 " + a), RecentItems()[31990]);
    EXPECT_EQ(("&2 " + b), RecentItems()[31991]);

    // Choosing the open project again only brings it to the front: not opened, saved or
    // read again, and nothing is asked.
    const size_t opens = opened.size();
    hook.Clear();
    Choose(31990);
    EXPECT_EQ(opens, opened.size());
    EXPECT_TRUE(hook.Dialogs().empty());
    EXPECT_TRUE(hook.Boxes().empty()) << hook.LastText();
    EXPECT_EQ(a, appseam::ProjectName());

    // The recent-file message carries the entry's id.
    ui::SendCommand(gZelApplication, ui::RegisterMessage(kRecentFileMessage),
                    reinterpret_cast<void*>(intptr_t{31991}));
    EXPECT_EQ(b, opened.back());

    // After a restart the list comes back from the application INI.
    frame->Close();
    zeltest::PumpEvents();
    gZelApplication->ShutDown();
    VRecentFiles stored(dir / "ZELAPP.INI", kRecentFileEntries);
    stored.SetProfile("MRU", dir / "ZELAPP.INI");
    EXPECT_EQ(b, stored.Entries().at(0));
    EXPECT_EQ(a, stored.Entries().at(1));
    appseam::SetProjectOpener(nullptr); // the restarted program has the unnamed project
    frame = StartApp();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(("&1 " + b), RecentItems()[31990]);
    EXPECT_EQ(("&2 " + a), RecentItems()[31991]);
}

TEST_F(AppCommands, CommandLineProjectIsLoadedAndRecorded) {
    const std::string a = (dir / "projA").string();
    VSDIDecFrame* frame = StartApp({"zel", a});
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(std::vector<std::string>{a}, opened);
    EXPECT_EQ(a, gZelApplication->Entries().at(0));
    EXPECT_EQ(a, sys::ProfileGetString("LASTCFG", "LastProject", "", dir / "ZELAPP.INI"));
}

TEST_F(AppCommands, NetworkWindowAndPlacementIniAreTheApplicationsOwn) {
    VSDIDecFrame* frame = StartApp();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(static_cast<wxWindow*>(frame->Client()), gChild(0));
    EXPECT_EQ(appseam::AppIniPath(), gGlobalConfiguration->GetApplicationIni());
    EXPECT_EQ(dir / "ZELAPP.INI", gGlobalConfiguration->GetApplicationIni());
}

TEST_F(AppCommands, StartShowsTheDefaultNetworkWithThePrivateClipboardFormatRegistered) {
    VSDIDecFrame* frame = StartApp();
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(ui::IsClipboardFormatRegistered(VzelApp::kClipboardFormat));
    // The client is the network window holding one node box at the standard view.
    ASSERT_EQ(static_cast<VGrMnWindow*>(frame->Client()), GetGrMnWindow());
    EXPECT_EQ(GetGrMnWindow()->GetZoomFactor(), 100);
    ASSERT_NE(nullptr, gIS->mRoot);
    int32_t nodes = 0;
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) { return o.CountNode(nodes); });
    EXPECT_EQ(nodes, 1);
}

TEST(StartShowCommand, OnlyHiddenAndMinimisedWithoutActivationStay) {
    const struct {
        int given, used;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {6, 1}, {7, 7}, {10, 1}, {-1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.used, NormalizeShowCommand(c.given)) << c.given;
}

TEST_F(AppCommands, FrameStartsWithTheNormalisedShowCommand) {
    const struct {
        int given, used;
        bool shown;
    } cases[] = {{3, 1, true}, {7, 7, true}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        gZelApplication->SetShowCommand(c.given);
        VSDIDecFrame* frame = StartApp();
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(c.used, gZelApplication->StartShowCommand());
        EXPECT_EQ(c.shown, frame->IsShown());
        EXPECT_FALSE(frame->RestoredMaximized());
        frame->Destroy();
        zeltest::PumpEvents();
    }
    gZelApplication->SetShowCommand(kStartShowNormal);
}

TEST(FrameMinMaxInfo, FullScreenPreviewPutsTheDecorationsAboveTheScreen) {
    const wxSize screen(1280, 1024);
    const VFrameMetrics m{4, 20, 19};
    VMinMaxInfo normal = ComputeMinMaxInfo(screen, m, false);
    EXPECT_EQ(wxPoint(0, 0), normal.maxPosition);
    EXPECT_EQ(wxSize(0, 0), normal.minTrackSize);
    EXPECT_EQ(screen, normal.maxSize);
    EXPECT_EQ(screen, normal.maxTrackSize);

    VMinMaxInfo preview = ComputeMinMaxInfo(screen, m, true);
    EXPECT_EQ(wxPoint(0, -(4 + 20 + 19)), preview.maxPosition);
    EXPECT_EQ(wxSize(1280, 1024 + 2 * 4 + 20 + 19), preview.maxSize);
    EXPECT_EQ(preview.maxSize, preview.maxTrackSize);
    EXPECT_EQ(wxSize(0, 0), preview.minTrackSize);
    // The client area of the maximised frame covers the screen exactly.
    EXPECT_EQ(0, preview.maxPosition.y + m.border + m.caption + m.menu);
    EXPECT_EQ(screen.y, preview.maxSize.y - 2 * m.border - m.caption - m.menu);
}

TEST(FrameMinMaxInfo, FrameAppliesTheLimitsOfItsFlag) {
    auto* frame = new VSDIDecFrame("t", {});
    const wxSize screen = wxGetDisplaySize();
    EXPECT_FALSE(frame->IsFullScreenPreview());
    EXPECT_EQ(screen, frame->GetMaxSize());
    frame->SetFullScreenPreview(true);
    const VFrameMetrics m = VSDIDecFrame::FrameMetrics(frame);
    EXPECT_EQ(screen.y + 2 * m.border + m.caption + m.menu, frame->GetMaxSize().y);
    EXPECT_EQ(frame->MinMaxInfo().maxTrackSize, frame->GetMaxSize());
    frame->SetFullScreenPreview(false);
    EXPECT_EQ(screen, frame->GetMaxSize());
    frame->Destroy();
    zeltest::PumpEvents();
}

/// Answers the report-content dialog: checks its caption and which buttons it
/// offers, switches the node list off and confirms.
zeltest::ScriptedHook::DialogScript ConfirmReportContent(std::string caption, bool setUp,
                                                         std::vector<std::string>& faults) {
    return [caption, setUp, &faults](ui::Dialog& d) {
        if (d.ResourceId() != kDlgReportContent) {
            faults.push_back("dialog " + std::to_string(d.ResourceId()));
            return ui::kIdCancel;
        }
        if (d.GetTitle().utf8_string() != caption)
            faults.push_back("caption " + d.GetTitle().utf8_string());
        if (d.FindControl(kCtlReportPageSetup)->IsEnabled() != setUp ||
            d.FindControl(kCtlReportFont)->IsEnabled() != setUp)
            faults.push_back("page set-up and font buttons");
        d.SetControlChecked(kCtlReportNodeList, false);
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    };
}

/// Neither the report nor its print copy lies in the project folder or the current one.
void ExpectNoReportFilesIn(const std::filesystem::path& folder) {
    for (const char* name : {"report.txt", "~druck.txt"})
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << folder / name;
}

TEST_F(AppCommands, PrintCommandPrintsTheReportOrTellsThePrinterIsUnusable) {
    ASSERT_NE(nullptr, StartApp());
    VProjectReport& report = gZelApplication->ReportSettings();
    ui::Printer& printer = gZelApplication->Printer();
    printer.SetOutputFile((dir / "out.pdf").string());
    std::vector<std::string> faults;
    hook.AnswerNextDialog(ConfirmReportContent("Print Project Report", true, faults));
    Choose(kCmPrint);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(report.mPieceList, 0); // the dialog's choice is taken over
    EXPECT_EQ(zeltest::PdfPageCount(dir / "out.pdf"), 1);
    const std::string page = zeltest::PdfText(dir / "out.pdf", 1, 1);
    EXPECT_NE(page.find("Project report of Unnamed"), std::string::npos) << page;
    EXPECT_NE(page.find("Node details"), std::string::npos) << page;
    EXPECT_EQ(page.find("1.3 Nodes"), std::string::npos) << page;
    EXPECT_NE(page.find("Page 1"), std::string::npos) << page;
    EXPECT_EQ(gZelApplication->PrintNesting(), 0);
    EXPECT_TRUE(hook.Boxes().empty());
    ExpectNoReportFilesIn(dir.path());
    ExpectNoReportFilesIn(gGetProjectPath());

    // Cancelled in the content dialog: nothing printed, nothing changed.
    std::filesystem::remove(dir / "out.pdf");
    report.mPieceList = 1;
    Choose(kCmPrint); // no answer queued: cancelled
    EXPECT_FALSE(std::filesystem::exists(dir / "out.pdf"));
    EXPECT_EQ(report.mPieceList, 1);

    // A printer without device and output file: the message, no dialog, nothing printed.
    hook.Clear();
    printer.ResetTo({"", "", ""});
    printer.SetOutputFile("");
    Choose(kCmPrint);
    Choose(kCmPrintPreview);
    ASSERT_EQ(hook.Boxes().size(), 2u);
    EXPECT_EQ(hook.Boxes()[0].text, "The printer cannot be used. Please check the printer set-up.");
    EXPECT_TRUE(hook.Dialogs().empty());
    EXPECT_EQ(gZelApplication->PrintNesting(), 0);
    printer.ResetTo(ui::Printer::SystemDefault()); // the application outlives the test
}

TEST_F(AppCommands, PrinterSetupTakesAndGivesBackTheReportBorders) {
    ASSERT_NE(nullptr, StartApp());
    VProjectReport& report = gZelApplication->ReportSettings();
    report.mBorderLeft = 2500;
    std::string shown;
    hook.AnswerNextDialog([&](ui::Dialog& dlg) {
        shown = dlg.ControlText(kCtlSetupMarginLeft);
        dlg.SetControlText(kCtlSetupMarginLeft, "30");
        dlg.SetControlText(kCtlSetupMarginBottom, "12.5");
        dlg.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    Choose(kCmPrinterSetup);
    EXPECT_EQ(hook.Dialogs(), (std::vector<int>{kDlgPrinterSetup}));
    EXPECT_EQ(shown, "25");
    EXPECT_EQ(report.mBorderLeft, 3000);
    EXPECT_EQ(report.mBorderBottom, 1250);
    EXPECT_EQ(report.mBorderTop, 1000);
}

TEST_F(AppCommands, PreviewCommandRunsThePreviewOverTheMaximisedFrame) {
    VSDIDecFrame* frame = StartApp();
    ASSERT_NE(nullptr, frame);
    // Enough nodes for two pages.
    for (int i = 0; i < 12; ++i)
        gIS->mRoot->AppendNode();
    std::vector<std::string> faults;
    hook.AnswerNextDialog(ConfirmReportContent("Report Content for the Preview", true, faults));
    bool fullScreen = false;
    int nesting = 0;
    std::string texts;
    std::string copy;
    ui::SetPreviewTestHook([&](ui::PreviewFrame& preview) {
        fullScreen = frame->IsFullScreenPreview();
        nesting = gZelApplication->PrintNesting();
        texts = preview.GadgetText(kCmPreviewPageText);
        preview.PressGadget(kCmPreviewNext);
        texts += "|" + preview.GadgetText(kCmPreviewPageText);
        copy = zeltest::ReadFile(gZelApplication->ReportSettings().PrintCopyPath());
        preview.PressGadget(kCmPreviewClose);
    });
    Choose(kCmPrintPreview);
    ui::SetPreviewTestHook(nullptr);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_TRUE(fullScreen);
    EXPECT_EQ(nesting, 1);
    EXPECT_EQ(texts, "Page 1|Page 2");
    EXPECT_EQ(copy.rfind("Project report of Unnamed\n", 0), 0u) << copy;
    EXPECT_FALSE(frame->IsFullScreenPreview());
    EXPECT_EQ(gZelApplication->PrintNesting(), 0);
    ExpectNoReportFilesIn(dir.path());
    ExpectNoReportFilesIn(gGetProjectPath());

    // Cancelled in the content dialog: no preview.
    bool previewed = false;
    ui::SetPreviewTestHook([&](ui::PreviewFrame& preview) {
        previewed = true;
        preview.PressGadget(kCmPreviewClose);
    });
    Choose(kCmPrintPreview);
    ui::SetPreviewTestHook(nullptr);
    EXPECT_FALSE(previewed);
}

TEST_F(AppCommands, SaveReportWritesTheChosenFileWithItsExtension) {
    ASSERT_NE(nullptr, StartApp());
    std::vector<std::string> faults;
    hook.AnswerNextDialog(ConfirmReportContent("Report Content to Save", false, faults));
    ui::FileDialogRequest seen;
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest& r, std::string& path) {
        seen = r;
        path = (dir / "saved").string();
        return ui::kIdOk;
    });
    Choose(kCmSaveReport);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_TRUE(seen.save);
    EXPECT_TRUE(seen.overwritePrompt);
    EXPECT_EQ(seen.title, "Save Project Report");
    EXPECT_EQ(seen.filter, "Reports (*.RPT)|*.RPT|Alle Dateien (*.*)|*.*|");
    const std::string saved = zeltest::ReadFile(dir / "saved.RPT");
    EXPECT_EQ(saved.rfind("Project report of Unnamed\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("2 Groups"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("1.3 Nodes"), std::string::npos) << saved; // switched off
    ExpectNoReportFilesIn(dir.path());

    // A name with an extension keeps it.
    hook.AnswerNextDialog(ConfirmReportContent("Report Content to Save", false, faults));
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest&, std::string& path) {
        path = (dir / "plain.txt").string();
        return ui::kIdOk;
    });
    Choose(kCmSaveReport);
    EXPECT_GT(std::filesystem::file_size(dir / "plain.txt"), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "plain.txt.RPT"));
    // Cancelling the content dialog asks for no file.
    bool asked = false;
    hook.AnswerNextFileDialog([&](const ui::FileDialogRequest&, std::string&) {
        asked = true;
        return ui::kIdCancel;
    });
    Choose(kCmSaveReport);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(hook.Boxes().empty());
}

TEST_F(AppCommands, MakeRunsTheProjectsScriptWithThePathAsOneArgument) {
    ASSERT_NE(nullptr, StartApp());
    // The make command saves the project and loads it again; the default node has no
    // device file, so the reload tells that its DCF is missing. The rest is the script's.
    auto MakeBoxes = [this] {
        std::vector<std::string> texts;
        for (const auto& box : hook.Boxes())
            if (box.text.rfind("Device configuration file of node", 0) != 0)
                texts.push_back(box.text);
        return texts;
    };
    // A project path with blanks and a semicolon reaches the script as one word.
    const std::filesystem::path project = dir / "my project; rm -rf x";
    std::filesystem::create_directories(project);
    ASSERT_TRUE(appseam::OpenProjectByPath(project.string()));
    const std::filesystem::path args = dir / "args.txt";
    auto writeScript = [&](int exitCode) {
        zeltest::WriteFile(project / "make.bat",
                           "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$PWD\" > '" + args.string() +
                               "'\nexit " + std::to_string(exitCode) + "\n");
        std::filesystem::permissions(project / "make.bat", std::filesystem::perms::owner_all);
    };
    auto answerWait = [&] {
        hook.AnswerNextDialog([](ui::Dialog& d) {
            for (int i = 0; i < 2000 && d.GetReturnCode() == 0; ++i)
                zeltest::PumpEvents();
            return ui::kIdCancel; // only when the dialog did not end itself
        });
    };
    writeScript(0);
    answerWait();
    Choose(kCmMake);
    EXPECT_EQ(zeltest::ReadFile(args), "1\n" + project.string() + "\n" + project.string() + "\n");
    EXPECT_TRUE(MakeBoxes().empty()) << MakeBoxes()[0];

    // A failing run is told.
    writeScript(3);
    answerWait();
    Choose(kCmMake);
    ASSERT_EQ(MakeBoxes().size(), 1u);
    EXPECT_NE(MakeBoxes()[0].find("3"), std::string::npos) << MakeBoxes()[0];

    // So is a missing script.
    std::filesystem::remove(project / "make.bat");
    Choose(kCmMake);
    ASSERT_EQ(MakeBoxes().size(), 2u);
    EXPECT_EQ(MakeBoxes()[1], "The make script make.bat was not found.");
    // The script's directory is left again; the reload leaves the project directory current.
    EXPECT_EQ(sys::CurrentDirectory(), std::filesystem::path(gGetProjectPath()));
}

TEST_F(AppCommands, PrinterFollowsANewDefaultPrinter) {
    ASSERT_NE(nullptr, StartApp());
    ui::Printer& printer = gZelApplication->Printer();
    const ui::PrinterNames before = printer.Names();
    sys::ProfileWriteString("windows", "device", "Office,laser,/dev/lp0", sys::SystemIniPath());
    gZelApplication->EvWinIniChange("intl"); // another section: nothing
    EXPECT_EQ(printer.Names(), before);
    gZelApplication->EvWinIniChange("windows");
    EXPECT_EQ(printer.Names(), (ui::PrinterNames{"Office", "laser", "/dev/lp0"}));
    EXPECT_TRUE(gZelApplication->PrinterUsable());
    printer.Setup().orientation = ui::Orientation::Landscape;
    gZelApplication->EvWinIniChange("windows"); // the same printer: the set-up stays
    EXPECT_EQ(printer.Setup().orientation, ui::Orientation::Landscape);
    // An unreadable value gives the system's default printer.
    sys::ProfileWriteString("windows", "device", "no commas", sys::SystemIniPath());
    gZelApplication->EvWinIniChange("windows");
    EXPECT_EQ(printer.Names(), ui::Printer::SystemDefault());
    EXPECT_EQ(printer.Setup().orientation, ui::Orientation::Portrait);
}

} // namespace
