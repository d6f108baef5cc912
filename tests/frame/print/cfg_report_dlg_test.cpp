// The report-content dialog driven as the user would: the content shown and
// taken back, the captions and buttons of its three modes, the number of
// copies, a missing font, and cancelling.

#include "frame/print/cfg_report_dlg.h"

#include "toolkit/ui/ui_ids.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <string>
#include <vector>

namespace {

class CfgReportDlg : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zeltest::OpenBuiltResources()); }
    zeltest::ScriptedHook hook;
    VProjectReport report;
    ui::Printer printer;
};

TEST_F(CfgReportDlg, ShowsTheContentAndTakesTheChoiceOverOnOk) {
    report.mTopology = 0;
    report.mNrCopy = 3;
    report.mBorderLeft = 2500;
    std::vector<bool> shown;
    std::string copies;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        EXPECT_EQ(d.ResourceId(), kDlgReportContent);
        for (int id : {kCtlReportNodeList, kCtlReportTopology, kCtlReportObjects})
            shown.push_back(d.ControlChecked(id));
        copies = d.ControlText(kCtlReportCopies);
        d.SetControlChecked(kCtlReportConsistency, false);
        d.SetControlChecked(kCtlReportTopology, true);
        d.SetControlText(kCtlReportCopies, "abc"); // not a number: one copy
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    ASSERT_TRUE(AskReportContent(nullptr, report, &printer, VReportMode::Print));
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(copies, "3");
    EXPECT_EQ(report.mConsistenc, 0);
    EXPECT_EQ(report.mTopology, 1);
    EXPECT_EQ(report.mNrCopy, 1);
    // The printer's page set-up took the report's borders on opening.
    EXPECT_EQ(printer.Setup().marginLeft, 2500);
}

TEST_F(CfgReportDlg, CancelKeepsTheReportAsItWas) {
    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.SetControlChecked(kCtlReportNodeList, false);
        d.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EXPECT_FALSE(AskReportContent(nullptr, report, &printer, VReportMode::Preview));
    EXPECT_EQ(report.mPieceList, 1);
}

TEST_F(CfgReportDlg, EachModeHasItsCaptionAndButtons) {
    struct Case {
        VReportMode mode;
        ui::Printer* printer;
        std::string caption;
        bool setUp, font;
    };
    const Case cases[] = {
        {VReportMode::Print, &printer, "Print Project Report", true, true},
        {VReportMode::Print, nullptr, "Print Project Report", false, true},
        {VReportMode::Preview, &printer, "Report Content for the Preview", true, true},
        {VReportMode::Save, &printer, "Report Content to Save", false, false},
    };
    for (const Case& c : cases) {
        VProjectReport copy = report;
        VCfgReportDlg dialog(nullptr, copy, c.printer, c.mode);
        EXPECT_EQ(dialog.GetTitle().utf8_string(), c.caption);
        EXPECT_EQ(dialog.FindControl(kCtlReportPageSetup)->IsEnabled(), c.setUp) << c.caption;
        EXPECT_EQ(dialog.FindControl(kCtlReportFont)->IsEnabled(), c.font) << c.caption;
    }
}

TEST_F(CfgReportDlg, WithoutAFontOkIsRefusedAndTheDialogStaysOpen) {
    report.mFontName.clear();
    bool stayed = false;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        d.PressButton(ui::kIdOk);
        stayed = d.GetReturnCode() == 0;
        d.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    EXPECT_FALSE(AskReportContent(nullptr, report, &printer, VReportMode::Print));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(hook.Boxes().size(), 1u);
    EXPECT_EQ(hook.Boxes()[0].text, "Please choose a font for the report first.");
}

TEST(CfgReportCopies, EntriesOfTheNumberOfCopies) {
    const std::pair<const char*, long> cases[] = {
        {"1", 1},   {"12", 12}, {"999", 999},
        {"abc", 1}, {"", 1},    {"0", 1},
        {"-4", 1},  {"2x", 1},  {"99999999999999999999", 1},
    };
    for (const auto& [entry, copies] : cases)
        EXPECT_EQ(VCfgReportDlg::CopiesOf(entry), copies) << entry;
}

} // namespace
