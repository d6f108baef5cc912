#include "frame/app/status_bar.h"

#include "base/seams/status_text.h"

VStatusBar* gStatusBar = nullptr;

VStatusBar::VStatusBar(wxWindow* parent) : ui::StatusBar(parent) {
    gStatusBar = this;
    // Lower code's status texts go to the newest bar while it lives.
    StatusBarServices().mShowText = [](const std::string& text) {
        if (gStatusBar)
            gStatusBar->SetStatusText(text);
    };
}

VStatusBar::~VStatusBar() {
    if (gStatusBar == this)
        gStatusBar = nullptr;
}

void VStatusBar::SetHintText(const char* text) {
    bool same = (!text && !mHasHint) || (text && mHasHint && mHint == text);
    if (same)
        return;
    mHasHint = text != nullptr;
    mHint = text ? text : "";
    ++mHintChanges;
    ui::StatusBar::SetHintText(mHint);
}
