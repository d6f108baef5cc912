#include "frame/app/status_bar.h"

VStatusBar* gStatusBar = nullptr;

VStatusBar::VStatusBar(wxWindow* parent) : ui::StatusBar(parent) {
    gStatusBar = this;
    SetStatusBarTarget(this);
}

VStatusBar::~VStatusBar() {
    if (gStatusBar == this)
        gStatusBar = nullptr;
    if (GetStatusBarTarget() == this)
        SetStatusBarTarget(nullptr);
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
