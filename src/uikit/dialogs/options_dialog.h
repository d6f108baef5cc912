#pragma once
// The dialog base whose options button (7109) opens the options sheet.

#include "res/res_ids.h"
#include "uikit/help/help_dialog.h"

#include <functional>

/// A help dialog with an options button.
class VOptionsDialog : public VHelpDialog {
public:
    VOptionsDialog(wxWindow* parent, int resourceId, void* module = nullptr);

    /// Opens the options sheet over the dialog, then calls OptionsChanged.
    virtual void CmOptions();
    /// Runs after the options sheet closed; empty by default.
    virtual void OptionsChanged() {}

    /// Installs what opens the options sheet (the options sheet's module does).
    static void SetOptionsSheetOpener(std::function<void(wxWindow* parent)> opener);

private:
    void EvOptions(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
