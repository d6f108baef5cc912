// The report dialog under Xvfb: when a report is shown, which dialog, the
// text in a read-only edit control, the answer, resizing and the placement
// kept from one showing to the next.

#include "uikit/dialogs/dialog_placement.h"
#include "base/gconfig/global_configuration.h"
#include "base/reports/report.h"
#include "uikit/reports/report_dlg.h"
#include "base/reports/report_text.h"
#include "base/seams/configuration_services.h"
#include "toolkit/ui/ui_ids.h"

#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

/// Every test keeps the dialog placements in an application INI of its own.
class PrivateApplicationIni : public ::testing::Environment {
public:
    void SetUp() override {
        mDir = std::make_unique<zeltest::TempDir>();
        ConfigurationServices().mApplicationIni = [this] { return *mDir / "ZELAPP.INI"; };
    }
    void TearDown() override {
        ConfigurationServices().mApplicationIni = nullptr;
        mDir.reset();
    }

private:
    std::unique_ptr<zeltest::TempDir> mDir;
};
const auto* const kPrivateIni = ::testing::AddGlobalTestEnvironment(new PrivateApplicationIni);

/// The report dialogs come from the built language archive.
class ReportDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zeltest::OpenBuiltResources()); }
};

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

TEST_F(ReportDialog, EmptyReportIsShownOnlyWhenForced) {
    zeltest::ScriptedHook hook;
    VReport r;
    EXPECT_TRUE(ShowReportDialog(r, false));
    EXPECT_TRUE(hook.Dialogs().empty());

    std::string seen = "unset";
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* dlg = dynamic_cast<VReportDlg*>(&d);
        if (dlg && dlg->GetEdit())
            seen = dlg->GetEdit()->GetValue().ToStdString();
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_TRUE(ShowReportDialog(r, true));
    EXPECT_EQ(hook.Dialogs(), (std::vector<int>{kDlgReportForced}));
    EXPECT_EQ(seen, "");
}

TEST_F(ReportDialog, ShowsTheTextReadOnlyAndReportsTheAnswer) {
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
    EXPECT_FALSE(ShowReportDialog(r, false));
    EXPECT_EQ(hook.Dialogs(), (std::vector<int>{kDlgReportFindings}));
    EXPECT_EQ(seen.text, "first line\n\tindented\nlast");
    EXPECT_FALSE(seen.editable);
    EXPECT_EQ(seen.title, ReportText(kResReportCaption));

    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    // A dialog of the caller's choice: the forced one for a report with findings.
    EXPECT_TRUE(ShowReportDialog(r, false, nullptr, kDlgReportForced));
    EXPECT_EQ(hook.Dialogs().back(), kDlgReportForced);
}

TEST_F(ReportDialog, ControlsFollowTheSize) {
    VReportDlg dlg(nullptr, kDlgReportFindings, "Report", "text\n");
    dlg.Show();
    zeltest::PumpEvents();
    EXPECT_EQ(dlg.GetEdit()->GetValue(), "text\n");
    ASSERT_NE(dlg.GetEdit(), nullptr);
    wxWindow* buttons = dlg.FindControl(kCtlReportButtons);
    ASSERT_NE(buttons, nullptr);
    const wxRect edit0 = dlg.GetEdit()->GetRect();
    const wxRect buttons0 = buttons->GetRect();
    const wxSize size0 = dlg.GetSize();
    EXPECT_EQ(dlg.GetMinSize(), dlg.GetInitialSize());

    dlg.SetSize(size0.GetWidth() + 40, size0.GetHeight() + 40);
    PumpUntil([&] { return dlg.GetSize() != size0; });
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
    // The buttons travel inside their row and keep their place in it.
    wxWindow* ok = dlg.FindControl(ui::kIdOk);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetParent(), buttons);
    EXPECT_TRUE(wxRect(buttons->GetSize()).Contains(ok->GetRect()));
    dlg.Hide();
}

// Closed at another size, the dialog comes back at that size; the placement is
// kept per dialog resource, and a stored size below the resource size is not used.
TEST_F(ReportDialog, ReopensWhereItWasClosed) {
    wxSize start, moved;
    {
        auto* first = new VReportDlg(nullptr, kDlgReportFindings, "Report", "a\n");
        first->Show();
        ASSERT_TRUE(PumpUntil([&] { return first->GetInitialSize().GetWidth() > 0; }));
        zeltest::PumpEvents();
        start = first->GetSize();
        moved = start + wxSize(70, 50);
        first->SetSize(moved);
        ASSERT_TRUE(PumpUntil([&] { return first->GetSize() == moved; }));
        first->Destroy();
        zeltest::PumpEvents();
    }
    auto stored = LoadPlacement(PlacementKey(kDlgReportFindings));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->NormalRect().GetSize(), moved);

    auto* second = new VReportDlg(nullptr, kDlgReportFindings, "Report", "b\n");
    second->Show();
    EXPECT_TRUE(PumpUntil([&] { return second->GetSize() == moved; }));
    EXPECT_EQ(second->GetSize(), moved);
    // The edit control grew with the restored size.
    EXPECT_GT(second->GetEdit()->GetSize().GetWidth(), moved.GetWidth() - start.GetWidth());
    second->Destroy();
    zeltest::PumpEvents();

    // Another report dialog has a placement of its own.
    auto* forced = new VReportDlg(nullptr, kDlgReportForced, "Report", "");
    forced->Show();
    PumpUntil([&] { return forced->GetInitialSize().GetWidth() > 0; });
    zeltest::PumpEvents();
    EXPECT_EQ(forced->GetSize(), forced->GetInitialSize());
    forced->Destroy();
    zeltest::PumpEvents();
}

// A modal showing through the hook stores its placement as well.
TEST_F(ReportDialog, ModalShowingStoresThePlacement) {
    zeltest::ScriptedHook hook;
    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    VReport r;
    r.Add(0, "x");
    EXPECT_TRUE(ShowReportDialog(r, false));
    EXPECT_TRUE(LoadPlacement(PlacementKey(kDlgReportFindings)));
}

} // namespace

namespace {

// Both dialogs of the language resources grow with their frame.
TEST_F(ReportDialog, ResourceDialogsGrowWithTheirFrame) {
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

TEST_F(ReportDialog, CaptionFromTheResources) {
    zeltest::ScriptedHook hook;
    std::string title;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        title = d.GetTitle().ToStdString();
        return ui::kIdOk;
    });
    VReport r;
    r.Add(0, "x");
    ShowReportDialog(r, true);
    EXPECT_EQ(title, "Report");
}

} // namespace
