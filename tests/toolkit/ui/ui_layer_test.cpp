// The ui layer under a display: id conversion, message boxes and dialogs
// answered through the test hook, command routing, menus, tool bar and status bar.

#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_frame.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_msgbox.h"
#include "toolkit/ui/ui_resources.h"
#include "toolkit/ui/ui_statusbar.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/wx.h>
#include <wx/zipstrm.h>

#include <map>

namespace {

/// Writes a small archive: a string table, one dialog and one menu bar.
void WriteArchive(const std::filesystem::path& file,
                  const std::map<std::string, std::string>& members) {
    wxFFileOutputStream out(wxString::FromUTF8(file.string()));
    wxZipOutputStream zip(out);
    for (const auto& [name, data] : members) {
        zip.PutNextEntry(wxString::FromUTF8(name));
        zip.Write(data.data(), data.size());
    }
    zip.Close();
}

const char* kXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="3000">
    <title>Test dialog</title>
    <object class="wxBoxSizer"><orient>wxVERTICAL</orient>
      <object class="sizeritem"><object class="wxTextCtrl" name="101"/></object>
      <object class="sizeritem"><object class="wxCheckBox" name="5100"><label>In the reserved range</label></object></object>
      <object class="sizeritem"><object class="wxButton" name="1"><label>OK</label></object></object>
      <object class="sizeritem"><object class="wxButton" name="2"><label>Cancel</label></object></object>
      <object class="sizeritem"><object class="wxButton" name="5555"><label>Other</label></object></object>
    </object>
  </object>
  <object class="wxMenuBar" name="99">
    <object class="wxMenu"><label>&amp;File</label>
      <object class="wxMenuItem" name="24331"><label>&amp;New</label></object>
      <object class="separator"/>
      <object class="wxMenuItem" name="5118"><label>Reserved</label></object>
    </object>
  </object>
</resource>
)";

class UiLayer : public ::testing::Test {
protected:
    void SetUp() override {
        WriteArchive(dir / "T.xrs",
                     {{"strings.txt", "# test\n100 Hello\\nWorld\n24331 New project\n"},
                      {"test.xrc", kXrc}});
        ASSERT_TRUE(ui::OpenResourceArchive(dir / "T.xrs"));
    }
    void TearDown() override { ui::CloseResourceArchive(); }
    zeltest::TempDir dir;
    zeltest::ScriptedHook hook;
};

TEST(UiIds, ReservedRangeMovesAndComesBack) {
    struct Case {
        int id;
        bool moved;
    } cases[] = {{1, false},   {4998, false}, {4999, true},   {5100, true},
                 {5999, true}, {6000, false}, {24331, false}, {32001, false}};
    for (const Case& c : cases) {
        int wx = ui::WxId(c.id);
        EXPECT_EQ(c.moved, wx != c.id) << c.id;
        if (c.moved) {
            EXPECT_TRUE(wx < wxID_LOWEST || wx > wxID_HIGHEST) << c.id;
        }
        EXPECT_EQ(c.id, ui::PartId(wx)) << c.id;
    }
}

TEST(UiMessageBox, DefaultAnswersFollowStyleAndDefaultButton) {
    struct Case {
        unsigned style;
        int answer;
    } cases[] = {{ui::kMbOk, ui::kIdOk},
                 {ui::kMbOkCancel, ui::kIdOk},
                 {ui::kMbOkCancel | ui::kMbDefButton2, ui::kIdCancel},
                 {ui::kMbYesNoCancel, ui::kIdYes},
                 {ui::kMbYesNo | ui::kMbIconQuestion, ui::kIdYes},
                 {ui::kMbYesNo | ui::kMbIconQuestion | ui::kMbDefButton2, ui::kIdNo},
                 {ui::kMbRetryCancel, ui::kIdRetry},
                 {ui::kMbAbortRetryIgnore | ui::kMbDefButton3, ui::kIdIgnore}};
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, ui::DefaultMessageBoxAnswer(c.style)) << std::hex << c.style;
}

TEST_F(UiLayer, MessageBoxGoesToTheHookWithTextCaptionAndStyle) {
    hook.AnswerNextBox(ui::kIdNo);
    EXPECT_EQ(ui::kIdNo, ui::ShowMessageBox("Question?", "Caption", ui::kMbYesNo, nullptr, 3));
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ("Question?", hook.Boxes()[0].text);
    EXPECT_EQ("Caption", hook.Boxes()[0].caption);
    EXPECT_EQ(ui::kMbYesNo, hook.Boxes()[0].style);
    EXPECT_EQ(3, hook.Boxes()[0].level);
}

TEST_F(UiLayer, StringTableDecodesEscapesAndLacksUnknownNumbers) {
    std::string text = "unchanged";
    EXPECT_TRUE(ui::FindResourceString(100, text));
    EXPECT_EQ("Hello\nWorld", text);
    text = "unchanged";
    EXPECT_FALSE(ui::FindResourceString(101, text));
    EXPECT_EQ("unchanged", text);
}

TEST_F(UiLayer, BrokenArchiveIsRefusedAndNothingStaysOpen) {
    zeltest::WriteFile(dir / "bad.xrs", "not a zip");
    EXPECT_FALSE(ui::IsResourceArchive(dir / "bad.xrs"));
    EXPECT_FALSE(ui::OpenResourceArchive(dir / "bad.xrs"));
    EXPECT_FALSE(ui::ResourceArchiveOpen());
    EXPECT_FALSE(ui::OpenResourceArchive(dir / "missing.xrs"));
}

TEST_F(UiLayer, DialogControlsFoundByProgramIdsAndAnsweredThroughHook) {
    ui::Dialog dlg(nullptr, 3000);
    ASSERT_TRUE(dlg.Loaded());
    ASSERT_NE(nullptr, dlg.FindControl(101));
    ASSERT_NE(nullptr, dlg.FindControl(5100));
    // The reserved-range control does not carry the toolkit's OK id.
    EXPECT_EQ(nullptr, dlg.FindWindow(wxID_OK));

    hook.AnswerNextDialog([](ui::Dialog& d) {
        EXPECT_TRUE(d.IsModal());
        EXPECT_TRUE(d.SetControlText(101, "typed"));
        EXPECT_TRUE(d.SetControlChecked(5100, true));
        EXPECT_TRUE(d.PressButton(1));
        return 99;
    });
    EXPECT_EQ(ui::kIdOk, dlg.ShowModal());
    EXPECT_EQ("typed", dlg.ControlText(101));
    EXPECT_TRUE(dlg.ControlChecked(5100));
    EXPECT_FALSE(dlg.IsModal());

    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.PressButton(2);
        return 99;
    });
    EXPECT_EQ(ui::kIdCancel, dlg.ShowModal());

    // A script that presses nothing decides the answer itself.
    hook.AnswerNextDialog([](ui::Dialog&) { return 5555; });
    EXPECT_EQ(5555, dlg.ShowModal());
    EXPECT_EQ((std::vector<int>{3000, 3000, 3000}), hook.Dialogs());
}

TEST_F(UiLayer, ButtonInReservedRangeEndsDialogWithItsProgramId) {
    struct Dlg : ui::Dialog {
        Dlg() : ui::Dialog(nullptr, 3000) {
            Bind(
                wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialogWith(5555); }, ui::WxId(5555));
        }
    } dlg;
    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.PressButton(5555);
        return 0;
    });
    EXPECT_EQ(5555, dlg.ShowModal());
}

TEST_F(UiLayer, MessageBoxDuringDialogSeesTheDialogAsPopup) {
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "main");
    ui::Dialog dlg(main, 3000);
    wxWindow* seen = nullptr;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        seen = ui::LastActivePopup(main);
        return 2;
    });
    dlg.ShowModal();
    EXPECT_EQ(&dlg, seen);
    EXPECT_EQ(main, ui::LastActivePopup(main));
    main->Destroy();
}

TEST_F(UiLayer, MissingDialogResourceIsShownAsAnErrorAndAnswersCancel) {
    ui::Dialog dlg(nullptr, 4321);
    EXPECT_FALSE(dlg.Loaded());
    hook.AnswerNextBox(ui::kIdOk);
    EXPECT_EQ(ui::kIdCancel, dlg.ShowModal());
    EXPECT_EQ(ui::MissingDialogText(4321), hook.LastText());
}

/// A window with a response table: two commands (one in the reserved range)
/// and an enabler.
class RoutedFrame : public ui::DecoratedFrame {
public:
    RoutedFrame() : ui::DecoratedFrame(nullptr, "routed") {}
    std::vector<std::string> seen;
    bool saveEnabled = false;
    void* payload = nullptr;

    void CmStart(wxCommandEvent& ev) {
        seen.push_back("601");
        ui::PostCommand(this, 5118);
        seen.push_back("601-end");
    }
    void CmEvent(wxCommandEvent& ev) {
        seen.push_back(std::to_string(ui::CommandId(ev)));
        payload = ui::CommandPayload(ev);
    }
    void CeSave(wxUpdateUIEvent& ev) { ev.Enable(saveEnabled); }
    wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(RoutedFrame, ui::DecoratedFrame) UI_COMMAND(601, RoutedFrame::CmStart)
    UI_COMMAND(5118, RoutedFrame::CmEvent) UI_ENABLER(24331, RoutedFrame::CeSave)
        wxEND_EVENT_TABLE()

            TEST_F(UiLayer, PostedCommandArrivesAfterTheCurrentOne) {
    auto* f = new RoutedFrame;
    ui::PostCommand(f, 601);
    EXPECT_TRUE(f->seen.empty());
    zeltest::PumpEvents();
    EXPECT_EQ((std::vector<std::string>{"601", "601-end", "5118"}), f->seen);
    int marker = 0;
    EXPECT_TRUE(ui::SendCommand(f, 5118, &marker));
    EXPECT_EQ(&marker, f->payload);
    EXPECT_FALSE(ui::SendCommand(f, 777));
    f->Destroy();
}

TEST_F(UiLayer, MenuToolBarAndEnablers) {
    auto* f = new RoutedFrame;
    ASSERT_TRUE(f->AssignMenu(99));
    EXPECT_FALSE(f->AssignMenu(98));
    EXPECT_EQ((std::vector<int>{24331, 0, 5118}), ui::MenuCommandIds(f->GetMenuBar()));
    EXPECT_TRUE(ui::MenuHasCommand(f->GetMenuBar(), 5118));
    f->CreateDockedToolBar("tools");
    f->AddToolButton(24331);
    f->AddToolSeparator();
    f->AddToolButton(5118);
    f->FinishToolBar();
    EXPECT_EQ((std::vector<int>{24331, 0, 5118}), f->ToolIds());
    EXPECT_FALSE(f->GetToolBar()->GetToolEnabled(ui::WxId(24331)));
    f->Show();
    f->saveEnabled = true;
    f->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    f->GetToolBar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(f->GetMenuBar()->IsEnabled(ui::WxId(24331)));
    EXPECT_TRUE(f->GetToolBar()->GetToolEnabled(ui::WxId(24331)));
    f->saveEnabled = false;
    f->GetToolBar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(f->GetToolBar()->GetToolEnabled(ui::WxId(24331)));
    f->Destroy();
}

TEST_F(UiLayer, StatusBarGadgets) {
    auto* f = new ui::DecoratedFrame(nullptr, "status");
    auto* bar = new ui::StatusBar(f);
    f->InsertStatusBar(bar);
    int text = bar->AddTextGadget(80, "node 1");
    wxBitmap a(16, 16), b(16, 16);
    int pic = bar->AddBitmapGadget(a, b);
    EXPECT_EQ(3, bar->GadgetCount());
    EXPECT_EQ("node 1", bar->GadgetText(text));
    bar->SetHintText("hint");
    EXPECT_EQ("hint", bar->HintText());
    EXPECT_EQ(0, bar->SelectedGadgetImage(pic));
    bar->SelectGadgetImage(pic, 1);
    EXPECT_EQ(1, bar->SelectedGadgetImage(pic));
    EXPECT_EQ(-1, bar->SelectedGadgetImage(text));
    f->Destroy();
}

TEST(UiRegisteredMessage, SameNameSameId) {
    int a = ui::RegisterMessage("MRUFILEMESSAGE");
    int b = ui::RegisterMessage("OTHER");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, ui::RegisterMessage("MRUFILEMESSAGE"));
}

} // namespace
