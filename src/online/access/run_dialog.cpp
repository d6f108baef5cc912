// The dialog base of a long online run.

#include "online/access/run_dialog.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "online/access/co_master.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/asyncerr/async_error_window.h"

#include <wx/listbox.h>

VOnlineRunDialog::VOnlineRunDialog(wxWindow* parent, int resourceId, int logControl, int titleText)
    : VSizeDialog(parent, resourceId), mLogControl(logControl), mTitleText(titleText) {
    mLog = Control<wxListBox>(logControl);
    Bind(wxEVT_BUTTON, &VOnlineRunDialog::OnCancel, this, ui::WxId(ui::kIdCancel));
    Bind(wxEVT_MENU, &VOnlineRunDialog::OnCanEvent, this, ui::WxId(kCmCanEvent));
    Bind(wxEVT_CLOSE_WINDOW, &VOnlineRunDialog::OnClose, this);
}

VOnlineRunDialog::~VOnlineRunDialog() {
    GetCanAccess()->SetEventWindow(nullptr, 0);
    SetCursor(*wxSTANDARD_CURSOR);
}

void VOnlineRunDialog::SetupWindow() {
    VSizeDialog::SetupWindow();
    LogLine(VResStr(mTitleText).GetText());
}

void VOnlineRunDialog::LogLine(const std::string& text) {
    AppendLogLine(mLog, text);
}

void VOnlineRunDialog::ShowBusy(bool busy) {
    const wxCursor& c = busy ? *wxHOURGLASS_CURSOR : *wxSTANDARD_CURSOR;
    SetCursor(c);
    if (mLog)
        mLog->SetCursor(c);
}

void VOnlineRunDialog::ReceiveEvents() {
    GetCanAccess()->SetEventWindow(this, kCmCanEvent);
}

void VOnlineRunDialog::DetachEvents() {
    GetCanAccess()->SetEventWindow(nullptr, 0);
}

void VOnlineRunDialog::ResizeControls(const wxPoint&, const wxPoint&) {
    MoveControl(mLogControl, kStretchBoth);
}

void VOnlineRunDialog::RestorePlacement() {
    VSizeDialog::RestorePlacement();
    if (RunStarted())
        return;
    StartRun();
}

void VOnlineRunDialog::CmOk() {
    if (RunDone()) {
        VSizeDialog::CmOk();
        return;
    }
    StopRun();
}

void VOnlineRunDialog::OnCancel(wxCommandEvent&) {
    CmOk();
}

void VOnlineRunDialog::OnClose(wxCloseEvent& event) {
    if (RunDone() && event.CanVeto()) {
        EndDialogWith(ui::kIdCancel);
        return;
    }
    if (!RunDone()) {
        StopRun();
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    event.Skip();
}

void VOnlineRunDialog::OnCanEvent(wxCommandEvent& event) {
    auto* record = static_cast<CoaEvent*>(event.GetClientData());
    if (!record) {
        ReportAssertion("ev", __FILE__, __LINE__);
        return;
    }
    PassEvent(record);
}
