// Selectable objects: focus, hit testing, mouse and key dispatch, neighbour search.

#include "diagram/grmn/active.h"

#include "base/seams/network_window.h"
#include "base/diag/assertion.h"
#include "base/edition/edition.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "base/seams/status_text.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "linking/cnxn/cnxn.h"
#include "model/cfgroot/cfgroot.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/channel/channel_owner.h"

#include <cstring>

namespace {

/// How far the repainted place of a focus frame reaches beyond the hit rectangle.
constexpr int32_t kFrameMargin = 3;

int64_t Square(int64_t v) {
    return v * v;
}

void MarkOwner(const VChannel* channel, uint8_t flag, uint8_t* flags) {
    const VChannelOwner* owner = channel ? channel->GetOwner() : nullptr;
    if (!owner)
        return;
    const uint16_t id = owner->GetNodeId().GetId();
    if (id < kConnectionMarkEntries)
        flags[id] |= flag;
}

} // namespace

VDActiveObject::VDActiveObject(int32_t kind) : VDisplayableObject(kind) {}

VDActiveObject::~VDActiveObject() {
    if (gIS->mFocusedObject == this)
        gIS->mFocusedObject = nullptr;
}

void FillConnectionMarks(const VDisplayableObject* newBox, const VDisplayableObject* previousBox,
                         uint8_t* flags) {
    std::memset(flags, 0, kConnectionMarkEntries);
    auto ownerOf = [](const VDisplayableObject* box) -> const VChannelOwner* {
        VDAOGBFunctionBlock* nodeBox =
            box ? const_cast<VDisplayableObject*>(box)->AsNodeBox() : nullptr;
        return nodeBox ? nodeBox->GetNodeOwner() : nullptr;
    };
    const VChannelOwner* newNode = ownerOf(newBox);
    const VChannelOwner* previousNode = ownerOf(previousBox);
    VCnxnIterator it(&gCnxnMgr);
    while (VCnxn* c = it.Next()) {
        VChannel* src = c->GetSrc();
        VChannel* dst = c->GetDst();
        if (!src || !dst)
            continue;
        const bool onNew = newNode && (src->GetOwner() == newNode || dst->GetOwner() == newNode);
        const bool onPrevious =
            previousNode && (src->GetOwner() == previousNode || dst->GetOwner() == previousNode);
        if (onNew) {
            MarkOwner(src, VChannel::IsSender(src, dst) ? 2 : 4, flags);
            MarkOwner(dst, VChannel::IsSender(dst, src) ? 2 : 4, flags);
        } else if (onPrevious) {
            MarkOwner(src, 1, flags);
            MarkOwner(dst, 1, flags);
        }
    }
}

void VDActiveObject::Activate() {
    VDeviceLease lease;
    if (IsActive())
        return;
    VDActiveObject* previous = gIS->mFocusedObject;
    if (previous)
        previous->Deactivate(true);
    SetActiveFlag(true);
    gIS->mFocusedObject = this;
    OnActivated();
    if (!gIS->mDevice)
        return;
    if (!IsNodeEdition() && gIS->mRoot && (AsNodeBox() || (previous && previous->AsNodeBox()))) {
        uint8_t flags[kConnectionMarkEntries];
        FillConnectionMarks(this, previous, flags);
        ui::StateGuard saved(*gIS->mDevice);
        gIS->mRoot->ShowAllConnectionMarks(flags);
    }
    DrawFocusFrame();
}

void VDActiveObject::DrawFocusFrame() {
    UpdateHitRect();
    ui::DeviceContext* dc = gIS->mDevice;
    if (!dc)
        return;
    ui::StateGuard saved(*dc);
    if (!IsActive()) {
        ReportAssertion("focus frame of an inactive object", __FILE__, __LINE__);
        return;
    }
    dc->SelectPen(ui::Pen::InsideFrame(ui::Colour::System(ui::SystemColour::ButtonFace), 1));
    dc->SelectBrush(ui::Brush::Hollow());
    const ui::Rect r = mHitRect.Moved(GetPosition());
    const ui::Point outline[5] = {r.TopLeft(), r.TopRight(), r.BottomRight(), r.BottomLeft(),
                                  r.TopLeft()};
    dc->DrawPolyline(outline);
}

void VDActiveObject::Deactivate(bool redraw) {
    VDeviceLease lease;
    SetActiveFlag(false);
    if (gIS->mFocusedObject == this)
        gIS->mFocusedObject = nullptr;
    if (!redraw)
        return;
    const ui::Rect logical = mHitRect.Moved(GetPosition()).Inflated(kFrameMargin, kFrameMargin);
    netwindow::InvalidateRect(gIS->mDevice ? gIS->mDevice->LogicalToDevice(logical) : logical);
}

void VDActiveObject::OnActivated() {
    ShowStatusText("");
}

bool VDActiveObject::HitTest(ui::Point point) const {
    return mHitRect.Moved(GetPosition()).Contains(point);
}

ui::Point VDActiveObject::ScreenPosition() const {
    const ui::Point device =
        gIS->mDevice ? gIS->mDevice->LogicalToDevice(GetPosition()) : GetPosition();
    return netwindow::DeviceToScreen(device);
}

bool VDActiveObject::OnKey(int virtualKey) {
    VDeviceLease lease;
    if (virtualKey == kKeyReturn) {
        OpenDialog(ScreenPosition());
        return true;
    }
    if (virtualKey == kKeyDelete) {
        Delete(false);
        return true;
    }
    return false;
}

bool VDActiveObject::OnLButton() {
    if (gIS->mGraphicNodeCnxnSrc)
        return Drop();
    Activate();
    return true;
}

bool VDActiveObject::OnLButtonDbl() {
    if (!gIS->mGraphicNodeCnxnSrc)
        OpenDialog(ScreenPosition());
    return true;
}

bool VDActiveObject::OnRButton() {
    PopupMenu(ScreenPosition());
    return true;
}

void VDActiveObject::PopupMenu(ui::Point) {
    gMessageBoxOk(0, VResStr(kResNoOwnContextMenu));
}

int VDActiveObject::OnMouseMessage(const VMouseRecord& record) {
    if (record.mKind < kMouseLButton || record.mKind > kMouseMove)
        vFailFatal();
    if (!HitTest(record.mPoint))
        return 0;
    if (record.mKind != kMouseMove)
        netwindow::TakeFocus();
    switch (record.mKind) {
    case kMouseLButton:
        return OnLButton();
    case kMouseLButtonDbl:
        return OnLButtonDbl();
    case kMouseRButton:
        return OnRButton();
    case kMouseRButtonDbl:
        return OnRButtonDbl();
    default:
        return OnMouseMove();
    }
}

int VDActiveObject::CompareDirection(VDirectionRecord& record) {
    if (record.mDirection < 0 || record.mDirection > 3)
        vFailFatal();
    if (!record.mFocused || record.mFocused == this)
        return 0;
    const ui::Point f = record.mFocused->GetPosition();
    const ui::Point p = GetPosition();
    bool onSide = false;
    switch (record.mDirection) {
    case 0:
        onSide = p.x > f.x;
        break;
    case 1:
        onSide = p.y > f.y;
        break;
    case 2:
        onSide = p.x < f.x;
        break;
    default:
        onSide = p.y < f.y;
        break;
    }
    if (!onSide)
        return 0;
    const int64_t d = Square(p.x - f.x) + Square(2 * static_cast<int64_t>(p.y - f.y));
    if (d < record.mSmallest) {
        record.mSmallest = d;
        record.mBest = this;
    }
    return 0;
}

int VDActiveObject::MeasureDistance(VDistanceRecord& record) {
    const ui::Point p = GetPosition();
    const int64_t d = Square(p.x - record.mPoint.x) + Square(p.y - record.mPoint.y);
    if (d < record.mSmallest) {
        record.mSmallest = d;
        record.mBest = this;
    }
    return 0;
}

VPopupMenu BuildBoxMenu(VConfigurationRoot& configuration, const std::string& deleteText,
                        bool byGroup) {
    VPopupMenu menu;
    bool groupHasItems = false;
    VConfigurationRoot::VMenuItem item;
    configuration.FirstMenuItem();
    // A configuration never offers more entries than its commands and separators.
    constexpr int kMaxEntries = 64;
    for (int n = 0; n < kMaxEntries && configuration.NextMenuItem(item); ++n) {
        if (item.IsSeparator()) {
            menu.AppendSeparator();
            groupHasItems = false;
            continue;
        }
        const int k = item.GetCommand();
        if (k > VConfigurationRoot::kMaxMenuCommand)
            continue;
        netwindow::SetCommandEnabled(k, !item.IsDisabled());
        menu.Append(kCmContextCommand0 + k, item.GetText(), item.IsDisabled());
        groupHasItems = true;
    }
    if (configuration.IsDeletable()) {
        if (byGroup ? groupHasItems : !menu.mItems.empty())
            menu.AppendSeparator();
        menu.Append(kCmContextDelete, deleteText, GetBusyCount() != 0);
        groupHasItems = true;
    }
    if (byGroup ? !groupHasItems : menu.mItems.empty())
        menu.mItems.clear();
    return menu;
}

VDActiveObject* FindNeighbour(VDisplayableObject& root, VDActiveObject& focused,
                              int32_t direction) {
    VDirectionRecord record;
    record.mFocused = &focused;
    record.mDirection = direction;
    root.ForEachUntil([&](VDisplayableObject& o) { return o.CompareDirection(record); });
    return record.mBest;
}
