#pragma once
// The configuration download dialog: starts the download as soon as it is
// shown, logs what happens and stays open until the user closes it after the
// end. OK or Cancel during the download stops it; once it has ended, either
// closes the dialog.

#include "res/res_ids.h"
#include "online/access/run_dialog.h"
#include "online/download/download_run.h"

#include <memory>

struct NodeSelection;

/// The download dialog over a VDownloadRun.
class VDownloadDlg : public VOwnedRunDialog<VDownloadRun> {
public:
    /// The nodes of the selection (null: the whole network); `broadcastNmt`: the
    /// pre-operational command goes to all nodes in one frame.
    VDownloadDlg(wxWindow* parent, const NodeSelection* selection, bool broadcastNmt);
};

/// Runs the download dialog modally for the selected nodes (null: all), with the
/// pre-operational command broadcast or sent node by node.
void RunDownloadDialog(const NodeSelection* selection, bool broadcastNmt);
