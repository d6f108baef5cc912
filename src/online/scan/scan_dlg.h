#pragma once
// The scan options dialog and the scan dialog. The scan dialog starts the
// scan as soon as it is shown, logs what happens and stays open until the user
// closes it after the end; OK or Cancel during the scan stops it.

#include "online/scan/scan_run.h"
#include "res/res_ids.h"
#include "uikit/dialogs/size_dialog.h"
#include "uikit/help/help_dialog.h"

#include <memory>

class wxListBox;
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
class VScanDlg : public VSizeDialog {
public:
    VScanDlg(wxWindow* parent, const NodeSelection* selection, const VScanOptions& options);
    ~VScanDlg() override;

    /// Stops a running scan, closes an ended one.
    void CmOk() override;
    /// The stored placement, then the scan (once).
    void RestorePlacement() override;
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;

    void LogLine(const std::string& text);
    VScanRun& Run() { return *mRun; }
    wxListBox* LogList() const { return mLog; }

protected:
    void SetupWindow() override;

private:
    void OnCancel(wxCommandEvent& event);
    void OnCanEvent(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxListBox* mLog = nullptr;
    std::unique_ptr<VScanRun> mRun;
};

/// Command 421: the options dialog; on OK the project is prepared (`prepare`, false: the
/// command ends) and the scan dialog runs.
void RunNetworkScanDialogs(const std::function<bool(const VScanOptions&)>& prepare);
