#pragma once
// Helpers for display tests: the toolkit is started by the shared main of
// zel_test_ui_main; a ScriptedHook answers message boxes and dialogs.

#include "toolkit/ui/ui_testhook.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class wxFrame;

namespace ui {
class Application;
class PropertySheet;
} // namespace ui

namespace zeltest {

/// The application object the display test main starts the toolkit with. The
/// default is a plain ui::Application named "ZelTest"; a test program may
/// define this function itself (e.g. to return the program's application).
ui::Application* CreateTestApplication();

/// Chooses the edition that IsNodeEdition() answers in display test programs
/// that do not define IsNodeEdition themselves (project edition by default).
void SetNodeEdition(bool node);

/// Answers message boxes from a queue (default button when empty) and dialogs
/// with scripted functions (Cancel when none is queued); records everything.
/// Installed while the object lives.
class ScriptedHook : public ui::TestHook {
public:
    using DialogScript = std::function<int(ui::Dialog&)>;
    using SheetScript = std::function<int(ui::PropertySheet&)>;
    using FileScript = std::function<int(const ui::FileDialogRequest&, std::string& path)>;

    ScriptedHook();
    ~ScriptedHook() override;
    ScriptedHook(const ScriptedHook&) = delete;
    ScriptedHook& operator=(const ScriptedHook&) = delete;

    /// Queues the answer of the next message box.
    void AnswerNextBox(int button) { mBoxAnswers.push_back(button); }
    /// Queues the script for the next modal dialog.
    void AnswerNextDialog(DialogScript script) { mDialogScripts.push_back(std::move(script)); }

    /// Queues the script for the next modal property sheet.
    void AnswerNextSheet(SheetScript script) { mSheetScripts.push_back(std::move(script)); }

    /// Queues the script for the next file dialog (sets the path, returns the button).
    void AnswerNextFileDialog(FileScript script) { mFileScripts.push_back(std::move(script)); }

    /// Every message box seen, in order.
    const std::vector<ui::MessageBoxRequest>& Boxes() const { return mBoxes; }
    /// Resource numbers of the modal dialogs seen, in order.
    const std::vector<int>& Dialogs() const { return mDialogs; }
    /// Captions of the modal property sheets seen, in order.
    const std::vector<std::string>& Sheets() const { return mSheets; }
    /// Text of the last box ("" when none).
    std::string LastText() const { return mBoxes.empty() ? std::string() : mBoxes.back().text; }
    void Clear() {
        mBoxes.clear();
        mDialogs.clear();
        mSheets.clear();
    }

    int AnswerMessageBox(const ui::MessageBoxRequest& request) override;
    int AnswerDialog(ui::Dialog& dialog) override;
    int AnswerSheet(ui::PropertySheet& sheet) override;
    int AnswerFileDialog(const ui::FileDialogRequest& request, std::string& path) override;
    int AnswerToolkitDialog(wxDialog& dialog) override;

private:
    std::deque<int> mBoxAnswers;
    std::deque<DialogScript> mDialogScripts;
    std::deque<SheetScript> mSheetScripts;
    std::deque<FileScript> mFileScripts;
    std::vector<std::string> mSheets;
    std::vector<ui::MessageBoxRequest> mBoxes;
    std::vector<int> mDialogs;
};

/// Runs queued events and idle processing.
void PumpEvents();

/// A hidden top-level window standing in for the program's main window while it lives:
/// without one the CAN access object takes the program for ending (and goes offline) once
/// any window has been open in the process.
class MainWindowStandIn {
public:
    MainWindowStandIn();
    ~MainWindowStandIn();
    MainWindowStandIn(const MainWindowStandIn&) = delete;
    MainWindowStandIn& operator=(const MainWindowStandIn&) = delete;

private:
    wxFrame* mWindow;
};

/// Directory of the built programs and their archive (ZEL_BIN_DIR, else the build's own).
std::filesystem::path BuiltBinDir();

/// The resource archive the build produced (bin dir ZELrc.xrs).
std::filesystem::path BuiltResourceArchive();

/// Opens the built archive as the program's resources; false when missing.
bool OpenBuiltResources();

} // namespace zeltest
