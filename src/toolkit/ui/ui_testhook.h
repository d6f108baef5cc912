#pragma once
// The hook through which a test answers every message box and modal dialog,
// so that no test ever waits for a user.
//
// In-process tests install a TestHook object. A started program can be run
// the same way from outside: with ZEL_UI_TEST_LOG set to a file name, every
// message box and modal dialog is written to that file and answered with its
// default button (dialogs with Cancel), and nothing is shown.

#include <string>

class wxWindow;
class wxDialog;

namespace ui {

class Dialog;
class PropertySheet;
class PreviewFrame;
struct FileDialogRequest;

/// What a message box would show.
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned style = 0;        ///< message-box style word (ui_ids.h kMb...)
    int level = 0;             ///< message level given by the caller
    wxWindow* owner = nullptr; ///< owner window, null for a box without owner
};

/// A test's answers. Every function runs where the user would be asked.
class TestHook {
public:
    virtual ~TestHook() = default;
    /// Answers a message box with a button id (kIdOk, kIdYes, ...).
    virtual int AnswerMessageBox(const MessageBoxRequest& request) = 0;
    /// Answers a modal dialog of the layer: may set controls and press a button
    /// (Dialog::SetControlText, Dialog::PressButton). The dialog ends with the
    /// pressed button; when none ended it, with the returned id.
    virtual int AnswerDialog(Dialog& dialog) { return 2; }
    /// Answers a modal property sheet: may select pages, set their controls and press
    /// the sheet's buttons (PropertySheet::SelectPage, PropertyPage::SetControlText,
    /// PropertySheet::PressButton). The sheet ends with the pressed button; when none
    /// ended it, with the returned id.
    virtual int AnswerSheet(PropertySheet& sheet) { return 2; }
    /// Answers a file dialog: sets `path` and returns kIdOk to choose it.
    virtual int AnswerFileDialog(const FileDialogRequest& request, std::string& path) { return 2; }
    /// Answers a modal dialog of the toolkit itself (file chooser and the like).
    virtual int AnswerToolkitDialog(wxDialog& dialog) { return 2; }
    /// Answers a modal print preview: may press its gadgets (PreviewFrame::PressGadget).
    /// The preview ends with what ended it; when nothing did, with the returned id.
    virtual int AnswerPreview(PreviewFrame& preview) { return 2; }
};

/// Installs the hook (null removes it). The caller keeps ownership.
void SetTestHook(TestHook* hook);

/// The installed hook, else the file-logging hook when ZEL_UI_TEST_LOG is set, else null.
TestHook* ActiveTestHook();

/// Appends one line to the ZEL_UI_TEST_LOG file (nothing when it is not set).
void TestLog(const std::string& line);

/// True when ZEL_UI_TEST_AUTOCLOSE is set: the program closes its main window
/// as soon as its start-up has completed.
bool TestAutoCloseRequested();

/// The button a message box of this style has as default (first button unless a
/// default-button flag names another).
int DefaultMessageBoxAnswer(unsigned style);

} // namespace ui
