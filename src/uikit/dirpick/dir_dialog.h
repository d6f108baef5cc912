#pragma once
// The directory picker for project directories and the EDS directory: a dialog with
// the folder's path, its subfolders, "New folder", the action button and Cancel.
// A double-click on a subfolder (or Enter on a typed path) goes into it; the action
// button takes the path in the field. A picker without a start folder opens in the
// folder last chosen with one (the application INI, [PATHS] LastDir), else in the
// projects folder.
//
//     VDirectoryDialog picker(parent, true, start, "Save project as");
//     if (picker.Execute() == 1) dir = picker.GetDirectory();

#include "res/res_ids.h"
#include "uikit/help/help_dialog.h"

#include <string>
#include <vector>

class wxWindow;

/// The picker's dialog (kDlgDirOpen or kDlgDirSaveAs).
class VDirPickDlg : public VHelpDialog {
public:
    VDirPickDlg(wxWindow* parent, int templateId, const std::string& start,
                const std::string& title);

    /// The folder whose subfolders the list shows (absolute, no trailing '/').
    const std::string& GetFolder() const { return mFolder; }
    /// The list: ".." (when there is a parent) and the subfolders, sorted.
    std::vector<std::string> GetEntries() const;
    /// A double-click on entry `name`: goes into it. False when there is no such entry.
    bool EnterEntry(const std::string& name);
    /// Shows `folder` (absolute or relative to the shown one). False when it is no folder.
    bool GoTo(const std::string& folder);
    /// The "New folder" button: asks a name, makes that folder in the shown one and goes in.
    void NewFolder();
    /// The action button: the path of the field, checked; ends the dialog with OK.
    void CmOk() override;
    int HelpTopic() const override { return kDlgDirSaveAs; }
    /// The accepted directory ("" before OK).
    const std::string& GetChosen() const { return mChosen; }

private:
    void Fill();
    std::string Absolute(const std::string& path) const;

    bool mSaveAs;
    std::string mFolder;
    std::string mChosen;
};

/// One directory choice.
class VDirectoryDialog {
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    /// `saveAs` chooses the template kDlgDirSaveAs (a directory that may not exist yet), else
    /// kDlgDirOpen (a project or EDS folder); an empty title gives the template's own.
    VDirectoryDialog(wxWindow* parent, bool saveAs, const std::string& start,
                     const std::string& title = std::string());
    /// Runs the picker: 1 when a directory was chosen, 2 when cancelled.
    int Execute();
    /// The chosen directory ("" before a successful Execute).
    const std::string& GetDirectory() const { return mDirectory; }
    int TemplateId() const { return mTemplate; }

private:
    wxWindow* mParent;
    int mTemplate;
    std::string mStart;
    std::string mTitle;
    std::string mDirectory;
};

/// The folder the picker last accepted ("" when none is remembered).
std::string LastPickedDirectory();
