#pragma once
// The directory picker for project directories and the EDS directory: the
// toolkit's directory chooser, answered by the test hook like a file dialog.
//
//     VDirectoryDialog picker(parent, true, start, "Save project as");
//     if (picker.Execute() == 1) dir = picker.GetDirectory();

#include "res/res_ids.h"

#include <string>

class wxWindow;

/// One directory choice.
class VDirectoryDialog {
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    /// `saveAs` chooses the template kDlgDirSaveAs (a directory that may not exist yet), else
    /// kDlgDirOpen (a project or EDS folder); an empty title gives the template's own.
    VDirectoryDialog(wxWindow* parent, bool saveAs, const std::string& start,
                     const std::string& title = std::string());
    /// Runs the chooser: 1 when a directory was chosen, 2 when cancelled.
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
