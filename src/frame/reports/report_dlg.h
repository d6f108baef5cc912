#pragma once
// The resizable, read-only text dialog that shows a report.

#include "platform/ui/ui_dialog.h"

#include <string>

#include <wx/gdicmn.h>

class wxTextCtrl;
class wxSizeEvent;
class wxInitDialogEvent;

/// Dialog resources and controls of the report dialog.
constexpr int kDlgReportForced = 5001; ///< shown even when empty
constexpr int kDlgReportFindings = 5005;
constexpr int kCtlReportText = 2431;    ///< the multi-line edit control
constexpr int kCtlReportButtons = 2432; ///< moves with the bottom edge

/// Shows a report text in a read-only multi-line edit control that grows with the
/// dialog, while the button row moves with the bottom edge.
class VReportDlg : public ui::Dialog {
public:
    /// The dialog `dialogId` of the language resources with that caption and text.
    /// Without such a resource the same controls are built in code.
    VReportDlg(wxWindow* parent, int dialogId, const std::string& caption, const std::string& text);

    /// The edit control (null only when the resource lacks it).
    wxTextCtrl* GetEdit() const { return mEdit; }
    /// The size the dialog started with (also its minimum size).
    wxSize GetInitialSize() const { return mInitialSize; }

protected:
    /// Fills the edit control: text, no soft line breaks, read only, caret at the start.
    void OnInitDialog(wxInitDialogEvent& event);
    /// Moves and stretches the controls by the size change since the start.
    void OnSize(wxSizeEvent& event);
    /// The controls' part of a resize: edit grows, the button row moves down.
    virtual void ResizeControls(const wxSize& change);

private:
    void BuildControls(int dialogId);
    void RecordLayout();

    std::string mText;
    wxTextCtrl* mEdit = nullptr;
    wxSize mInitialSize;
    wxRect mEditRect;
    wxRect mButtonsRect;
    bool mLayoutRecorded = false;
};
