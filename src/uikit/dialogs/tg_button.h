#pragma once
// The button cell of grids that reports a click to its owner as a command.

#include "toolkit/grid/grid.h"

/// A grid button: a release inside it, or the blank key, posts its command to
/// the owner window.
class VTGButton : public grid::GButton {
public:
    /// The button for `owner`, sending `commandId`; Create puts it into a window.
    VTGButton(wxWindow* owner, int commandId);
    /// The same, created at once as a child of `parent` with `label`.
    VTGButton(wxWindow* parent, wxWindow* owner, int commandId, const wxString& label);

    /// Posts the command to the owner window when there is one.
    virtual void Clicked();

    wxWindow* GetOwnerWindow() const { return mOwner; }
    int GetCommandId() const { return mCommandId; }

protected:
    void EvLButtonUp(wxMouseEvent& event) override;
    void EvChar(wxKeyEvent& event) override;

private:
    wxWindow* mOwner;
    int mCommandId;
};
