#include "editor/pdotree/pdo_list_dlg.h"

#include "base/projdir/project_dir.h"
#include "exports/idlist/id_list.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/nodeiter/node_iter.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

namespace {

constexpr int kImageWidth = 20;
constexpr int kImageHeight = 16;

/// The tree's pictures: a folder for project and nodes, a page for a PDO (green with a
/// valid COB-ID, grey without; a dark frame for the PDO mark), a dot for the COB-ID line and
/// a bar for a mapped object.
wxImageList* MakeImages() {
    auto* images = new wxImageList(kImageWidth, kImageHeight, true, kPLImageCount);
    for (int image = 0; image < kPLImageCount; ++image) {
        wxBitmap bitmap(kImageWidth, kImageHeight);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const bool marked = image == kPLImageValidMarked || image == kPLImageInvalidMarked;
        dc.SetPen(marked ? wxPen(*wxBLACK, 2) : *wxGREY_PEN);
        switch (image) {
        case kPLImageFolder:
            dc.SetBrush(wxBrush(wxColour(230, 200, 90)));
            dc.DrawRectangle(2, 4, 16, 10);
            break;
        case kPLImageValid:
        case kPLImageValidMarked:
            dc.SetBrush(wxBrush(wxColour(80, 180, 80)));
            dc.DrawRectangle(4, 2, 12, 12);
            break;
        case kPLImageInvalid:
        case kPLImageInvalidMarked:
            dc.SetBrush(wxBrush(wxColour(170, 170, 170)));
            dc.DrawRectangle(4, 2, 12, 12);
            break;
        case kPLImageCobId:
            dc.SetBrush(wxBrush(wxColour(60, 110, 200)));
            dc.DrawCircle(10, 8, 4);
            break;
        default:
            dc.SetBrush(wxBrush(wxColour(200, 90, 60)));
            dc.DrawRectangle(4, 6, 12, 4);
            break;
        }
        dc.SelectObject(wxNullBitmap);
        images->Add(bitmap, *wxWHITE);
    }
    return images;
}

/// The row number a tree item carries.
class RowData : public wxTreeItemData {
public:
    explicit RowData(size_t row) : mRow(row) {}
    size_t mRow;
};

std::vector<VChannelOwner*> NetworkNodes() {
    std::vector<VChannelOwner*> nodes;
    VNodeIdIterator it;
    while (VChannelOwner* node = it.NextOwner())
        nodes.push_back(node);
    return nodes;
}

} // namespace

VPDOList::VPDOList(wxWindow* parent) : VHelpDialog(parent, kDlgPdoList) {
    mTree = Control<wxTreeCtrl>(kCtlPdoTree);
    if (mTree)
        mTree->AssignImageList(MakeImages());
    Bind(wxEVT_BUTTON, &VPDOList::EvMark, this, ui::WxId(kCtlPdoMark));
    Bind(wxEVT_BUTTON, &VPDOList::EvUnmark, this, ui::WxId(kCtlPdoUnmark));
    Bind(wxEVT_BUTTON, &VPDOList::EvMarkAll, this, ui::WxId(kCtlPdoMarkAll));
    Bind(wxEVT_BUTTON, &VPDOList::EvUnmarkAll, this, ui::WxId(kCtlPdoUnmarkAll));
    Bind(wxEVT_BUTTON, &VPDOList::EvIdentifiers, this, ui::WxId(kCtlReservedIdNames));
    BuildTree();
}

VPDOList::~VPDOList() = default;

void VPDOList::BuildTree() {
    mRows = BuildPdoTreeRows(gGetProjectName(), NetworkNodes());
    mItems.clear();
    if (!mTree)
        return;
    mTree->DeleteAllItems();
    std::vector<wxTreeItemId> parents;
    for (size_t i = 0; i < mRows.size(); ++i) {
        const VPLRow& row = mRows[i];
        const wxString text = wxString::FromUTF8(row.mText);
        wxTreeItemId item;
        parents.resize(static_cast<size_t>(row.mLevel));
        if (row.mLevel == 0)
            item = mTree->AddRoot(text, row.mImage, row.mImage, new RowData(i));
        else
            item = mTree->AppendItem(parents.back(), text, row.mImage, row.mImage, new RowData(i));
        parents.push_back(item);
        mItems.push_back(item);
    }
    // The COB-ID line and the mapped objects hang under their PDO.
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mKind == VPLRow::kDevice || mRows[i].mKind == VPLRow::kProject)
            mTree->Expand(mItems[i]);
    mTree->Refresh();
}

const VPLRow* VPDOList::RowOf(const wxTreeItemId& item) const {
    if (!mTree || !item.IsOk())
        return nullptr;
    auto* data = dynamic_cast<RowData*>(mTree->GetItemData(item));
    return data && data->mRow < mRows.size() ? &mRows[data->mRow] : nullptr;
}

bool VPDOList::SelectRow(size_t row) {
    if (!mTree || row >= mItems.size())
        return false;
    mTree->SelectItem(mItems[row]);
    return true;
}

void VPDOList::Mark(bool mark) {
    const VPLRow* row = mTree ? RowOf(mTree->GetSelection()) : nullptr;
    if (!row || !row->mPdo) {
        wxBell();
        return;
    }
    if (!SetPdoMarkChecked(*row->mPdo, mark))
        wxBell();
    UpdateImages();
}

void VPDOList::MarkAll(bool mark) {
    gCnxnMgr.MarkUsedPdos(mark);
    UpdateImages();
}

void VPDOList::UpdateImages() {
    for (size_t i = 0; i < mRows.size() && i < mItems.size(); ++i) {
        if (mRows[i].mKind != VPLRow::kPdo || !mRows[i].mPdo)
            continue;
        mRows[i].mImage = PdoRowImage(*mRows[i].mPdo);
        if (mTree)
            mTree->SetItemImage(mItems[i], mRows[i].mImage);
    }
    if (mTree)
        mTree->Refresh();
}

void VPDOList::EvMark(wxCommandEvent&) {
    Mark(true);
}

void VPDOList::EvUnmark(wxCommandEvent&) {
    Mark(false);
}

void VPDOList::EvMarkAll(wxCommandEvent&) {
    MarkAll(true);
}

void VPDOList::EvUnmarkAll(wxCommandEvent&) {
    MarkAll(false);
}

void VPDOList::EvIdentifiers(wxCommandEvent&) {
    VUsedIDList names;
    CollectCobIdNames(names);
    ReportCobIdNames(names);
}

bool ShowPDOList(wxWindow* parent) {
    bool ok = false;
    {
        VPDOList dialog(ui::OwnerOrMainWindow(parent));
        ok = dialog.ShowModal() == ui::kIdOk;
    }
    gCnxnMgr.RebuildFromNodes();
    return ok;
}
