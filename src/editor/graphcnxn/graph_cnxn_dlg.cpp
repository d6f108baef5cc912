#include "editor/graphcnxn/graph_cnxn_dlg.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "base/seams/box_services.h"
#include "base/seams/msgbox.h"
#include "editor/assignment/assignment_dlg.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/cnxnedit/link_edit.h"
#include "linking/recalc/recalc.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/util/app_windows.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kFilterModeAll = 2;

const char* const kBitFilters[] = {" 1 Bit", " 8 Bit", "16 Bit", "24 Bit", "32 Bit",
                                   "40 Bit", "48 Bit", "56 Bit", "64 Bit"};
const char* const kDirectionFilters[] = {"<->", " ->", "<- "};

/// The recalculation after a connection dialog: the report shown when it holds findings,
/// the identifiers of assigned PDOs kept.
int RecalculateAfterDialog() {
    return Recalculate(gCnxnMgr, gReport, {.confirmReport = false, .reassignAll = false});
}

} // namespace

wxBEGIN_EVENT_TABLE(VGraphCnxnDlg, VSizeDialog)
    EVT_CHOICE(ui::WxId(kCtlGraphBitFilter), VGraphCnxnDlg::EvFilter)
        EVT_CHOICE(ui::WxId(kCtlGraphDirFilter), VGraphCnxnDlg::EvFilter)
            UI_BUTTON(kCtlGraphCreateFirst, VGraphCnxnDlg::EvButton)
                UI_BUTTON(kCtlGraphCreateSecond, VGraphCnxnDlg::EvButton)
                    UI_BUTTON(kCtlGraphNewPair, VGraphCnxnDlg::EvButton)
                        UI_BUTTON(kCtlGraphPredefFirst, VGraphCnxnDlg::EvButton)
                            UI_BUTTON(kCtlGraphPredefSecond, VGraphCnxnDlg::EvButton)
                                UI_BUTTON(kCtlGraphRemoveUnlinked, VGraphCnxnDlg::EvButton)
                                    wxEND_EVENT_TABLE()

                                        VGraphCnxnDlg::VGraphCnxnDlg(wxWindow* parent,
                                                                     VGraphCnxnTransfer& transfer)
    : VSizeDialog(parent, kDlgGraphicConnection), mTransfer(transfer) {
    SetMaximizeFlag(true);
    SetControlText(kCtlGraphFirstId, "ID = " + transfer.mFirst.GetNodeId().GetText());
    SetControlText(kCtlGraphFirstName, transfer.mFirst.GetName());
    SetControlText(kCtlGraphSecondId, "ID = " + transfer.mSecond.GetNodeId().GetText());
    SetControlText(kCtlGraphSecondName, transfer.mSecond.GetName());
    if (auto* bits = Control<wxChoice>(kCtlGraphBitFilter)) {
        bits->Append(wxString::FromUTF8(VResStr(kResGraphAllLengths).GetText()));
        for (const char* f : kBitFilters)
            bits->Append(f);
        bits->SetSelection(0);
    }
    if (auto* dir = Control<wxChoice>(kCtlGraphDirFilter)) {
        for (const char* f : kDirectionFilters)
            dir->Append(f);
        dir->SetSelection(0);
    }
    const bool firstDynamic = transfer.mFirst.SupportsDynamicChannels();
    const bool secondDynamic = transfer.mSecond.SupportsDynamicChannels();
    // A node without network variables gets no counterpart, and the set from the other
    // node, which makes its variables there, takes the counterpart button's place.
    auto show = [this](int id, bool on) {
        if (wxWindow* w = FindControl(id))
            w->Show(on);
    };
    auto takePlace = [this](int id, int of) {
        wxWindow* w = FindControl(id);
        wxWindow* place = FindControl(of);
        if (w && place)
            w->SetPosition(place->GetPosition());
    };
    show(kCtlGraphCreateFirst, firstDynamic);
    show(kCtlGraphPredefSecond, firstDynamic);
    if (!firstDynamic)
        takePlace(kCtlGraphPredefFirst, kCtlGraphCreateFirst);
    show(kCtlGraphCreateSecond, secondDynamic);
    show(kCtlGraphPredefFirst, secondDynamic);
    if (!secondDynamic)
        takePlace(kCtlGraphPredefSecond, kCtlGraphCreateSecond);
    show(kCtlGraphNewPair, firstDynamic && secondDynamic);
    show(kCtlGraphRemoveUnlinked, firstDynamic || secondDynamic);
    wxRect place(10, 30, 875, 440);
    if (wxWindow* panel = FindControl(kCtlGraphPlace)) {
        place = panel->GetRect();
        panel->Destroy();
    }
    mListBox = new VODListBox(this, place, transfer);
}

void VGraphCnxnDlg::EvFilter(wxCommandEvent&) {
    int bits = 0;
    std::sscanf(ControlText(kCtlGraphBitFilter).c_str(), " %d", &bits);
    auto* dir = Control<wxChoice>(kCtlGraphDirFilter);
    const int direction = dir ? std::max(0, dir->GetSelection()) : 0;
    if (mListBox)
        mListBox->SetFilters(bits, direction);
}

void VGraphCnxnDlg::EvButton(wxCommandEvent& event) {
    if (!mListBox)
        return;
    switch (ui::PartId(event.GetId())) {
    case kCtlGraphCreateFirst:
        mListBox->CreateCounterpart(true);
        break;
    case kCtlGraphCreateSecond:
        mListBox->CreateCounterpart(false);
        break;
    case kCtlGraphNewPair:
        mListBox->NewPair();
        break;
    case kCtlGraphPredefFirst:
        mListBox->PredefinedSet(true);
        break;
    case kCtlGraphPredefSecond:
        mListBox->PredefinedSet(false);
        break;
    case kCtlGraphRemoveUnlinked:
        mListBox->RemoveUnlinkedNetVars();
        break;
    default:
        break;
    }
}

void VGraphCnxnDlg::CmOk() {
    if (EffectiveFilterMode() != kFilterModeAll) {
        VNodePairIterator it(&mTransfer.mLinks, &mTransfer.mFirst, &mTransfer.mSecond);
        while (VCnxn* c = it.Next()) {
            if (!c->CannotConnect())
                continue;
            VChannel* s = c->GetSrc();
            VChannel* r = c->GetDst();
            const std::string text =
                VResStr(kResGraphBadLink1).GetText() + s->GetNode()->GetName() + " Kanal " +
                s->GetName() + VResStr(kResGraphBadLink2).GetText() + r->GetNode()->GetName() +
                VResStr(kResGraphBadLink3).GetText() + r->GetName() +
                VResStr(kResGraphBadLink4).GetText();
            gMessageBoxOk(0, text.c_str());
            return;
        }
        for (VNetNode* node : {&mTransfer.mFirst, &mTransfer.mSecond})
            if (VChannel* twice = FindEntryWithSeveralProducers(*node, mTransfer.mLinks)) {
                const std::string text = VResStr(kResGraphSeveral1).GetText() + twice->GetName() +
                                         VResStr(kResGraphSeveral2).GetText();
                gMessageBoxOk(0, text.c_str());
                return;
            }
    }
    VSizeDialog::CmOk();
}

void VGraphCnxnDlg::ResizeControls(const wxPoint&, const wxPoint& sizeChange) {
    for (int id :
         {kCtlGraphCreateFirst, kCtlGraphNewPair, kCtlGraphPredefFirst, kCtlGraphRemoveUnlinked,
          kCtlGraphBitFilter, kCtlGraphFilterLabel, kCtlGraphDirFilter})
        MoveControl(id, kMoveDown);
    for (int id : {kCtlGraphCreateSecond, kCtlGraphPredefSecond})
        MoveControl(id, kMoveRightDown);
    for (int id : {kCtlGraphSecondId, kCtlGraphSecondName})
        MoveControl(id, kMoveRight);
    if (mListBox)
        mListBox->SetSize(mListBox->GetSize() + wxSize(sizeChange.x, sizeChange.y));
}

int RunGraphCnxnDlg(wxWindow* parent, VNetNode& first, VNetNode& second) {
    for (;;) {
        VLinkSnapshot before(gCnxnMgr);
        VGraphCnxnTransfer transfer(first, second);
        CopyLinksOfNodes(gCnxnMgr, transfer.mLinks, &first, &second);
        int answer = ui::kIdCancel;
        {
            VGraphCnxnDlg dialog(parent, transfer);
            answer = dialog.ShowModal();
        }
        if (answer != ui::kIdOk) {
            // The dialog's links go first: they may name the variables taken away now.
            transfer.mLinks.RemoveAll();
            // The arrays that keep other variables count their elements again.
            std::vector<std::pair<VNetNode*, uint16_t>> arrays;
            for (VChannel* made : transfer.mChanges.created)
                if (VNetNode* node = made->GetNode())
                    arrays.emplace_back(node, made->GetIndex());
            transfer.mChanges.Undo();
            for (const auto& [node, index] : arrays)
                if (VChannel* array = node->FindObject(index, 0, false))
                    node->UpdateNrOfElements(*array);
            before.Restore();
            return 0;
        }
        RemoveLinksOfNodes(gCnxnMgr, &first, &second);
        CopyLinksOfNodes(transfer.mLinks, gCnxnMgr, &first, &second);
        transfer.mLinks.RemoveAll();
        transfer.mChanges.Commit();
        first.ArrangeNetVars();
        second.ArrangeNetVars();
        if (RecalculateAfterDialog() == 0)
            return 1;
    }
}

void InstallConnectionDialogs() {
    VNodeConfigurationServices& services = NodeConfigurationServices();
    services.mGraphicConnection = [](VNetNode& source, VNetNode& target) {
        RunGraphCnxnDlg(GetNetworkWindow(), source, target);
    };
    services.mPdoAssignment = [](VNetNode& node) {
        return RunAssignmentDlg(GetNetworkWindow(), node) == ui::kIdOk;
    };
    services.mRecalculate = [] { return RecalculateAfterDialog(); };
}

void UninstallConnectionDialogs() {
    VNodeConfigurationServices& services = NodeConfigurationServices();
    services.mGraphicConnection = nullptr;
    services.mPdoAssignment = nullptr;
    services.mRecalculate = nullptr;
}
