#pragma once
// The dialog base with a Help button: Help (9), or F1 through the help request
// 2988, shows the topic of the dialog's resource number.

#include "toolkit/ui/ui_dialog.h"

class wxCommandEvent;

/// Shows help topic `topic` for a dialog or page: through the running help application
/// when there is one, else with the program's help book.
void ShowDialogHelp(int topic, wxWindow* owner);

/// A dialog of the resource archive whose Help button shows its topic.
class VHelpDialog : public ui::Dialog {
public:
    /// Dialog `resourceId` of the language resources (`module` is not used:
    /// dialogs always come from the open resource archive).
    VHelpDialog(wxWindow* parent, int resourceId, void* module = nullptr);
    ~VHelpDialog() override;

    /// OK: the toolkit's checks and transfer, the dialog ends with 1, then OkNotify.
    virtual void CmOk();
    /// Shows the dialog's help; by default the topic of its resource number.
    virtual void CmHelp();
    /// Runs after a successful OK; empty by default.
    virtual void OkNotify() {}

    /// Topic the Help button shows (the resource number unless overridden).
    virtual int HelpTopic() const { return ResourceId(); }

private:
    void EvOk(wxCommandEvent& event);
    void EvHelp(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
