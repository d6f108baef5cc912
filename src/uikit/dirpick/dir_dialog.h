#pragma once
// The directory picker for project directories and the EDS directory: the
// toolkit's directory chooser, answered by the test hook like a file dialog.
//
//     VDirectoryDialog picker(parent, true, start, "Save project as");
//     if (picker.Execute() == 1) dir = picker.GetDirectory();

#include <string>

class wxWindow;

/// One directory choice.
class VDirectoryDialog {
public:
    /// Templates of the save-as target (5997) and of opening a project or EDS folder (5996).
    static constexpr int kSaveAsTemplate = 5997;
    static constexpr int kOpenTemplate = 5996;
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    /// `saveAs` chooses template 5997 (a directory that may not exist yet), else 5996; an
    /// empty title gives the template's own.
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
