// Progress bars and their stack.

#include "uikit/progressbar/progressbar.h"

#include "base/seams/progress.h"
#include "toolkit/util/app_windows.h"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <cmath>
#include <utility>

VProgressBarStack gProgressStack;

void InstallProgressBars() {
    ProgressServices().mPush = [](double count, double step, bool suppress) {
        gProgressStack.Push(count, step, suppress);
    };
    ProgressServices().mPop = [] { gProgressStack.Pop(); };
    ProgressServices().mStep = [] { gProgressStack.Step(); };
}

namespace {

constexpr int kFallbackArrowHeight = 16;

} // namespace

int VProgressBar::RowHeight() {
    int arrow = wxSystemSettings::GetMetric(wxSYS_VSCROLL_ARROW_Y);
    if (arrow <= 0)
        arrow = kFallbackArrowHeight;
    return arrow * 3 / 4;
}

VProgressBar::VProgressBar(wxWindow* parent, int x, int y, int width, int height, double count,
                           double step) {
    Create(parent, x, y, width, height, count, step);
}

VProgressBar::VProgressBar(wxWindow* parent, int row, double count, double step) {
    int width = 0, height = 0;
    if (parent != nullptr)
        parent->GetClientSize(&width, &height);
    const int h = RowHeight();
    Create(parent, 0, height - h * (row + 1), width, h, count, step);
}

void VProgressBar::Create(wxWindow* parent, int x, int y, int width, int height, double count,
                          double step) {
    const double total = std::fabs(count + step);
    const double s = std::fabs(step);
    if (s == 0) {
        mMaximum = 100;
        mIncrement = 1;
    } else if (total / s < kMaxRange) {
        mMaximum = static_cast<int>(total / s);
        mIncrement = 1;
    } else {
        mMaximum = kMaxRange;
        mIncrement = static_cast<int>(total * s / kMaxRange);
    }
    if (parent != nullptr && wxTheApp != nullptr) {
        mWindow = new wxGauge(parent, wxID_ANY, mMaximum > 0 ? mMaximum : 1, wxPoint(x, y),
                              wxSize(width, height), wxGA_HORIZONTAL | wxGA_SMOOTH);
        mWindow->SetValue(0);
    }
    StepIt();
}

VProgressBar::~VProgressBar() {
    if (mWindow != nullptr)
        mWindow->Destroy();
}

void VProgressBar::StepIt() {
    mPosition += mIncrement;
    if (mPosition > mMaximum)
        mPosition = mMaximum;
    if (mWindow != nullptr)
        mWindow->SetValue(mPosition);
}

void VProgressBar::Refresh() {
    if (mWindow == nullptr)
        return;
    mWindow->Refresh(false);
    mWindow->Update();
}

VProgressBarManager::~VProgressBarManager() {
    for (int level = 0; level < kProgressLevels; ++level)
        End(level);
}

void VProgressBarManager::SetWindow(wxWindow* window) {
    mWindow = window;
}

VProgressBar* VProgressBarManager::GetBar(int level) const {
    return ValidLevel(level) ? mBars[static_cast<size_t>(level)] : nullptr;
}

void VProgressBarManager::Start(int level, double count, double step) {
    if (!ValidLevel(level))
        return;
    // The main network window is looked up at each start, never kept: it may be replaced
    // (or gone) by the next operation.
    wxWindow* parent = mWindow != nullptr ? mWindow : GetNetworkWindow();
    End(level);
    mBars[static_cast<size_t>(level)] = new VProgressBar(parent, level, count, step);
}

void VProgressBarManager::End(int level) {
    if (!ValidLevel(level))
        return;
    delete mBars[static_cast<size_t>(level)];
    mBars[static_cast<size_t>(level)] = nullptr;
}

void VProgressBarManager::StepLevel(int level) {
    if (VProgressBar* bar = GetBar(level))
        bar->StepIt();
}

void VProgressBarManager::Refresh(int level) {
    if (VProgressBar* bar = GetBar(level))
        bar->Refresh();
}

void VProgressBarStack::SetWindow(wxWindow* window) {
    if (mLevel < 0)
        VProgressBarManager::SetWindow(window);
}

void VProgressBarStack::Push(double count, double step, bool suppress) {
    if (mLevel + 1 >= kProgressLevels) {
        ++mRefused; // keeps every level in bounds; the matching Pop undoes it
        return;
    }
    bool suppressed = suppress;
    for (int level = 0; level <= mLevel; ++level)
        suppressed = suppressed || mSuppressed[static_cast<size_t>(level)];
    ++mLevel;
    mSuppressed[static_cast<size_t>(mLevel)] = suppressed;
    if (!suppressed)
        Start(mLevel, count, step);
}

void VProgressBarStack::Pop() {
    if (mRefused > 0) {
        --mRefused;
        return;
    }
    if (mLevel < 0)
        return;
    End(mLevel);
    mSuppressed[static_cast<size_t>(mLevel)] = false;
    --mLevel;
}

void VProgressBarStack::Step() {
    if (!ValidLevel(mLevel) || mSuppressed[static_cast<size_t>(mLevel)] || mRefused > 0)
        return;
    StepLevel(mLevel);
    for (int level = 0; level < mLevel; ++level)
        Refresh(level);
}
