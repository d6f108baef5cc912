#pragma once
// The dialog base that comes back where the user left it, at its own size.

#include "uikit/dialogs/dialog_placement.h"
#include "uikit/dialogs/options_dialog.h"

#include <string>

class wxInitDialogEvent;

/// A dialog whose position is remembered under "DialogSize".
class VPlaceableDialog : public VOptionsDialog {
public:
    VPlaceableDialog(wxWindow* parent, int resourceId, void* module = nullptr);
    ~VPlaceableDialog() override;

    /// Stores the placement (once the dialog was shown).
    virtual void SavePlacement();
    /// Moves the dialog to the stored position (command 601); never resizes or maximises.
    virtual void RestorePlacement();

    const std::string& GetPlacementKey() const { return mPlacementKey; }
    const wxRect& GetInitialRect() const { return mInitialRect; }

    void EndModal(int retCode) override;
    bool Destroy() override;

protected:
    virtual void SetupWindow();

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnRestore(wxCommandEvent& event);

    wxRect mInitialRect;
    bool mSetUp = false;
    bool mSaved = false;
    std::string mPlacementKey;

    wxDECLARE_EVENT_TABLE();
};
