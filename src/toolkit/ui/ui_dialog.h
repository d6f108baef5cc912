#pragma once
// Dialogs loaded by resource number from the language archive, with their
// controls found by the program's control ids. 1 is the affirmative and 2 the
// escape button. Modal runs go through the test hook when one is active.

#include "toolkit/ui/ui_controls.h"

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/sizer.h>

namespace ui {

/// Where a dialog's contents come from: the archive's XRC object, or the window's own
/// drawing and placing (the info window); such a window keeps its number for the test hook.
enum class DialogContents { kFromArchive, kDrawn };

/// A dialog made from the archive's XRC object named by its resource number.
class Dialog : public wxDialog, public ControlAccess<Dialog> {
public:
    /// Loads dialog `resourceId` with `parent`; Loaded() tells whether it existed. A number
    /// the archive lacks gives an empty dialog with `fallbackStyle`, and a modal run of it
    /// is an error shown to the user (ReportMissingDialog). A drawn dialog is never looked
    /// up in the archive: it is an empty dialog with `fallbackStyle` that fills itself.
    Dialog(wxWindow* parent, int resourceId, long fallbackStyle = wxDEFAULT_DIALOG_STYLE,
           DialogContents contents = DialogContents::kFromArchive);
    ~Dialog() override;

    bool Loaded() const { return mLoaded; }
    int ResourceId() const { return mResourceId; }

    /// Runs the dialog modally; answers the program id of the closing button.
    int ShowModal() override;
    void EndModal(int retCode) override;
    bool IsModal() const override;

    /// Ends the dialog with program id `id`.
    void EndDialogWith(int id);

private:
    int mResourceId;
    bool mLoaded = false;
    bool mDrawn = false;
    bool mHookedRun = false;
    bool mHookEnded = false;
};

/// The error text of a modal run of dialog `resourceId` that the archive lacks.
std::string MissingDialogText(int resourceId);

/// The program id for what a modal run of the toolkit gave back (its OK and Cancel ids
/// become 1 and 2).
int PartAnswer(int wxAnswer);

/// Modal dialogs that are running now, innermost last.
const std::vector<wxWindow*>& RunningModalDialogs();

/// The window that owns a message box of `main`: the innermost running modal
/// dialog, else `main` itself.
wxWindow* LastActivePopup(wxWindow* main);

/// Records the start and the end of a modal run that the test hook answers (dialogs
/// and property sheets of this layer), so that message boxes find their owner.
void PushModalRun(wxWindow* window);
void PopModalRun(wxWindow* window);

/// Registers the tracking of running toolkit dialogs (done by StartToolkit).
void InstallModalTracking();

/// The parent of a dialog that names `owner`: `owner` itself, else the application's main
/// window (none without an application).
wxWindow* OwnerOrMainWindow(wxWindow* owner);

} // namespace ui
