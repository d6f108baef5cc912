// The window of asynchronous errors: one window, a list that starts over when
// full, a fresh window after the user closed it, the list following the size.

#include "uikit/asyncerr/async_error_window.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/wx.h>

namespace {

class AsyncErrors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zeltest::OpenBuiltResources()); }
    void TearDown() override {
        if (VAsyncErrorWindow::Instance())
            VAsyncErrorWindow::Instance()->Destroy();
        zeltest::PumpEvents();
    }
};

TEST_F(AsyncErrors, OneWindowCollectsLinesAndAFullListStartsOver) {
    EXPECT_EQ(nullptr, VAsyncErrorWindow::Instance());
    AddAsyncErrorText("first");
    VAsyncErrorWindow* w = VAsyncErrorWindow::Instance();
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(w->Loaded());
    EXPECT_TRUE(w->IsShown());
    AddAsyncErrorText("second");
    EXPECT_EQ(w, VAsyncErrorWindow::Instance());
    EXPECT_EQ(2, w->LineCount());
    EXPECT_EQ("second", w->Line(1));

    wxArrayString many;
    for (int i = 0; i < kAsyncErrorMaxLines - 1; ++i)
        many.Add("x");
    w->Control<wxListBox>(kCtlAsyncErrorList)->Append(many);
    EXPECT_EQ(kAsyncErrorMaxLines + 1, w->LineCount());
    AddAsyncErrorText("after");
    EXPECT_EQ(1, w->LineCount());
    EXPECT_EQ("after", w->Line(0));

    w->Close();
    zeltest::PumpEvents();
    EXPECT_EQ(nullptr, VAsyncErrorWindow::Instance());
    AddAsyncErrorText("fresh");
    ASSERT_NE(nullptr, VAsyncErrorWindow::Instance());
    EXPECT_EQ(1, VAsyncErrorWindow::Instance()->LineCount());
}

TEST_F(AsyncErrors, ListGrowsWithTheWindow) {
    AddAsyncErrorText("line");
    VAsyncErrorWindow* w = VAsyncErrorWindow::Instance();
    ASSERT_NE(nullptr, w);
    zeltest::PumpEvents();
    wxSize before = w->FindControl(kCtlAsyncErrorList)->GetSize();
    w->SetSize(w->GetSize() + wxSize(100, 80));
    zeltest::PumpEvents();
    wxSize after = w->FindControl(kCtlAsyncErrorList)->GetSize();
    EXPECT_EQ(before.x + 100, after.x);
    EXPECT_EQ(before.y + 80, after.y);
}

} // namespace
