#pragma once
// The common file dialogs: open and save, with filters in the "Name|*.ext|" form.
// Runs go through the test hook when one is active (TestHook::AnswerFileDialog).
//
//   ui::FileDialogRequest r;
//   r.title = "CAN Driver";
//   r.filter = "Driver (*.DLL)|*.DLL|";
//   r.fileMustExist = true;
//   r.preview = [](const std::string& path) { return Describe(path); };  // optional
//   r.help = [] { ShowTopic(); };                                        // optional
//   if (auto path = ui::RunFileDialog(parent, r)) ...

#include <functional>
#include <optional>
#include <string>

class wxWindow;

namespace ui {

/// What a file dialog asks.
struct FileDialogRequest {
    bool save = false;      ///< a save dialog (else open)
    bool directory = false; ///< a directory chooser (the answer is a directory)
    std::string title;
    std::string filter; ///< "Name|pattern|Name|pattern|", the trailing '|' optional
    std::string initialDir;
    std::string initialFile; ///< a name or a whole path
    std::string defaultExt;  ///< added to a name typed without extension (save)
    bool pathMustExist = false;
    bool fileMustExist = false;
    bool overwritePrompt = false;
    /// When set, one line of text under the file list shows what it answers for the
    /// file under the cursor (its full path; "" for none).
    std::function<std::string(const std::string& path)> preview;
    /// When set, a Help button beside the file list calls it (the dialog stays open).
    std::function<void()> help;
};

/// The toolkit's wildcard for a filter of the "Name|pattern|" form (trailing '|' dropped).
std::string ToolkitWildcard(const std::string& filter);

/// Runs the dialog; the chosen path, or nothing when it was cancelled.
std::optional<std::string> RunFileDialog(wxWindow* parent, const FileDialogRequest& request);

} // namespace ui
