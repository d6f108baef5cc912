// Framed boxes: geometry, drawing and the structure edits of node boxes.

#include "diagram/grmn/gbox.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "diagram/grmn/cross.h"
#include "diagram/grmn/info.h"
#include "diagram/grmn/line.h"

#include <algorithm>

namespace {

/// Room between the box's frame and its stubs and rectangles.
constexpr int32_t kFrontLead = 5;
constexpr int32_t kBackLead = 5;
constexpr int32_t kSideMargin = 6;
constexpr int32_t kHitMargin = 5;
constexpr int32_t kHitShadow = 8;
constexpr int32_t kShadow = 3;
constexpr int32_t kTextInset = 4;
/// Texts handed to a box are cut to this many characters.
constexpr size_t kBoxCopiedText = 31;

std::string CopyText(const char* text) {
    return text ? std::string(text).substr(0, kBoxCopiedText) : std::string();
}

} // namespace

VDAOGeneralBox::VDAOGeneralBox(int32_t kind, int32_t halfWidth, int32_t halfHeight, bool front,
                               bool back, const char* text1, const char* text2)
    : VDActiveObject(kind), mText1(CopyText(text1)), mText2(CopyText(text2)), mHalfWidth(halfWidth),
      mHalfHeight(halfHeight), mFront(front), mBack(back) {}

void VDAOGeneralBox::SetTexts(const std::string& text1, const std::string& text2) {
    mText1 = text1.substr(0, kBoxMaxTextLength);
    mText2 = text2.substr(0, kBoxMaxTextLength);
}

void VDAOGeneralBox::InitSize() {
    if (GetKind() != kBelow)
        vFailFatal();
    const int32_t lead = mFront ? kFrontLead : 0;
    mCentre = {0, lead + mHalfHeight};
    SetOwnRect({-mHalfWidth - kSideMargin, 0, mHalfWidth + kSideMargin,
                lead + 2 * mHalfHeight + (mBack ? kBackLead : 0)});
    SetHitRect({mCentre.x - mHalfWidth - kHitMargin, mCentre.y - mHalfHeight - kHitMargin,
                mCentre.x + mHalfWidth + kHitShadow, mCentre.y + mHalfHeight + kHitShadow});
}

void VDAOGeneralBox::CalcExtent() {
    if (GetKind() != kBelow)
        vFailFatal();
    const ui::Rect own = GetOwnRect();
    VDisplayableObject* next = GetNext();
    if (!next) {
        SetExtent(own);
        return;
    }
    next->CalcExtent();
    const ui::Rect n = next->GetExtent();
    SetExtent({std::min(own.left, n.left), std::min(0, n.top + own.bottom),
               std::max(own.right, n.right), std::max(own.bottom, n.bottom + own.bottom)});
}

void VDAOGeneralBox::SetPosition(int32_t x, int32_t y) {
    StorePosition(x, y);
    VDisplayableObject* next = GetNext();
    if (!next)
        return;
    const ui::Rect own = GetOwnRect();
    switch (GetKind()) {
    case 0:
        next->SetPosition(x + own.right, y);
        break;
    case 1:
        next->SetPosition(x, y + own.bottom);
        break;
    case 2:
        next->SetPosition(x + own.left, y);
        break;
    case 3:
        next->SetPosition(x, y + own.top);
        break;
    default:
        vFailFatal();
    }
}

void VDAOGeneralBox::Draw(const ui::Rect& paintRect) {
    DrawSelf();
    if (GetNext())
        GetNext()->Draw(paintRect);
}

void VDAOGeneralBox::DrawSelf() {
    DrawBox(GetIcon() == nullptr);
}

void VDAOGeneralBox::DrawBox(bool withText) {
    V_ASSERT_FATAL(gIS->mDevice);
    ui::DeviceContext& dc = *gIS->mDevice;
    ui::StateGuard saved(dc);
    const int32_t X = GetPosition().x + mCentre.x;
    const int32_t Y = GetPosition().y + mCentre.y;
    const int32_t w = mHalfWidth;
    const int32_t h = mHalfHeight;
    const ui::Brush shadow = ui::Brush::Solid(ui::Colour::System(ui::SystemColour::ButtonShadow));
    dc.FillRectangle({X + w, Y - h + kShadow, X + w + kShadow, Y + h + kShadow}, shadow);
    dc.FillRectangle({X - w + kShadow, Y + h, X + w + kShadow, Y + h + kShadow}, shadow);
    const ui::Point frame[5] = {
        {X - w, Y - h}, {X + w, Y - h}, {X + w, Y + h}, {X - w, Y + h}, {X - w, Y - h}};
    dc.DrawPolyline(frame);
    const int32_t kind = GetKind();
    if ((mFront && kind == 0) || (mBack && kind == 2))
        dc.DrawLine({X - w, Y}, {X - w - 6, Y});
    if ((mBack && kind == 0) || (mFront && kind == 2))
        dc.DrawLine({X + w, Y}, {X + w + 5, Y});
    if ((mFront && kind == 1) || (mBack && kind == 3))
        dc.DrawLine({X, Y - h}, {X, Y - h - 5});
    if ((mFront && kind == 3) || (mBack && kind == 1))
        dc.DrawLine({X, Y + h}, {X, Y + h + 6});
    if (withText) {
        const ui::Rect inner{X - w + kTextInset, Y - h + kTextInset, X + w - kTextInset,
                             Y + h - kTextInset};
        dc.SetBackgroundMode(ui::BackgroundMode::Transparent);
        if (mText2.empty())
            dc.DrawTextInRect(inner, mText1,
                              ui::TextFormat::Centre | ui::TextFormat::ExternalLeading |
                                  ui::TextFormat::SingleLine | ui::TextFormat::VerticalCentre);
        else
            dc.DrawTextInRect(inner, mText1 + "\r\n" + mText2,
                              ui::TextFormat::Centre | ui::TextFormat::ExternalLeading);
        dc.SetBackgroundMode(ui::BackgroundMode::Opaque);
    }
}

void VDAOGeneralBox::DeleteChain() {
    if (VDisplayableObject* next = GetNext()) {
        next->DeleteChain();
        delete next;
        StoreNext(nullptr);
    }
}

// --- structure edits

VNodeLinks NodeLinksOf(VDisplayableObject* box) {
    VNodeLinks links;
    links.mCrossing = box ? box->GetPrev() : nullptr;
    links.mLine = links.mCrossing ? links.mCrossing->GetPrev() : nullptr;
    return links;
}

void LinkAfter(VDisplayableObject* before, VDisplayableObject* oldFollower,
               VDisplayableObject* line) {
    if (before->AsGroup() && before->GetMemberChain() == oldFollower)
        before->SetMemberChain(line);
    else
        before->SetNext(line);
}

void UnlinkNode(VDisplayableObject* box) {
    const VNodeLinks links = NodeLinksOf(box);
    V_ASSERT_FATAL(links.mLine && links.mCrossing);
    VDisplayableObject* before = links.mLine->GetPrev();
    V_ASSERT_FATAL(before);
    VDisplayableObject* follower = links.mCrossing->GetNext();
    if (before->AsGroup() && before->GetMemberChain() == links.mLine)
        before->SetMemberChain(follower);
    else if (before->GetNext() == links.mLine)
        before->SetNext(follower);
    else
        vFailFatal();
    links.mCrossing->SetNext(nullptr);
    links.mLine->SetPrev(nullptr);
}

VNodeLinks MakeNodeLinks(VDisplayableObject** box) {
    VDiagramFactory* factory = GetDiagramFactory();
    if (!factory) {
        *box = nullptr;
        return {};
    }
    *box = factory->MakeNodeBox();
    auto* crossing = new VDOCrossing(0);
    auto* line = new VDOLine(VDOLine::kHorizontal);
    line->SetNext(crossing);
    crossing->SetNext(nullptr);
    crossing->SetLower(*box);
    (*box)->SetNext(nullptr);
    line->InitSize();
    crossing->InitSize();
    (*box)->InitSize();
    return {line, crossing};
}

VDisplayableObject* AppendNodeToGroup(VDisplayableObject* group) {
    VDisplayableObject* box = nullptr;
    const VNodeLinks links = MakeNodeLinks(&box);
    if (!box)
        return nullptr;
    if (VDisplayableObject* head = group->GetMemberChain())
        head->GetLast()->SetNext(links.mLine);
    else
        group->SetMemberChain(links.mLine);
    return box;
}

void VDisplayableObject::AppendNode() {
    VDisplayableObject* group = GetActiveGroup();
    if (!group || !group->AsGroup())
        group = gIS->mRoot;
    V_ASSERT_FATAL(group && group->AsGroup());
    VDisplayableObject* box = AppendNodeToGroup(group);
    if (!box)
        return;
    gIS->mRoot->GetLastDeep();
    box->Activate();
}

void VDisplayableObject::AppendGroup() {
    VDiagramFactory* factory = GetDiagramFactory();
    if (!gIS->mRoot || !factory)
        return;
    VDisplayableObject* last = gIS->mRoot->GetLast();
    V_ASSERT_FATAL(last);
    VDisplayableObject* group = factory->MakeGroupBox();
    auto* line = new VDOLine(VDOLine::kVertical);
    last->SetNext(line);
    line->SetNext(group);
    group->SetNext(nullptr);
    line->InitSize();
    group->InitSize();
    gIS->mRoot->GetLastDeep();
    group->Activate();
}

void VDAOGeneralBox::InsertNodeAfter() {
    const VNodeLinks own = NodeLinksOf(this);
    if (!own.mCrossing)
        return;
    VDisplayableObject* box = nullptr;
    const VNodeLinks links = MakeNodeLinks(&box);
    if (!box)
        return;
    VDisplayableObject* oldNext = own.mCrossing->GetNext();
    own.mCrossing->SetNext(links.mLine);
    links.mCrossing->SetNext(oldNext);
    if (gIS->mRoot)
        gIS->mRoot->GetLastDeep();
    box->Activate();
}

namespace {

/// True when `obj` is a node box other than `self` that a move can take; a box that is
/// none is told to the user.
bool IsMovableNodeBox(const VDisplayableObject* self, VDisplayableObject* obj) {
    if (!obj || !obj->AsNodeBox()) {
        gMessageBoxOk(0, VResStr(kResMoveNotNode));
        return false;
    }
    return obj != self;
}

/// Sizes the moved box with its line and crossing again and lays the tree out.
void SizeMovedNode(VDisplayableObject* obj, const VNodeLinks& moved) {
    moved.mLine->InitSize();
    moved.mCrossing->InitSize();
    obj->InitSize();
    if (gIS->mRoot)
        gIS->mRoot->GetLastDeep();
}

} // namespace

void VDAOGeneralBox::MoveAfter(VDisplayableObject* obj) {
    if (!IsMovableNodeBox(this, obj))
        return;
    UnlinkNode(obj);
    const VNodeLinks moved = NodeLinksOf(obj);
    const VNodeLinks own = NodeLinksOf(this);
    VDisplayableObject* oldNext = own.mCrossing->GetNext();
    own.mCrossing->SetNext(moved.mLine);
    moved.mCrossing->SetNext(oldNext);
    SizeMovedNode(obj, moved);
}

void VDAOGeneralBox::MoveBefore(VDisplayableObject* obj) {
    if (!IsMovableNodeBox(this, obj))
        return;
    UnlinkNode(obj);
    const VNodeLinks moved = NodeLinksOf(obj);
    const VNodeLinks own = NodeLinksOf(this);
    VDisplayableObject* before = own.mLine->GetPrev();
    LinkAfter(before, own.mLine, moved.mLine);
    moved.mCrossing->SetNext(own.mLine);
    SizeMovedNode(obj, moved);
}

void VDAOGeneralBox::MoveRight() {
    const VNodeLinks own = NodeLinksOf(this);
    if (!own.mCrossing)
        return;
    VDisplayableObject* line = own.mCrossing->GetNext();
    auto* crossing = line ? dynamic_cast<VDOCrossing*>(line->GetNext()) : nullptr;
    if (crossing && crossing->GetLower())
        crossing->GetLower()->MoveAfter(this);
}

void VDAOGeneralBox::MoveLeft() {
    const VNodeLinks own = NodeLinksOf(this);
    if (!own.mLine)
        return;
    auto* crossing = dynamic_cast<VDOCrossing*>(own.mLine->GetPrev());
    if (crossing && crossing->GetLower())
        crossing->GetLower()->MoveBefore(this);
}

namespace {

/// Moves a box into the group joined above (up) or below the one that holds it.
void MoveToNeighbourGroup(VDAOGeneralBox* box, bool up) {
    if (!gIS->mRoot)
        return;
    VDisplayableObject* holder = gIS->mRoot->FindHolder(box);
    V_ASSERT_FATAL(holder);
    VDisplayableObject* neighbour = nullptr;
    if (up) {
        VDisplayableObject* line = holder->GetPrev();
        neighbour = line ? line->GetPrev() : nullptr;
    } else {
        VDisplayableObject* line = holder->GetNext();
        neighbour = line ? line->GetNext() : nullptr;
    }
    if (!neighbour || !neighbour->AsGroup())
        return;
    VDisplayableObject* target =
        gIS->mRoot->FindTargetAt({box->GetPosition().x, neighbour->GetPosition().y + 1}, false);
    if (!target)
        return;
    if (target->AsGroup())
        target->MoveAfter(box);
    else
        target->MoveBefore(box);
}

} // namespace

void VDAOGeneralBox::MoveUp() {
    MoveToNeighbourGroup(this, true);
}

void VDAOGeneralBox::MoveDown() {
    MoveToNeighbourGroup(this, false);
}
