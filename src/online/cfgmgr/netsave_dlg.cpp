// The dialog that saves the configuration in the network.

#include "online/cfgmgr/netsave_dlg.h"

#include "base/diag/assertion.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "exports/concise/concise_list.h"
#include "online/access/co_master.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/util/app_windows.h"
#include "uikit/asyncerr/async_error_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>

namespace {

/// The check boxes of the options, each with its option byte.
struct VOptionBox {
    int control;
    uint8_t VConciseOptions::*flag;
};

constexpr VOptionBox kOptionBoxes[] = {
    {kCtlConciseIncludeMapable, &VConciseOptions::mIncludeMapable},
    {kCtlConciseDiagnosisMessages, &VConciseOptions::mDiagnosisMessages},
    {kCtlConciseOnlyDiffToDefault, &VConciseOptions::mOnlyDiffToDefault},
    {kCtlConciseTryLocalStorage, &VConciseOptions::mTryLocalStorage},
    {kCtlConciseFreeUnusedNodes, &VConciseOptions::mFreeUnusedNodes},
};

VConciseOptions& ProjectOptions() {
    return gGlobalConfiguration->GetConciseOptions();
}

} // namespace

VNetSaveDlg::VNetSaveDlg(wxWindow* parent) : VSizeDialog(parent, kDlgNetSave) {
    mLog = Control<wxListBox>(kCtlNetSaveLog);
    Bind(wxEVT_BUTTON, &VNetSaveDlg::OnCancel, this, ui::WxId(ui::kIdCancel));
    Bind(wxEVT_BUTTON, &VNetSaveDlg::OnSizes, this, ui::WxId(kCtlConciseStatistics));
    Bind(wxEVT_MENU, &VNetSaveDlg::OnCanEvent, this, ui::WxId(kCmCanEvent));
    Bind(wxEVT_CLOSE_WINDOW, &VNetSaveDlg::OnClose, this);
}

VNetSaveDlg::~VNetSaveDlg() {
    GetCanAccess()->SetEventWindow(nullptr, 0);
    mRun.reset();
    SetCursor(*wxSTANDARD_CURSOR);
}

void VNetSaveDlg::SetupWindow() {
    VSizeDialog::SetupWindow();
    const VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    const bool manager = net.GetMasterNodeId().IsValid() && net.IsConfigManager();
    SetControlText(kCtlNetSaveManager, VResStr(kResNetSaveManager).GetText() +
                                           (manager ? net.GetMasterNodeId().GetText() : "-"));
    const VConciseOptions& options = ProjectOptions();
    for (const VOptionBox& b : kOptionBoxes)
        SetControlChecked(b.control, options.*b.flag != 0);
    SetControlChecked(kCtlConciseIncludeMaster, IsMasterIncluded(options));
    if (wxWindow* master = FindControl(kCtlConciseIncludeMaster))
        master->Enable(!GetMasterSelfFlag());
    SetControlText(ui::kIdOk, VResStr(kResNetSaveStart).GetText());
}

void VNetSaveDlg::ReadOptions() {
    VConciseOptions& options = ProjectOptions();
    for (const VOptionBox& b : kOptionBoxes)
        options.*b.flag = ControlChecked(b.control) ? 1 : 0;
    options.SetIncludeMaster(ControlChecked(kCtlConciseIncludeMaster));
}

void VNetSaveDlg::LogLine(const std::string& text) {
    AppendLogLine(mLog, text);
}

void VNetSaveDlg::ResizeControls(const wxPoint&, const wxPoint&) {
    MoveControl(kCtlNetSaveLog, kStretchBoth);
    for (const VOptionBox& b : kOptionBoxes)
        MoveControl(b.control, kMoveDown);
    MoveControl(kCtlConciseIncludeMaster, kMoveDown);
    MoveControl(kCtlConciseStatistics, kMoveDown);
}

void VNetSaveDlg::OnSizes(wxCommandEvent&) {
    ReadOptions();
    for (const std::string& line : NetSaveSizeLines(ProjectOptions()))
        LogLine(line);
}

void VNetSaveDlg::CmOk() {
    if (mRun && mRun->Done() && !mRunning) {
        VSizeDialog::CmOk();
        return;
    }
    if (mRunning) {
        mRun->Stop();
        SetControlText(ui::kIdOk, VResStr(kResNetSaveOk).GetText());
        return;
    }
    ReadOptions();
    SetControlText(ui::kIdOk, VResStr(kResNetSaveStop).GetText());
    mRun = std::make_unique<VNetSaveRun>(ProjectOptions(),
                                         [this](const std::string& line) { LogLine(line); });
    mRun->Download().onBusy = [this](bool busy) {
        const wxCursor& c = busy ? *wxHOURGLASS_CURSOR : *wxSTANDARD_CURSOR;
        SetCursor(c);
        if (mLog)
            mLog->SetCursor(c);
    };
    // Events come to this window as command 5115 while the run goes on.
    mRun->Download().registerEvents = [this] { GetCanAccess()->SetEventWindow(this, kCmCanEvent); };
    mRunning = true;
    mRun->Run();
    mRunning = false;
    SetControlText(ui::kIdOk, VResStr(kResNetSaveOk).GetText());
}

void VNetSaveDlg::OnCancel(wxCommandEvent&) {
    if (mRunning) {
        mRun->Stop();
        return;
    }
    EndDialogWith(ui::kIdCancel);
}

void VNetSaveDlg::OnClose(wxCloseEvent& event) {
    if (mRunning) {
        mRun->Stop();
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    if (event.CanVeto()) {
        EndDialogWith(ui::kIdCancel);
        return;
    }
    event.Skip();
}

void VNetSaveDlg::OnCanEvent(wxCommandEvent& event) {
    auto* record = static_cast<CoaEvent*>(event.GetClientData());
    if (!record) {
        ReportAssertion("ev", __FILE__, __LINE__);
        return;
    }
    if (mRun)
        mRun->Download().OnEvent(record);
    else
        VCOMaster::ReleaseEvent(record);
}

void RunNetSaveDialog() {
    VNetSaveDlg dialog(GetNetworkWindow());
    dialog.ShowModal();
}
