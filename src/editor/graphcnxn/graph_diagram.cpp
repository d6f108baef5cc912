#include "editor/graphcnxn/graph_diagram.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "base/seams/status_text.h"
#include "editor/chnamedlg/channel_name_dlg.h"
#include "editor/cnxnline/line_cnxn_dlg.h"
#include "editor/graphcnxn/predef_dlg.h"
#include "linking/cnxnedit/link_edit.h"
#include "model/channel/channel.h"
#include "model/channel/channel_value.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_controls.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include <wx/dcbuffer.h>
#include <cstdio>

namespace {

/// The channel filter mode that lets every object start a link.
constexpr int32_t kFilterModeAll = 2;
/// Height of the diagram's font in pixels.
constexpr int kFontHeight = 12;
/// A question text is cut short of this length.
constexpr size_t kMaxQuestion = 500;
/// The widest a column grows, in percent of the client width.
constexpr int kMaxColumnPercent = 45;
/// How many of a column's longest names are measured for its width.
constexpr size_t kMeasuredNames = 24;
/// The narrowest column, in character widths.
constexpr int kMinColumnChars = 15;

const wxColour kGreen(0, 255, 0);
const wxColour kRed(255, 0, 0);

/// The mappable objects of the node that pass the column's filters.
std::vector<VChannel*> ColumnObjects(VNetNode& node, int bitLength, int direction,
                                     VGraphSide side) {
    std::vector<VChannel*> out;
    VChannelListIter it(node.GetObjects(), true, true, true, false);
    while (VChannel* c = it.Next()) {
        if (bitLength != 0 && GetBitLength(c->GetDataType()) != static_cast<uint32_t>(bitLength))
            continue;
        const bool sender = VChannel::IsSender(c, nullptr);
        if (direction == 1 && sender != (side == kLeft))
            continue;
        if (direction == 2 && sender != (side == kRight))
            continue;
        out.push_back(c);
        if (out.size() > kGraphMaxObjects)
            break;
    }
    return out;
}

/// The objects at the top of the node's list.
std::set<VChannel*> TopObjects(const VNetNode& node) {
    std::set<VChannel*> out;
    const VChannelList* list = node.GetObjects();
    for (int i = 0; list && i < list->GetSlotCount(); ++i)
        if (VChannel* object = list->GetSlot(i))
            out.insert(object);
    return out;
}

/// The objects the node made to hold a new variable (its array), given the objects before.
std::vector<VChannel*> MadeParents(const VNetNode& node, const std::set<VChannel*>& before) {
    std::vector<VChannel*> out;
    for (VChannel* object : TopObjects(node))
        if (!before.count(object))
            out.push_back(object);
    return out;
}

/// Records a new variable of the node and the objects made to hold it, so that Cancel
/// takes them out again.
void RecordMade(VNetNode& node, VChannel* variable, const std::set<VChannel*>& before,
                VPredefinedSetChanges& changes) {
    changes.created.push_back(variable);
    for (VChannel* parent : MadeParents(node, before))
        if (parent != variable)
            changes.madeParents.emplace_back(&node, parent);
}

/// Takes a new variable out of its node again, with the objects made to hold it; an array
/// that stays counts its elements again.
void RemoveMade(VNetNode& node, VChannel* variable, const std::set<VChannel*>& before) {
    const uint16_t index = variable->GetIndex();
    node.RemoveObject(variable, true);
    for (VChannel* parent : MadeParents(node, before))
        node.RemoveObject(parent, true);
    if (VChannel* array = node.FindObject(index, 0, false))
        node.UpdateNrOfElements(*array);
}

} // namespace

wxBEGIN_EVENT_TABLE(VODListBox, wxScrolledWindow) EVT_PAINT(VODListBox::OnPaint)
    EVT_LEFT_DOWN(VODListBox::OnLeftDown) EVT_RIGHT_DOWN(VODListBox::OnRightDown)
        EVT_CHAR_HOOK(VODListBox::OnKey) EVT_SIZE(VODListBox::OnSize)
            EVT_MENU(wxID_ANY, VODListBox::OnMenu) wxEND_EVENT_TABLE()

                VODListBox::VODListBox(wxWindow* parent, const wxRect& place,
                                       VGraphCnxnTransfer& transfer)
    : wxScrolledWindow(parent, wxID_ANY, place.GetPosition(), place.GetSize(),
                       wxBORDER_SIMPLE | wxVSCROLL | wxWANTS_CHARS),
      mTransfer(transfer), mFont(wxFontInfo(wxSize(0, kFontHeight)).Family(wxFONTFAMILY_SWISS)) {
    SetBackgroundColour(*wxWHITE);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Rebuild();
    UpdateButtons();
}

std::string VODListBox::RowText(const VChannel& object) {
    char buffer[32];
    if (object.HasSubIndex())
        std::snprintf(buffer, sizeof buffer, "%x-%x:", object.GetIndex(), object.GetSubIndex());
    else
        std::snprintf(buffer, sizeof buffer, "%x   :", object.GetIndex());
    return (VChannel::IsDynamicChannel(&object) ? "NV " : "") + std::string(buffer) +
           object.GetName();
}

void VODListBox::Rebuild() {
    mLinks.clear();
    std::array<VNetNode*, 2> nodes{&mTransfer.mFirst, &mTransfer.mSecond};
    for (int side : {kLeft, kRight}) {
        std::vector<VChannel*> objects =
            ColumnObjects(*nodes[side], mBitFilter, mDirectionFilter, VGraphSide(side));
        if (objects != mColumns[side])
            mWidest[side] = -1;
        mColumns[side] = std::move(objects);
        if (mColumns[side].size() > kGraphMaxObjects) {
            mColumns[side].resize(kGraphMaxObjects);
            gMessageBoxOk(0, "Too much objects. Reduce by filtering wih data type");
        }
    }
    FindLinks();
    wxClientDC dc(this);
    Metrics(dc);
    Refresh();
}

void VODListBox::FindLinks() {
    mLinks.clear();
    // Each column's row by object, so that every link is found once.
    std::unordered_map<const VChannel*, int> rightRow;
    for (size_t r = 0; r < mColumns[kRight].size(); ++r)
        rightRow.emplace(mColumns[kRight][r], static_cast<int>(r));
    for (size_t l = 0; l < mColumns[kLeft].size() && mLinks.size() < kGraphMaxLinks; ++l) {
        VChannel* left = mColumns[kLeft][l];
        for (int n = 1;; ++n) {
            VChannel* partner = mTransfer.mLinks.GetPartner(&mTransfer.mFirst, left, n);
            if (!partner)
                break;
            const auto at = rightRow.find(partner);
            if (at == rightRow.end())
                continue;
            mLinks.emplace_back(static_cast<int>(l), at->second);
            if (mLinks.size() == kGraphMaxLinks) {
                gMessageBoxOk(0, "Too much connections. Please reduce by filtering wih data type");
                break;
            }
        }
    }
    std::sort(mLinks.begin(), mLinks.end());
}

void VODListBox::RebuildLinks() {
    FindLinks();
    Refresh();
}

void VODListBox::SetFilters(int bitLength, int direction) {
    mBitFilter = bitLength;
    mDirectionFilter = direction;
    Rebuild();
}

void VODListBox::Metrics(wxDC& dc) {
    dc.SetFont(mFont);
    const wxSize w = dc.GetTextExtent("W");
    mLineHeight = std::max(1, w.GetHeight());
    mCharWidth = std::max(1, w.GetWidth());
    mTopMargin = mLineHeight / 2;
    mLeftMargin = mCharWidth / 2;
    const int client = GetClientSize().GetWidth();
    const int extra = dc.GetTextExtent("NV A234-23: ").GetWidth();
    for (int side : {kLeft, kRight}) {
        int widest = 0;
        for (VChannel* c : mColumns[side])
            widest =
                std::max(widest, dc.GetTextExtent(wxString::FromUTF8(c->GetName())).GetWidth());
        int width = std::max(kMinColumnChars * mCharWidth, widest + extra);
        width = std::min(width,
                         std::max(kMinColumnChars * mCharWidth, client * kMaxColumnPercent / 100));
        mColumnWidth[side] = width;
    }
    mRightStart = std::max(client - mColumnWidth[kRight] - 2 * mLeftMargin,
                           mLeftMargin + mColumnWidth[kLeft] + 6 * mCharWidth);
    const size_t rows = std::max(mColumns[kLeft].size(), mColumns[kRight].size());
    const int height = 2 * mTopMargin + static_cast<int>(rows) * 2 * mLineHeight;
    SetScrollRate(0, 2 * mLineHeight);
    SetVirtualSize(GetClientSize().GetWidth(), height);
}

wxRect VODListBox::RowRect(VGraphSide side, int row) const {
    const int x = side == kLeft ? mLeftMargin : mRightStart;
    return {x, mTopMargin + row * 2 * mLineHeight, mColumnWidth[side], mLineHeight};
}

std::pair<wxPoint, wxPoint> VODListBox::LinkLine(size_t link) const {
    const auto [l, r] = mLinks.at(link);
    const wxRect left = RowRect(kLeft, l);
    const wxRect right = RowRect(kRight, r);
    return {{left.GetRight() + 2 * mCharWidth, left.GetTop() + mLineHeight / 2},
            {right.GetLeft() - 2 * mCharWidth, right.GetTop() + mLineHeight / 2}};
}

bool VODListBox::HitTest(const wxPoint& point, VGraphSide& side, int& row) const {
    for (int s : {kLeft, kRight}) {
        const wxRect first = RowRect(VGraphSide(s), 0);
        if (point.x < first.GetLeft() || point.x > first.GetRight() || point.y < mTopMargin)
            continue;
        const int r = (point.y - mTopMargin) / (2 * mLineHeight);
        if ((point.y - mTopMargin) % (2 * mLineHeight) >= mLineHeight)
            return false;
        if (r < 0 || r >= static_cast<int>(mColumns[s].size()))
            return false;
        side = VGraphSide(s);
        row = r;
        return true;
    }
    return false;
}

void VODListBox::DrawArrow(wxDC& dc, VGraphSide side, int row, int32_t access) {
    const wxRect r = RowRect(side, row);
    const int strip = 2 * mCharWidth;
    const int edge = side == kLeft ? r.GetRight() : r.GetLeft();
    const int far = side == kLeft ? edge + strip : edge - strip;
    const int mid = r.GetTop() + mLineHeight / 2;
    const int half = mLineHeight / 3;
    const int head = (far - edge) / 2;
    auto arrow = [&](int tip, int base) {
        const int neck = tip + (base - tip) / 2;
        const wxPoint points[7] = {{tip, mid},        {neck, mid - half}, {neck, mid - 1},
                                   {base, mid - 1},   {base, mid + 1},    {neck, mid + 1},
                                   {neck, mid + half}};
        dc.DrawPolygon(7, points);
    };
    switch (access) {
    case kAccessWO:
    case kAccessRWW:
        arrow(edge, far);
        break;
    case kAccessRO:
    case kAccessConst:
    case kAccessRWR:
        arrow(far, edge);
        break;
    case kAccessRW: {
        const wxPoint diamond[4] = {
            {edge, mid}, {edge + head, mid - half}, {far, mid}, {edge + head, mid + half}};
        dc.DrawPolygon(4, diamond);
        dc.DrawLine(edge + head, mid - half, edge + head, mid + half + 1);
        break;
    }
    default:
        // An access type the device file should not hold: no glyph.
        break;
    }
}

void VODListBox::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DoPrepareDC(dc);
    Draw(dc);
}

void VODListBox::Draw(wxDC& dc) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(mFont);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    std::vector<const VChannel*> green;
    if (mSelected) {
        green.push_back(mSelected);
        for (int n = 1;; ++n) {
            VChannel* p = mTransfer.mLinks.GetPartner(mSelected->GetOwner(), mSelected, n);
            if (!p)
                break;
            green.push_back(p);
        }
    }
    // Only the rows inside the part to be painted are drawn.
    wxCoord clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    dc.GetClippingBox(&clipX, &clipY, &clipW, &clipH);
    const bool clipped = clipW > 0 && clipH > 0;
    const int rowStep = 2 * mLineHeight;
    for (int side : {kLeft, kRight}) {
        const size_t rows = mColumns[side].size();
        size_t firstRow = 0;
        size_t endRow = rows;
        if (clipped) {
            firstRow = static_cast<size_t>(std::max(0, (clipY - mTopMargin) / rowStep));
            endRow =
                std::min(rows, static_cast<size_t>((clipY + clipH - mTopMargin) / rowStep + 2));
        }
        const wxRect first = RowRect(VGraphSide(side), 0);
        const int height = std::min<int>(32767, static_cast<int>(rows) * 2 * mLineHeight);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(first.GetLeft() - 1, mTopMargin - mLineHeight / 2, first.GetWidth() + 2,
                         height);
        for (size_t row = firstRow; row < endRow; ++row) {
            VChannel* c = mColumns[side][row];
            wxColour colour = *wxBLACK;
            if (mMode == VGraphMode::kLinking && mSelected &&
                (c == mSelected || VChannel::CanConnect(mSelected, c)))
                colour = MayStartLink(c) ? kGreen : kRed;
            else if (mMode != VGraphMode::kIdle &&
                     std::find(green.begin(), green.end(), c) != green.end())
                colour = kGreen;
            dc.SetTextForeground(colour);
            const wxRect r = RowRect(VGraphSide(side), static_cast<int>(row));
            wxDCClipper clip(dc, wxRect(r.GetLeft(), r.GetTop(), r.GetWidth() - 2, r.GetHeight()));
            dc.DrawText(wxString::FromUTF8(RowText(*c)), r.GetLeft() + 1, r.GetTop());
        }
        dc.SetBrush(*wxBLACK_BRUSH);
        for (size_t row = firstRow; row < endRow; ++row)
            DrawArrow(dc, VGraphSide(side), static_cast<int>(row),
                      mColumns[side][row]->GetAccessType());
    }
    for (size_t i = 0; i < mLinks.size(); ++i) {
        const auto [a, b] = LinkLine(i);
        dc.DrawLine(a, b);
    }
}

void VODListBox::OnSize(wxSizeEvent& event) {
    wxClientDC dc(this);
    Metrics(dc);
    Refresh();
    event.Skip();
}

void VODListBox::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    const wxPoint p = CalcUnscrolledPosition(event.GetPosition());
    VGraphSide side = kLeft;
    int row = 0;
    if (HitTest(p, side, row))
        ClickObject(side, row);
    else
        ClickBeside();
}

void VODListBox::OnRightDown(wxMouseEvent& event) {
    const wxPoint p = CalcUnscrolledPosition(event.GetPosition());
    VGraphSide side = kLeft;
    int row = 0;
    if (!HitTest(p, side, row)) {
        wxBell();
        return;
    }
    if (mMode == VGraphMode::kMenu) {
        EndMode();
        return;
    }
    SelectForMenu(side, row);
    if (mMode != VGraphMode::kMenu)
        return;
    const bool linked = !LinksBetweenNodesAt(mSelected).empty();
    wxMenu menu;
    menu.Append(ui::WxId(kCmGraphLinkEdit),
                wxString::FromUTF8(VResStr(kResGraphMenuEdit).GetText()));
    menu.Append(ui::WxId(kCmGraphLinkDelete),
                wxString::FromUTF8(VResStr(kResGraphMenuDelete).GetText()));
    menu.Enable(ui::WxId(kCmGraphLinkEdit), linked);
    menu.Enable(ui::WxId(kCmGraphLinkDelete), linked);
    if (!PopupMenu(&menu, event.GetPosition()) || mMode == VGraphMode::kMenu)
        EndMode();
}

void VODListBox::OnMenu(wxCommandEvent& event) {
    MenuCommand(ui::PartId(event.GetId()));
}

void VODListBox::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && mMode != VGraphMode::kIdle) {
        EndMode();
        return;
    }
    event.Skip();
}

bool VODListBox::MayStartLink(const VChannel* object) const {
    return EffectiveFilterMode() == kFilterModeAll || MayTakeLink(object, mTransfer.mLinks);
}

void VODListBox::SetMode(VGraphMode mode) {
    mMode = mode;
    if (mode == VGraphMode::kIdle) {
        mSelected = nullptr;
        SetCursor(wxNullCursor);
        ShowStatusText("");
    }
    UpdateButtons();
    Refresh();
}

void VODListBox::UpdateButtons() {
    wxWindow* dialog = GetParent();
    if (!dialog)
        return;
    auto enable = [dialog](int id, bool on) {
        if (wxWindow* w = ui::FindControlIn(*dialog, id))
            w->Enable(on);
    };
    VNetNode& first = mTransfer.mFirst;
    VNetNode& second = mTransfer.mSecond;
    const bool linking = mMode == VGraphMode::kLinking;
    const VNetNode* from = linking && mSelected ? mSelected->GetNode() : nullptr;
    enable(kCtlGraphCreateFirst, from == &second && first.SupportsDynamicChannels());
    enable(kCtlGraphCreateSecond, from == &first && second.SupportsDynamicChannels());
    enable(kCtlGraphNewPair,
           !linking && first.SupportsDynamicChannels() && second.SupportsDynamicChannels());
}

void VODListBox::EndMode() {
    SetMode(VGraphMode::kIdle);
}

void VODListBox::ClickObject(VGraphSide side, int row) {
    if (row < 0 || row >= static_cast<int>(mColumns[side].size()))
        return;
    VChannel* clicked = mColumns[side][row];
    switch (mMode) {
    case VGraphMode::kIdle:
        if (!MayStartLink(clicked)) {
            wxBell();
            return;
        }
        mSelected = clicked;
        SetMode(VGraphMode::kLinking);
        SetCursor(wxCursor(wxCURSOR_CROSS));
        ShowStatusText(VResStr(kResGraphClickPartner).GetText());
        return;
    case VGraphMode::kLinking: {
        VChannel* selected = mSelected;
        EndMode();
        MakeLink(selected, clicked);
        RebuildLinks();
        return;
    }
    case VGraphMode::kMenu:
        EndMode();
        Rebuild();
        wxBell();
        return;
    case VGraphMode::kDeleteWait:
    case VGraphMode::kEditWait: {
        VChannel* selected = mSelected;
        const bool edit = mMode == VGraphMode::kEditWait;
        EndMode();
        if (VCnxn* link = mTransfer.mLinks.FindBetween(selected, clicked)) {
            if (edit)
                EditLink(link, selected);
            else
                DeleteLink(link);
        }
        RebuildLinks();
        return;
    }
    }
}

void VODListBox::ClickBeside() {
    if (mMode == VGraphMode::kLinking || mMode == VGraphMode::kDeleteWait ||
        mMode == VGraphMode::kEditWait)
        EndMode();
    else
        wxBell();
}

void VODListBox::SelectForMenu(VGraphSide side, int row) {
    if (mMode != VGraphMode::kIdle) {
        wxBell();
        return;
    }
    if (row < 0 || row >= static_cast<int>(mColumns[side].size()))
        return;
    mSelected = mColumns[side][row];
    SetMode(VGraphMode::kMenu);
}

std::vector<VCnxn*> VODListBox::LinksBetweenNodesAt(const VChannel* object) const {
    std::vector<VCnxn*> links;
    if (!object)
        return links;
    VNodePairIterator it(&mTransfer.mLinks, &mTransfer.mFirst, &mTransfer.mSecond);
    while (VCnxn* c = it.Next())
        if (c->GetSrc() == object || c->GetDst() == object)
            links.push_back(c);
    return links;
}

void VODListBox::MenuCommand(int command) {
    if (mMode != VGraphMode::kMenu || !mSelected)
        return;
    const bool edit = command == kCmGraphLinkEdit;
    if (!edit && command != kCmGraphLinkDelete)
        return;
    const std::vector<VCnxn*> links = LinksBetweenNodesAt(mSelected);
    if (links.empty()) {
        EndMode();
        return;
    }
    if (links.size() >= 2) {
        mMode = edit ? VGraphMode::kEditWait : VGraphMode::kDeleteWait;
        SetCursor(wxCursor(wxCURSOR_BULLSEYE));
        ShowStatusText(VResStr(kResGraphClickPartner).GetText());
        Refresh();
        return;
    }
    VChannel* selected = mSelected;
    EndMode();
    if (edit)
        EditLink(links.front(), selected);
    else
        DeleteLink(links.front());
    RebuildLinks();
}

void VODListBox::MakeLink(VChannel* selected, VChannel* clicked) {
    if (!selected || !clicked || selected == clicked ||
        VChannel::CannotConnect(selected, clicked)) {
        wxBell();
        return;
    }
    VNetNode* first = &mTransfer.mFirst;
    VChannel* onFirst = selected->GetNode() == first ? selected : clicked;
    VChannel* onSecond = onFirst == selected ? clicked : selected;
    if (onFirst->GetNode() != first || onSecond->GetNode() != &mTransfer.mSecond) {
        wxBell();
        return;
    }
    for (VChannel* object : {selected, clicked}) {
        if (MayStartLink(object))
            continue;
        std::string text = VResStr(kResGraphAskReplace).GetText();
        if (text.size() + object->GetName().size() < kMaxQuestion)
            text += object->GetName();
        if (MessageBoxStr(1, text, msgbox::kMbYesNo) != msgbox::kIdYes)
            return;
        RemoveLinksOfEntry(mTransfer.mLinks, object);
    }
    // The producing object goes first, so the link reads as it runs.
    const bool secondSends =
        VChannel::IsSender(onSecond, onFirst) && !VChannel::IsSender(onFirst, onSecond);
    VPDOTransmissionType type;
    mTransfer.mLinks.Add(secondSends ? new VCnxn(onSecond, onFirst, type, type.GetPriority())
                                     : new VCnxn(onFirst, onSecond, type, type.GetPriority()));
}

void VODListBox::DeleteLink(VCnxn* link) {
    if (link->GetSenderPdo() != 0 || link->GetReceiverPdo() != 0) {
        if (MessageBoxStr(1, VResStr(kResAskReleasePdos).GetText(), msgbox::kMbYesNo) !=
            msgbox::kIdYes)
            return;
        mTransfer.mLinks.ReleasePdos(link);
    } else if (MessageBoxStr(1, VResStr(kResGraphAskDelete).GetText(), msgbox::kMbYesNo) !=
               msgbox::kIdYes) {
        return;
    }
    mTransfer.mLinks.Remove(link);
}

void VODListBox::EditLink(VCnxn* link, VChannel* selected) {
    VChannel* partner = link->OtherEnd(selected);
    VGridLine line(*link, selected->GetNode(), partner ? partner->GetNode() : nullptr);
    line.SetChannels(selected, partner);
    VLineCnxnDlg dialog(this, {selected->GetNode(), &mTransfer.mLinks}, line, true);
    if (dialog.ShowModal() != ui::kIdOk)
        return;
    link->SetTransmissionType(line.GetTransmissionType());
    link->SetSenderPdo(line.GetSenderPdo());
    link->SetReceiverPdo(line.GetReceiverPdo());
}

void VODListBox::CreateCounterpart(bool inFirst) {
    VNetNode& node = inFirst ? mTransfer.mFirst : mTransfer.mSecond;
    VNetNode& other = inFirst ? mTransfer.mSecond : mTransfer.mFirst;
    VChannel* selected = mSelected;
    if (mMode != VGraphMode::kLinking || !selected || selected->GetNode() != &other ||
        !node.SupportsDynamicChannels())
        return;
    if (!node.CanCreateNetVar(nullptr)) {
        gMessageBoxOk(0, VResStr(kResGraphNoNetVars).GetText());
        return;
    }
    if (!node.CanCreateNetVar(selected)) {
        gMessageBoxOk(0, VResStr(kResGraphNoNetVarFor).GetText());
        return;
    }
    const std::set<VChannel*> before = TopObjects(node);
    VChannel* made = node.CreateNetVarFrom(*selected);
    if (!made) {
        gMessageBoxOk(0, VResStr(kResGraphNetVarFailed).GetText());
        return;
    }
    if (!EditChannelName(this, *made)) {
        RemoveMade(node, made, before);
        Rebuild();
        return;
    }
    RecordMade(node, made, before, mTransfer.mChanges);
    EndMode();
    MakeLink(selected, made);
    Rebuild();
}

void VODListBox::NewPair() {
    VNetNode& first = mTransfer.mFirst;
    VNetNode& second = mTransfer.mSecond;
    if (mMode == VGraphMode::kLinking || !first.SupportsDynamicChannels() ||
        !second.SupportsDynamicChannels())
        return;
    if (!first.CanCreateNetVar(nullptr) || !second.CanCreateNetVar(nullptr)) {
        gMessageBoxOk(0, VResStr(kResGraphNoNetVars).GetText());
        return;
    }
    EndMode();
    VCnxnPairTransfer pair;
    if (!AskCnxnPair(this, first, second, pair))
        return;
    // The owning node produces the pair, the other consumes it.
    const bool firstOwns = pair.owner != &second;
    const auto produces = canopen::AccessType::ReadOnly;
    const auto consumes = canopen::AccessType::WriteOnly;
    const std::set<VChannel*> beforeFirst = TopObjects(first);
    VChannel* onFirst =
        first.CreateNetVar(pair.name, pair.dataType, firstOwns ? produces : consumes);
    if (!onFirst) {
        gMessageBoxOk(0, VResStr(kResGraphNetVarFailed).GetText());
        return;
    }
    const std::set<VChannel*> beforeSecond = TopObjects(second);
    VChannel* onSecond =
        second.CreateNetVar(pair.name, pair.dataType, firstOwns ? consumes : produces);
    if (!onSecond) {
        RemoveMade(first, onFirst, beforeFirst);
        Rebuild();
        gMessageBoxOk(0, VResStr(kResGraphNetVarFailed).GetText());
        return;
    }
    RecordMade(first, onFirst, beforeFirst, mTransfer.mChanges);
    RecordMade(second, onSecond, beforeSecond, mTransfer.mChanges);
    MakeLink(onFirst, onSecond);
    Rebuild();
}

void VODListBox::PredefinedSet(bool firstToSecond) {
    VNetNode& from = firstToSecond ? mTransfer.mFirst : mTransfer.mSecond;
    VNetNode& to = firstToSecond ? mTransfer.mSecond : mTransfer.mFirst;
    EndMode();
    if (RunPredefinedSetDlg(this, from, to, mTransfer.mLinks, mTransfer.mChanges))
        Rebuild();
}

void VODListBox::RemoveUnlinkedNetVars() {
    EndMode();
    bool stillLinked = false;
    for (VNetNode* node : {&mTransfer.mFirst, &mTransfer.mSecond}) {
        VNetNode* other = node == &mTransfer.mFirst ? &mTransfer.mSecond : &mTransfer.mFirst;
        bool removed = true;
        while (removed) {
            removed = false;
            std::vector<VChannel*> entries;
            ForEachEntry(*node, [&](VChannel* e) { entries.push_back(e); });
            for (VChannel* e : entries) {
                if (!VChannel::IsDynamicChannel(e) || mTransfer.mLinks.GetPartner(node, e, 1))
                    continue;
                if (VChannel* p = gCnxnMgr.GetPartner(node, e, 1)) {
                    stillLinked = stillLinked || p->GetOwner() == other;
                    continue;
                }
                mTransfer.mChanges.TakeOut(*node, e);
                removed = true;
                break;
            }
        }
    }
    Rebuild();
    if (stillLinked)
        gMessageBoxOk(0, VResStr(kResGraphStillLinked).GetText());
}
