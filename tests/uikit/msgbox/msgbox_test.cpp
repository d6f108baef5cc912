// The application's message box: caption, style and owner of what lower code shows.

#include "base/diag/assertion.h"
#include "base/seams/msgbox.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/wx.h>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { gMessageThreshold = 0; }
    void TearDown() override { gMessageThreshold = 0; }
    zeltest::ScriptedHook hook;
};

TEST_F(MessageBoxTest, CaptionIsAppNameAndStyleGetsExclamationWithoutOwnerBeforeMainWindow) {
    ui::TheApplication()->SetAppName("Velmox");
    hook.AnswerNextBox(ui::kIdNo);
    EXPECT_EQ(ui::kIdNo, gMessageBox(0, "Question?", 0x124));
    ASSERT_EQ(1u, hook.Boxes().size());
    const auto& box = hook.Boxes()[0];
    EXPECT_EQ("Velmox", box.caption);
    EXPECT_EQ("Question?", box.text);
    EXPECT_EQ(nullptr, box.owner);
    // Task-modal, and any icon the caller gave becomes the exclamation icon.
    EXPECT_EQ(0x124u | ui::kMbTaskModal | ui::kMbIconExclamation, box.style);
    EXPECT_EQ(ui::kMbIconExclamation, box.style & ui::kMbIconMask);
}

TEST_F(MessageBoxTest, OwnedByMainWindowOrItsRunningDialog) {
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    wxTheApp->SetTopWindow(main);
    gMessageBoxOk(0, "plain");
    ASSERT_EQ(1u, hook.Boxes().size());
    EXPECT_EQ(main, hook.Boxes()[0].owner);
    EXPECT_EQ(ui::kMbIconExclamation, hook.Boxes()[0].style);

    ui::Dialog dlg(main, 4444, wxDEFAULT_DIALOG_STYLE, ui::DialogContents::kDrawn);
    hook.AnswerNextDialog([](ui::Dialog&) {
        gMessageBoxOk(0, "inside");
        return ui::kIdOk;
    });
    dlg.ShowModal();
    ASSERT_EQ(2u, hook.Boxes().size());
    EXPECT_EQ(&dlg, hook.Boxes()[1].owner);
    wxTheApp->SetTopWindow(nullptr);
    main->Destroy();
}

TEST_F(MessageBoxTest, AssertionIsShownCaptionedErrorWithoutOwnerEvenWithAMainWindow) {
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    wxTheApp->SetTopWindow(main);
    gMessageThreshold = 5;
    vFail();
    ASSERT_EQ(1u, hook.Boxes().size());
    const auto& box = hook.Boxes()[0];
    EXPECT_EQ(0, box.text.rfind("Assertion failed: vFail(), file ", 0));
    EXPECT_EQ("Error", box.caption);
    EXPECT_EQ(ui::kMbIconHand, box.style);
    EXPECT_EQ(nullptr, box.owner);
    wxTheApp->SetTopWindow(nullptr);
    main->Destroy();
}

} // namespace
