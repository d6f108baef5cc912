// Property sheets and timers of the ui layer under a display, driven through the
// test hook as a user would: tabs, controls by id, OK, Apply, Cancel, Help.

#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_resources.h"
#include "toolkit/ui/ui_sheet.h"
#include "toolkit/ui/ui_timer.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/wx.h>
#include <wx/zipstrm.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* kXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="3900">
    <object class="wxBoxSizer"><orient>wxVERTICAL</orient>
      <object class="sizeritem"><object class="wxTextCtrl" name="101"/></object>
      <object class="sizeritem"><object class="wxCheckBox" name="5102"><label>Reserved id</label></object></object>
      <object class="sizeritem"><object class="wxChoice" name="102"><content><item>a</item><item>b</item></content></object></object>
    </object>
  </object>
</resource>
)";

/// A page that records what the sheet asks of it and refuses when told to.
class RecordingPage : public ui::PropertyPage {
public:
    RecordingPage(ui::PropertySheet& sheet, const std::string& name, std::vector<std::string>& log,
                  int resourceId = 3900)
        : PropertyPage(sheet, resourceId, name), mName(name), mLog(log) {}
    void SetupWindow() override { mLog.push_back(mName + ":setup"); }
    void SetActive() override { mLog.push_back(mName + ":active"); }
    bool KillActive() override {
        mLog.push_back(mName + ":kill");
        return !mRefuseLeave;
    }
    bool Apply() override {
        mLog.push_back(mName + ":apply");
        if (mRefuseApply)
            return false;
        return PropertyPage::Apply();
    }
    void Help() override { mLog.push_back(mName + ":help"); }

    bool mRefuseLeave = false;
    bool mRefuseApply = false;

private:
    std::string mName;
    std::vector<std::string>& mLog;
};

class UiSheet : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::path file = dir / "S.xrs";
        {
            wxFFileOutputStream out(wxString::FromUTF8(file.string()));
            wxZipOutputStream zip(out);
            zip.PutNextEntry("strings.txt");
            zip.Write("1 x\n", 4);
            zip.PutNextEntry("sheet.xrc");
            zip.Write(kXrc, std::strlen(kXrc));
            zip.Close();
        }
        ASSERT_TRUE(ui::OpenResourceArchive(file));
    }
    void TearDown() override { ui::CloseResourceArchive(); }

    zeltest::TempDir dir;
    zeltest::ScriptedHook hook;
    std::vector<std::string> log;
};

TEST_F(UiSheet, PagesAreSetUpOnFirstActivationAndOnlyThoseApply) {
    ui::PropertySheet sheet(nullptr, "Sheet");
    auto* a = new RecordingPage(sheet, "A", log);
    auto* b = new RecordingPage(sheet, "B", log);
    new RecordingPage(sheet, "C", log);
    EXPECT_TRUE(a->Loaded());
    hook.AnswerNextSheet([&](ui::PropertySheet& s) {
        EXPECT_EQ(s.ActivePage(), a);
        EXPECT_TRUE(s.SelectPage(1));
        EXPECT_EQ(s.ActivePage(), b);
        EXPECT_TRUE(s.PressButton(ui::kIdOk));
        return ui::kIdCancel;
    });
    EXPECT_EQ(ui::kIdOk, sheet.ShowModal());
    std::vector<std::string> expected = {"A:setup",  "A:active", "A:kill",  "B:setup",
                                         "B:active", "B:kill",   "A:apply", "B:apply"};
    EXPECT_EQ(expected, log);
    ASSERT_EQ(1u, hook.Sheets().size());
    EXPECT_EQ("Sheet", hook.Sheets()[0]);
}

TEST_F(UiSheet, RefusalsKeepTheSheetOpenOnThePage) {
    ui::PropertySheet sheet(nullptr, "Sheet");
    auto* a = new RecordingPage(sheet, "A", log);
    auto* b = new RecordingPage(sheet, "B", log);
    hook.AnswerNextSheet([&](ui::PropertySheet& s) {
        a->mRefuseLeave = true;
        EXPECT_FALSE(s.SelectPage(1));
        EXPECT_EQ(s.ActivePage(), a);
        a->mRefuseLeave = false;
        EXPECT_TRUE(s.SelectPage(1));
        a->mRefuseApply = true;
        s.PressButton(ui::kIdOk); // A refuses: the sheet stays open on A
        EXPECT_EQ(s.ActivePage(), a);
        a->mRefuseApply = false;
        s.PressButton(ui::kIdCancel);
        return ui::kIdOk;
    });
    EXPECT_EQ(ui::kIdCancel, sheet.ShowModal());
    EXPECT_EQ(b, sheet.Page(1));
}

TEST_F(UiSheet, ApplyFollowsTheChangedMarkAndCancelBecomesClose) {
    ui::PropertySheet sheet(nullptr, "Sheet", {.hasHelp = true});
    auto* a = new RecordingPage(sheet, "A", log);
    hook.AnswerNextSheet([&](ui::PropertySheet& s) {
        EXPECT_FALSE(s.ApplyEnabled());
        log.clear();
        s.PressButton(ui::kIdApplyNow); // disabled: nothing happens
        EXPECT_TRUE(log.empty());
        a->SetChanged();
        EXPECT_TRUE(s.ApplyEnabled());
        s.PressButton(ui::kIdApplyNow);
        EXPECT_FALSE(s.ApplyEnabled()); // the base Apply cleared the mark
        EXPECT_TRUE(s.PressButton(ui::kIdHelp));
        s.CancelToClose();
        EXPECT_EQ("Close", s.ButtonLabel(ui::kIdCancel));
        s.PressButton(ui::kIdCancel);
        return ui::kIdOk;
    });
    EXPECT_EQ(ui::kIdCancel, sheet.ShowModal());
    std::vector<std::string> expected = {"A:kill", "A:apply", "A:help"};
    EXPECT_EQ(expected, log);
}

TEST_F(UiSheet, StylesLeaveOutApplyHelpAndCancel) {
    struct Case {
        ui::SheetStyle style;
        bool apply, help, cancel;
    } cases[] = {{{}, true, false, true},
                 {{.hasHelp = true, .noApply = true}, false, true, true},
                 {{.hideCancel = true}, true, false, false}};
    for (const Case& c : cases) {
        ui::PropertySheet sheet(nullptr, "Sheet", c.style);
        new RecordingPage(sheet, "A", log);
        hook.AnswerNextSheet([&](ui::PropertySheet& s) {
            EXPECT_EQ(c.apply, !s.ButtonLabel(ui::kIdApplyNow).empty());
            EXPECT_EQ(c.help, s.PressButton(ui::kIdHelp));
            EXPECT_EQ(c.cancel, s.PressButton(ui::kIdCancel));
            return ui::kIdCancel;
        });
        EXPECT_EQ(ui::kIdCancel, sheet.ShowModal());
    }
}

TEST_F(UiSheet, PageControlsAreFoundByProgramId) {
    ui::PropertySheet sheet(nullptr, "Sheet");
    auto* a = new RecordingPage(sheet, "A", log);
    EXPECT_TRUE(a->SetControlText(101, "typed"));
    EXPECT_EQ("typed", a->ControlText(101));
    EXPECT_TRUE(a->SetControlChecked(5102, true)); // id in the toolkit's reserved range
    EXPECT_TRUE(a->ControlChecked(5102));
    EXPECT_TRUE(a->SelectControlEntry(102, 1));
    EXPECT_EQ("b", a->ControlText(102));
    EXPECT_FALSE(a->SelectControlEntry(102, 2));
    EXPECT_FALSE(a->SetControlText(999, "x"));
}

TEST(UiFileDialog, FiltersLoseTheirTrailingBar) {
    EXPECT_EQ("Driver (*.DLL)|*.DLL", ui::ToolkitWildcard("Driver (*.DLL)|*.DLL|"));
    EXPECT_EQ("Zel Project (*.zel)|*.zel|All Files (*.*)|*.*",
              ui::ToolkitWildcard("Zel Project (*.zel)|*.zel|All Files (*.*)|*.*|"));
    EXPECT_EQ("Text|*.txt", ui::ToolkitWildcard("Text|*.txt"));
}

TEST_F(UiSheet, FileDialogIsAnsweredByTheHook) {
    ui::FileDialogRequest request;
    request.title = "Open";
    EXPECT_FALSE(ui::RunFileDialog(nullptr, request)); // no script: cancelled
    hook.AnswerNextFileDialog([](const ui::FileDialogRequest& r, std::string& path) {
        EXPECT_EQ("Open", r.title);
        path = "/x/y.txt";
        return ui::kIdOk;
    });
    EXPECT_EQ(std::optional<std::string>("/x/y.txt"), ui::RunFileDialog(nullptr, request));
}

TEST(UiTimer, ManualTimersFireWhenTheirTimeHasPassed) {
    ui::Timer::SetManualForTesting(true);
    int ticks = 0, once = 0;
    ui::Timer repeating([&] { ++ticks; });
    ui::Timer oneShot([&] { ++once; });
    repeating.Start(55);
    oneShot.Start(3000, true);
    ui::Timer::AdvanceTimersForTesting(54);
    EXPECT_EQ(0, ticks);
    ui::Timer::AdvanceTimersForTesting(1);
    EXPECT_EQ(1, ticks);
    ui::Timer::AdvanceTimersForTesting(110);
    EXPECT_EQ(3, ticks);
    ui::Timer::AdvanceTimersForTesting(3000);
    EXPECT_EQ(1, once);
    EXPECT_FALSE(oneShot.IsRunning());
    ui::Timer::AdvanceTimersForTesting(3000);
    EXPECT_EQ(1, once);
    repeating.Stop();
    int before = ticks;
    ui::Timer::AdvanceTimersForTesting(1000);
    EXPECT_EQ(before, ticks);
    ui::Timer::SetManualForTesting(false);
}

} // namespace
