#include "uikit/dialogs/size_dialog.h"

#include "base/diag/assertion.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <utility>

wxBEGIN_EVENT_TABLE(VSizeDialog, VOptionsDialog) EVT_INIT_DIALOG(VSizeDialog::OnInitDialog)
    EVT_SIZE(VSizeDialog::OnSize) EVT_MOVE(VSizeDialog::OnMove) EVT_PAINT(VSizeDialog::OnPaint)
        UI_COMMAND(kCmRestorePlacement, VSizeDialog::OnRestore) wxEND_EVENT_TABLE()

            VSizeDialog::VSizeDialog(wxWindow* parent, int resourceId, void* module)
    : VOptionsDialog(parent, resourceId, module), mPlacementKey(PlacementKey(resourceId)) {
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
}

VSizeDialog::~VSizeDialog() {
    SavePlacement();
}

void VSizeDialog::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    SetupWindow();
}

void VSizeDialog::SetupWindow() {
    if (!mSetUp) {
        // The controls keep the places the resource gave them; from now on
        // they move only as the resize hook says.
        if (GetSizer()) {
            Layout();
            SetSizer(nullptr);
        }
        mInitialRect = GetRect();
        mLastRect = mInitialRect;
        mNormalRect = mInitialRect;
        mSetUp = true;
        EvGetMinMaxInfo();
    }
    mSaved = false;
    ui::PostCommand(this, kCmRestorePlacement);
}

void VSizeDialog::EvGetMinMaxInfo() {
    SetMinSize(mInitialRect.GetSize());
}

void VSizeDialog::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
    if (mSetUp) {
        if (width != wxDefaultCoord && width < mInitialRect.width)
            width = mInitialRect.width;
        if (height != wxDefaultCoord && height < mInitialRect.height)
            height = mInitialRect.height;
    }
    VOptionsDialog::DoSetSize(x, y, width, height, sizeFlags);
}

void VSizeDialog::OnRestore(wxCommandEvent&) {
    RestorePlacement();
}

void VSizeDialog::RestorePlacement() {
    bool applied = false;
    if (auto stored = LoadPlacement(mPlacementKey)) {
        wxRect rect = stored->NormalRect();
        if (PlacementFits(rect, wxGetDisplaySize(), mInitialRect.GetSize())) {
            SetSize(rect);
            mNormalRect = rect;
            applied = true;
            if (stored->showCmd == kShowMaximized)
                ShowMaximized();
        }
    }
    if (!applied && mMaximize)
        ShowMaximized();
}

VDialogPlacement VSizeDialog::CurrentPlacement() const {
    VDialogPlacement p;
    p.showCmd = IsShownMaximized() ? kShowMaximized : (IsIconized() ? kShowMinimized : kShowNormal);
    p.SetNormalRect(IsShownMaximized() || IsIconized() ? mNormalRect : GetRect());
    return p;
}

void VSizeDialog::SavePlacement() {
    if (!mSetUp || mSaved)
        return;
    mSaved = true;
    StorePlacement(mPlacementKey, CurrentPlacement());
}

void VSizeDialog::EndModal(int retCode) {
    SavePlacement();
    VOptionsDialog::EndModal(retCode);
}

bool VSizeDialog::Destroy() {
    SavePlacement();
    return VOptionsDialog::Destroy();
}

void VSizeDialog::NoteNormalRect() {
    if (mSetUp && !IsShownMaximized() && !IsIconized())
        mNormalRect = GetRect();
}

void VSizeDialog::OnMove(wxMoveEvent& event) {
    event.Skip();
    NoteNormalRect();
}

void VSizeDialog::OnSize(wxSizeEvent& event) {
    if (!mSetUp) {
        event.Skip();
        return;
    }
    EvSize(event);
}

wxRect VSizeDialog::GripRect() const {
    wxSize client = GetClientSize();
    int w = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    int h = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    if (w <= 0)
        w = 16;
    if (h <= 0)
        h = 16;
    return wxRect(client.x - w, client.y - h, w, h);
}

void VSizeDialog::EvSize(wxSizeEvent&) {
    RefreshRect(GripRect());
    NoteNormalRect();
    wxRect now = GetRect();
    int dh = now.height - mLastRect.height;
    int dw = now.width - mLastRect.width;
    ResizeControls(wxPoint(0, dh), wxPoint(dw, dh));
    // The standard buttons follow the bottom edge unless they sit in a control
    // of their own, which the derived dialog moves with them.
    for (auto [id, mode] :
         {std::pair{ui::kIdOk, kMoveDown}, std::pair{ui::kIdCancel, kMoveDown},
          std::pair{kCmOptions, kMoveDown}, std::pair{ui::kIdHelp, kMoveRightDown}}) {
        wxWindow* button = FindControl(id);
        if (button && button->GetParent() == this)
            MoveControl(id, mode);
    }
    mLastRect = now;
    Refresh();
}

bool VSizeDialog::MoveControl(int id, int mode) {
    wxSize size = GetSize();
    int dw = size.x - mLastRect.width;
    int dh = size.y - mLastRect.height;
    wxWindow* control = FindControl(id);
    if (!control)
        return false;
    wxRect r = control->GetRect(); // in the dialog's client coordinates
    switch (mode) {
    case kMoveRight:
        control->Move(r.x + dw, r.y);
        return true;
    case kMoveRightDown:
        control->Move(r.x + dw, r.y + dh);
        return true;
    case kMoveDown:
        control->Move(r.x, r.y + dh);
        return true;
    case kStretchWidth:
        control->SetSize(r.width + dw, r.height);
        return true;
    case kStretchHeight:
        control->SetSize(r.width, r.height + dh);
        return true;
    case kStretchBoth:
        control->SetSize(r.width + dw, r.height + dh);
        return true;
    default:
        vFail();
        return false;
    }
}

void VSizeDialog::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxRect grip = GripRect();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    int right = grip.GetRight();
    int bottom = grip.GetBottom();
    for (int step = 4; step < grip.width; step += 4)
        dc.DrawLine(right - step, bottom, right, bottom - step);
}
