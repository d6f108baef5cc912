// The scan options dialog and the scan dialog.

#include "online/scan/scan_dlg.h"

#include "base/diag/assertion.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "master/coa/coaevent.h"
#include "online/access/co_master.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/util/app_windows.h"
#include "uikit/asyncerr/async_error_window.h"

#include <wx/listbox.h>

VScanOptDlg::VScanOptDlg(wxWindow* parent, VScanOptions& options)
    : VHelpDialog(parent, kDlgScanOptions), mOptions(options) {
    SetControlChecked(kCtlScanWholeNetwork, options.mWholeNetwork);
    SetControlChecked(kCtlScanNewNodes, options.mNewNodesOnly);
    SetControlChecked(kCtlScanProjectValues, options.mReadProjectValues);
    SetControlChecked(kCtlScanIdentifyEds, options.mIdentifyEds);
    SetControlChecked(kCtlScanCompareDynamic, options.mCompareDynamic);
    const VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    SetControlText(kCtlScanOwnId, net.GetOwnNodeId().GetText().substr(0, 10));
    SetControlText(kCtlScanBitRate, std::to_string(net.GetBaudrate()).substr(0, 10));
}

void VScanOptDlg::CmOk() {
    mOptions.mWholeNetwork = ControlChecked(kCtlScanWholeNetwork);
    mOptions.mNewNodesOnly = ControlChecked(kCtlScanNewNodes);
    mOptions.mReadProjectValues = ControlChecked(kCtlScanProjectValues);
    mOptions.mIdentifyEds = ControlChecked(kCtlScanIdentifyEds);
    mOptions.mCompareDynamic = ControlChecked(kCtlScanCompareDynamic);
    VHelpDialog::CmOk();
}

VScanDlg::VScanDlg(wxWindow* parent, const NodeSelection* selection, const VScanOptions& options)
    : VSizeDialog(parent, kDlgScan) {
    mLog = Control<wxListBox>(kCtlScanLog);
    mRun = std::make_unique<VScanRun>(options, selection,
                                      [this](const std::string& line) { LogLine(line); });
    mRun->onBusy = [this](bool busy) {
        const wxCursor& c = busy ? *wxHOURGLASS_CURSOR : *wxSTANDARD_CURSOR;
        SetCursor(c);
        if (mLog)
            mLog->SetCursor(c);
    };
    Bind(wxEVT_BUTTON, &VScanDlg::OnCancel, this, ui::WxId(ui::kIdCancel));
    Bind(wxEVT_MENU, &VScanDlg::OnCanEvent, this, ui::WxId(kCmCanEvent));
    Bind(wxEVT_CLOSE_WINDOW, &VScanDlg::OnClose, this);
}

VScanDlg::~VScanDlg() {
    GetCanAccess()->SetEventWindow(nullptr, 0);
    mRun.reset();
    SetCursor(*wxSTANDARD_CURSOR);
}

void VScanDlg::SetupWindow() {
    VSizeDialog::SetupWindow();
    LogLine(VResStr(kResScanTitle).GetText());
}

void VScanDlg::LogLine(const std::string& text) {
    AppendLogLine(mLog, text);
}

void VScanDlg::ResizeControls(const wxPoint&, const wxPoint&) {
    MoveControl(kCtlScanLog, kStretchBoth);
}

void VScanDlg::RestorePlacement() {
    VSizeDialog::RestorePlacement();
    if (mRun->Started())
        return;
    // Events come to this window as command 5115 while the scan runs.
    mRun->registerEvents = [this] { GetCanAccess()->SetEventWindow(this, kCmCanEvent); };
    mRun->Run();
}

void VScanDlg::CmOk() {
    if (mRun->Done()) {
        VSizeDialog::CmOk();
        return;
    }
    mRun->Stop();
}

void VScanDlg::OnCancel(wxCommandEvent&) {
    CmOk();
}

void VScanDlg::OnClose(wxCloseEvent& event) {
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

void VScanDlg::OnCanEvent(wxCommandEvent& event) {
    auto* record = static_cast<CoaEvent*>(event.GetClientData());
    if (!record) {
        ReportAssertion("ev", __FILE__, __LINE__);
        return;
    }
    mRun->OnEvent(record);
}

void RunNetworkScanDialogs(const std::function<bool(const VScanOptions&)>& prepare) {
    VScanOptions options;
    {
        VScanOptDlg dialog(GetNetworkWindow(), options);
        if (dialog.ShowModal() != ui::kIdOk)
            return;
    }
    if (prepare && !prepare(options))
        return;
    auto dialog = std::make_unique<VScanDlg>(GetNetworkWindow(), nullptr, options);
    dialog->ShowModal();
}
