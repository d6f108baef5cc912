// Line segments of the diagram.

#include "diagram/grmn/line.h"

#include "base/diag/assertion.h"
#include "diagram/grmn/info.h"

#include <algorithm>

VDOLine::VDOLine(int32_t kind, int32_t length, int32_t visible)
    : VDisplayableObject(kind), mLength(length), mVisible(visible) {}

void VDOLine::InitSize() {
    if (GetKind() == kHorizontal)
        SetOwnRect({0, 0, mLength, 0});
    else if (GetKind() == kVertical)
        SetOwnRect({0, 0, 0, mLength});
    else
        vFailFatal();
}

void VDOLine::CalcExtent() {
    InitSize();
    const ui::Rect own = GetOwnRect();
    VDisplayableObject* next = GetNext();
    if (!next) {
        SetExtent(own);
        return;
    }
    next->CalcExtent();
    const ui::Rect n = next->GetExtent();
    if (GetKind() == kHorizontal)
        SetExtent({std::min(0, n.left + own.right), n.top, std::max(own.right, n.right + own.right),
                   n.bottom});
    else
        SetExtent({n.left, std::min(0, n.top + own.bottom), n.right,
                   std::max(own.bottom, n.bottom + own.bottom)});
}

void VDOLine::SetPosition(int32_t x, int32_t y) {
    StorePosition(x, y);
    if (VDisplayableObject* next = GetNext()) {
        if (GetKind() == kHorizontal)
            next->SetPosition(x + mLength, y);
        else
            next->SetPosition(x, y + mLength);
    }
}

void VDOLine::Draw(const ui::Rect& paintRect) {
    if (GetNext())
        GetNext()->Draw(paintRect);
    DrawSelf();
}

void VDOLine::DrawSelf() {
    V_ASSERT_FATAL(gIS->mDevice);
    if (mVisible != 1)
        return;
    const ui::Point from = GetPosition();
    const ui::Point to = GetKind() == kHorizontal ? ui::Point{from.x + mLength, from.y}
                                                  : ui::Point{from.x, from.y + mLength};
    gIS->mDevice->DrawLine(from, to);
}

void VDOLine::DeleteChain() {
    if (VDisplayableObject* next = GetNext()) {
        next->DeleteChain();
        delete next;
        StoreNext(nullptr);
    }
}
