#pragma once
// The scan options dialog and the scan dialog. The scan dialog starts the
// scan as soon as it is shown, logs what happens and stays open until the user
// closes it after the end; OK or Cancel during the scan stops it.

#include "online/access/run_dialog.h"
#include "online/scan/scan_run.h"
#include "res/res_ids.h"
#include "uikit/help/help_dialog.h"

#include <memory>

struct NodeSelection;

/// The scan options: what to scan, whether to look for descriptions; the tool's own node id
/// and the bit rate shown.
class VScanOptDlg : public VHelpDialog {
public:
    VScanOptDlg(wxWindow* parent, VScanOptions& options);
    void CmOk() override;

private:
    VScanOptions& mOptions;
};

/// The scan dialog over a VScanRun.
class VScanDlg : public VOwnedRunDialog<VScanRun> {
public:
    VScanDlg(wxWindow* parent, const NodeSelection* selection, const VScanOptions& options);
};

/// Command 421: the options dialog; on OK the project is prepared (`prepare`, false: the
/// command ends) and the scan dialog runs.
void RunNetworkScanDialogs(const std::function<bool(const VScanOptions&)>& prepare);
