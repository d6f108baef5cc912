// Context help: help mode and its keys, the topics commands and dialogs show,
// the missing-book message, and the message filter.

#include "uikit/help/help_app.h"
#include "uikit/help/help_dialog.h"
#include "uikit/lang/rcloader.h"
#include "toolkit/util/app_windows.h"
#include "toolkit/help/help_viewer.h"
#include "platform/system/sys_dirs.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_resources.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstring>
#include <map>

bool IsNodeEdition() {
    return false;
}

namespace {

const char* kNoHelpText =
    "Can't open HelpFile.\nIf you need online help please try the following measurements:\n  "
    "reboot your system OR\n  reinstall program OR\n  contact program support";

/// A frame whose commands ask help first, as every command handler does.
class CommandFrame : public wxFrame {
public:
    CommandFrame() : wxFrame(nullptr, wxID_ANY, "commands") {
        Bind(wxEVT_MENU, [this](wxCommandEvent& ev) {
            if (IsHelpModeCommand(ui::CommandId(ev)))
                return;
            ran.push_back(ui::CommandId(ev));
        });
    }
    std::vector<int> ran;
};

/// A help book in a private program directory; the application's main frame.
class Help : public ::testing::Test {
protected:
    void SetUp() override {
        app = GetHelpApp();
        ASSERT_NE(nullptr, app);
        RcSetProgramDirectoryForTesting(dir.path());
        InstallBook();
        frame = new CommandFrame;
        app->SetMainWindow(frame);
    }
    void TearDown() override {
        help::CloseHelpViewer();
        app->SetHelpMode(false);
        VHelpApp::SetKeyStateQuery(nullptr);
        app->SetTopWindow(nullptr);
        frame->Destroy();
        zeltest::PumpEvents();
        RcSetProgramDirectoryForTesting({});
    }
    void InstallBook() {
        std::filesystem::copy_file(zeltest::BinDir() / "zel.htb", BookPath(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::path BookPath() {
        return dir / (NameWithCountryCode("ZEL", GetCountryCode()) + ".htb");
    }
    /// Sends a key press through the application's filter as the toolkit does.
    void PressKey(int key, bool shift, bool alt) {
        wxKeyEvent ev(wxEVT_KEY_DOWN);
        ev.m_keyCode = key;
        ev.SetShiftDown(shift);
        ev.SetAltDown(alt);
        ev.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(ev);
    }
    void RunCommand(int id) {
        wxCommandEvent ev(wxEVT_MENU, ui::WxId(id));
        ev.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(ev);
    }

    zeltest::TempDir dir;
    zeltest::ScriptedHook hook;
    VHelpApp* app = nullptr;
    CommandFrame* frame = nullptr;
};

TEST_F(Help, CommandInHelpModeShowsItsTopicAndTheNextOneRuns) {
    app->SetHelpMode(true, true);
    RunCommand(201);
    EXPECT_TRUE(frame->ran.empty());
    EXPECT_EQ("pages/201.html", help::ShownPage());
    EXPECT_FALSE(app->IsHelpMode());
    EXPECT_FALSE(app->IsHelpCursorActive());
    RunCommand(201);
    EXPECT_EQ((std::vector<int>{201}), frame->ran);
    EXPECT_EQ(1, app->LastHelpResult());
}

TEST_F(Help, CopyAndPasteShowTheCutTopic) {
    for (int id : {kCmCopy, kCmPaste, kCmCut}) {
        help::CloseHelpViewer();
        app->ShowHelp(id);
        EXPECT_EQ("pages/24322.html", help::ShownPage()) << id;
    }
}

TEST_F(Help, ShiftF1StartsHelpModeAndShiftEscapeLeavesIt) {
    PressKey(WXK_F1, true, false);
    EXPECT_TRUE(app->IsHelpMode());
    EXPECT_TRUE(app->IsHelpCursorActive());
    // Idle does not end help mode while the help cursor waits for a command.
    zeltest::PumpEvents();
    EXPECT_TRUE(app->IsHelpMode());
    // A plain Escape belongs to the accelerators.
    PressKey(WXK_ESCAPE, false, false);
    EXPECT_TRUE(app->IsHelpCursorActive());
    PressKey(WXK_ESCAPE, true, false);
    EXPECT_FALSE(app->IsHelpCursorActive());
    EXPECT_FALSE(app->IsHelpMode());
    RunCommand(301);
    EXPECT_EQ((std::vector<int>{301}), frame->ran);

    // Alt+Escape (a system key) leaves it too.
    PressKey(WXK_F1, true, false);
    PressKey(WXK_ESCAPE, false, true);
    EXPECT_FALSE(app->IsHelpMode());
}

TEST_F(Help, AltF1ShowsTheContentsAndPlainF1IsLeftAlone) {
    PressKey(WXK_F1, false, false);
    EXPECT_FALSE(help::ViewerOpen());
    EXPECT_FALSE(app->IsHelpMode());
    PressKey(WXK_F1, false, true);
    EXPECT_TRUE(help::ViewerOpen());
    EXPECT_EQ("index.html", help::ShownPage());
    EXPECT_FALSE(app->IsHelpMode());
}

TEST_F(Help, HelpModeWithoutTheCursorEndsAtIdle) {
    app->SetHelpMode(true);
    zeltest::PumpEvents();
    EXPECT_FALSE(app->IsHelpMode());
    RunCommand(401);
    EXPECT_EQ((std::vector<int>{401}), frame->ran);
}

TEST_F(Help, IdZeroEndsHelpModeAndTheCurrentCommandStandsForItself) {
    app->SetHelpMode(true, true);
    EXPECT_FALSE(IsHelpModeCommand(0));
    EXPECT_FALSE(app->IsHelpMode());

    // A handler that asks with the placeholder gets its own command's topic.
    frame->Bind(
        wxEVT_MENU,
        [](wxCommandEvent& ev) {
            if (!IsHelpModeCommand(kCurrentCommandId))
                ev.Skip();
        },
        ui::WxId(24331));
    app->SetHelpMode(true, true);
    RunCommand(24331);
    EXPECT_EQ("pages/24331.html", help::ShownPage());
    EXPECT_TRUE(frame->ran.empty());
}

TEST_F(Help, EndHelpModeMessage) {
    app->SetHelpMode(true, true);
    ui::PostCommand(app, kMsgEndHelpMode);
    zeltest::PumpEvents();
    EXPECT_FALSE(app->IsHelpMode());
}

TEST_F(Help, MissingBookIsToldEachTimeUntilItIsThere) {
    std::filesystem::remove(BookPath());
    EXPECT_EQ(0, app->WinHelp(help::kHelpContents, 0));
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ(kNoHelpText, hook.Boxes()[0].text);
    EXPECT_EQ(0, app->WinHelp(help::kHelpContext, 201));
    EXPECT_EQ(2u, hook.Boxes().size());
    EXPECT_FALSE(help::ViewerOpen());
    // Help mode still takes the command (nothing runs), though no topic shows.
    app->SetHelpMode(true, true);
    RunCommand(201);
    EXPECT_TRUE(frame->ran.empty());

    InstallBook();
    EXPECT_EQ(1, app->WinHelp(help::kHelpContext, 201));
    EXPECT_EQ(3u, hook.Boxes().size());
    EXPECT_EQ("pages/201.html", help::ShownPage());
}

TEST_F(Help, BookFallsBackToTheProgramName) {
    std::filesystem::remove(BookPath());
    std::filesystem::copy_file(zeltest::BinDir() / "zel.htb",
                               dir / (sys::ProgramPath().stem().string() + ".htb"));
    EXPECT_EQ(1, app->WinHelp(help::kHelpContext, 24332));
    EXPECT_TRUE(hook.Boxes().empty());
}

TEST_F(Help, F1HeldOnAHighlightedMenuItemShowsItsTopic) {
    bool f1 = false;
    VHelpApp::SetKeyStateQuery([&](int key) { return key == WXK_F1 && f1; });
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, ui::WxId(421));
    highlight.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(highlight);
    zeltest::PumpEvents();
    EXPECT_FALSE(app->IsHelpMode());
    EXPECT_FALSE(help::ViewerOpen());

    f1 = true;
    wxMenuEvent again(wxEVT_MENU_HIGHLIGHT, ui::WxId(421));
    again.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(again);
    zeltest::PumpEvents();
    EXPECT_EQ("pages/421.html", help::ShownPage());
    EXPECT_TRUE(frame->ran.empty());
    EXPECT_FALSE(app->IsHelpMode());
}

TEST_F(Help, HelpRequestNeedsF1HeldAndChoosesInTheNetworkWindow) {
    auto* network = new wxWindow(frame, wxID_ANY);
    SetNetworkWindow(network);
    std::vector<wxEventType> seen;
    network->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent&) { seen.push_back(wxEVT_LEFT_UP); });
    network->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& k) {
        if (k.GetKeyCode() == WXK_RETURN)
            seen.push_back(wxEVT_KEY_DOWN);
    });
    bool f1 = false;
    VHelpApp::SetKeyStateQuery([&](int key) { return key == WXK_F1 && f1; });
    ui::SendCommand(app, kMsgHelpRequest);
    EXPECT_FALSE(app->IsHelpMode());
    f1 = true;
    ui::SendCommand(app, kMsgHelpRequest);
    EXPECT_TRUE(app->IsHelpMode());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ((std::vector<wxEventType>{wxEVT_LEFT_UP, wxEVT_KEY_DOWN}), seen);
    SetNetworkWindow(nullptr);
}

TEST_F(Help, FilterFuncPostsTheHelpRequestForF1Only) {
    auto* edit = new wxTextCtrl(frame, wxID_ANY);
    VHookMessage f1{edit, kHookKeyDown, WXK_F1};
    VHookMessage other{edit, kHookKeyDown, 'A'};
    wxActivateEvent active(wxEVT_ACTIVATE_APP, true);
    app->ProcessEvent(active);
    ASSERT_TRUE(VHelpApp::IsAppActive());
    EXPECT_EQ(0, VHelpApp::FilterFunc(-1, 0, &f1));
    EXPECT_EQ(0, VHelpApp::FilterFunc(kHookMenu, 0, &other));
    EXPECT_EQ(0, VHelpApp::FilterFunc(kHookMenu, 0, nullptr));
    int requests = 0;
    void* payload = nullptr;
    frame->Bind(
        wxEVT_MENU,
        [&](wxCommandEvent& ev) {
            ++requests;
            payload = ui::CommandPayload(ev);
        },
        kMsgHelpRequest);
    EXPECT_EQ(1, VHelpApp::FilterFunc(kHookMenu, 0, &f1));
    EXPECT_EQ(1, VHelpApp::FilterFunc(kHookDialogBox, 0, &f1));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(2, requests);
    EXPECT_EQ(edit, payload);

    wxActivateEvent inactive(wxEVT_ACTIVATE_APP, false);
    app->ProcessEvent(inactive);
    EXPECT_EQ(0, VHelpApp::FilterFunc(kHookMenu, 0, &f1));
}

/// Writes an archive holding one dialog with an edit, OK, Cancel and Help.
void WriteDialogArchive(const std::filesystem::path& file) {
    const char* xrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="3000">
    <title>Password</title>
    <object class="wxBoxSizer"><orient>wxVERTICAL</orient>
      <object class="sizeritem"><object class="wxTextCtrl" name="3001"/></object>
      <object class="sizeritem"><object class="wxButton" name="1"><label>OK</label></object></object>
      <object class="sizeritem"><object class="wxButton" name="2"><label>Cancel</label></object></object>
      <object class="sizeritem"><object class="wxButton" name="9"><label>Help</label></object></object>
    </object>
  </object>
</resource>
)";
    wxFFileOutputStream out(wxString::FromUTF8(file.string()));
    wxZipOutputStream zip(out);
    zip.PutNextEntry("strings.txt");
    zip.Write("1 x\n", 4);
    zip.PutNextEntry("d.xrc");
    zip.Write(xrc, std::strlen(xrc));
    zip.Close();
}

class CountingDialog : public VHelpDialog {
public:
    CountingDialog() : VHelpDialog(nullptr, 3000) {}
    void OkNotify() override { ++notified; }
    int notified = 0;
};

TEST_F(Help, DialogHelpShowsItsResourceTopicAndOkNotifies) {
    WriteDialogArchive(dir / "D.xrs");
    ASSERT_TRUE(ui::OpenResourceArchive(dir / "D.xrs"));
    {
        CountingDialog dlg;
        ASSERT_TRUE(dlg.Loaded());
        hook.AnswerNextDialog([&](ui::Dialog& d) {
            EXPECT_TRUE(d.PressButton(ui::kIdHelp));
            EXPECT_EQ("pages/3000.html", help::ShownPage());
            help::CloseHelpViewer();
            // F1 in the dialog comes as the help request.
            ui::SendCommand(&d, kMsgHelpRequest);
            EXPECT_EQ("pages/3000.html", help::ShownPage());
            d.SetControlText(kCtlEnterPasswordText, "secret");
            d.PressButton(ui::kIdOk);
            return 0;
        });
        EXPECT_EQ(ui::kIdOk, dlg.ShowModal());
        EXPECT_EQ(1, dlg.notified);
        EXPECT_EQ("secret", dlg.ControlText(kCtlEnterPasswordText));

        hook.AnswerNextDialog([&](ui::Dialog& d) {
            d.PressButton(ui::kIdCancel);
            return 0;
        });
        EXPECT_EQ(ui::kIdCancel, dlg.ShowModal());
        EXPECT_EQ(1, dlg.notified);
    }
    ui::CloseResourceArchive();
}

TEST(HelpAppDeathTest, BrokenMarkEndsTheProgram) {
    EXPECT_EXIT(
        {
            zeltest::ScriptedHook quiet;
            GetHelpApp()->kMagic = 7;
            IsHelpModeCommand(201);
        },
        ::testing::ExitedWithCode(70), "");
}

TEST(HelpApp, OneInstanceLives) {
    EXPECT_EQ(1, VHelpApp::InstanceCount());
    EXPECT_EQ(kHelpAppMagic, GetHelpApp()->kMagic);
}

} // namespace
