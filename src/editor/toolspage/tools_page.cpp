#include "editor/toolspage/tools_page.h"

#include "base/edition/edition.h"
#include "base/lang/resstr.h"
#include "diagram/nodecfg/nodecfg.h"
#include "uikit/dialogs/tg_button.h"
#include "uikit/help/help_dialog.h"
#include "toolkit/grid/grid.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

namespace {

/// Where the grid stands when the page's panel has no place for it.
const wxRect kDefaultGridPlace(6, 28, 510, 170);
/// The numbers of the rows in front of them.
constexpr int kRowLabelWidth = 30;
/// The browse button beside the grid.
constexpr int kBrowseGap = 6;
constexpr int kBrowseWidth = 30;

/// The columns in the order they are added: name, command, Wait, Make (not in the node
/// edition), each named by its cell control's id.
std::vector<int> ColumnIds() {
    std::vector<int> ids = {kCtlToolColName, kCtlToolColCommand, kCtlToolColWait};
    if (!IsNodeEdition())
        ids.push_back(kCtlToolColMake);
    return ids;
}

std::vector<grid::GridColumn> PageColumns(const std::vector<int>& ids) {
    std::vector<grid::GridColumn> columns;
    for (int id : ids) {
        grid::GridColumn c;
        c.mEditorId = id;
        switch (id) {
        case kCtlToolColName:
            c.mCaption = VResStr(kResToolColName).GetText();
            c.mWidth = 130;
            c.mMaxLength = kMenuCommandMaxName;
            break;
        case kCtlToolColCommand:
            c.mCaption = VResStr(kResToolColCommand).GetText();
            c.mWidth = 230;
            c.mMaxLength = kMenuCommandMaxCommand;
            break;
        default:
            c.mCaption =
                VResStr(id == kCtlToolColWait ? kResToolColWait : kResToolColMake).GetText();
            c.mKind = grid::CellKind::kCheck;
            c.mWidth = 50;
            break;
        }
        columns.push_back(std::move(c));
    }
    return columns;
}

} // namespace

/// The page's rows as the grid sees them; every change marks the page changed.
class VMenuCfgDlg::Source : public grid::GridSource {
public:
    explicit Source(VMenuCfgDlg& page) : mPage(page), mIds(ColumnIds()) {}

    const std::vector<int>& Ids() const { return mIds; }
    int RowCount() const override { return kToolRowCount; }
    std::string CellText(int row, int col) const override {
        return mPage.mRows.GetCellText(row, Id(col)).value_or("");
    }
    bool SetCellText(int row, int col, const std::string& text) override {
        if (mPage.mRows.SetCellText(row, Id(col), text.c_str()))
            mPage.SetChanged();
        return true;
    }

private:
    int Id(int col) const { return mIds.at(static_cast<size_t>(col)); }

    VMenuCfgDlg& mPage;
    std::vector<int> mIds;
};

VMenuCfgDlg::VMenuCfgDlg(ui::PropertySheet& sheet, VNodeConfiguration& config, bool* deviceChanged)
    : ui::PropertyPage(sheet, kDlgToolsPage, "Menu"), mConfig(config),
      mDeviceChanged(deviceChanged), mSource(std::make_unique<Source>(*this)) {
    // The grid takes the place of its panel in the page's resource.
    wxRect place = kDefaultGridPlace;
    if (wxWindow* panel = FindControl(kCtlToolsGrid)) {
        place = panel->GetRect();
        panel->Destroy();
    }
    mGrid = new grid::Grid(this, kCtlToolsGrid, place, mSource.get(), PageColumns(mSource->Ids()));
    mGrid->SetLabelBackgroundColour(*wxLIGHT_GREY);
    mGrid->SetDefaultRowSize(kToolLineHeight, true);
    mGrid->SetLineSpacing(kToolLineSpacing);
    mGrid->SetTabBehaviour(wxGrid::Tab_Wrap);
    mGrid->SetRowLabelSize(kRowLabelWidth);
    mGrid->DisableDragRowSize();

    mBrowse = new VTGButton(this, this, kCtlToolBrowse, "...");
    mBrowse->SetSize(place.GetRight() + kBrowseGap, place.GetTop(), kBrowseWidth, kToolLineHeight);
    Bind(wxEVT_MENU, &VMenuCfgDlg::CmBrowse, this, ui::WxId(kCtlToolBrowse));
}

VMenuCfgDlg::~VMenuCfgDlg() = default;

void VMenuCfgDlg::SetupWindow() {
    LoadToolRows();
}

void VMenuCfgDlg::SetActive() {
    if (mDeviceChanged && *mDeviceChanged) {
        LoadToolRows();
        *mDeviceChanged = false;
    }
}

bool VMenuCfgDlg::KillActive() {
    CommitCellEdit();
    return true;
}

bool VMenuCfgDlg::Apply() {
    CommitCellEdit();
    StoreToolRows();
    Sheet().CancelToClose();
    return ui::PropertyPage::Apply();
}

void VMenuCfgDlg::Help() {
    ShowDialogHelp(kDlgToolsPage, this);
}

void VMenuCfgDlg::LoadToolRows() {
    CommitCellEdit();
    mRows.Load(mConfig.GetNetNode().GetTools());
    mGrid->RefreshRows();
}

void VMenuCfgDlg::StoreToolRows() {
    mRows.Store(mConfig.GetNetNode().GetTools());
}

void VMenuCfgDlg::CommitCellEdit() {
    if (mGrid && mGrid->IsCellEditControlEnabled())
        mGrid->DisableCellEditControl();
}

void VMenuCfgDlg::CmBrowse(wxCommandEvent&) {
    BrowseToolProgram();
}

void VMenuCfgDlg::BrowseToolProgram() {
    CommitCellEdit();
    const int line = mGrid->CurrentRow();
    if (line < 0 || line >= kToolRowCount)
        return;
    ui::FileDialogRequest request;
    request.title = VResStr(kResToolProgramTitle).GetText();
    request.filter = VResStr(kResToolProgramFilter).GetText();
    request.initialFile = mRows.Row(line).GetCommand();
    request.pathMustExist = true;
    std::optional<std::string> path = ui::RunFileDialog(this, request);
    if (!path || !mRows.TakeProgram(line, *path))
        return;
    mGrid->RefreshRows();
    SetChanged();
}

bool RunToolsPageAlone(VNodeConfiguration& config, wxWindow* parent) {
    ui::PropertySheet sheet(parent, "Node Configuration");
    new VMenuCfgDlg(sheet, config);
    return sheet.ShowModal() == ui::kIdOk;
}
