// The scan options dialog and the scan dialog.

#include "online/scan/scan_dlg.h"

#include "base/gconfig/global_configuration.h"
#include "online/access/co_master.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/util/app_windows.h"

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
    : VOwnedRunDialog(parent, kDlgScan, kCtlScanLog, kResScanTitle, [&](auto log) {
          return std::make_unique<VScanRun>(options, selection, std::move(log));
      }) {}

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
