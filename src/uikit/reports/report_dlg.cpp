// The report dialog and the showing of a report in it.

#include "uikit/reports/report_dlg.h"

#include "base/reports/report.h"
#include "base/reports/report_text.h"
#include "base/seams/report_view.h"
#include "toolkit/util/app_windows.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {

constexpr int kTabStopChars = 2; // tab interval: two average characters

} // namespace

VReportDlg::VReportDlg(wxWindow* parent, int dialogId, const std::string& caption,
                       const std::string& text)
    : VSizeDialog(parent, dialogId), mText(text) {
    SetTitle(wxString::FromUTF8(caption));
    mEdit = Control<wxTextCtrl>(kCtlReportText);
}

void VReportDlg::SetupWindow() {
    VSizeDialog::SetupWindow();
    FillEdit();
}

void VReportDlg::FillEdit() {
    if (mEdit == nullptr)
        return;
    // The report's tab characters line up on stops of two average characters.
    wxTextAttr style;
    wxArrayInt tabs;
    const int tenthsMm =
        static_cast<int>(kTabStopChars * GetCharWidth() * 254.0 / GetDPI().GetWidth());
    for (int i = 1; i <= 64; ++i)
        tabs.Add(i * tenthsMm);
    style.SetTabs(tabs);
    mEdit->SetDefaultStyle(style);
    mEdit->ChangeValue(wxString::FromUTF8(mText));
    if (mEdit->GetValue().empty() && !mText.empty())
        mEdit->ChangeValue(wxString(mText.c_str(), wxConvISO8859_1)); // not UTF-8
    mEdit->SetEditable(false);
    mEdit->SetFocus();
    mEdit->SetInsertionPoint(0);
    mEdit->ShowPosition(0);
}

void VReportDlg::ResizeControls(const wxPoint&, const wxPoint&) {
    MoveControl(kCtlReportText, kStretchBoth);
    MoveControl(kCtlReportButtons, kMoveDown);
}

bool ShowReportDialog(const VReport& report, bool force, wxWindow* parent, int dialogId) {
    if (!force && report.GetText().empty())
        return true;
    wxWeakRef<wxWindow> active(wxGetActiveWindow());
    const std::string caption = ReportText(kResReportCaption);
    if (dialogId == 0)
        dialogId = force ? kDlgReportForced : kDlgReportFindings;
    if (parent == nullptr)
        parent = GetNetworkWindow();
    int answer = ui::kIdCancel;
    {
        VReportDlg dlg(parent, dialogId, caption, report.GetText());
        answer = dlg.ShowModal();
    }
    if (active)
        active->SetFocus();
    return answer == ui::kIdOk;
}

void InstallReportDialog() {
    ReportViewServices().mShow = [](const VReport& report, bool force) {
        return ShowReportDialog(report, force);
    };
}
