// The configuration download dialog.

#include "online/download/download_dlg.h"

#include "online/access/co_master.h"
#include "toolkit/util/app_windows.h"

VDownloadDlg::VDownloadDlg(wxWindow* parent, const NodeSelection* selection, bool broadcastNmt)
    : VOwnedRunDialog(parent, kDlgDownload, kCtlDownloadLog, kResDownloadTitle, [&](auto log) {
          return std::make_unique<VDownloadRun>(selection, broadcastNmt, std::move(log));
      }) {}

void RunDownloadDialog(const NodeSelection* selection, bool broadcastNmt) {
    VDownloadDlg dialog(GetNetworkWindow(), selection, broadcastNmt);
    dialog.ShowModal();
}
