#pragma once
// The resizable, read-only text dialog that shows a report. It remembers where
// it stood (under its dialog resource number) like every sized dialog.

#include "res/res_ids.h"
#include "uikit/dialogs/size_dialog.h"

#include <string>

#include <wx/gdicmn.h>

class wxTextCtrl;

/// Shows a report text in a read-only multi-line edit control that grows with the
/// dialog, while the button row moves with the bottom edge.
class VReportDlg : public VSizeDialog {
public:
    /// The dialog `dialogId` of the language resources (kDlgReportForced, kDlgReportFindings)
    /// with that caption and text.
    VReportDlg(wxWindow* parent, int dialogId, const std::string& caption, const std::string& text);

    /// The edit control (null only when the resource lacks it).
    wxTextCtrl* GetEdit() const { return mEdit; }
    /// The size the dialog started with (also its minimum size); known once set up.
    wxSize GetInitialSize() const { return GetInitialRect().GetSize(); }

    /// The controls' part of a resize: the edit grows, the button row moves down.
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;

protected:
    /// The sized dialog's set-up, then the edit control is filled: text, no soft
    /// line breaks, read only, caret at the start.
    void SetupWindow() override;

private:
    void FillEdit();

    std::string mText;
    wxTextCtrl* mEdit = nullptr;
};

class VReport;

/// Shows the report in its dialog: `dialogId` 0 takes the forced or findings
/// dialog, a null parent the main network window. True when the dialog ended with
/// OK, or without showing anything when not forced and empty.
bool ShowReportDialog(const VReport& report, bool force, wxWindow* parent = nullptr,
                      int dialogId = 0);

/// Makes the report dialog what VReport::Show shows (the application at start-up).
void InstallReportDialog();
