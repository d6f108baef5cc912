// The three dialogs of the layer-2 editor over the dialog base and the grid.

#include "editor/l2eds/l2eds_dlg.h"

#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "base/seams/msgbox.h"
#include "base/seams/msgbox_ids.h"
#include "base/typetables/typetables.h"
#include "res/res_ids.h"
#include "toolkit/grid/grid.h"
#include "toolkit/grid/grid_source.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"
#include "uikit/help/help_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kMinGridRows = 10;
constexpr size_t kMaxText = 254;

void ShowText(const std::string& text) {
    gMessageBoxOk(0, text.c_str());
}

/// The variables of a PDO as grid rows: name, start bit and data type, at least ten rows.
class VPdoVarSource : public grid::GridSource {
public:
    explicit VPdoVarSource(std::vector<Vl2var>& vars) : mVars(vars) {}
    int RowCount() const override { return std::max(kMinGridRows, static_cast<int>(mVars.size())); }
    std::string CellText(int row, int col) const override {
        if (row < 0 || row >= static_cast<int>(mVars.size()))
            return "";
        const Vl2var& v = mVars[row];
        if (col == 0)
            return v.name;
        if (col == 1)
            return std::to_string(v.startBit);
        return GetDataTypeName(v.dataType);
    }
    bool SetCellText(int row, int col, const std::string& text) override {
        if (row < 0 || row >= static_cast<int>(mVars.size()))
            return false;
        Vl2var& v = mVars[row];
        if (col == 0) {
            v.name = text;
        } else if (col == 1) {
            char* end = nullptr;
            long bit = std::strtol(text.c_str(), &end, 10);
            if (end == text.c_str() || bit < 0 || bit > 63)
                return false; // a start bit must be one of the 64 data bits
            v.startBit = static_cast<int>(bit);
        } else {
            int type = GetDataTypeKey(text.c_str());
            v.dataType = type >= kL2FirstType && type <= kL2LastType ? type : kL2DefaultType;
        }
        return true;
    }
    bool IsReadOnly(int row, int) const override { return row >= static_cast<int>(mVars.size()); }

private:
    std::vector<Vl2var>& mVars;
};

std::vector<grid::GridColumn> VarColumns() {
    grid::GridColumn name{"Name", grid::CellKind::kText, 200, 255, {}, "", kCtlL2VarName};
    grid::GridColumn bit{"Bit", grid::CellKind::kText, 60, 3, {}, "", kCtlL2VarBit};
    grid::GridColumn type{"Type", grid::CellKind::kCombo, 140, 0, {}, "", kCtlL2VarType};
    for (int t = kL2FirstType; t <= kL2LastType; ++t)
        type.mChoices.push_back(GetDataTypeName(t));
    return {name, bit, type};
}

class VPdoVarDialog : public VHelpDialog {
public:
    VPdoVarDialog(wxWindow* parent, Vl2pdo& pdo)
        : VHelpDialog(parent, kDlgL2Pdo), mPdo(pdo), mVars(pdo.vars), mSource(mVars) {
        if (auto* t = Control<wxTextCtrl>(kCtlL2PdoName))
            t->SetMaxLength(100);
        if (auto* t = Control<wxTextCtrl>(kCtlL2PdoId))
            t->SetMaxLength(5);
        SetControlText(kCtlL2PdoName, pdo.name);
        char id[16];
        std::snprintf(id, sizeof id, "%04x", static_cast<unsigned>(pdo.identifier));
        SetControlText(kCtlL2PdoId, id);
        if (auto* c = Control<wxChoice>(kCtlL2PdoDirection))
            c->SetSelection(pdo.receive ? 1 : 0);
        wxRect place(10, 80, 450, 230);
        if (wxWindow* panel = FindControl(kCtlL2VarGrid)) {
            place = panel->GetRect();
            panel->Destroy();
        }
        mGrid = new grid::Grid(this, kCtlL2VarGrid, place, &mSource, VarColumns());
        mGrid->SetRowColours(*wxLIGHT_GREY, *wxLIGHT_GREY);
        mGrid->SetLineSpacing(4);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); }, ui::WxId(kCtlL2VarAdd));
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); }, ui::WxId(kCtlL2VarDelete));
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Ok(); }, ui::WxId(ui::kIdOk));
    }

private:
    void Refresh() {
        mGrid->RefreshRows();
        int last = std::max(0, static_cast<int>(mVars.size()) - 1);
        if (mGrid->CurrentRow() > last)
            mGrid->SelectRow(last);
    }
    void Add() {
        mVars.push_back(Vl2var{"???", 0, kL2DefaultType, 0});
        Refresh();
    }
    void Delete() {
        int row = mGrid->CurrentRow();
        if (row >= 0 && row < static_cast<int>(mVars.size()))
            mVars.erase(mVars.begin() + row);
        Refresh();
    }
    void Ok() {
        if (mGrid->IsCellEditControlEnabled())
            mGrid->SaveEditControlValue();
        int id = 0;
        VL2Problem p = CheckPdo(ControlText(kCtlL2PdoName), ControlText(kCtlL2PdoId), mVars, id);
        if (p) {
            ShowText(p.text);
            int focus = p.field == VL2Problem::kName         ? kCtlL2PdoName
                        : p.field == VL2Problem::kIdentifier ? kCtlL2PdoId
                                                             : kCtlL2VarGrid;
            if (wxWindow* w = FindControl(focus))
                w->SetFocus();
            return;
        }
        auto* c = Control<wxChoice>(kCtlL2PdoDirection);
        mPdo.name = ControlText(kCtlL2PdoName);
        mPdo.identifier = id;
        mPdo.receive = c && c->GetSelection() == 1 ? 1 : 0;
        mPdo.vars = mVars;
        EndDialogWith(ui::kIdOk);
    }

    Vl2pdo& mPdo;
    std::vector<Vl2var> mVars; // the grid edits a copy; OK puts it into the PDO
    VPdoVarSource mSource;
    grid::Grid* mGrid = nullptr;
};

class VL2PDO : public VHelpDialog {
public:
    VL2PDO(wxWindow* parent, VL2EDS& eds) : VHelpDialog(parent, kDlgL2PdoList), mEds(eds) {
        mPdos = eds.pdos;
        Fill();
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { New(); }, ui::WxId(kCtlL2PdoNew));
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); }, ui::WxId(kCtlL2PdoDelete));
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(); }, ui::WxId(kCtlL2PdoEdit));
        Bind(
            wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Edit(); }, ui::WxId(kCtlL2PdoList));
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Ok(); }, ui::WxId(ui::kIdOk));
    }

private:
    wxListBox* List() const { return Control<wxListBox>(kCtlL2PdoList); }
    void Fill() {
        if (auto* l = List()) {
            l->Clear();
            for (const auto& p : mPdos)
                l->Append(wxString::FromUTF8(p.ListLine()));
        }
    }
    /// The PDO of the selected line, -1 when none.
    int Selected() const {
        auto* l = List();
        int sel = l ? l->GetSelection() : wxNOT_FOUND;
        return sel == wxNOT_FOUND || sel >= static_cast<int>(mPdos.size()) ? -1 : sel;
    }
    void Insert(Vl2pdo pdo) {
        VL2EDS sorter;
        sorter.pdos = std::move(mPdos);
        sorter.InsertPdo(std::move(pdo));
        mPdos = std::move(sorter.pdos);
        mModified = true;
        Fill();
    }
    void New() {
        Vl2pdo pdo;
        if (EditL2Pdo(this, pdo))
            Insert(std::move(pdo));
    }
    void Delete() {
        int i = Selected();
        if (i < 0)
            return;
        mPdos.erase(mPdos.begin() + i);
        mModified = true;
        Fill();
    }
    void Edit() {
        int i = Selected();
        if (i < 0)
            return;
        Vl2pdo copy = mPdos[i];
        if (!EditL2Pdo(this, copy))
            return;
        mPdos.erase(mPdos.begin() + i);
        Insert(std::move(copy));
    }
    void Ok() {
        if (VL2Problem p = CheckPdoList(mPdos)) {
            ShowText(p.text);
            return;
        }
        mEds.pdos = mPdos;
        if (mModified)
            mEds.modified = true;
        EndDialogWith(ui::kIdOk);
    }

    VL2EDS& mEds;
    std::vector<Vl2pdo> mPdos;
    bool mModified = false;
};

class VL2EDSDialog : public VHelpDialog {
public:
    explicit VL2EDSDialog(wxWindow* parent) : VHelpDialog(parent, kDlgL2Eds) {
        gL2EDS().Clear(true);
        for (int id : {kCtlL2EdsProduct, kCtlL2EdsRevision})
            if (auto* t = Control<wxTextCtrl>(id))
                t->SetMaxLength(kMaxText);
        ShowData();
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Ok(); }, ui::WxId(ui::kIdOk));
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { New(); }, ui::WxId(kCtlL2EdsNew));
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Open(); }, ui::WxId(kCtlL2EdsOpen));
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { SaveAs(); }, ui::WxId(kCtlL2EdsSaveAs));
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                TakeData();
                EditL2PdoList(this, gL2EDS());
            },
            ui::WxId(kCtlL2EdsPdos));
        for (int id : {kCtlL2EdsImport, kCtlL2EdsExport})
            Bind(
                wxEVT_BUTTON, [](wxCommandEvent&) { ShowText("Not implemented"); }, ui::WxId(id));
    }
    ~VL2EDSDialog() override { gL2EDS().Clear(true); }

private:
    void ShowData() {
        const VL2EDS& d = gL2EDS();
        SetControlText(kCtlL2EdsFile, std::filesystem::path(d.fileName).filename().string());
        SetControlText(kCtlL2EdsProduct, d.productName);
        SetControlText(kCtlL2EdsRevision, d.fileRevision);
        SetControlText(kCtlL2EdsComments, d.comments);
    }
    void TakeData() {
        VL2EDS& d = gL2EDS();
        std::string product = ControlText(kCtlL2EdsProduct).substr(0, kMaxText);
        std::string revision = ControlText(kCtlL2EdsRevision).substr(0, kMaxText);
        std::string comments;
        for (char c : ControlText(kCtlL2EdsComments))
            if (c != '\r')
                comments += c;
        while (!comments.empty() && comments.back() == '\n')
            comments.pop_back();
        if (product != d.productName || revision != d.fileRevision || comments != d.comments)
            d.modified = true;
        d.productName = product;
        d.fileRevision = revision;
        d.comments = comments;
    }
    /// Asks to save a changed description: false when the user cancels (or saving fails).
    bool AskSave() {
        if (!gL2EDS().modified)
            return true;
        int answer = gMessageBox(0, VResStr(kResL2AskSave).GetText(),
                                 msgbox::kMbYesNoCancel | msgbox::kMbIconQuestion);
        if (answer == msgbox::kIdCancel)
            return false;
        if (answer == msgbox::kIdYes)
            return SaveAs();
        return true;
    }
    void Ok() {
        TakeData();
        if (AskSave())
            EndDialogWith(ui::kIdOk);
    }
    void New() {
        TakeData();
        if (!AskSave())
            return;
        gL2EDS().Clear(true);
        ShowData();
    }
    void Open() {
        TakeData();
        if (!AskSave())
            return;
        ui::FileDialogRequest r;
        r.filter = VResStr(kResEdsFilter).GetText();
        r.initialDir = gGetEdsDirectory();
        r.pathMustExist = true;
        r.fileMustExist = true;
        std::optional<std::string> chosen = ui::RunFileDialog(this, r);
        if (!chosen)
            return;
        VL2EDS& d = gL2EDS();
        std::string was = d.fileName;
        d.fileName = *chosen;
        std::string message;
        VL2ReadResult result = d.Read(message, [] {
            return gMessageBox(0, VResStr(kResL2NotL2).GetText(),
                               msgbox::kMbYesNo | msgbox::kMbIconQuestion |
                                   msgbox::kMbDefButton2) == msgbox::kIdYes;
        });
        if (result == VL2ReadResult::kDamaged)
            d.fileName = was; // nothing was read: the description stays as it was
        if (!message.empty())
            ShowText(message);
        ShowData();
    }
    bool SaveAs() {
        TakeData();
        ui::FileDialogRequest r;
        r.save = true;
        r.title = VResStr(kResL2SaveTitle).GetText();
        r.filter = VResStr(kResEdsFilter).GetText();
        r.initialDir = gGetEdsDirectory();
        r.initialFile = gL2EDS().fileName;
        r.pathMustExist = true;
        r.overwritePrompt = true;
        std::optional<std::string> chosen = ui::RunFileDialog(this, r);
        if (!chosen)
            return false;
        VL2EDS& d = gL2EDS();
        d.fileName = *chosen;
        std::string message;
        bool ok = d.Write(message);
        if (!ok)
            ShowText(message);
        ShowData();
        return ok;
    }
};

} // namespace

bool EditL2Pdo(wxWindow* parent, Vl2pdo& pdo) {
    VPdoVarDialog dlg(parent, pdo);
    return dlg.ShowModal() == ui::kIdOk;
}

bool EditL2PdoList(wxWindow* parent, VL2EDS& eds) {
    VL2PDO dlg(parent, eds);
    return dlg.ShowModal() == ui::kIdOk;
}

void ShowL2EDSEditor() {
    VL2EDSDialog dlg(ui::OwnerOrMainWindow(nullptr));
    dlg.ShowModal();
}
