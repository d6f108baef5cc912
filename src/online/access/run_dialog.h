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

#include <memory>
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
    /// The access object's events no longer come to any window.
    static void DetachEvents();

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

/// A run dialog that owns its run: a class with Run, Stop, Done, Started, OnEvent and the
/// callbacks onBusy (the wait cursor) and registerEvents (the dialog becomes the receiver
/// of the access object's events, command 5115, while the run works).
template <class TRun> class VOwnedRunDialog : public VOnlineRunDialog {
public:
    /// The dialog as VOnlineRunDialog, with the run `makeRun` builds from the dialog's log.
    template <class MakeRun>
    VOwnedRunDialog(wxWindow* parent, int resourceId, int logControl, int titleText,
                    MakeRun makeRun)
        : VOnlineRunDialog(parent, resourceId, logControl, titleText) {
        mRun = makeRun([this](const std::string& line) { LogLine(line); });
        mRun->onBusy = [this](bool busy) { ShowBusy(busy); };
    }
    ~VOwnedRunDialog() override {
        // No event may reach the window or the run once they are going.
        DetachEvents();
        mRun.reset();
    }

    TRun& Run() { return *mRun; }

protected:
    bool RunDone() const override { return mRun->Done(); }
    bool RunStarted() const override { return mRun->Started(); }
    void StartRun() override {
        mRun->registerEvents = [this] { ReceiveEvents(); };
        mRun->Run();
    }
    void StopRun() override { mRun->Stop(); }
    void PassEvent(CoaEvent* record) override { mRun->OnEvent(record); }

private:
    std::unique_ptr<TRun> mRun;
};
