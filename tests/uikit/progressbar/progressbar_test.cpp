// Progress bars on a real window (under Xvfb): ranges, nesting rows, the
// suppressed levels and the bounds of the stack.

#include "uikit/progressbar/progressbar.h"
#include "toolkit/util/app_windows.h"

#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gauge.h>

namespace {

class ProgressBars : public ::testing::Test {
protected:
    void SetUp() override {
        mFrame = new wxFrame(nullptr, wxID_ANY, "progress", wxDefaultPosition, wxSize(400, 300));
        mFrame->Show();
        zeltest::PumpEvents();
        SetNetworkWindow(mFrame);
    }
    void TearDown() override {
        while (mStack.GetLevel() >= 0)
            mStack.Pop();
        SetNetworkWindow(nullptr);
        mFrame->Destroy();
        zeltest::PumpEvents();
    }
    wxFrame* mFrame = nullptr;
    VProgressBarStack mStack;
};

TEST_F(ProgressBars, RangesOfOneBar) {
    struct Case {
        double count, step;
        int maximum, increment;
    };
    const Case cases[] = {{3, 1, 4, 1},          {100000, 1, 65535, 1}, {0, 0, 100, 1},
                          {200000, 1, 65535, 3}, {-3, 1, 2, 1},         {10, 2, 6, 1}};
    for (const Case& c : cases) {
        VProgressBar bar(mFrame, 0, c.count, c.step);
        EXPECT_EQ(bar.GetMaximum(), c.maximum) << c.count << "/" << c.step;
        EXPECT_EQ(bar.GetIncrement(), c.increment) << c.count << "/" << c.step;
        EXPECT_EQ(bar.GetPosition(), c.increment); // stepped once at creation
        ASSERT_NE(bar.GetWindow(), nullptr);
        EXPECT_EQ(bar.GetWindow()->GetRange(), c.maximum);
    }
}

TEST_F(ProgressBars, PushStepPop) {
    mStack.Push(3, 1, false);
    EXPECT_EQ(mStack.GetLevel(), 0);
    VProgressBar* bar = mStack.GetBar(0);
    ASSERT_NE(bar, nullptr);
    wxGauge* gauge = bar->GetWindow();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetParent(), mFrame);
    EXPECT_EQ(gauge->GetRange(), 4);
    EXPECT_EQ(gauge->GetValue(), 1);
    for (int i = 0; i < 3; ++i)
        mStack.Step();
    zeltest::PumpEvents();
    EXPECT_EQ(gauge->GetValue(), 4);
    mStack.Step(); // stays full
    EXPECT_EQ(gauge->GetValue(), 4);

    // Bottom row, full width of the client area.
    int w = 0, h = 0;
    mFrame->GetClientSize(&w, &h);
    const wxRect r = gauge->GetRect();
    EXPECT_EQ(r.GetWidth(), w);
    EXPECT_EQ(r.GetY(), h - VProgressBar::RowHeight());

    mStack.Pop();
    EXPECT_EQ(mStack.GetLevel(), -1);
    EXPECT_EQ(mStack.GetBar(0), nullptr);
    mStack.Pop(); // on an empty stack
    EXPECT_EQ(mStack.GetLevel(), -1);
}

TEST_F(ProgressBars, NestedLevelsUseHigherRows) {
    mStack.Push(10, 1, false);
    mStack.Push(5, 1, false);
    ASSERT_NE(mStack.GetBar(1), nullptr);
    int w = 0, h = 0;
    mFrame->GetClientSize(&w, &h);
    EXPECT_EQ(mStack.GetBar(1)->GetWindow()->GetRect().GetY(), h - 2 * VProgressBar::RowHeight());
    mStack.Step();
    mStack.Step();
    EXPECT_EQ(mStack.GetBar(1)->GetPosition(), 3);
    EXPECT_EQ(mStack.GetBar(0)->GetPosition(), 1); // only the innermost advances
    mStack.Pop();
    mStack.Step(); // the enclosing level is stepped after the inner one ends
    EXPECT_EQ(mStack.GetBar(0)->GetPosition(), 2);
}

TEST_F(ProgressBars, SuppressedLevelsStayInvisible) {
    mStack.Push(100, 1, true);
    EXPECT_TRUE(mStack.IsSuppressed(0));
    EXPECT_EQ(mStack.GetBar(0), nullptr);
    mStack.Push(10, 1, false); // inside a suppressed level
    EXPECT_TRUE(mStack.IsSuppressed(1));
    EXPECT_EQ(mStack.GetBar(1), nullptr);
    mStack.Step();
    mStack.Pop();
    EXPECT_EQ(mStack.GetLevel(), 0);
    EXPECT_EQ(mStack.GetBar(0), nullptr);
    mStack.Step();
    mStack.Pop();
    mStack.Push(2, 1, false); // a new series is visible again
    EXPECT_FALSE(mStack.IsSuppressed(0));
    EXPECT_NE(mStack.GetBar(0), nullptr);
}

TEST_F(ProgressBars, EachOperationTakesTheNetworkWindowThatIsThenOpen) {
    wxFrame* first = new wxFrame(nullptr, wxID_ANY, "first", wxDefaultPosition, wxSize(300, 200));
    SetNetworkWindow(first);
    mStack.Push(1, 1, false);
    EXPECT_EQ(mStack.GetBar(0)->GetWindow()->GetParent(), first);
    mStack.Pop();
    SetNetworkWindow(mFrame);
    first->Destroy();
    zeltest::PumpEvents();
    mStack.Push(1, 1, false); // never the window that is gone
    EXPECT_EQ(mStack.GetBar(0)->GetWindow()->GetParent(), mFrame);
    mStack.Pop();
}

TEST_F(ProgressBars, WindowOnlyChangesBetweenOperations) {
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "other", wxDefaultPosition, wxSize(300, 200));
    mStack.SetWindow(other);
    EXPECT_EQ(mStack.GetWindow(), other);
    mStack.Push(1, 1, false);
    mStack.SetWindow(mFrame); // ignored while a level is open
    EXPECT_EQ(mStack.GetWindow(), other);
    EXPECT_EQ(mStack.GetBar(0)->GetWindow()->GetParent(), other);
    mStack.Pop();
    mStack.SetWindow(nullptr); // back to the main window for the next series
    mStack.Push(1, 1, false);
    EXPECT_EQ(mStack.GetBar(0)->GetWindow()->GetParent(), mFrame);
    mStack.Pop();
    other->Destroy();
}

TEST_F(ProgressBars, MoreThanTenLevelsAreRefused) {
    for (int i = 0; i < 12; ++i)
        mStack.Push(5, 1, false);
    EXPECT_EQ(mStack.GetLevel(), kProgressLevels - 1);
    const int before = mStack.GetBar(9)->GetPosition();
    mStack.Step(); // belongs to a refused level
    EXPECT_EQ(mStack.GetBar(9)->GetPosition(), before);
    mStack.Pop();
    mStack.Pop();
    EXPECT_EQ(mStack.GetLevel(), 9);
    mStack.Step();
    EXPECT_EQ(mStack.GetBar(9)->GetPosition(), before + 1);
    for (int i = 0; i < 10; ++i)
        mStack.Pop();
    EXPECT_EQ(mStack.GetLevel(), -1);
    for (int level = 0; level < kProgressLevels; ++level)
        EXPECT_EQ(mStack.GetBar(level), nullptr);
}

TEST_F(ProgressBars, ManagerIgnoresLevelsOutOfRange) {
    VProgressBarManager m;
    m.Start(-1, 5, 1);
    m.Start(10, 5, 1);
    m.StepLevel(10);
    m.Refresh(-1);
    m.End(42);
    for (int level = 0; level < kProgressLevels; ++level)
        EXPECT_EQ(m.GetBar(level), nullptr);
    m.Start(3, 5, 1);
    ASSERT_NE(m.GetBar(3), nullptr);
    m.Start(3, 9, 1); // replaces the old bar of that level
    EXPECT_EQ(m.GetBar(3)->GetMaximum(), 10);
}

TEST(ProgressBarNoWindow, WorksWithoutParent) {
    SetNetworkWindow(nullptr);
    VProgressBarStack stack;
    stack.Push(3, 1, false);
    ASSERT_NE(stack.GetBar(0), nullptr);
    EXPECT_EQ(stack.GetBar(0)->GetWindow(), nullptr);
    stack.Step();
    EXPECT_EQ(stack.GetBar(0)->GetPosition(), 2);
    stack.Pop();
    SetNetworkWindow(nullptr);
}

} // namespace
