#include "editor/edslib/eds_tree_dlg.h"

#include "base/filenames/directory_bases.h"
#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "base/seams/progress.h"
#include "editor/edsdlg/eds_dialogs.h"
#include "model/edsscan/eds_text.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/listctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <filesystem>

namespace {
/// Longest text of a list cell, and of any other text the dialog shows from the library.
constexpr size_t kMaxCell = 498;
/// Files left out of the library that the status line names.
constexpr size_t kLeftOutNamed = 3;

/// A name or text of the library as the dialog shows it (see EdsDisplayText).
wxString Shown(const std::string& bytes) {
    return wxString::FromUTF8(EdsDisplayText(bytes, kMaxCell));
}

/// The status line after the library was read: the files left out and why ("" for none).
std::string LeftOutText(const std::vector<VEDSDirectory::LeftOut>& leftOut) {
    if (leftOut.empty())
        return {};
    std::string text = VResStr(kResEdsLeftOut).GetText();
    for (size_t i = 0; i < leftOut.size() && i < kLeftOutNamed; ++i)
        text += std::string(i == 0 ? " " : ", ") + leftOut[i].fileName + " (" +
                EdsScanStatusText(leftOut[i].status) + ")";
    if (leftOut.size() > kLeftOutNamed)
        text += ", +" + std::to_string(leftOut.size() - kLeftOutNamed);
    return EdsDisplayText(text, kMaxCell);
}

/// What a tree node stands for: the root (vendor -1), a vendor, or one of its profiles.
class VEDSTreeObject : public wxTreeItemData {
public:
    VEDSTreeObject(int vendor, int profile) : mVendor(vendor), mProfile(profile) {}
    int Vendor() const { return mVendor; }
    int Profile() const { return mProfile; }

private:
    int mVendor;
    int mProfile;
};

struct Column {
    const char* title;
    int width;
};
constexpr Column kColumns[] = {
    {"File", 100}, {"Product", 150}, {"Version", 50}, {"Rev", 50}, {"Descr", 500}};
/// Room beside a column's title in the list's header.
constexpr int kColumnTitleMargin = 16;

/// The width of a column of `list`: the designed one, widened where the title needs more.
int ColumnWidth(const wxListCtrl& list, const Column& column) {
    return std::max(column.width, list.GetTextExtent(column.title).x + kColumnTitleMargin);
}

/// `text` with its first `what` replaced by `with`.
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

std::string WithSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

/// The library directory: that of the start file, else the EDS directory.
std::string LibraryDirectory(const std::string& startFile) {
    if (!startFile.empty()) {
        std::filesystem::path p(startFile);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec))
            return WithSlash(p.string());
        if (p.has_parent_path())
            return WithSlash(p.parent_path().string());
    }
    const std::string last = LastEdsFolder();
    return WithSlash(last.empty() ? gDirectory(VDirKind::kEds) : last);
}
} // namespace

VEDSTreeDlg::VEDSTreeDlg(wxWindow* parent, std::string& fileName, std::string filter)
    : VSizeDialog(parent, kDlgEdsTree), mFileName(fileName), mFilter(std::move(filter)) {
    if (auto* list = Control<wxListCtrl>(kCtlEdsList))
        for (size_t i = 0; i < std::size(kColumns); ++i)
            list->InsertColumn(static_cast<long>(i), kColumns[i].title, wxLIST_FORMAT_LEFT,
                               ColumnWidth(*list, kColumns[i]));
    Bind(wxEVT_TREE_SEL_CHANGED, &VEDSTreeDlg::EvSelChanged, this, ui::WxId(kCtlEdsTree));
    Bind(wxEVT_TREE_SEL_CHANGING, &VEDSTreeDlg::EvSelChanging, this, ui::WxId(kCtlEdsTree));
    Bind(
        wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Choose(); }, ui::WxId(kCtlEdsList));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, ui::WxId(kCtlEdsBrowse));
    RebuildTree();
}

VEDSTreeDlg::~VEDSTreeDlg() = default;

void VEDSTreeDlg::RebuildTree() {
    auto* tree = Control<wxTreeCtrl>(kCtlEdsTree);
    FillList({});
    mBuilt = false;
    if (tree)
        tree->DeleteAllItems();
    mDirectory = LibraryDirectory(mFileName);
    SetControlText(kCtlEdsStatus, EdsDisplayText(mDirectory, kMaxCell));
    gEDSDirectory.SetDirectory(mDirectory);
    // The progress over the files while the library is read (not when the cache answers).
    bool progressShown = false;
    gEDSDirectory.Load([&progressShown](int, int total) {
        if (!progressShown)
            ProgressPush(total, 1, false);
        progressShown = true;
        ProgressStep();
    });
    if (progressShown)
        ProgressPop();
    mBranches = BuildEdsLibraryTree(gEDSDirectory);
    if (!tree)
        return;
    wxTreeItemId root = tree->AddRoot(Shown(mDirectory), 0, 0, new VEDSTreeObject(-1, -1));
    std::string startName = std::filesystem::path(mFileName).filename().string();
    bool startInLibrary =
        !mFileName.empty() && MemIniNamesEqual(LibraryDirectory(mFileName), mDirectory);
    VEdsTreePlace start =
        startInLibrary ? FindEdsFile(mBranches, gEDSDirectory, startName) : VEdsTreePlace{};
    wxTreeItemId startItem;
    for (size_t v = 0; v < mBranches.size(); ++v) {
        const VEdsVendorBranch& branch = mBranches[v];
        wxTreeItemId vendor = tree->AppendItem(root, Shown(branch.vendor.name), 0, 0,
                                               new VEDSTreeObject(static_cast<int>(v), -1));
        for (size_t p = 0; p < branch.profiles.size(); ++p)
            tree->AppendItem(vendor,
                             wxString::FromUTF8(DeviceProfileName(branch.profiles[p].profile)), 0,
                             0, new VEDSTreeObject(static_cast<int>(v), static_cast<int>(p)));
        if (start.vendor == static_cast<int>(v))
            startItem = vendor;
    }
    tree->Expand(root);
    mBuilt = true;
    std::string status = LeftOutText(gEDSDirectory.GetLeftOut());
    if (gEDSDirectory.GetCount() == 0 && status.empty())
        status = EdsDisplayText(
            ReplaceFirst(VResStr(kResEdsLibraryEmpty).GetText(), "%s", mDirectory), kMaxCell);
    SetControlText(kCtlEdsStatus, status);
    if (startItem.IsOk()) {
        tree->SelectItem(startItem);
        tree->EnsureVisible(startItem);
        FillList(mBranches[static_cast<size_t>(start.vendor)].files);
        SetControlText(kCtlEdsStatus,
                       EdsDisplayText(mBranches[static_cast<size_t>(start.vendor)].vendor.name +
                                          ": " + mFileName,
                                      kMaxCell));
    }
}

void VEDSTreeDlg::FillList(const std::vector<int>& files) {
    auto* list = Control<wxListCtrl>(kCtlEdsList);
    mListed = files;
    if (!list)
        return;
    list->DeleteAllItems();
    std::string startName = std::filesystem::path(mFileName).filename().string();
    for (size_t r = 0; r < files.size(); ++r) {
        const VEDSInfo* info = gEDSDirectory.Get(files[r]);
        long row = list->InsertItem(static_cast<long>(r), Shown(info->GetFileName()));
        const std::string cells[] = {info->GetProductName(), info->GetProductVersion(),
                                     info->GetProductRevision(), info->GetDescription()};
        for (size_t c = 0; c < std::size(cells); ++c)
            list->SetItem(row, static_cast<int>(c + 1), Shown(cells[c]));
        list->SetItemData(row, files[r]);
        if (MemIniNamesEqual(mDirectory + info->GetFileName(), mFileName)) {
            list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            list->EnsureVisible(row);
        }
    }
}

void VEDSTreeDlg::EvSelChanging(wxTreeEvent&) {
    if (mBuilt)
        FillList({});
}

void VEDSTreeDlg::EvSelChanged(wxTreeEvent& event) {
    auto* tree = Control<wxTreeCtrl>(kCtlEdsTree);
    if (!mBuilt || !tree || !event.GetItem().IsOk())
        return;
    auto* object = dynamic_cast<VEDSTreeObject*>(tree->GetItemData(event.GetItem()));
    if (!object || object->Vendor() < 0) {
        FillList({});
        return;
    }
    const VEdsVendorBranch& branch = mBranches[static_cast<size_t>(object->Vendor())];
    FillList(object->Profile() < 0 ? branch.files
                                   : branch.profiles[static_cast<size_t>(object->Profile())].files);
}

bool VEDSTreeDlg::SelectBranch(int vendor, int profile) {
    auto* tree = Control<wxTreeCtrl>(kCtlEdsTree);
    if (!tree || vendor < 0 || vendor >= static_cast<int>(mBranches.size()))
        return false;
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    for (int v = 0; v < vendor && item.IsOk(); ++v)
        item = tree->GetNextChild(tree->GetRootItem(), cookie);
    if (profile >= 0) {
        if (profile >= static_cast<int>(mBranches[static_cast<size_t>(vendor)].profiles.size()))
            return false;
        wxTreeItemIdValue inner;
        wxTreeItemId p = tree->GetFirstChild(item, inner);
        for (int i = 0; i < profile && p.IsOk(); ++i)
            p = tree->GetNextChild(item, inner);
        item = p;
    }
    if (!item.IsOk())
        return false;
    if (tree->GetSelection() == item)
        tree->Unselect();
    tree->SelectItem(item);
    return true;
}

void VEDSTreeDlg::ResizeControls(const wxPoint&, const wxPoint&) {
    MoveControl(kCtlEdsTree, kStretchHeight);
    MoveControl(kCtlEdsList, kStretchBoth);
    MoveControl(kCtlEdsStatus, kMoveDown);
    MoveControl(kCtlEdsBrowse, kMoveDown);
    std::vector<int> listed = mListed;
    FillList(listed);
}

int VEDSTreeDlg::GetRowCount() const {
    auto* list = Control<wxListCtrl>(kCtlEdsList);
    return list ? list->GetItemCount() : 0;
}

std::string VEDSTreeDlg::GetCell(int row, int column) const {
    auto* list = Control<wxListCtrl>(kCtlEdsList);
    return list ? list->GetItemText(row, column).utf8_string() : std::string();
}

bool VEDSTreeDlg::SelectRow(int row) {
    auto* list = Control<wxListCtrl>(kCtlEdsList);
    if (!list || row < 0 || row >= list->GetItemCount())
        return false;
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    return true;
}

int VEDSTreeDlg::GetSelectedRow() const {
    auto* list = Control<wxListCtrl>(kCtlEdsList);
    return list ? static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
                : -1;
}

std::string VEDSTreeDlg::GetStatusText() const {
    return ControlText(kCtlEdsStatus);
}

void VEDSTreeDlg::Choose() {
    int row = GetSelectedRow();
    if (row < 0 || row >= static_cast<int>(mListed.size()))
        return;
    mFileName = mDirectory + gEDSDirectory.Get(mListed[static_cast<size_t>(row)])->GetFileName();
    RememberEdsFolder(mDirectory);
    EndDialogWith(ui::kIdOk);
}

void VEDSTreeDlg::Browse() {
    ui::FileDialogRequest request;
    request.filter = mFilter;
    request.pathMustExist = true;
    request.fileMustExist = true;
    std::error_code ec;
    if (!mFileName.empty() && mFileName.back() == '/')
        request.initialDir = mFileName;
    else if (!mFileName.empty() && std::filesystem::is_directory(mFileName, ec))
        request.initialDir = mFileName;
    else
        request.initialFile = mFileName;
    if (request.initialDir.empty() && request.initialFile.empty())
        request.initialDir = mDirectory;
    if (std::optional<std::string> chosen = RunOpenEdsDialog(this, request)) {
        mFileName = *chosen;
        EndDialogWith(ui::kIdOk);
    }
}

VEDSSelection::VEDSSelection(wxWindow* parent, std::string startFile, std::string filter)
    : mParent(parent), mFileName(std::move(startFile)), mFilter(std::move(filter)) {}

int VEDSSelection::Execute() {
    std::string result = mFileName;
    VEDSTreeDlg dialog(mParent, result, mFilter);
    int answer = dialog.ShowModal();
    if (answer == ui::kIdOk)
        mFileName = result;
    return answer;
}
