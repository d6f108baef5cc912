// The report dialog under Xvfb: when a report is shown, which dialog, the
// text in a read-only edit control, the answer, and resizing.

#include "frame/reports/report.h"
#include "frame/reports/report_dlg.h"
#include "frame/reports/report_text.h"
#include "platform/ui/ui_ids.h"

#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

namespace {

TEST(ReportDialog, EmptyReportIsShownOnlyWhenForced) {
    zeltest::ScriptedHook hook;
    VReport r;
    EXPECT_TRUE(r.Show(false));
    EXPECT_TRUE(hook.Dialogs().empty());

    std::string seen = "unset";
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* dlg = dynamic_cast<VReportDlg*>(&d);
        if (dlg && dlg->GetEdit())
            seen = dlg->GetEdit()->GetValue().ToStdString();
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_TRUE(r.Show(true));
    EXPECT_EQ(hook.Dialogs(), (std::vector<int>{kDlgReportForced}));
    EXPECT_EQ(seen, "");
}

TEST(ReportDialog, ShowsTheTextReadOnlyAndReportsTheAnswer) {
    zeltest::ScriptedHook hook;
    VReport r;
    r.Add(1, "first line\n\tindented\nlast");
    struct Seen {
        std::string text, title;
        bool editable = true;
    } seen;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* dlg = dynamic_cast<VReportDlg*>(&d);
        if (dlg && dlg->GetEdit()) {
            seen.text = dlg->GetEdit()->GetValue().ToStdString();
            seen.editable = dlg->GetEdit()->IsEditable();
        }
        seen.title = d.GetTitle().ToStdString();
        return ui::kIdCancel;
    });
    EXPECT_FALSE(r.Show(false));
    EXPECT_EQ(hook.Dialogs(), (std::vector<int>{kDlgReportFindings}));
    EXPECT_EQ(seen.text, "first line\n\tindented\nlast");
    EXPECT_FALSE(seen.editable);
    EXPECT_EQ(seen.title, ReportText(kResReportCaption));

    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_TRUE(r.Show(false, nullptr, 5016)); // a dialog resource of the caller's choice
    EXPECT_EQ(hook.Dialogs().back(), 5016);
}

TEST(ReportDialog, ControlsFollowTheSize) {
    VReportDlg dlg(nullptr, kDlgReportFindings, "Report", "text\n");
    dlg.Show();
    zeltest::PumpEvents();
    ASSERT_NE(dlg.GetEdit(), nullptr);
    wxWindow* buttons = dlg.FindControl(kCtlReportButtons);
    ASSERT_NE(buttons, nullptr);
    const wxRect edit0 = dlg.GetEdit()->GetRect();
    const wxRect buttons0 = buttons->GetRect();
    const wxSize size0 = dlg.GetSize();
    EXPECT_EQ(dlg.GetMinSize(), dlg.GetInitialSize());

    dlg.SetSize(size0.GetWidth() + 40, size0.GetHeight() + 40);
    zeltest::PumpEvents();
    const wxSize grown = dlg.GetSize() - size0;
    ASSERT_GT(grown.GetWidth(), 0);
    ASSERT_GT(grown.GetHeight(), 0);
    const wxRect edit1 = dlg.GetEdit()->GetRect();
    EXPECT_EQ(edit1.GetPosition(), edit0.GetPosition());
    EXPECT_EQ(edit1.GetWidth(), edit0.GetWidth() + grown.GetWidth());
    EXPECT_EQ(edit1.GetHeight(), edit0.GetHeight() + grown.GetHeight());
    const wxRect buttons1 = buttons->GetRect();
    EXPECT_EQ(buttons1.GetX(), buttons0.GetX());
    EXPECT_EQ(buttons1.GetY(), buttons0.GetY() + grown.GetHeight());
    EXPECT_EQ(buttons1.GetSize(), buttons0.GetSize());
    dlg.Hide();
}

} // namespace

namespace {

// The dialogs of the language resources behave like the built-in one.
TEST(ReportDialog, ResourceDialogsGrowWithTheirFrame) {
    if (!zeltest::OpenBuiltResources())
        GTEST_SKIP() << "resource archive not built";
    for (int id : {kDlgReportForced, kDlgReportFindings}) {
        SCOPED_TRACE(id);
        VReportDlg dlg(nullptr, id, "Report", "a\tb\n");
        ASSERT_TRUE(dlg.Loaded());
        ASSERT_NE(dlg.GetEdit(), nullptr);
        EXPECT_NE(dlg.FindControl(ui::kIdOk), nullptr);
        EXPECT_EQ(dlg.FindControl(ui::kIdCancel) != nullptr, id == kDlgReportFindings);
        dlg.Show();
        zeltest::PumpEvents();
        wxWindow* buttons = dlg.FindControl(kCtlReportButtons);
        ASSERT_NE(buttons, nullptr);
        const wxRect edit0 = dlg.GetEdit()->GetRect();
        const wxRect buttons0 = buttons->GetRect();
        const wxSize size0 = dlg.GetSize();
        dlg.SetSize(size0.GetWidth() + 40, size0.GetHeight() + 40);
        zeltest::PumpEvents();
        const wxSize grown = dlg.GetSize() - size0;
        EXPECT_EQ(dlg.GetEdit()->GetRect().GetWidth(), edit0.GetWidth() + grown.GetWidth());
        EXPECT_EQ(dlg.GetEdit()->GetRect().GetHeight(), edit0.GetHeight() + grown.GetHeight());
        EXPECT_EQ(buttons->GetRect().GetY(), buttons0.GetY() + grown.GetHeight());
        dlg.Hide();
    }
}

TEST(ReportDialog, CaptionFromTheResources) {
    if (!zeltest::OpenBuiltResources())
        GTEST_SKIP() << "resource archive not built";
    zeltest::ScriptedHook hook;
    std::string title;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        title = d.GetTitle().ToStdString();
        return ui::kIdOk;
    });
    VReport r;
    r.Add(0, "x");
    r.Show(true);
    EXPECT_EQ(title, "Report");
}

} // namespace
