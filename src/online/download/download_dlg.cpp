// The configuration download dialog.

#include "online/download/download_dlg.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "uikit/asyncerr/async_error_window.h"
#include "toolkit/util/app_windows.h"
#include "online/access/co_master.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/listbox.h>

VDownloadDlg::VDownloadDlg(wxWindow* parent, const NodeSelection* selection, bool broadcastNmt)
    : VSizeDialog(parent, kDlgDownload) {
    mLog = Control<wxListBox>(kCtlDownloadLog);
    mRun = std::make_unique<VDownloadRun>(selection, broadcastNmt,
                                          [this](const std::string& line) { LogLine(line); });
    mRun->onBusy = [this](bool busy) {
        const wxCursor& c = busy ? *wxHOURGLASS_CURSOR : *wxSTANDARD_CURSOR;
        SetCursor(c);
        if (mLog)
            mLog->SetCursor(c);
    };
    Bind(wxEVT_BUTTON, &VDownloadDlg::OnCancel, this, ui::WxId(ui::kIdCancel));
    Bind(wxEVT_MENU, &VDownloadDlg::OnCanEvent, this, ui::WxId(kCmCanEvent));
    Bind(wxEVT_CLOSE_WINDOW, &VDownloadDlg::OnClose, this);
}

VDownloadDlg::~VDownloadDlg() {
    GetCanAccess()->SetEventWindow(nullptr, 0);
    mRun.reset();
    SetCursor(*wxSTANDARD_CURSOR);
}

void VDownloadDlg::SetupWindow() {
    VSizeDialog::SetupWindow();
    LogLine(VResStr(kResDownloadTitle).GetText());
}

void VDownloadDlg::LogLine(const std::string& text) {
    AppendLogLine(mLog, text);
}

void VDownloadDlg::ResizeControls(const wxPoint&, const wxPoint&) {
    MoveControl(kCtlDownloadLog, kStretchBoth);
}

void VDownloadDlg::RestorePlacement() {
    VSizeDialog::RestorePlacement();
    if (mRun->Started())
        return;
    // Events come to this window as command 5115 while the download runs.
    mRun->registerEvents = [this] { GetCanAccess()->SetEventWindow(this, kCmCanEvent); };
    mRun->Run();
}

void VDownloadDlg::CmOk() {
    if (mRun->Done()) {
        VSizeDialog::CmOk();
        return;
    }
    mRun->Stop();
}

void VDownloadDlg::OnCancel(wxCommandEvent&) {
    CmOk();
}

void VDownloadDlg::OnClose(wxCloseEvent& event) {
    if (mRun->Done() && event.CanVeto()) {
        EndDialogWith(ui::kIdCancel);
        return;
    }
    if (!mRun->Done()) {
        mRun->Stop();
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    event.Skip();
}

void VDownloadDlg::OnCanEvent(wxCommandEvent& event) {
    auto* record = static_cast<CoaEvent*>(event.GetClientData());
    if (!record) {
        ReportAssertion("ev", __FILE__, __LINE__);
        return;
    }
    mRun->OnEvent(record);
}

void RunDownloadDialog(const NodeSelection* selection, bool broadcastNmt) {
    VDownloadDlg dialog(GetNetworkWindow(), selection, broadcastNmt);
    dialog.ShowModal();
}
