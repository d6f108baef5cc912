#include "editor/cnxnline/line_cnxn_dlg.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "editor/cnxnline/partner_nodes.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kTypeSyncRtr = 252;
constexpr uint32_t kTypeAsyncRtr = 253;
constexpr uint32_t kTypeAsyncMfr = 254;
constexpr uint32_t kTypeAsyncProfile = 255;
constexpr uint32_t kMaxSyncCount = 240;
constexpr uint32_t kDefaultEventTimer = 500;
constexpr int kEventPriority = 5;
/// The CompactPDO bit of a device that declares the event timer (sub-index 5).
constexpr int kEventTimerBit = 5;
/// The partner object list before a partner is chosen.
const char* const kNoObject = "...";

int ReadInt(const std::string& text, bool* ok = nullptr) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (ok)
        *ok = end != text.c_str();
    return static_cast<int>(v);
}

std::string IntText(long v) {
    return std::to_string(v);
}

} // namespace

VTypeClass TypeClassOf(uint32_t type) {
    if (type == 0)
        return VTypeClass::kSyncAcyclic;
    if (type <= kMaxSyncCount)
        return VTypeClass::kSyncCyclic;
    switch (type) {
    case kTypeSyncRtr:
        return VTypeClass::kSyncRtr;
    case kTypeAsyncRtr:
        return VTypeClass::kAsyncRtr;
    case kTypeAsyncMfr:
        return VTypeClass::kAsyncMfr;
    default:
        return VTypeClass::kAsyncProfile;
    }
}

VPDOTransmissionType TypeOfClass(VTypeClass typeClass, int priority, int typed,
                                 uint32_t eventTimer) {
    uint32_t type = 0;
    switch (typeClass) {
    case VTypeClass::kSyncAcyclic:
        type = 0;
        priority = 2;
        break;
    case VTypeClass::kSyncCyclic:
        type = typed < 1 || typed > static_cast<int>(kMaxSyncCount) ? 1 : typed;
        priority = 2;
        break;
    case VTypeClass::kSyncRtr:
        type = kTypeSyncRtr;
        break;
    case VTypeClass::kAsyncRtr:
        type = kTypeAsyncRtr;
        break;
    case VTypeClass::kAsyncMfr:
        type = kTypeAsyncMfr;
        break;
    case VTypeClass::kAsyncProfile:
        type = kTypeAsyncProfile;
        break;
    case VTypeClass::kOther:
        type = typed < 0 || typed > 255 ? kTypeAsyncProfile : static_cast<uint32_t>(typed);
        break;
    }
    VPDOTransmissionType result(type, priority, eventTimer);
    result.SetPriorityClass(result.GetPriority());
    return result;
}

int CheckTypeFields(VTypeClass typeClass, int priority, int typed) {
    switch (typeClass) {
    case VTypeClass::kSyncAcyclic:
        return 0;
    case VTypeClass::kSyncCyclic:
        return typed < 1 || typed > static_cast<int>(kMaxSyncCount) ? kResLineSyncRange : 0;
    case VTypeClass::kSyncRtr:
    case VTypeClass::kAsyncRtr:
        return priority < 2 || priority > 5 ? kResLinePriorityFixed : 0;
    case VTypeClass::kAsyncMfr:
    case VTypeClass::kAsyncProfile:
        return priority < 3 || priority > 5 ? kResLineEventPriority : 0;
    case VTypeClass::kOther:
        if (priority < 2 || priority > 5)
            return kResLinePriorityRange;
        return typed < 0 || typed > 255 ? kResLineTypeRange : 0;
    }
    return 0;
}

std::string LineCaption(const VChannel& own) {
    const VNetNode* node = own.GetNode();
    std::string text = "Id=" + (node ? node->GetNodeId().GetText() : std::string());
    text += own.HasSubIndex() ? " " : ", ";
    text += (node ? node->GetName() : std::string()) + ", " + own.GetName() + ", ";
    char buffer[32];
    if (own.HasSubIndex())
        std::snprintf(buffer, sizeof buffer, "%xH, %xH", own.GetIndex(), own.GetSubIndex());
    else
        std::snprintf(buffer, sizeof buffer, "%xH", own.GetIndex());
    return text + buffer;
}

// --- VLineCnxnDlg

wxBEGIN_EVENT_TABLE(VLineCnxnDlg, VHelpDialog)
    EVT_CHOICE(ui::WxId(kCtlLinePartnerId), VLineCnxnDlg::EvPartnerNode)
        EVT_CHOICE(ui::WxId(kCtlLinePartnerName), VLineCnxnDlg::EvPartnerNode)
            EVT_CHOICE(ui::WxId(kCtlLinePartnerObject), VLineCnxnDlg::EvPartnerObject)
                EVT_CHOICE(ui::WxId(kCtlLineTypeClass), VLineCnxnDlg::EvTypeClass)
                    EVT_CHECKBOX(ui::WxId(kCtlLineTimerOn), VLineCnxnDlg::EvTimer)
                        UI_BUTTON(kCtlLineDelete, VLineCnxnDlg::CmDelete) wxEND_EVENT_TABLE()

                            VLineCnxnDlg::VLineCnxnDlg(wxWindow* parent, VLineCnxnTransfer transfer,
                                                       VGridLine& line, bool fixedPartner)
    : VHelpDialog(parent, kDlgLineCnxn), mTransfer(transfer), mLine(line),
      mFixedPartner(fixedPartner) {
    if (mLine.GetSrc())
        SetControlText(kCtlLineCaption, LineCaption(*mLine.GetSrc()));
    if (auto* classes = Control<wxChoice>(kCtlLineTypeClass)) {
        for (int id : {kResLineClassFirst, kResLineClassFirst + 1, 5285, kResLineClassFirst + 2,
                       kResLineClassFirst + 3, kResLineClassFirst + 4, kResLineClassFirst + 5})
            classes->Append(wxString::FromUTF8(VResStr(id).GetText()));
    }
    for (int id : {kCtlLinePriority, kCtlLineType})
        if (auto* edit = Control<wxTextCtrl>(id))
            edit->SetMaxLength(5);
    if (auto* edit = Control<wxTextCtrl>(kCtlLineTimer))
        edit->SetMaxLength(10);
    FillPartnerNodes();
    FillPartnerObjects();
    ShowValues();
    if (mFixedPartner) {
        for (int id : {kCtlLinePartnerId, kCtlLinePartnerName, kCtlLinePartnerObject})
            if (wxWindow* w = FindControl(id))
                w->Disable();
        if (wxWindow* w = FindControl(kCtlLineDelete))
            w->Hide();
        const VNetNode* sender = SendingNode();
        if (sender && !sender->IsCompactPdoBitSet(kEventTimerBit)) {
            mLine.GetTransmissionType().SetEventTimer(0);
            ShowValues();
            if (wxWindow* w = FindControl(kCtlLineTimerOn))
                w->Disable();
        }
    }
}

const VNetNode* VLineCnxnDlg::SendingNode() const {
    VChannel* own = mLine.GetSrc();
    VChannel* partner = mLine.GetDst();
    if (own && VChannel::IsSender(own, partner))
        return own->GetNode();
    return partner ? partner->GetNode() : nullptr;
}

void VLineCnxnDlg::FillPartnerNodes() {
    mNodes =
        mTransfer.mMgr ? PartnerNodes(mLine.GetSrc(), *mTransfer.mMgr) : std::vector<VNetNode*>{};
    VNetNode* partner = mLine.GetDst() ? mLine.GetDst()->GetNode() : mLine.GetNode();
    if (partner && std::find(mNodes.begin(), mNodes.end(), partner) == mNodes.end())
        mNodes.push_back(partner);
    auto* ids = Control<wxChoice>(kCtlLinePartnerId);
    auto* names = Control<wxChoice>(kCtlLinePartnerName);
    if (!ids || !names)
        return;
    ids->Clear();
    names->Clear();
    for (VNetNode* n : mNodes) {
        ids->Append(wxString::FromUTF8(n->GetNodeId().GetText()));
        names->Append(wxString::FromUTF8(n->GetName()));
    }
    const auto at = std::find(mNodes.begin(), mNodes.end(), partner);
    const int pos = at == mNodes.end() ? wxNOT_FOUND : static_cast<int>(at - mNodes.begin());
    ids->SetSelection(pos);
    names->SetSelection(pos);
}

void VLineCnxnDlg::FillPartnerObjects() {
    auto* list = Control<wxChoice>(kCtlLinePartnerObject);
    if (!list)
        return;
    list->Clear();
    mObjects.clear();
    VNetNode* node = mLine.GetDst() ? mLine.GetDst()->GetNode() : mLine.GetNode();
    if (node && mTransfer.mMgr)
        mObjects = PartnerObjects(*node, mLine.GetSrc(), *mTransfer.mMgr);
    if (mLine.GetDst() &&
        std::find(mObjects.begin(), mObjects.end(), mLine.GetDst()) == mObjects.end())
        mObjects.push_back(mLine.GetDst());
    if (mObjects.empty()) {
        list->Append(kNoObject);
        list->SetSelection(0);
        return;
    }
    for (VChannel* c : mObjects)
        list->Append(wxString::FromUTF8(c->GetName()));
    const auto at = std::find(mObjects.begin(), mObjects.end(), mLine.GetDst());
    list->SetSelection(at == mObjects.end() ? wxNOT_FOUND
                                            : static_cast<int>(at - mObjects.begin()));
}

void VLineCnxnDlg::ShowValues() {
    const VPDOTransmissionType& type = mLine.GetTransmissionType();
    const VTypeClass typeClass = TypeClassOf(type.GetType());
    if (auto* classes = Control<wxChoice>(kCtlLineTypeClass)) {
        // The "other number" entry stays while its type is one of the named ones.
        if (classes->GetSelection() != static_cast<int>(VTypeClass::kOther) ||
            typeClass != VTypeClass::kAsyncProfile)
            classes->SetSelection(static_cast<int>(typeClass));
    }
    auto* classes = Control<wxChoice>(kCtlLineTypeClass);
    const auto shown = classes ? static_cast<VTypeClass>(classes->GetSelection()) : typeClass;
    const bool sync = shown == VTypeClass::kSyncCyclic;
    const bool other = shown == VTypeClass::kOther;
    if (wxWindow* w = FindControl(kCtlLineTypeLabel))
        w->Show(other);
    if (wxWindow* w = FindControl(kCtlLineSyncLabel))
        w->Show(sync);
    if (wxWindow* w = FindControl(kCtlLineType))
        w->Show(sync || other);
    SetControlText(kCtlLinePriority, IntText(type.GetPriority()));
    SetControlText(kCtlLineType, IntText(type.GetType()));
    const bool timer = type.GetEventTimer() != 0;
    SetControlChecked(kCtlLineTimerOn, timer);
    SetControlText(kCtlLineTimer, timer ? IntText(type.GetEventTimer()) : std::string());
}

void VLineCnxnDlg::ReadControls() {
    auto* classes = Control<wxChoice>(kCtlLineTypeClass);
    const int selection = classes ? classes->GetSelection() : 0;
    const auto typeClass = static_cast<VTypeClass>(selection < 0 ? 0 : selection);
    const uint32_t timer =
        ControlChecked(kCtlLineTimerOn)
            ? static_cast<uint32_t>(std::max(0, ReadInt(ControlText(kCtlLineTimer))))
            : 0;
    mLine.SetTransmissionType(TypeOfClass(typeClass, ReadInt(ControlText(kCtlLinePriority)),
                                          ReadInt(ControlText(kCtlLineType)), timer));
}

void VLineCnxnDlg::EvPartnerNode(wxCommandEvent& event) {
    auto* ids = Control<wxChoice>(kCtlLinePartnerId);
    auto* names = Control<wxChoice>(kCtlLinePartnerName);
    if (!ids || !names)
        return;
    const int pos = ui::PartId(event.GetId()) == kCtlLinePartnerId ? ids->GetSelection()
                                                                   : names->GetSelection();
    ids->SetSelection(pos);
    names->SetSelection(pos);
    VNetNode* node = pos >= 0 && pos < static_cast<int>(mNodes.size()) ? mNodes[pos] : nullptr;
    if (mLine.GetDst() && mLine.GetDst()->GetNode() != node)
        mLine.SetDst(nullptr);
    mLine.SetNode(node);
    FillPartnerObjects();
}

void VLineCnxnDlg::EvPartnerObject(wxCommandEvent&) {
    auto* list = Control<wxChoice>(kCtlLinePartnerObject);
    if (!list || !mLine.GetNode())
        return;
    const int pos = list->GetSelection();
    if (pos < 0 || pos >= static_cast<int>(mObjects.size()))
        return;
    mLine.SetChannels(mLine.GetSrc(), mObjects[pos]);
    mLine.SetNode(mObjects[pos]->GetNode());
}

void VLineCnxnDlg::EvTypeClass(wxCommandEvent&) {
    ReadControls();
    VPDOTransmissionType& type = mLine.GetTransmissionType();
    if (type.GetType() < kTypeAsyncMfr)
        type.SetEventTimer(0);
    ShowValues();
}

void VLineCnxnDlg::EvTimer(wxCommandEvent&) {
    const bool on = ControlChecked(kCtlLineTimerOn);
    ReadControls();
    VPDOTransmissionType& type = mLine.GetTransmissionType();
    if (on) {
        if (type.GetEventTimer() == 0)
            type.SetEventTimer(kDefaultEventTimer);
        if (type.GetType() < kTypeAsyncProfile) {
            type.SetType(kTypeAsyncProfile);
            type.SetPriorityClass(kEventPriority);
        }
    }
    if (auto* classes = Control<wxChoice>(kCtlLineTypeClass))
        classes->SetSelection(static_cast<int>(TypeClassOf(type.GetType())));
    ShowValues();
}

void VLineCnxnDlg::CmDelete(wxCommandEvent&) {
    if (mTransfer.mMgr && mLine.IsComplete())
        if (VCnxn* stored = mTransfer.mMgr->Find(&mLine))
            mTransfer.mMgr->Remove(stored);
    mLine.SetChannels(mLine.GetSrc(), nullptr);
    mLine.SetNode(nullptr);
    FillPartnerNodes();
    FillPartnerObjects();
}

void VLineCnxnDlg::CmOk() {
    auto* classes = Control<wxChoice>(kCtlLineTypeClass);
    const int selection = classes ? std::max(0, classes->GetSelection()) : 0;
    const int problem =
        CheckTypeFields(static_cast<VTypeClass>(selection), ReadInt(ControlText(kCtlLinePriority)),
                        ReadInt(ControlText(kCtlLineType)));
    if (problem != 0) {
        gMessageBoxOk(0, VResStr(problem).GetText());
        return;
    }
    ReadControls();
    VChannel* own = mLine.GetSrc();
    VChannel* partner = mLine.GetDst();
    const uint32_t type = mLine.GetTransmissionType().GetType();
    if (own && partner) {
        for (auto [a, b] : {std::pair{own, partner}, std::pair{partner, own}}) {
            const VNetNode* node = a->GetNode();
            if (node && !node->SupportsTransmissionType(type, VChannel::IsSender(a, b))) {
                const std::string text = VResStr(kResLineTypeUnsupported1).GetText() +
                                         node->GetName() +
                                         VResStr(kResLineTypeUnsupported2).GetText();
                if (MessageBoxStr(1, text, msgbox::kMbYesNo) != msgbox::kIdYes)
                    return;
            }
        }
    }
    const VNetNode* sender = SendingNode();
    const bool timerDeclared = !sender || sender->IsCompactPdoBitSet(kEventTimerBit);
    if (!timerDeclared && mLine.GetTransmissionType().GetEventTimer() != 0 &&
        MessageBoxStr(1, "Timer not supported. Continue anyhow?", msgbox::kMbYesNo) !=
            msgbox::kIdYes)
        return;
    VHelpDialog::CmOk();
}
