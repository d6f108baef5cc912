// The dialog bases under a display: the stored placement and when it is used,
// the resource size as the smallest size, moving controls on a resize, the
// grid dialog's margins, the grid button and the key-hook window.

#include "uikit/dialogs/placeable_dialog.h"
#include "uikit/dialogs/size_dialog.h"
#include "uikit/dialogs/size_grid_dialog.h"
#include "uikit/dialogs/tg_button.h"
#include "uikit/dialogs/vwindow.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/configuration_services.h"
#include "toolkit/grid/grid.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_resources.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

bool IsNodeEdition() {
    return false;
}

namespace {

constexpr int kDialog = 7000;
constexpr int kOtherDialog = 7001;
constexpr int kEdit = 2400;
constexpr int kLabel = 2401;

// Two dialogs of 300 x 200 with controls at fixed places.
const char* kXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="7000">
    <title>Sized</title><size>300,200</size>
    <object class="wxTextCtrl" name="2400"><pos>10,10</pos><size>200,100</size><style>wxTE_MULTILINE</style></object>
    <object class="wxStaticText" name="2401"><pos>220,10</pos><size>60,20</size><label>label</label></object>
    <object class="wxButton" name="1"><pos>10,150</pos><size>60,25</size><label>OK</label></object>
    <object class="wxButton" name="2"><pos>80,150</pos><size>60,25</size><label>Cancel</label></object>
    <object class="wxButton" name="7109"><pos>150,150</pos><size>60,25</size><label>Options</label></object>
    <object class="wxButton" name="9"><pos>220,150</pos><size>60,25</size><label>Help</label></object>
  </object>
  <object class="wxDialog" name="7001">
    <title>Grid</title><size>320,240</size>
    <object class="wxButton" name="1"><pos>10,200</pos><size>60,25</size><label>OK</label></object>
  </object>
</resource>
)";

void WriteArchive(const std::filesystem::path& file) {
    wxFFileOutputStream out(wxString::FromUTF8(file.string()));
    wxZipOutputStream zip(out);
    zip.PutNextEntry("strings.txt");
    zip.Write("1 x\n", 4);
    zip.PutNextEntry("d.xrc");
    zip.Write(kXrc, std::strlen(kXrc));
    zip.Close();
}

/// Runs events until `done` holds or about two seconds passed.
bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
        zeltest::PumpEvents();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

/// A sized dialog whose edit grows with it; maximising is recorded, since no
/// window manager maximises under the test display.
class SizedDialog : public VSizeDialog {
public:
    explicit SizedDialog(int id = kDialog) : VSizeDialog(nullptr, id) {}
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override {
        seenVertical = verticalMove;
        seenChange = sizeChange;
        MoveControl(kEdit, kStretchBoth);
        MoveControl(kLabel, kMoveRight);
    }
    bool IsShownMaximized() const override { return maximized; }
    void ShowMaximized() override {
        maximized = true;
        ++maximizeCalls;
    }
    /// Shows the dialog modelessly and waits for its placement step.
    void Open() {
        Show();
        PumpUntil([&] { return IsSetUp(); });
        zeltest::PumpEvents();
    }
    using VSizeDialog::IsSetUp;
    bool maximized = false;
    int maximizeCalls = 0;
    wxPoint seenVertical, seenChange;
};

class DialogBases : public ::testing::Test {
protected:
    void SetUp() override {
        ini = dir / "ZELAPP.INI";
        ConfigurationServices().mApplicationIni = [this] { return ini; };
        WriteArchive(dir / "D.xrs");
        ASSERT_TRUE(ui::OpenResourceArchive(dir / "D.xrs"));
    }
    void TearDown() override {
        ui::CloseResourceArchive();
        ConfigurationServices().mApplicationIni = nullptr;
        zeltest::PumpEvents();
    }
    std::string Stored(int id) {
        return sys::ProfileGetString("DialogSize", std::to_string(id), "", ini);
    }
    void Store(int id, const std::string& value) {
        sys::ProfileWriteString("DialogSize", std::to_string(id), value, ini);
    }
    /// Resizes a shown dialog and waits until it has its new size.
    static void ResizeTo(wxWindow* w, const wxSize& size) {
        w->SetSize(size);
        PumpUntil([&] { return w->GetSize() == size; });
        zeltest::PumpEvents();
    }

    zeltest::TempDir dir;
    std::filesystem::path ini;
    zeltest::ScriptedHook hook;
};

TEST(DialogPlacement, RecordRoundTripAndBrokenTexts) {
    VDialogPlacement p;
    p.showCmd = kShowMaximized;
    p.SetNormalRect(wxRect(-20, 30, 400, 300));
    EXPECT_EQ("44 0 3 -1 -1 -1 -1 -20 30 380 330", p.Format());
    auto back = VDialogPlacement::Parse(p.Format());
    ASSERT_TRUE(back);
    EXPECT_EQ(wxRect(-20, 30, 400, 300), back->NormalRect());
    EXPECT_EQ(kShowMaximized, back->showCmd);
    // The length is forced whatever was stored.
    auto odd = VDialogPlacement::Parse("12 2 1 0 0 0 0 1 2 3 4\n");
    ASSERT_TRUE(odd);
    EXPECT_EQ(44u, odd->length);
    EXPECT_EQ(2u, odd->flags);
    for (const char* bad :
         {"", "44 0 1", "44 0 1 -1 -1 -1 -1 0 0 300", "x 0 1 -1 -1 -1 -1 0 0 1 1"})
        EXPECT_FALSE(VDialogPlacement::Parse(bad)) << bad;
    EXPECT_EQ("7000", PlacementKey(7000));
    EXPECT_EQ("4464", PlacementKey(70000)); // the 16-bit number
}

TEST(DialogPlacement, FitsOnlyBetweenResourceSizeAndDesktop) {
    const wxSize desktop(1024, 768), initial(300, 200);
    struct Case {
        wxRect stored;
        bool fits;
    } cases[] = {{{0, 0, 300, 200}, true},  {{-500, -500, 400, 300}, true},
                 {{0, 0, 1024, 768}, true}, {{0, 0, 1025, 300}, false},
                 {{0, 0, 400, 769}, false}, {{0, 0, 299, 300}, false},
                 {{0, 0, 400, 199}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.fits, PlacementFits(c.stored, desktop, initial))
            << c.stored.width << "x" << c.stored.height;
}

TEST_F(DialogBases, ResizeMovesAndStretchesControls) {
    auto* dlg = new SizedDialog;
    dlg->Open();
    ASSERT_TRUE(dlg->IsSetUp());
    wxSize start = dlg->GetSize();
    wxRect edit = dlg->FindControl(kEdit)->GetRect();
    wxRect label = dlg->FindControl(kLabel)->GetRect();
    wxRect ok = dlg->FindControl(ui::kIdOk)->GetRect();
    wxRect options = dlg->FindControl(kCmOptions)->GetRect();
    wxRect help = dlg->FindControl(ui::kIdHelp)->GetRect();

    ResizeTo(dlg, start + wxSize(40, 40));
    ASSERT_EQ(start + wxSize(40, 40), dlg->GetSize());
    EXPECT_EQ(wxPoint(0, 40), dlg->seenVertical);
    EXPECT_EQ(wxPoint(40, 40), dlg->seenChange);
    EXPECT_EQ(edit.GetPosition(), dlg->FindControl(kEdit)->GetPosition());
    EXPECT_EQ(edit.GetSize() + wxSize(40, 40), dlg->FindControl(kEdit)->GetSize());
    EXPECT_EQ(label.GetPosition() + wxPoint(40, 0), dlg->FindControl(kLabel)->GetPosition());
    EXPECT_EQ(ok.GetPosition() + wxPoint(0, 40), dlg->FindControl(ui::kIdOk)->GetPosition());
    EXPECT_EQ(ok.GetSize(), dlg->FindControl(ui::kIdOk)->GetSize());
    EXPECT_EQ(options.GetPosition() + wxPoint(0, 40), dlg->FindControl(kCmOptions)->GetPosition());
    EXPECT_EQ(help.GetPosition() + wxPoint(40, 40), dlg->FindControl(ui::kIdHelp)->GetPosition());

    // Back to the start: everything where it began.
    ResizeTo(dlg, start);
    EXPECT_EQ(edit, dlg->FindControl(kEdit)->GetRect());
    EXPECT_EQ(help, dlg->FindControl(ui::kIdHelp)->GetRect());
    dlg->Destroy();
}

TEST_F(DialogBases, CannotBecomeSmallerThanItsResourceSize) {
    auto* dlg = new SizedDialog;
    dlg->Open();
    wxSize start = dlg->GetInitialRect().GetSize();
    dlg->SetSize(start.x - 100, start.y - 50);
    zeltest::PumpEvents();
    EXPECT_GE(dlg->GetSize().x, start.x);
    EXPECT_GE(dlg->GetSize().y, start.y);
    EXPECT_EQ(start, dlg->GetMinSize());
    dlg->Destroy();
}

TEST_F(DialogBases, ClosedMaximisedReopensMaximisedAtItsNormalRectangle) {
    auto* first = new SizedDialog;
    first->Open();
    wxSize normal = first->GetSize() + wxSize(60, 30);
    ResizeTo(first, normal);
    wxRect normalRect = first->GetRect();
    first->maximized = true;
    first->Destroy();
    auto stored = VDialogPlacement::Parse(Stored(kDialog));
    ASSERT_TRUE(stored) << Stored(kDialog);
    EXPECT_EQ(kShowMaximized, stored->showCmd);
    EXPECT_EQ(normalRect.GetSize(), stored->NormalRect().GetSize());

    auto* second = new SizedDialog;
    second->Open();
    PumpUntil([&] { return second->GetSize() == normal; });
    EXPECT_EQ(normal, second->GetSize());
    EXPECT_EQ(1, second->maximizeCalls);
    second->maximized = false;
    second->Destroy();
}

TEST_F(DialogBases, StoredPlacementOutsideTheSizeLimitsIsIgnored) {
    wxSize desktop = wxGetDisplaySize();
    const std::string tooWide = "44 0 3 -1 -1 -1 -1 0 0 " + std::to_string(desktop.x + 10) + " 300";
    const std::string tooSmall = "44 0 1 -1 -1 -1 -1 10 10 110 60";
    for (const std::string& value : {tooWide, tooSmall, std::string("garbage")}) {
        Store(kDialog, value);
        auto* dlg = new SizedDialog;
        dlg->Open();
        EXPECT_EQ(dlg->GetInitialRect().GetSize(), dlg->GetSize()) << value;
        EXPECT_EQ(0, dlg->maximizeCalls) << value;
        dlg->Destroy();
    }
    // Without a usable placement the maximise flag maximises.
    Store(kDialog, tooWide);
    auto* flagged = new SizedDialog;
    flagged->SetMaximizeFlag(true);
    flagged->Open();
    EXPECT_EQ(1, flagged->maximizeCalls);
    flagged->maximized = false;
    flagged->Destroy();
}

TEST_F(DialogBases, MoveControlRefusesUnknownModesAndControls) {
    auto* dlg = new SizedDialog;
    dlg->Open();
    EXPECT_FALSE(dlg->MoveControl(4242, kMoveDown));
    EXPECT_TRUE(hook.Boxes().empty());
    EXPECT_FALSE(dlg->MoveControl(kEdit, 3));
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_NE(std::string::npos, hook.Boxes()[0].text.find("vFail()"));
    dlg->Destroy();
}

TEST_F(DialogBases, TestDrivesTheModalDialogAndItsPlacementIsStored) {
    SizedDialog dlg;
    hook.AnswerNextDialog([](ui::Dialog& d) {
        EXPECT_TRUE(d.SetControlText(kEdit, "typed"));
        EXPECT_TRUE(d.PressButton(ui::kIdOk));
        return 0;
    });
    EXPECT_EQ(ui::kIdOk, dlg.ShowModal());
    EXPECT_EQ("typed", dlg.ControlText(kEdit));
    auto stored = VDialogPlacement::Parse(Stored(kDialog));
    ASSERT_TRUE(stored);
    EXPECT_EQ(kShowNormal, stored->showCmd);
    EXPECT_EQ(dlg.GetInitialRect().GetSize(), stored->NormalRect().GetSize());
}

TEST_F(DialogBases, OptionsButtonOpensTheSheet) {
    int opened = 0;
    VOptionsDialog::SetOptionsSheetOpener([&](wxWindow* parent) { ++opened; });
    SizedDialog dlg;
    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.PressButton(kCmOptions);
        return ui::kIdCancel;
    });
    dlg.ShowModal();
    EXPECT_EQ(1, opened);
    VOptionsDialog::SetOptionsSheetOpener(nullptr);
}

TEST_F(DialogBases, PlaceableDialogMovesButKeepsItsSize) {
    Store(kDialog, "44 0 3 -1 -1 -1 -1 37 41 537 541");
    auto* dlg = new VPlaceableDialog(nullptr, kDialog);
    dlg->Show();
    PumpUntil([&] { return dlg->GetPosition() == wxPoint(37, 41); });
    EXPECT_EQ(wxPoint(37, 41), dlg->GetPosition());
    EXPECT_EQ(dlg->GetInitialRect().GetSize(), dlg->GetSize());
    dlg->Move(50, 60);
    PumpUntil([&] { return dlg->GetPosition() == wxPoint(50, 60); });
    dlg->Destroy();
    auto stored = VDialogPlacement::Parse(Stored(kDialog));
    ASSERT_TRUE(stored);
    EXPECT_EQ(wxPoint(50, 60), stored->NormalRect().GetPosition());
    EXPECT_EQ(kShowNormal, stored->showCmd);
}

/// A grid dialog whose grid leaves 20 pixels left and right and 50 below.
class GridDialog : public VSizeGridDialog {
public:
    GridDialog() : VSizeGridDialog(nullptr, kOtherDialog) {
        wxSize client = GetClientSize();
        SetGrid(new grid::Grid(this, 3100, wxRect(20, 10, client.x - 40, client.y - 60), 4, 3));
    }
    using VSizeGridDialog::IsSetUp;
};

TEST_F(DialogBases, GridKeepsItsMarginsAtEverySize) {
    auto* dlg = new GridDialog;
    dlg->Show();
    PumpUntil([&] { return dlg->IsSetUp(); });
    zeltest::PumpEvents();
    int w = dlg->GetWidthMargin();
    int h = dlg->GetHeightMargin();
    EXPECT_EQ(dlg->GetSize().x - w, dlg->GetGrid()->GetSize().x);
    EXPECT_EQ(dlg->GetSize().y - h, dlg->GetGrid()->GetSize().y);
    wxSize start = dlg->GetSize();
    for (wxSize grow : {wxSize(100, 0), wxSize(0, 80), wxSize(150, 120), wxSize(0, 0)}) {
        ResizeTo(dlg, start + grow);
        EXPECT_EQ(dlg->GetSize().x - w, dlg->GetGrid()->GetSize().x) << grow.x << "," << grow.y;
        EXPECT_EQ(dlg->GetSize().y - h, dlg->GetGrid()->GetSize().y) << grow.x << "," << grow.y;
        EXPECT_EQ(wxPoint(20, 10), dlg->GetGrid()->GetPosition());
    }
    dlg->Destroy();
}

/// A frame that records the commands posted to it.
class OwnerFrame : public wxFrame {
public:
    OwnerFrame() : wxFrame(nullptr, wxID_ANY, "owner") {
        Bind(wxEVT_MENU, [this](wxCommandEvent& ev) { commands.push_back(ui::CommandId(ev)); });
    }
    std::vector<int> commands;
};

void SendMouse(wxWindow* w, wxEventType type, const wxPoint& at) {
    wxMouseEvent ev(type);
    ev.SetPosition(at);
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
}

TEST_F(DialogBases, GridButtonSendsItsCommandOnlyForAReleaseInside) {
    auto* owner = new OwnerFrame;
    auto* g = new grid::Grid(owner, wxID_ANY, wxRect(0, 0, 300, 200), 3, 2);
    auto* button = new VTGButton(g, owner, 3210, "Edit");
    g->PlaceCellWindow(1, 1, button);
    owner->Show();
    zeltest::PumpEvents();
    wxSize size = button->GetSize();
    ASSERT_GT(size.x, 4);

    SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(2, 2));
    SendMouse(button, wxEVT_LEFT_UP, wxPoint(size.x / 2, size.y / 2));
    zeltest::PumpEvents();
    EXPECT_EQ((std::vector<int>{3210}), owner->commands);

    SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(2, 2));
    SendMouse(button, wxEVT_LEFT_UP, wxPoint(size.x + 30, size.y / 2));
    zeltest::PumpEvents();
    EXPECT_EQ(1u, owner->commands.size());
    EXPECT_FALSE(button->IsPressed());

    wxKeyEvent blank(wxEVT_CHAR);
    blank.m_keyCode = 32;
    button->GetEventHandler()->ProcessEvent(blank);
    wxKeyEvent other(wxEVT_CHAR);
    other.m_keyCode = 'a';
    button->GetEventHandler()->ProcessEvent(other);
    zeltest::PumpEvents();
    EXPECT_EQ((std::vector<int>{3210, 3210}), owner->commands);

    // A button without owner sends nothing anywhere.
    VTGButton lonely(nullptr, 1);
    lonely.Clicked();
    owner->Destroy();
}

/// A window that takes F2 down and Alt+F3 up.
class KeyWindow : public VWindow {
public:
    explicit KeyWindow(wxWindow* parent) : VWindow(parent, wxID_ANY) {}
    bool EvKeyDownHandler(int key, int, int) override {
        seen.push_back("down " + std::to_string(key));
        return key == WXK_F2;
    }
    bool EvKeyUpHandler(int key, int, int) override {
        seen.push_back("up " + std::to_string(key));
        return false;
    }
    bool EvSysKeyDownHandler(int key, int, int) override {
        seen.push_back("sysdown " + std::to_string(key));
        return false;
    }
    bool EvSysKeyUpHandler(int key, int, int) override {
        seen.push_back("sysup " + std::to_string(key));
        return key == WXK_F3;
    }
    std::vector<std::string> seen;
};

TEST_F(DialogBases, WindowKeyHooksDecideOverTheDefault) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "keys");
    auto* w = new KeyWindow(frame);
    struct Case {
        wxEventType type;
        int key;
        bool alt;
        bool skipped;
    } cases[] = {{wxEVT_KEY_DOWN, WXK_F2, false, false},
                 {wxEVT_KEY_DOWN, 'A', false, true},
                 {wxEVT_KEY_UP, WXK_F2, false, true},
                 {wxEVT_KEY_DOWN, WXK_F3, true, true},
                 {wxEVT_KEY_UP, WXK_F3, true, false}};
    for (const Case& c : cases) {
        wxKeyEvent ev(c.type);
        ev.m_keyCode = c.key;
        ev.SetAltDown(c.alt);
        ev.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(ev);
        EXPECT_EQ(c.skipped, ev.GetSkipped()) << c.key;
    }
    EXPECT_EQ((std::vector<std::string>{
                  "down " + std::to_string(WXK_F2), "down 65", "up " + std::to_string(WXK_F2),
                  "sysdown " + std::to_string(WXK_F3), "sysup " + std::to_string(WXK_F3)}),
              w->seen);
    frame->Destroy();
}

} // namespace
