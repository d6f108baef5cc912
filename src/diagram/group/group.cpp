// Groups: layout, walks, moves, deletion, menu and the project section.

#include "diagram/group/group.h"

#include "base/seams/network_window.h"
#include "base/diag/assertion.h"
#include "base/edition/edition.h"
#include "base/gconfig/comment_lines.h"
#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "base/seams/msgbox.h"
#include "base/seams/status_text.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/gbox.h"
#include "diagram/grmn/info.h"
#include "diagram/grmn/line.h"
#include "diagram/grmn/report_text.h"
#include "diagram/group/groupcfg.h"
#include "linking/cnxn/cnxn_mgr.h"

#include <algorithm>

namespace {

bool Stops(int result) {
    return (result & 0xFF) != 0;
}

/// The title stands this far right of and above the group's joint.
constexpr int32_t kTitleLeft = 4;
constexpr int32_t kTitleRise = 21;
/// The hit rectangle of the title, relative to the position.
constexpr int32_t kHitLeft = 4;
constexpr int32_t kHitTop = -4;
constexpr int32_t kHitBottomLess = 6;
/// Longest title drawn.
constexpr size_t kMaxTitle = 65;

void DeleteHeld(VDisplayableObject*& part) {
    if (part) {
        part->DeleteChain();
        delete part;
        part = nullptr;
    }
}

} // namespace

VDAOGroup::VDAOGroup(int32_t kind, bool front, bool back, const char* text1, const char* text2)
    : VDActiveObject(kind), mFront(front), mBack(back) {
    SetTexts(text1 ? text1 : "", text2 ? text2 : "");
}

void VDAOGroup::SetTexts(const std::string& text1, const std::string& text2) {
    mText1 = text1.substr(0, kMaxText);
    mText2 = text2.substr(0, kMaxText);
}

void VDAOGroup::SetMemberChain(VDisplayableObject* obj) {
    mMembers = obj;
    if (obj)
        obj->SetPrev(this);
}

void VDAOGroup::SetSecondChain(VDisplayableObject* obj) {
    mSecond = obj;
    if (obj)
        obj->SetPrev(this);
}

void VDAOGroup::InitSize() {
    if (GetKind() != 1) {
        ReportAssertion("0", __FILE__, __LINE__);
        return;
    }
    for (VDisplayableObject* part : {GetNext(), mMembers, mSecond})
        if (part)
            part->InitSize();
    mTitlePoint = {0, mUpArm};
    if (mMembers) {
        mMembers->CalcExtent();
        mDownArm = mMembers->GetExtent().Height();
    } else {
        mDownArm = kArmLength;
    }
    SetOwnRect({0, 0, mRightArm, mUpArm + mDownArm});
}

void VDAOGroup::CalcExtent() {
    if (GetKind() != 1)
        vFailFatal();
    InitSize();
    for (VDisplayableObject* part : {GetNext(), mMembers, mSecond})
        if (part)
            part->CalcExtent();
    const ui::Rect own = GetOwnRect();
    const ui::Rect none{};
    const ui::Rect n = GetNext() ? GetNext()->GetExtent() : none;
    const ui::Rect m = mMembers ? mMembers->GetExtent() : none;
    const ui::Rect s = mSecond ? mSecond->GetExtent() : none;
    const int32_t below = GetNext() ? mUpArm + mDownArm : 0;
    const int32_t memberRight = mMembers ? mRightArm : 0;
    const int32_t memberDown = mMembers ? mUpArm : 0;
    const int32_t secondLeft = mSecond ? mLeftArm : 0;
    const int32_t secondDown = mSecond ? mUpArm : 0;
    SetExtent(
        {std::min({own.left, n.left, m.left + memberRight, s.left - secondLeft}),
         std::min({0, n.top + below, m.top + memberDown, s.top + secondDown}),
         std::max({own.right, n.right, m.right + memberRight, s.right - secondLeft}),
         std::max({own.bottom, n.bottom + below, m.bottom + memberDown, s.bottom + secondDown})});
}

void VDAOGroup::SetPosition(int32_t x, int32_t y) {
    if (GetKind() != 1)
        vFailFatal();
    StorePosition(x, y);
    if (mMembers)
        mMembers->SetPosition(x + mRightArm, y + mUpArm);
    if (mSecond)
        mSecond->SetPosition(x - mLeftArm, y + mUpArm);
    if (GetNext())
        GetNext()->SetPosition(x, y + mUpArm + mDownArm);
}

void VDAOGroup::Draw(const ui::Rect& paintRect) {
    for (VDisplayableObject* part : {GetNext(), mMembers, mSecond})
        if (part)
            part->Draw(paintRect);
    DrawSelf();
}

void VDAOGroup::DrawSelf() {
    V_ASSERT_FATAL(gIS->mDevice);
    ui::DeviceContext& dc = *gIS->mDevice;
    ui::StateGuard saved(dc);
    const ui::Point p = GetPosition() + mTitlePoint;
    dc.DrawLine(p, {p.x, p.y - mUpArm});
    dc.DrawLine(p, {p.x, p.y + mDownArm + 1});
    dc.DrawLine(p, {p.x + mRightArm, p.y});
    if (mSecond)
        dc.DrawLine(p, {p.x - mLeftArm - 1, p.y});
    dc.SetBackgroundMode(ui::BackgroundMode::Transparent);
    dc.DrawTextAt({p.x + kTitleLeft, p.y - kTitleRise}, GetTitle().substr(0, kMaxTitle));
}

void VDAOGroup::UpdateHitRect() {
    // The title is measured with the device in use; without one the last size stays.
    if (!gIS->mDevice)
        return;
    const ui::Size size = gIS->mDevice->TextExtent(GetTitle());
    SetHitRect({kHitLeft, kHitTop, size.width + kHitLeft, size.height - kHitBottomLess});
}

void VDAOGroup::DeleteChain() {
    VDisplayableObject* next = GetNext();
    if (next) {
        next->DeleteChain();
        delete next;
        StoreNext(nullptr);
    }
    DeleteHeld(mMembers);
    DeleteHeld(mSecond);
}

VDisplayableObject* VDAOGroup::GetLastDeep() {
    if (mMembers)
        mMembers->GetLastDeep();
    if (mSecond)
        mSecond->GetLastDeep();
    return VDActiveObject::GetLastDeep();
}

void VDAOGroup::ForEach(const Action& action) {
    action(*this);
    for (VDisplayableObject* part : {mSecond, mMembers, GetNext()})
        if (part)
            part->ForEach(action);
}

int VDAOGroup::ForEachUntil(const Action& action) {
    int result = action(*this);
    // The first non-zero answer ends the whole walk; later groups never hide it.
    for (VDisplayableObject* part : {mSecond, mMembers, GetNext()}) {
        if (Stops(result))
            return result;
        if (part)
            result = part->ForEachUntil(action);
    }
    return result;
}

VDisplayableObject* VDAOGroup::FirstThat(const Test& test) {
    if (test(*this))
        return this;
    for (VDisplayableObject* part : {GetNext(), mSecond, mMembers})
        if (part)
            if (VDisplayableObject* hit = part->FirstThat(test))
                return hit;
    return nullptr;
}

void VDAOGroup::InsertNodeAfter() {
    VDisplayableObject* box = nullptr;
    const VNodeLinks links = MakeNodeLinks(&box);
    if (!box)
        return;
    VDisplayableObject* oldHead = mMembers;
    SetMemberChain(links.mLine);
    links.mCrossing->SetNext(oldHead);
    if (gIS->mRoot)
        gIS->mRoot->GetLastDeep();
    box->Activate();
}

void VDAOGroup::InsertGroupAfter() {
    VDiagramFactory* factory = GetDiagramFactory();
    if (!factory)
        return;
    VDisplayableObject* group = factory->MakeGroupBox();
    auto* line = new VDOLine(VDOLine::kVertical);
    VDisplayableObject* oldNext = GetNext();
    SetNext(line);
    line->SetNext(group);
    group->SetNext(oldNext);
    line->InitSize();
    group->InitSize();
    if (gIS->mRoot)
        gIS->mRoot->GetLastDeep();
    group->Activate();
}

void VDAOGroup::MoveAfter(VDisplayableObject* obj) {
    if (!obj || obj == this)
        return;
    if (VDAOGroup* g = obj->AsGroup()) {
        VDisplayableObject* line = nullptr;
        if (g->GetSerialNumber() == 1) {
            if (!g->GetNext())
                return;
            line = g->GetNext();
            VDisplayableObject* h = line->GetNext();
            const int32_t serial = h->GetSerialNumber();
            h->SetSerialNumber(1);
            g->SetSerialNumber(serial);
            line->SetNext(g);
            h->SetPrev(nullptr);
        } else {
            line = g->GetPrev();
            VDisplayableObject* before = line ? line->GetPrev() : nullptr;
            V_ASSERT_FATAL(before);
            before->SetNext(g->GetNext());
        }
        g->SetNext(GetNext());
        SetNext(line);
    } else if (obj->AsNodeBox()) {
        UnlinkNode(obj);
        const VNodeLinks links = NodeLinksOf(obj);
        links.mCrossing->SetNext(mMembers);
        SetMemberChain(links.mLine);
        links.mLine->InitSize();
        links.mCrossing->InitSize();
        obj->InitSize();
    } else {
        vFailFatal();
    }
    if (gIS->mRoot)
        gIS->mRoot->GetLastDeep();
}

void VDAOGroup::MoveBefore(VDisplayableObject* obj) {
    VDAOGroup* g = obj ? obj->AsGroup() : nullptr;
    if (!g || g == this)
        return;
    VDisplayableObject* gLine = g->GetPrev();
    VDisplayableObject* gBefore = gLine ? gLine->GetPrev() : nullptr;
    // The root has no line before it: it leaves its place only through MoveAfter.
    if (!gBefore)
        return;
    gBefore->SetNext(g->GetNext());
    VDisplayableObject* ownLine = GetPrev();
    if (GetSerialNumber() != 1 && ownLine && ownLine->GetPrev()) {
        ownLine->GetPrev()->SetNext(gLine);
        g->SetNext(ownLine);
    } else {
        g->SetPrev(nullptr);
        g->SetNext(gLine);
        gLine->SetNext(this);
        const int32_t serial = g->GetSerialNumber();
        SetSerialNumber(serial);
        g->SetSerialNumber(1);
    }
    g->InitSize();
    if (g->GetNext())
        g->GetNext()->InitSize();
    if (gIS->mRoot)
        gIS->mRoot->GetLastDeep();
}

bool VDAOGroup::IsActiveGroup() {
    return IsActive() || (mMembers && mMembers->GetActive());
}

int VDAOGroup::IsGroupAt(VDistanceRecord& record) {
    const int64_t dx = record.mPoint.x - GetPosition().x;
    const int64_t dy = record.mPoint.y - GetPosition().y;
    const int64_t d = dx * dx + dy * dy;
    if (d < record.mSmallest && GetPosition().y < record.mPoint.y) {
        record.mSmallest = d;
        record.mBest = this;
    }
    return 0;
}

bool VDAOGroup::HoldsObject(const VDisplayableObject* obj) {
    V_ASSERT_FATAL(obj);
    if (IsObject(obj))
        return true;
    return mMembers &&
           mMembers->FirstThat([&](const VDisplayableObject& o) { return o.IsObject(obj); });
}

void VDAOGroup::MoveUp() {
    VDisplayableObject* line = GetPrev();
    if (line && line->GetPrev())
        line->GetPrev()->MoveBefore(this);
}

void VDAOGroup::MoveDown() {
    VDisplayableObject* line = GetNext();
    if (line && line->GetNext())
        line->GetNext()->MoveAfter(this);
}

void VDAOGroup::OnActivated() {
    ShowStatusText(GetTitle());
}

// --- group boxes

VDAOGroupBox::VDAOGroupBox(int32_t kind, std::unique_ptr<VConfigurationRoot> configuration)
    : VDAOGroup(kind, configuration->HasFrontConnector(), configuration->HasBackConnector(),
                configuration->GetFirstLineText().c_str(),
                configuration->GetSecondLineText().c_str()),
      mConfiguration(std::move(configuration)) {}

VDAOGroupBox::~VDAOGroupBox() = default;

VGroupConfiguration* VDAOGroupBox::GetGroupConfiguration() const {
    return dynamic_cast<VGroupConfiguration*>(mConfiguration.get());
}

bool VDAOGroupBox::HasGroupId(int32_t id) const {
    const VGroupConfiguration* cfg = GetGroupConfiguration();
    return cfg && cfg->GetAddress() == id;
}

bool VDAOGroupBox::GroupHoldsNode(int32_t groupId, uint16_t nodeId) {
    if (!HasGroupId(groupId) || !GetMemberChain())
        return false;
    return GetMemberChain()->FirstThat(
               [&](const VDisplayableObject& o) { return o.HasNodeId(nodeId); }) != nullptr;
}

int VDAOGroupBox::AddGroupToComboBox(std::vector<VComboItem>& combo) {
    if (const VGroupConfiguration* cfg = GetGroupConfiguration())
        combo.push_back({cfg->GetName(), cfg->GetAddress()});
    return 0;
}

int VDAOGroupBox::ReportGroupName(VReportRecord& record) {
    const VGroupConfiguration* cfg = GetGroupConfiguration();
    if (!cfg || !record.mFile)
        return 0;
    WriteText(record.mFile, FillFormat(VResStr(kResGroupReport).GetText(), {cfg->GetName()}));
    if (GetMemberChain())
        GetMemberChain()->ForEachUntil(
            [&](VDisplayableObject& o) { return o.ReportNodeIdList(record); });
    WriteText(record.mFile, "\n");
    if (!cfg->GetComment().empty())
        WriteText(record.mFile, cfg->GetComment() + "\n\n");
    return 0;
}

std::string VDAOGroupBox::SectionName(int32_t group) {
    return "GROUP_" + std::to_string(group);
}

int VDAOGroupBox::WriteGroupSection(VDOStoreParam& param) {
    VGroupConfiguration* cfg = GetGroupConfiguration();
    if (!param.mFile || !cfg)
        return 0;
    ++param.mGroupNumber;
    const std::string name = SectionName(param.mGroupNumber);
    int32_t nodes = 0;
    if (GetMemberChain())
        GetMemberChain()->ForEachUntil([&](VDisplayableObject& o) { return o.CountNode(nodes); });
    VSection* section = param.mFile->GetSection(name);
    section->SetInt("Nodes", nodes, false);
    section->SetString("Name", cfg->GetName());
    section->SetInt("Id", cfg->GetAddress(), false);
    gconfig::WriteCommentLines(cfg->GetComment(), name, *param.mFile);
    param.mMemberCounter = 0;
    if (GetMemberChain())
        GetMemberChain()->ForEachUntil(
            [&](VDisplayableObject& o) { return o.WriteNodeSection(param); });
    return 0;
}

int VDAOGroupBox::ReadSection(VDOStoreParam& param) {
    VGroupConfiguration* cfg = GetGroupConfiguration();
    if (!param.mFile || !cfg)
        return 0;
    ++param.mGroupNumber;
    param.mMemberCounter = 0;
    const std::string name = SectionName(param.mGroupNumber);
    if (VSection* section = param.mFile->FindSection(name)) {
        cfg->SetName(section->GetTextDefault("Name", ""));
        cfg->SetComment(gconfig::ReadCommentLines(name, *param.mFile));
        const int32_t id = section->GetInt("Id", 0);
        cfg->SetAddress(id < 1 ? 0 : id);
    }
    RefreshFromConfiguration();
    return 0;
}

void VDAOGroupBox::RefreshFromConfiguration() {
    SetTexts(mConfiguration->GetFirstLineText(), mConfiguration->GetSecondLineText());
    InvalidateNetworkWindow();
    OnActivated();
}

VPopupMenu VDAOGroupBox::BuildMenu() {
    return BuildBoxMenu(*mConfiguration, VResStr(kResDeleteGroup).GetText(), false);
}

void VDAOGroupBox::PopupMenu(ui::Point screen) {
    Activate();
    VDeviceLease lease;
    const VPopupMenu menu = BuildMenu();
    if (menu.mItems.empty()) {
        netwindow::Beep(0);
        ShowStatusText(VResStr(kResNoGroupMenu).GetText());
        return;
    }
    netwindow::TrackPopupMenu(menu, screen);
}

void VDAOGroupBox::OpenDialog(ui::Point screen) {
    if (mConfiguration->OnDoubleClick({screen.x, screen.y}))
        RefreshFromConfiguration();
}

void VDAOGroupBox::FillNodeSelection(VNodeSelection& selection) {
    selection.Clear();
    if (!GetMemberChain())
        return;
    GetMemberChain()->ForEachUntil([&](VDisplayableObject& o) {
        if (VDAOGBFunctionBlock* box = o.AsNodeBox())
            if (box->GetNetNode())
                selection.Select(box->GetNodeIdNumber());
        return 0;
    });
}

void VDAOGroupBox::OnCommand(int k) {
    if (k < 0 || k > VConfigurationRoot::kMaxMenuCommand)
        return;
    if (k >= 1 && k <= 4)
        if (VGroupConfiguration* cfg = GetGroupConfiguration())
            FillNodeSelection(cfg->Selection());
    if (mConfiguration->OnMenuCommand(k))
        RefreshFromConfiguration();
}

void VDAOGroupBox::Delete(bool quiet) {
    if (netwindow::IsHelpModeCommand(kHelpDeleteGroup))
        return;
    const bool isRoot = GetSerialNumber() == 1 || !GetPrev();
    if (isRoot && !GetNext()) {
        if (!quiet)
            gMessageBoxOk(0, VResStr(kResOnlyGroup));
        return;
    }
    if (!quiet)
        netwindow::Beep(0x20);
    if (!mConfiguration->IsDeletable())
        return;
    const unsigned question = msgbox::kMbYesNo | msgbox::kMbIconQuestion | msgbox::kMbDefButton2;
    const bool confirmed =
        quiet || gMessageBox(0, VResStr(kResDeleteGroupQuestion), question) == msgbox::kIdYes;
    if (confirmed) {
        const bool linked = GetMemberChain() && GetMemberChain()->AnyConnected();
        if (!quiet && linked &&
            gMessageBox(0, VResStr(kResDeleteLinkedGroupQuestion), question) != msgbox::kIdYes) {
            gCnxnMgr.RebuildFromNodes();
            return;
        }
        if (!isRoot) {
            VDisplayableObject* walker = GetPrev();
            while (walker && !walker->AsActive())
                walker = walker->GetPrev();
            V_ASSERT_FATAL(walker != nullptr);
            walker->Activate();
            VDisplayableObject* line = GetPrev();
            line->GetPrev()->SetNext(GetNext());
            SetNext(nullptr);
            line->SetNext(nullptr);
            delete line;
        } else {
            VDisplayableObject* line = GetNext();
            V_ASSERT_FATAL(line);
            VDisplayableObject* successor = line->GetNext();
            successor->SetSerialNumber(1);
            successor->SetPrev(nullptr);
            successor->Activate();
            line->SetNext(nullptr);
            delete line;
            SetNext(nullptr);
        }
        DeleteChain();
        delete this;
        if (gIS->mRoot)
            gIS->mRoot->GetLastDeep();
    }
    gCnxnMgr.RebuildFromNodes();
}

void AllocateGroupId(VGroupConfiguration& configuration) {
    if (!gIS->mRoot) {
        configuration.SetAddress(1);
        return;
    }
    constexpr int32_t kHighestGroupId = 0x7FFFFFFE;
    for (int32_t v = 1; v <= kHighestGroupId; ++v) {
        if (!gIS->mRoot->FirstThat([v](const VDisplayableObject& o) { return o.HasGroupId(v); })) {
            configuration.SetAddress(v);
            return;
        }
    }
    configuration.SetAddress(0);
    ReportAssertion("mAddress!=0", __FILE__, __LINE__);
}
