#pragma once
// The resizable dialog base: a size grip, no smaller than its resource size, a
// hook to move or stretch controls on a resize, and its placement remembered
// in the application INI (restored by command 601 right after it is shown,
// stored when it closes).

#include "res/res_ids.h"
#include "uikit/dialogs/dialog_placement.h"
#include "uikit/dialogs/options_dialog.h"

#include <string>

#include <wx/gdicmn.h>

class wxInitDialogEvent;
class wxMoveEvent;
class wxPaintEvent;
class wxSizeEvent;

/// How MoveControl moves or stretches a control with the dialog's size change.
enum VMoveMode : int {
    kMoveRight = 1,       ///< right by the width change
    kMoveRightDown = 9,   ///< right and down (the bottom-right corner)
    kMoveDown = 10,       ///< down by the height change
    kStretchWidth = 64,   ///< wider by the width change
    kStretchHeight = 128, ///< higher by the height change
    kStretchBoth = 192,   ///< wider and higher
};

/// A resizable dialog of the resource archive.
class VSizeDialog : public VOptionsDialog {
public:
    VSizeDialog(wxWindow* parent, int resourceId, void* module = nullptr);
    ~VSizeDialog() override;

    /// Moves or stretches control `id` by the size change since the last
    /// resize; false when there is no such control or the mode is unknown.
    bool MoveControl(int id, int mode);

    /// Derived dialogs move their controls here (MoveControl); `verticalMove`
    /// is (0, height change), `sizeChange` (width change, height change).
    virtual void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) {}

    /// The resize step: the controls follow the new size.
    virtual void EvSize(wxSizeEvent& event);
    /// The smallest size the dialog takes: its resource size.
    virtual void EvGetMinMaxInfo();
    /// Stores the placement under "DialogSize" (once the dialog was shown).
    virtual void SavePlacement();
    /// Applies the stored placement (command 601).
    virtual void RestorePlacement();

    /// Maximise whenever no stored placement is applied.
    void SetMaximizeFlag(bool on) { mMaximize = on; }
    bool GetMaximizeFlag() const { return mMaximize; }
    const std::string& GetPlacementKey() const { return mPlacementKey; }
    void SetPlacementKey(const std::string& key) { mPlacementKey = key; }
    const wxRect& GetInitialRect() const { return mInitialRect; }
    const wxRect& GetLastRect() const { return mLastRect; }
    /// The placement as it would be stored now.
    VDialogPlacement CurrentPlacement() const;
    /// The bottom-right square of the client area where the grip is drawn.
    wxRect GripRect() const;

    void EndModal(int retCode) override;
    bool Destroy() override;

protected:
    /// Whether the dialog is maximised, and maximising it (tests replace them
    /// where no window manager maximises).
    virtual bool IsShownMaximized() const { return IsMaximized(); }
    virtual void ShowMaximized() { Maximize(true); }

    /// The set-up once the dialog's controls exist: records the resource size
    /// and posts command 601.
    virtual void SetupWindow();
    bool IsSetUp() const { return mSetUp; }

    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnRestore(wxCommandEvent& event);
    void NoteNormalRect();

    wxRect mInitialRect;
    wxRect mLastRect;
    wxRect mNormalRect;
    bool mMaximize = false;
    bool mSetUp = false;
    bool mSaved = false;
    std::string mPlacementKey;

    wxDECLARE_EVENT_TABLE();
};
