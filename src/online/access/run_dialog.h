#pragma once
// The dialog base of a long online run (the download, the scan): the run starts
// by itself once the dialog is shown, writes its lines into the dialog's log
// and gets the access object's events through the dialog; OK or Cancel during
// the run stops it, and once it has ended either closes the dialog.
//
//     class VMyDlg : public VOnlineRunDialog {
//         bool RunDone() const override { return mRun->Done(); }
//         ...
//     };

#include "uikit/dialogs/size_dialog.h"

#include <string>

class wxListBox;
struct CoaEvent;

class VOnlineRunDialog : public VSizeDialog {
public:
    /// Dialog `resourceId` with its log list `logControl`; `titleText` is its first line.
    VOnlineRunDialog(wxWindow* parent, int resourceId, int logControl, int titleText);
    ~VOnlineRunDialog() override;

    /// Stops a running run, closes an ended one.
    void CmOk() override;
    /// The stored placement, then the run (once).
    void RestorePlacement() override;
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;

    /// Appends a line to the log.
    void LogLine(const std::string& text);
    wxListBox* LogList() const { return mLog; }
    /// The wait cursor over the dialog while the run works.
    void ShowBusy(bool busy);
    /// Makes the dialog the receiver of the access object's events (command 5115).
    void ReceiveEvents();

protected:
    void SetupWindow() override;

    virtual bool RunDone() const = 0;
    virtual bool RunStarted() const = 0;
    /// Runs the whole run; called once, from RestorePlacement.
    virtual void StartRun() = 0;
    virtual void StopRun() = 0;
    /// Hands an event record to the run, which gives it back.
    virtual void PassEvent(CoaEvent* record) = 0;

private:
    void OnCancel(wxCommandEvent& event);
    void OnCanEvent(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxListBox* mLog = nullptr;
    int mLogControl;
    int mTitleText;
};
