// The configuration download dialog.

#include "online/download/download_dlg.h"

#include "online/access/co_master.h"
#include "toolkit/util/app_windows.h"

VDownloadDlg::VDownloadDlg(wxWindow* parent, const NodeSelection* selection, bool broadcastNmt)
    : VOnlineRunDialog(parent, kDlgDownload, kCtlDownloadLog, kResDownloadTitle) {
    mRun = std::make_unique<VDownloadRun>(selection, broadcastNmt,
                                          [this](const std::string& line) { LogLine(line); });
    mRun->onBusy = [this](bool busy) { ShowBusy(busy); };
}

VDownloadDlg::~VDownloadDlg() {
    GetCanAccess()->SetEventWindow(nullptr, 0);
    mRun.reset();
}

void VDownloadDlg::StartRun() {
    // Events come to this window as command 5115 while the download runs.
    mRun->registerEvents = [this] { ReceiveEvents(); };
    mRun->Run();
}

void RunDownloadDialog(const NodeSelection* selection, bool broadcastNmt) {
    VDownloadDlg dialog(GetNetworkWindow(), selection, broadcastNmt);
    dialog.ShowModal();
}
