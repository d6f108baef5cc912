// The info window and the about box under a display: geometry, the display time on
// a manual timer, the OK button's keys, the report gesture and the branding's texts.

#include "frame/info/info_window.h"

#include "base/gconfig/global_configuration.h"
#include "base/seams/configuration_services.h"
#include "frame/info/info_report.h"
#include "uikit/reports/report_dlg.h"
#include "libs/branding/branding.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "toolkit/ui/ui_ids.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/wx.h>

namespace {

TEST(InfoGeometry, TextBlockAndButtonFollowModeAndBranding) {
    const wxSize logo(500, 231);
    struct Case {
        bool about, onlyPicture;
        int height;
        wxRect button;
    } cases[] = {
        {false, false, 231 + 4 * 19 + 17, {}},
        {false, true, 231, {}},
        {true, false, 231 + 4 * 19 + 17 + 36, {210, 241 + 76 + 12, 80, 24}},
        {true, true, 231 + 4 * 19 + 17 + 36, {210, 241 + 76 + 12, 80, 24}},
    };
    for (const Case& c : cases) {
        VInfoGeometry g = ComputeInfoGeometry(logo, 19, c.about, c.onlyPicture);
        EXPECT_EQ(500, g.width);
        EXPECT_EQ(c.height, g.height) << c.about << c.onlyPicture;
        EXPECT_EQ(241, g.textTop);
        EXPECT_EQ(c.button, g.okButton) << c.about << c.onlyPicture;
    }
    EXPECT_EQ(wxPoint(389, 362), CentreOnDesktop(wxSize(1280, 1024), wxSize(501, 300)));
    EXPECT_EQ(wxPoint(-1, 0), CentreOnDesktop(wxSize(100, 100), wxSize(103, 100)));
}

class InfoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        ui::Timer::SetManualForTesting(true);
        UsrSetBrandingFileForTesting(dir / "branding.ini");
        VInfoWindow::SetLogoDirectoryForTesting(dir.path());
        // The report dialog keeps its size in the application INI.
        ConfigurationServices().mApplicationIni = [this] { return dir / "ZELAPP.INI"; };
    }
    void TearDown() override {
        ui::Timer::SetManualForTesting(false);
        UsrSetBrandingFileForTesting({});
        VInfoWindow::SetLogoDirectoryForTesting({});
        ConfigurationServices().mApplicationIni = nullptr;
        zeltest::PumpEvents();
    }
    void Brand(const std::string& lines) {
        zeltest::WriteFile(dir / "branding.ini", "[Branding]\n" + lines);
    }
    static void Key(wxWindow* target, int code) {
        wxKeyEvent ev(wxEVT_KEY_DOWN);
        ev.m_keyCode = code;
        ev.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(ev);
    }
    static void DoubleClick(wxWindow* target, bool ctrl, bool shift) {
        wxMouseEvent ev(wxEVT_LEFT_DCLICK);
        ev.SetControlDown(ctrl);
        ev.SetShiftDown(shift);
        ev.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(ev);
    }

    zeltest::TempDir dir;
    zeltest::ScriptedHook hook;
    VInfoWindow* window = nullptr;
};

TEST_F(InfoWindow, StartupPictureStaysForItsDisplayTime) {
    ShowInfoWindow(&window, false, 3000);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ("Info", window->GetTitle().utf8_string());
    EXPECT_FALSE(window->LogoFromFile());
    EXPECT_EQ(wxSize(kLogoWidth, kLogoHeight), window->LogoSize());
    EXPECT_EQ(wxSize(500, 231 + 4 * window->LineHeight() + 17), window->GetClientSize());
    EXPECT_EQ(nullptr, window->OkButton());
    // Ready before 3 s: the picture stays until the timer.
    ui::Timer::AdvanceTimersForTesting(1000);
    CloseInfoWindow(window, true);
    EXPECT_NE(nullptr, window);
    ui::Timer::AdvanceTimersForTesting(2000);
    EXPECT_EQ(nullptr, window);

    // Ready after 3 s: it goes at once.
    ShowInfoWindow(&window, false, 3000);
    ui::Timer::AdvanceTimersForTesting(3000);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->MinimumTimeElapsed());
    CloseInfoWindow(window, true);
    EXPECT_EQ(nullptr, window);

    // A message box closes it at once; a null window is nothing to close.
    ShowInfoWindow(&window, false, 3000);
    CloseInfoWindow(window, false);
    EXPECT_EQ(nullptr, window);
    CloseInfoWindow(nullptr, true);
}

TEST_F(InfoWindow, OnlyPictureAtStartupKeepsTheAboutBoxText) {
    Brand("StartupOnlyPic=1\n");
    ShowInfoWindow(&window, false, 3000);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(wxSize(kLogoWidth, kLogoHeight), window->GetClientSize());
    CloseInfoWindow(window, false);
    wxSize aboutSize;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        aboutSize = d.GetClientSize();
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    VInfoWindow* about = nullptr;
    ShowInfoWindow(&about, true, 0);
    EXPECT_GT(aboutSize.y, kLogoHeight + 36);
}

TEST_F(InfoWindow, LogoFileOfTheProgramDirectoryIsUsed) {
    {
        wxBitmap bitmap(120, 60);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        dc.SelectObject(wxNullBitmap);
        ASSERT_TRUE(bitmap.SaveFile(wxString::FromUTF8((dir / kLogoFileProject).string()),
                                    wxBITMAP_TYPE_BMP));
    }
    ShowInfoWindow(&window, false, 3000);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->LogoFromFile());
    EXPECT_EQ(wxSize(120, 60), window->LogoSize());
    EXPECT_EQ(120, window->GetClientSize().x);
    CloseInfoWindow(window, false);
}

TEST_F(InfoWindow, AboutBoxClosesOnEnterEscapeAndSpaceOnly) {
    for (int key : {WXK_RETURN, WXK_ESCAPE, WXK_SPACE}) {
        SCOPED_TRACE(key);
        VInfoWindow* about = nullptr;
        hook.AnswerNextDialog([&](ui::Dialog& d) {
            EXPECT_EQ(kCmAbout, d.ResourceId());
            auto* w = dynamic_cast<VInfoWindow*>(&d);
            EXPECT_EQ(w, about);
            if (!w)
                return ui::kIdCancel;
            wxButton* ok = w->OkButton();
            EXPECT_NE(nullptr, ok);
            EXPECT_EQ("OK", ok->GetLabel().utf8_string());
            EXPECT_EQ(w->Geometry().okButton, ok->GetRect());
            w->SendSizeEvent(); // a lone child is not stretched over the window
            EXPECT_EQ(w->Geometry().okButton, ok->GetRect());
            Key(ok, 'A');
            EXPECT_EQ(w, about); // other keys do nothing
            Key(ok, key);
            EXPECT_EQ(nullptr, about);
            return ui::kIdCancel;
        });
        ShowInfoWindow(&about, true, 0);
        EXPECT_EQ(nullptr, about);
    }
}

TEST_F(InfoWindow, CtrlShiftDoubleClickOpensTheReport) {
    std::string shown;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        DoubleClick(&d, false, false); // a plain double click does nothing
        DoubleClick(&d, true, false);
        EXPECT_EQ(1u, hook.Dialogs().size());
        hook.AnswerNextDialog([&](ui::Dialog& report) {
            EXPECT_EQ(&d, report.GetParent());
            shown = report.ControlText(kCtlReportText);
            return ui::kIdOk;
        });
        DoubleClick(&d, true, true);
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    ShowInfoWindow(&window, true, 0);
    EXPECT_EQ((std::vector<int>{kCmAbout, kDlgReportForced}), hook.Dialogs());
    EXPECT_NE(std::string::npos, shown.find("Internal Information")) << shown;
}

TEST_F(InfoWindow, ReportNamesVersionsDriverAndManufacturer) {
    Brand("AppNamePro=Zelo\nManufacturer=Acme\nVersion=215\nManufacturerVersion=101\n");
    EXPECT_EQ("Zelo Internal Information\n"
              "\n"
              "Version 3.1 Build 2\n"
              "\n"
              "Build Apr 27 2001  10:17:59\n"
              "\n"
              "CAN-Driver: " +
                  std::string(qbxDriverName() ? qbxDriverName() : "") +
                  "\n"
                  "\n"
                  "ZUZUdez-DLL\n"
                  "  Zelo linked with DLL-Version: 200  Actual DLL-Version: 215\n"
                  "  Manufacturer version: 101\n"
                  "  Manufacturer: Acme\n"
                  "\n\n",
              InfoReportText());
}

TEST_F(InfoWindow, EditionWithItsOwnAboutDialog) {
    Brand("AppNamePro=Kobrel/CAN\n");
    std::string caption;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        caption = d.GetTitle().utf8_string();
        EXPECT_TRUE(d.Loaded());
        EXPECT_NE(nullptr, d.FindControl(kCtlAboutText));
        DoubleClick(&d, true, false);
        DoubleClick(&d, true, true); // the report, as on the about box
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    ShowInfoWindow(&window, true, 0);
    EXPECT_EQ((std::vector<int>{kDlgAbout, kDlgReportForced}), hook.Dialogs());
    EXPECT_EQ("Kobrel/CAN Version 3.1", caption);
    EXPECT_EQ(nullptr, window);
}

} // namespace
