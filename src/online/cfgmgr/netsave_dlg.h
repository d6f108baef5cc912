#pragma once
// The dialog that saves the configuration in the network: the manager, the
// concise options as check boxes (written back into the project's options), the
// size listing and the log. Start runs the save; while it runs Start reads Stop,
// afterwards OK, which closes the dialog.

#include "online/cfgmgr/netsave_run.h"
#include "res/res_ids.h"
#include "uikit/dialogs/size_dialog.h"

#include <memory>

class wxListBox;

class VNetSaveDlg : public VSizeDialog {
public:
    explicit VNetSaveDlg(wxWindow* parent);
    ~VNetSaveDlg() override;

    /// Start, Stop or OK by the run's state.
    void CmOk() override;
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;

    void LogLine(const std::string& text);
    wxListBox* LogList() const { return mLog; }
    /// The run (made when Start is pressed; null before).
    VNetSaveRun* Run() const { return mRun.get(); }

protected:
    void SetupWindow() override;

private:
    /// The check boxes into the project's concise options.
    void ReadOptions();
    void OnSizes(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCanEvent(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxListBox* mLog = nullptr;
    std::unique_ptr<VNetSaveRun> mRun;
    bool mRunning = false;
};

/// Command 416: the dialog, modally.
void RunNetSaveDialog();
