#include "editor/varlist/varlist_dialog.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "base/seams/msgbox.h"
#include "base/typetables/typetables.h"
#include "toolkit/util/app_windows.h"
#include "model/node/netnode.h"
#include "toolkit/grid/grid.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

#include <cstdlib>

namespace {

/// Mode of the tool report's filter categories and the filter entry each presets.
int FilterEntryOfMode(int mode) {
    switch (mode) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

/// How the grid's cells look: light grey rows, 4 pixels between them.
constexpr int kLineSpacing = 4;

grid::GridColumn Column(int caption, grid::CellKind kind, int width, int editorId,
                        size_t maxLength = 0, std::vector<std::string> choices = {}) {
    grid::GridColumn c;
    c.mCaption = VResStr(caption).GetText();
    c.mKind = kind;
    c.mWidth = width;
    c.mEditorId = editorId;
    c.mMaxLength = maxLength;
    c.mChoices = std::move(choices);
    return c;
}

std::vector<grid::GridColumn> EditorColumns() {
    using grid::CellKind;
    std::vector<std::string> objectTypes, dataTypes, access;
    for (const VTypeTableRow& r : GetObjectTypeTable())
        objectTypes.push_back(GetVarObjectCodeName(r.key));
    for (const VTypeTableRow& r : GetDataTypeTable())
        dataTypes.push_back(GetDataTypeName(r.key));
    for (const VTypeTableRow& r : GetAccessTypeTable())
        access.push_back(GetVarAccessName(r.key));
    return {
        Column(3603, CellKind::kText, 70, 2452),
        Column(3604, CellKind::kText, 160, 2453, 200),
        Column(3605, CellKind::kCombo, 90, 2454, 0, objectTypes),
        Column(3606, CellKind::kCombo, 110, 2455, 0, dataTypes),
        Column(3607, CellKind::kCombo, 60, 2456, 0, access),
        Column(3608, CellKind::kCombo, 60, 2466, 0,
               {VResStr(kResYes).GetText(), VResStr(kResNo).GetText()}),
        Column(3609, CellKind::kText, 90, 2457, 100),
        Column(3610, CellKind::kText, 90, 2458, 100),
        Column(3611, CellKind::kText, 70, 2459, 100),
        Column(3612, CellKind::kText, 70, 2460, 100),
    };
}

} // namespace

// --- VHexValidator

VHexValidator::VHexValidator(unsigned long low, unsigned long high) : mLow(low), mHigh(high) {}

bool VHexValidator::IsValid(const std::string& text) const {
    if (text.empty())
        return true;
    unsigned long value = 0;
    return ReadHexNumber(text, value) && value >= mLow && value <= mHigh;
}

void VHexValidator::Error() {
    unsigned long value = 0;
    const bool number = ReadHexNumber(FieldText(), value) && value <= kMaxObjectIndex;
    gMessageBoxOk(0, VResStr(number ? kResAddressRange : kResBadHexEntry).GetText());
}

// --- VAddVarDlg

VAddVarDlg::VAddVarDlg(wxWindow* parent, VAddVarTransfer& transfer)
    : VHelpDialog(parent, kDlgAddVar), mTransfer(transfer) {
    if (wxWindow* index = FindControl(kCtlAddVarIndex))
        index->SetValidator(VHexValidator(1, kMaxObjectIndex));
    if (wxWindow* sub = FindControl(kCtlAddVarSubIndex))
        sub->SetValidator(VHexValidator(0, kMaxObjectSubIndex));
    for (int id : {kCtlAddVarIndex, kCtlAddVarSubIndex})
        if (auto* edit = Control<wxTextCtrl>(id))
            edit->SetMaxLength(20);
    SetControlText(kCtlAddVarIndex, transfer.mIndex);
    SetControlText(kCtlAddVarSubIndex, transfer.mSubIndex);
}

int VAddVarDlg::ShowModal() {
    int answer = VHelpDialog::ShowModal();
    if (answer == ui::kIdOk) {
        mTransfer.mIndex = ControlText(kCtlAddVarIndex);
        mTransfer.mSubIndex = ControlText(kCtlAddVarSubIndex);
    }
    return answer;
}

// --- the grid's rows

class VEditVarListDlg::Source : public grid::GridSource {
public:
    explicit Source(VEditVarListDlg& dialog) : mDialog(dialog) {}
    int RowCount() const override { return mDialog.Edit().RowCount(); }
    std::string CellText(int row, int col) const override {
        return mDialog.Edit().CellText(row, col);
    }
    bool SetCellText(int row, int col, const std::string& text) override {
        return mDialog.Edit().SetCellText(row, col, text);
    }
    bool IsReadOnly(int row, int col) const override {
        return row >= RowCount() || col == kVarColAddress;
    }

private:
    VEditVarListDlg& mDialog;
};

// --- VEditVarListDlg

wxBEGIN_EVENT_TABLE(VEditVarListDlg, VSizeGridDialog)
    UI_BUTTON(kCtlVarListDelete, VEditVarListDlg::CmDelete)
        UI_BUTTON(kCtlVarListAddLike, VEditVarListDlg::CmAddLike)
            UI_BUTTON(kCtlVarListAddNew, VEditVarListDlg::CmAddNew)
                UI_BUTTON(kCtlVarListApply, VEditVarListDlg::CmApply)
                    EVT_CHECKBOX(ui::WxId(kCtlVarListOnlyMappable), VEditVarListDlg::EvOnlyMappable)
                        EVT_CHOICE(ui::WxId(kCtlVarListFilter), VEditVarListDlg::EvFilter)
                            wxEND_EVENT_TABLE()

                                VEditVarListDlg::VEditVarListDlg(wxWindow* parent, VNetNode& node,
                                                                 int mode)
    : VSizeGridDialog(parent, kDlgVarList), mNode(node),
      mEdit(std::make_unique<VVarListEdit>(node)), mSource(std::make_unique<Source>(*this)),
      mFilterAvailable(mode != 0) {
    // The grid takes the place of its panel in the resource.
    wxRect place(10, 30, 750, 300);
    if (wxWindow* panel = FindControl(kCtlVarListGrid)) {
        place = panel->GetRect();
        panel->Destroy();
    }
    auto* g = new grid::Grid(this, kCtlVarListGrid, place, mSource.get(), EditorColumns());
    g->SetRowColours(*wxLIGHT_GREY, *wxLIGHT_GREY);
    g->SetLineSpacing(kLineSpacing);
    g->SetTabBehaviour(wxGrid::Tab_Wrap);
    SetGrid(g);

    std::string line = "ID " + node.GetNodeId().GetText();
    if (!node.GetName().empty())
        line += " - " + node.GetName();
    SetControlText(kCtlVarListNodeLine, line);
    SetControlChecked(kCtlVarListOnlyMappable,
                      gGlobalConfiguration->GetDisplayOptions().mVLShowOnlyMappable);
    if (auto* filter = Control<wxChoice>(kCtlVarListFilter)) {
        if (mFilterAvailable) {
            for (int k = 0; k < 4; ++k)
                filter->Append(wxString::FromUTF8(VResStr(kResFilterFirst + k).GetText()));
            filter->SetSelection(FilterEntryOfMode(mode));
        } else {
            filter->Disable();
        }
    }
    RefillList();
}

VEditVarListDlg::~VEditVarListDlg() = default;

void VEditVarListDlg::RefillList() {
    const bool onlyMappable = ControlChecked(kCtlVarListOnlyMappable);
    gGlobalConfiguration->GetDisplayOptions().mVLShowOnlyMappable = onlyMappable;
    int category = 0;
    if (auto* filter = Control<wxChoice>(kCtlVarListFilter); filter && mFilterAvailable)
        category = std::max(0, filter->GetSelection());
    mEdit->Refill(onlyMappable, category);
    if (GetGrid())
        GetGrid()->RefreshRows();
}

void VEditVarListDlg::CommitCellEdit() {
    if (GetGrid() && GetGrid()->IsCellEditControlEnabled())
        GetGrid()->DisableCellEditControl();
}

bool VEditVarListDlg::TakeEdits() {
    CommitCellEdit();
    const std::string failure = mEdit->Check();
    if (!failure.empty()) {
        gMessageBoxOk(0, failure.c_str());
        return false;
    }
    mEdit->Apply();
    return true;
}

void VEditVarListDlg::CmOk() {
    if (TakeEdits())
        VSizeGridDialog::CmOk();
}

void VEditVarListDlg::CmApply(wxCommandEvent&) {
    if (!TakeEdits())
        return;
    mNode.ArrangeNetVars();
    mEdit->Reload();
    GetGrid()->RefreshRows();
}

void VEditVarListDlg::CmDelete(wxCommandEvent&) {
    CommitCellEdit();
    const int row = GetGrid()->CurrentRow();
    if (mEdit->RowEntry(row) == nullptr)
        return;
    if (mEdit->HasSubObjects(row) && gMessageBox(1, VResStr(kResAskDeleteWithSubs).GetText(),
                                                 msgbox::kMbYesNo) != msgbox::kIdYes)
        return;
    mEdit->Delete(row);
    RefillList();
}

void VEditVarListDlg::CmAddLike(wxCommandEvent&) {
    AddEntry(GetGrid()->CurrentRow());
}

void VEditVarListDlg::CmAddNew(wxCommandEvent&) {
    AddEntry(-1);
}

void VEditVarListDlg::AddEntry(int templateRow) {
    CommitCellEdit();
    VAddVarTransfer address;
    VAddVarDlg ask(this, address);
    if (ask.ShowModal() != ui::kIdOk)
        return;
    int row = -1;
    switch (mEdit->Add(address.mIndex, address.mSubIndex, templateRow, &row)) {
    case VAddEntryResult::kAdded:
        GetGrid()->RefreshRows();
        GetGrid()->SelectRow(row);
        break;
    case VAddEntryResult::kExists:
        gMessageBoxOk(0, VResStr(kResAddressExists).GetText());
        break;
    case VAddEntryResult::kOutOfRange:
        gMessageBoxOk(0, VResStr(kResAddressRange).GetText());
        break;
    case VAddEntryResult::kNoIndex:
        break;
    }
}

void VEditVarListDlg::EvOnlyMappable(wxCommandEvent&) {
    CommitCellEdit();
    RefillList();
}

void VEditVarListDlg::EvFilter(wxCommandEvent&) {
    CommitCellEdit();
    RefillList();
}

void VEditVarListDlg::ResizeControls(const wxPoint&, const wxPoint&) {
    for (int id : {kCtlVarListDelete, kCtlVarListOnlyMappable, kCtlVarListAddNew,
                   kCtlVarListAddLike, kCtlVarListFrame, kCtlVarListFilter, kCtlVarListApply})
        MoveControl(id, kMoveDown);
}

// --- the entry point

int EditNodeVarList(VNetNode& node, int mode, const VVarListHooks& hooks) {
    bool saveBefore = gGlobalConfiguration->GetDisplayOptions().mEnableCancelInVarList;
    // Without a saved project a cancel cannot go back to it: the reload would lose the
    // changes made before the editor.
    if (saveBefore && hooks.mSaveProject && !hooks.mSaveProject()) {
        if (MessageBoxStr(0, VResStr(kResVarListSaveFailed).GetText(), msgbox::kMbOkCancel) !=
            msgbox::kIdOk)
            return ui::kIdCancel;
        saveBefore = false;
    }
    int answer = ui::kIdCancel;
    {
        VEditVarListDlg dialog(GetNetworkWindow(), node, mode);
        answer = dialog.ShowModal();
    }
    if (answer == ui::kIdOk) {
        node.ArrangeNetVars();
        if (wxGetKeyState(WXK_CONTROL) && wxGetKeyState(WXK_SHIFT) && node.HasNetVars()) {
            gReport.Clear();
            node.ReportProcessImage();
            gReport.Show(true);
        }
    } else if (saveBefore) {
        if (hooks.mReloadProject)
            hooks.mReloadProject();
        return answer;
    }
    if (hooks.mCheckConnections)
        hooks.mCheckConnections();
    return answer;
}
