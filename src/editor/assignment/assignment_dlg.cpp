#include "editor/assignment/assignment_dlg.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "editor/cnxnline/line_cnxn_dlg.h"
#include "editor/cnxnline/partner_nodes.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/cnxnedit/link_edit.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "res/res_ids.h"
#include "toolkit/grid/grid.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

#include <cstdlib>

namespace {

constexpr int32_t kFilterModeInputs = 0;
constexpr int32_t kFilterModeAll = 2;

const char* DirectionText(int32_t access) {
    switch (access) {
    case kAccessRW:
        return "<->";
    case kAccessWO:
        return "<-";
    case kAccessRO:
        return "->";
    case kAccessConst:
        return "co>";
    case kAccessRWR:
        return "<->>";
    case kAccessRWW:
        return "<<->";
    default:
        return "?";
    }
}

/// A receiving object takes one producer: a second line is refused for it.
bool TakesOneProducer(int32_t access) {
    return !(access == kAccessRW || access == kAccessRO || access == kAccessConst ||
             access == kAccessRWR);
}

} // namespace

// --- VAssignmentLines

void VAssignmentLines::Fill() {
    mLines.clear();
    const int32_t mode = EffectiveFilterMode();
    VNodeCnxnIterator it(&mMgr, &mNode);
    while (VCnxn* c = it.Next()) {
        if (mode == kFilterModeInputs && !c->GetSrc()->IsWritable())
            continue;
        auto line = std::make_unique<VGridLine>(*c, &mNode, nullptr);
        if (c->GetDst()->GetOwner() == &mNode)
            line->SetChannels(c->GetDst(), c->GetSrc());
        line->SetNode(line->GetDst()->GetNode());
        mLines.push_back(std::move(line));
    }
    VNodeChIter objects(&mNode);
    while (VChannel* c = objects.Next()) {
        if (mMgr.GetPartner(&mNode, c, 1))
            continue;
        if (mode == kFilterModeInputs && !c->IsWritable())
            continue;
        auto line = std::make_unique<VGridLine>(VCnxn(), &mNode, nullptr);
        line->SetChannels(c, nullptr);
        mLines.push_back(std::move(line));
    }
}

VGridLine* VAssignmentLines::At(int line) const {
    return line >= 0 && line < Count() ? mLines[static_cast<size_t>(line)].get() : nullptr;
}

std::string VAssignmentLines::CellText(int line, int column) const {
    const VGridLine* l = At(line);
    if (!l || !l->GetSrc())
        return {};
    const VNetNode* partnerNode = l->GetDst() ? l->GetDst()->GetNode() : l->GetNode();
    switch (column) {
    case kAssignOwn:
        return ObjectText(*l->GetSrc());
    case kAssignDirection:
        return DirectionText(l->GetSrc()->GetAccessType());
    case kAssignPartnerId:
        return partnerNode ? partnerNode->GetNodeId().GetText() : std::string();
    case kAssignPartnerName:
        return partnerNode ? partnerNode->GetName() : std::string();
    case kAssignPartnerObject:
        return l->GetDst() ? ObjectText(*l->GetDst(), " ") : std::string();
    case kAssignEdit:
        return "...";
    default:
        return {};
    }
}

void VAssignmentLines::RemoveLinkOf(VGridLine& line, bool release) {
    if (!line.IsComplete())
        return;
    if (VCnxn* stored = mMgr.Find(&line)) {
        if (release)
            mMgr.ReleasePdos(stored);
        mMgr.Remove(stored);
    }
}

bool VAssignmentLines::SetCellText(int line, int column, const std::string& text) {
    VGridLine* l = At(line);
    if (!l)
        return false;
    VNetNode* node = nullptr;
    switch (column) {
    case kAssignPartnerId:
        node = FindNodeById(static_cast<int>(std::strtol(text.c_str(), nullptr, 0)));
        break;
    case kAssignPartnerName:
        ForEachNetNode([&](VNetNode* n) {
            if (!node && n->GetName() == text)
                node = n;
        });
        break;
    case kAssignPartnerObject: {
        if (!l->GetNode())
            return false;
        // The cell shows "index-sub: name"; a typed name alone serves as well.
        std::string name = text;
        if (const size_t colon = text.find(": "); colon != std::string::npos)
            name = text.substr(colon + 2);
        VChannel* chosen = FindObjectByName(*l->GetNode(), name);
        if (!chosen || chosen == l->GetDst())
            return false;
        RemoveLinkOf(*l, true);
        l->SetChannels(l->GetSrc(), chosen);
        mMgr.Add(new VCnxn(*l));
        return true;
    }
    default:
        return false;
    }
    if (!node || node == &mNode)
        return false;
    l->SetNode(node);
    if (l->GetDst() && l->GetDst()->GetNode() != node) {
        RemoveLinkOf(*l, true);
        l->SetChannels(l->GetSrc(), nullptr);
    }
    return true;
}

bool VAssignmentLines::DeleteLink(int line) {
    VGridLine* l = At(line);
    if (!l || !l->IsComplete())
        return false;
    VCnxn* stored = mMgr.Find(l);
    if (!stored)
        return false;
    if (stored->GetSenderPdo() != 0 || stored->GetReceiverPdo() != 0) {
        if (MessageBoxStr(1, VResStr(kResAskReleasePdos).GetText(), msgbox::kMbYesNo) !=
            msgbox::kIdYes)
            return false;
        mMgr.ReleasePdos(stored);
    }
    mMgr.Remove(stored);
    l->SetChannels(l->GetSrc(), nullptr);
    l->SetNode(nullptr);
    return true;
}

bool VAssignmentLines::InsertLine(int line) {
    VGridLine* l = At(line);
    if (!l)
        return false;
    if (TakesOneProducer(l->GetSrc()->GetAccessType())) {
        gMessageBoxOk(0, VResStr(kResAssignOneProducer).GetText());
        return false;
    }
    auto added = std::make_unique<VGridLine>(VCnxn(), &mNode, nullptr);
    added->SetChannels(l->GetSrc(), nullptr);
    mLines.insert(mLines.begin() + line + 1, std::move(added));
    return true;
}

void VAssignmentLines::EditLine(wxWindow* parent, int line) {
    VGridLine* l = At(line);
    if (!l)
        return;
    VGridLine work = *l;
    VLineCnxnDlg dialog(parent, {&mNode, &mMgr}, work, false);
    if (dialog.ShowModal() != ui::kIdOk)
        return;
    if (l->GetDst())
        RemoveLinkOf(*l, false);
    *l = work;
    if (!l->CannotConnect() && !mMgr.Find(l))
        mMgr.Add(new VCnxn(*l));
}

std::string VAssignmentLines::Check() const {
    for (int i = 0; i < Count(); ++i) {
        const VGridLine* l = At(i);
        if (l->GetDst() && l->CannotConnect())
            return VResStr(kResAssignBadLine1).GetText() + std::to_string(i + 1) +
                   VResStr(kResAssignBadLine2).GetText();
    }
    if (EffectiveFilterMode() == kFilterModeAll)
        return {};
    std::vector<const VNetNode*> nodes{&mNode};
    for (int i = 0; i < Count(); ++i)
        if (const VChannel* p = At(i)->GetDst())
            nodes.push_back(p->GetNode());
    for (const VNetNode* node : nodes) {
        if (!node)
            continue;
        if (VChannel* twice = FindEntryWithSeveralProducers(*node, mMgr))
            return VResStr(kResAssignSeveral1).GetText() + node->GetName() +
                   VResStr(kResAssignSeveral2).GetText() + twice->GetName() +
                   VResStr(kResAssignSeveral3).GetText();
    }
    return {};
}

// --- the grid's rows

class VAssignmentDlg::Source : public grid::GridSource {
public:
    explicit Source(VAssignmentLines& lines) : mLines(lines) {}
    int RowCount() const override { return mLines.Count(); }
    std::string CellText(int row, int col) const override { return mLines.CellText(row, col); }
    bool SetCellText(int row, int col, const std::string& text) override {
        return mLines.SetCellText(row, col, text);
    }
    bool IsReadOnly(int row, int col) const override {
        return row >= RowCount() || col == kAssignOwn || col == kAssignDirection;
    }

private:
    VAssignmentLines& mLines;
};

namespace {

grid::GridColumn Column(int caption, grid::CellKind kind, int width, int editorId,
                        size_t maxLength) {
    grid::GridColumn c;
    c.mCaption = VResStr(caption).GetText();
    c.mKind = kind;
    c.mWidth = width;
    c.mEditorId = editorId;
    c.mMaxLength = maxLength;
    if (kind == grid::CellKind::kButton)
        c.mButtonLabel = "...";
    return c;
}

std::vector<grid::GridColumn> AssignmentColumns() {
    using grid::CellKind;
    return {Column(kResAssignColOwn, CellKind::kText, 220, 2352, 200),
            Column(kResAssignColDir, CellKind::kText, 50, 2353, 4),
            Column(kResAssignColId, CellKind::kText, 70, 2359, 4),
            Column(kResAssignColName, CellKind::kText, 140, 2360, 21),
            Column(kResAssignColPartner, CellKind::kText, 220, 2361, 200),
            Column(kResAssignColEdit, CellKind::kButton, 50, kCtlAssignEdit, 0)};
}

} // namespace

wxBEGIN_EVENT_TABLE(VAssignmentDlg, VSizeGridDialog)
    UI_BUTTON(kCtlAssignDelete, VAssignmentDlg::CmDelete)
        UI_BUTTON(kCtlAssignInsert, VAssignmentDlg::CmInsert)
            UI_BUTTON(kCtlAssignEdit, VAssignmentDlg::CmEdit) wxEND_EVENT_TABLE()

                VAssignmentDlg::VAssignmentDlg(wxWindow* parent, VNetNode& node, VCnxnMgr& mgr)
    : VSizeGridDialog(parent, kDlgPdoAssignment), mLines(node, mgr),
      mSource(std::make_unique<Source>(mLines)) {
    mLines.Fill();
    wxRect place(10, 30, 790, 300);
    if (wxWindow* panel = FindControl(kCtlAssignGrid)) {
        place = panel->GetRect();
        panel->Destroy();
    }
    auto* g = new grid::Grid(this, kCtlAssignGrid, place, mSource.get(), AssignmentColumns());
    g->SetRowColours(*wxLIGHT_GREY, *wxLIGHT_GREY);
    g->SetLineSpacing(4);
    g->SetButtonClickHandler([this](int row, int) {
        GetGrid()->SelectRow(row);
        mLines.EditLine(this, row);
        GetGrid()->RefreshRows();
    });
    SetGrid(g);
    std::string caption = "ID " + node.GetNodeId().GetText();
    if (!node.GetName().empty())
        caption += " - " + node.GetName();
    SetControlText(kCtlAssignCaption, caption);
}

VAssignmentDlg::~VAssignmentDlg() = default;

void VAssignmentDlg::Refill() {
    mLines.Fill();
    GetGrid()->RefreshRows();
}

void VAssignmentDlg::OptionsChanged() {
    Refill();
}

void VAssignmentDlg::CmDelete(wxCommandEvent&) {
    if (mLines.DeleteLink(GetGrid()->CurrentRow()))
        GetGrid()->RefreshRows();
}

void VAssignmentDlg::CmInsert(wxCommandEvent&) {
    if (mLines.InsertLine(GetGrid()->CurrentRow()))
        GetGrid()->RefreshRows();
}

void VAssignmentDlg::CmEdit(wxCommandEvent&) {
    mLines.EditLine(this, GetGrid()->CurrentRow());
    GetGrid()->RefreshRows();
}

void VAssignmentDlg::CmOk() {
    if (GetGrid() && GetGrid()->IsCellEditControlEnabled())
        GetGrid()->DisableCellEditControl();
    const std::string problem = mLines.Check();
    if (!problem.empty()) {
        gMessageBoxOk(0, problem.c_str());
        return;
    }
    VSizeGridDialog::CmOk();
}

void VAssignmentDlg::ResizeControls(const wxPoint&, const wxPoint&) {
    for (int id : {kCtlAssignDelete, kCtlAssignInsert, kCtlAssignEdit})
        MoveControl(id, kMoveDown);
}

int RunAssignmentDlg(wxWindow* parent, VNetNode& node) {
    VLinkSnapshot before(gCnxnMgr);
    int answer = ui::kIdCancel;
    {
        VAssignmentDlg dialog(parent, node, gCnxnMgr);
        answer = dialog.ShowModal();
    }
    if (answer != ui::kIdOk)
        before.Restore();
    return answer;
}
