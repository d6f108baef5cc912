#pragma once
// The configuration download dialog: starts the download as soon as it is
// shown, logs what happens and stays open until the user closes it after the
// end. OK or Cancel during the download stops it; once it has ended, either
// closes the dialog.

#include "res/res_ids.h"
#include "uikit/dialogs/size_dialog.h"
#include "online/download/download_run.h"

#include <memory>

class wxListBox;
struct NodeSelection;

/// The download dialog over a VDownloadRun.
class VDownloadDlg : public VSizeDialog {
public:
    /// The nodes of the selection (null: the whole network); `broadcastNmt`: the
    /// pre-operational command goes to all nodes in one frame.
    VDownloadDlg(wxWindow* parent, const NodeSelection* selection, bool broadcastNmt);
    ~VDownloadDlg() override;

    /// Stops a running download, closes an ended one.
    void CmOk() override;
    /// The stored placement, then the download (once).
    void RestorePlacement() override;
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;

    /// Appends a line to the log.
    void LogLine(const std::string& text);
    VDownloadRun& Run() { return *mRun; }
    wxListBox* LogList() const { return mLog; }

protected:
    void SetupWindow() override;

private:
    void OnCancel(wxCommandEvent& event);
    void OnCanEvent(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxListBox* mLog = nullptr;
    std::unique_ptr<VDownloadRun> mRun;
};

/// Runs the download dialog modally for the selected nodes (null: all), with the
/// pre-operational command broadcast or sent node by node.
void RunDownloadDialog(const NodeSelection* selection, bool broadcastNmt);
