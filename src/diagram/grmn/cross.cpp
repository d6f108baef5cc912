// Crossings of the bus: layout, walks and connection marks.

#include "diagram/grmn/cross.h"

#include "base/diag/assertion.h"
#include "base/edition/edition.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"

#include <algorithm>

namespace {

bool Stops(int result) {
    return (result & 0xFF) != 0;
}

// Bits of a connection-mark flag.
constexpr uint8_t kMarkWasConnected = 0x1; ///< linked to the previously active node
constexpr uint8_t kMarkSends = 0x2;        ///< sends to the newly active node
constexpr uint8_t kMarkReceives = 0x4;     ///< receives from the newly active node
constexpr uint8_t kMarkHighest = kMarkWasConnected | kMarkSends | kMarkReceives;

} // namespace

VDOCrossing::VDOCrossing(int32_t kind) : VDisplayableObject(kind) {}

void VDOCrossing::SetUpper(VDisplayableObject* obj) {
    mUpper = obj;
    if (obj)
        obj->SetPrev(this);
}

void VDOCrossing::SetLower(VDisplayableObject* obj) {
    mLower = obj;
    if (obj)
        obj->SetPrev(this);
}

void VDOCrossing::CalcExtent() {
    if (GetKind() != 0)
        vFailFatal();
    VDisplayableObject* next = GetNext();
    if (next)
        next->CalcExtent();
    if (mUpper)
        mUpper->CalcExtent();
    if (mLower)
        mLower->CalcExtent();
    mCrossPoint = {0, 0};
    if (mLower) {
        mLeftArm = mRightArm = mLower->GetOwnRect().Width() / 2;
    }
    mCrossPoint.x = mLeftArm;
    const ui::Rect own{0, mUpper ? -mUpArm : (next ? -kBusMargin : 0),
                       mLeftArm + (next ? mRightArm : kBusMargin),
                       mLower ? mDownArm : (next ? kBusMargin : 0)};
    SetOwnRect(own);
    const ui::Rect none{};
    const ui::Rect n = next ? next->GetExtent() : none;
    const ui::Rect u = mUpper ? mUpper->GetExtent() : none;
    const ui::Rect l = mLower ? mLower->GetExtent() : none;
    const int32_t nextShift = next ? mRightArm + mLeftArm : 0;
    const int32_t upperShift = mUpper ? mLeftArm : 0;
    const int32_t lowerShift = mLower ? mLeftArm : 0;
    const int32_t upShift = mUpper ? mUpArm : 0;
    const int32_t downShift = mLower ? mDownArm : 0;
    SetExtent(
        {std::min({0, n.left + nextShift, u.left + upperShift, l.left + lowerShift}),
         std::min({own.top, n.top, u.top - upShift, l.top + downShift}),
         std::max({own.right, n.right + nextShift, u.right + upperShift, l.right + lowerShift}),
         std::max({own.bottom, n.bottom, u.bottom - upShift, l.bottom + downShift})});
}

void VDOCrossing::SetPosition(int32_t x, int32_t y) {
    if (GetKind() != 0)
        vFailFatal();
    StorePosition(x, y);
    if (GetNext())
        GetNext()->SetPosition(x + mLeftArm + mRightArm, y);
    if (mUpper)
        mUpper->SetPosition(x + mLeftArm, y - mUpArm);
    if (mLower)
        mLower->SetPosition(x + mLeftArm, y + mDownArm);
}

void VDOCrossing::Draw(const ui::Rect& paintRect) {
    if (GetNext())
        GetNext()->Draw(paintRect);
    if (mUpper)
        mUpper->Draw(paintRect);
    if (mLower)
        mLower->Draw(paintRect);
    DrawSelf();
}

void VDOCrossing::DrawSelf() {
    V_ASSERT_FATAL(gIS->mDevice);
    ui::DeviceContext& dc = *gIS->mDevice;
    ui::StateGuard saved(dc);
    const ui::Point c = GetPosition() + mCrossPoint;
    dc.DrawLine(c, {c.x - mLeftArm - 1, c.y});
    if (GetNext())
        dc.DrawLine(c, {c.x + mRightArm, c.y});
    if (mLower) {
        dc.DrawLine(c, {c.x, c.y + mDownArm + 1});
        if (!IsNodeEdition()) {
            const bool send = mLower->HasSendCnxnToActive();
            const bool receive = mLower->HasReceiveCnxnToActive();
            if (send || receive)
                DrawMarks(send, receive);
        }
    }
    if (mUpper)
        dc.DrawLine(c, {c.x, c.y - mUpArm});
}

void VDOCrossing::DrawMarks(bool send, bool receive) {
    ui::DeviceContext* dc = gIS->mDevice;
    if (!dc)
        return;
    ui::StateGuard saved(*dc);
    const ui::Point c = GetPosition() + mCrossPoint;
    const int32_t d = mDownArm;
    const ui::Point sendMark[3] = {
        {c.x - kMarkSize, c.y + kMarkSize}, c, {c.x + kMarkSize, c.y + kMarkSize}};
    const ui::Point receiveMark[3] = {{c.x - kMarkSize, c.y + d - kMarkSize},
                                      {c.x, c.y + d},
                                      {c.x + kMarkSize, c.y + d - kMarkSize}};
    // Erase both marks in the background colour, then the arm again.
    const ui::Colour background = dc->BackgroundColour();
    dc->SelectPen(ui::Pen::Solid(background, 0));
    dc->SelectBrush(ui::Brush::Solid(background));
    dc->DrawPolygon(sendMark);
    dc->DrawPolygon(receiveMark);
    dc->SelectPen(gIS->mPen);
    dc->DrawLine(c, {c.x, c.y + d + 1});
    dc->SelectBrush(ui::Brush::Solid(gIS->mPen.colour));
    if (send)
        dc->DrawPolygon(sendMark);
    if (receive)
        dc->DrawPolygon(receiveMark);
}

int VDOCrossing::ShowConnectionMarks(const uint8_t* flags) {
    V_ASSERT_FATAL(flags);
    if (IsNodeEdition() || !mLower)
        return 0;
    VDAOGBFunctionBlock* box = mLower->AsNodeBox();
    V_ASSERT_FATAL(box);
    // A node id read from a file may lie outside the table; such a node has no marks.
    const uint16_t id = box->GetNodeIdNumber();
    if (id >= kConnectionMarkEntries)
        return 0;
    const uint8_t flag = flags[id];
    if (flag == 0)
        return 0;
    if (flag > kMarkHighest) {
        ReportAssertion("connection-mark flag above 7", __FILE__, __LINE__);
        return 0;
    }
    DrawMarks((flag & kMarkSends) != 0, (flag & kMarkReceives) != 0);
    return 0;
}

void VDOCrossing::DeleteChain() {
    for (VDisplayableObject** part : {&mUpper, &mLower}) {
        if (*part) {
            (*part)->DeleteChain();
            delete *part;
            *part = nullptr;
        }
    }
    if (VDisplayableObject* next = GetNext()) {
        next->DeleteChain();
        delete next;
        StoreNext(nullptr);
    }
}

VDisplayableObject* VDOCrossing::GetLastDeep() {
    if (mUpper)
        mUpper->GetLastDeep();
    if (mLower)
        mLower->GetLastDeep();
    return VDisplayableObject::GetLastDeep();
}

void VDOCrossing::ForEach(const Action& action) {
    action(*this);
    if (mLower)
        mLower->ForEach(action);
    if (mUpper)
        mUpper->ForEach(action);
    if (GetNext())
        GetNext()->ForEach(action);
}

int VDOCrossing::ForEachUntil(const Action& action) {
    int result = action(*this);
    // A hit in a held chain ends the whole walk, so the first answer is never lost.
    for (VDisplayableObject* part : {mLower, mUpper, GetNext()}) {
        if (Stops(result))
            return result;
        if (part)
            result = part->ForEachUntil(action);
    }
    return result;
}

VDisplayableObject* VDOCrossing::FirstThat(const Test& test) {
    if (test(*this))
        return this;
    for (VDisplayableObject* part : {GetNext(), mLower, mUpper})
        if (part)
            if (VDisplayableObject* hit = part->FirstThat(test))
                return hit;
    return nullptr;
}

bool VDOCrossing::IsActiveGroup() {
    return mUpper && mUpper->GetActive() != nullptr;
}
