#pragma once
// The application object of both editions: start-up checks, the main window
// with status bar and tool bar, the close check and the shut-down order.

#include "exports/reportsettings/project_report.h"
#include "res/res_ids.h"
#include "uikit/help/help_app.h"
#include "frame/winman/recent_files.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Printer;
}
class VSDIDecFrame;
class VStatusBar;
class wxCommandEvent;
class wxUpdateUIEvent;

/// Flags of the project file dialog: hide read-only, path and file must exist.
constexpr unsigned kProjectFileDialogFlags = 4102;
/// Entries of the recent-projects list, its section in the application INI and the
/// INI it starts on.
constexpr int kRecentFileEntries = 6;
constexpr const char* kRecentFileSection = "MRU";
constexpr const char* kRecentFileIni = "ZELAPP.INI";

/// Name of the registered message that opens a recent project.
constexpr const char* kRecentFileMessage = "MRUFILEMESSAGE";
/// Longest recent-file entry used to open a project.
constexpr size_t kMaxRecentEntryText = 280;

/// Show commands at start: show normal, show minimised without activation.
constexpr int kStartShowNormal = 1;
constexpr int kStartShowMinNoActive = 7;
/// The show command the main window starts with: 0 and 7 stay, any other
/// value becomes 1 (show normal).
int NormalizeShowCommand(int show);

/// Application object: help-aware, with the recent-projects list.
class VzelApp : public VHelpApp, public VRecentFiles {
public:
    VzelApp();
    ~VzelApp() override;

    /// The construction steps that need the running toolkit: name by edition,
    /// branding check (a failure ends the program with -1), directories,
    /// report settings. Called once before InitMainWindow.
    void Start(std::vector<std::string> args);
    /// Creates the frame, status bar, CAN gadget and tool bar, then sets the frame up.
    void InitMainWindow();
    /// Builds the tool bar of the frame.
    void InsertToolBar(VSDIDecFrame* frame);
    /// False while a long operation runs.
    bool CanClose() const;
    /// Shut-down: report settings, last project, project lock. Called once after the
    /// run, also after an exception, while the toolkit still runs.
    void ShutDown();

    /// Loads the project just opened by path and updates the caption.
    void LoadProject();
    /// The frame caption for the current project; a named project is written as
    /// the last project and recorded in the recent-projects list.
    void UpdateProjectCaption();

    /// The show command the program was started with (before InitMainWindow;
    /// show normal unless set).
    void SetShowCommand(int show) { mShowCommand = show; }
    /// The show command the main window was shown with (normalised).
    int StartShowCommand() const { return mStartShow; }

    /// Count of print or preview operations running (context help answers
    /// the preview's topic while it is not 0).
    int PrintNesting() const { return mPrintNesting; }
    void ChangePrintNesting(int delta) { mPrintNesting += delta; }

    VSDIDecFrame* Frame() const { return mFrame; }
    /// Told by the frame when it goes.
    void FrameDestroyed(VSDIDecFrame* frame);
    const std::string& ProjectFileFilter() const { return mFileFilter; }
    VProjectReport& ReportSettings() { return mReport; }
    /// The printer, created when missing.
    ui::Printer& Printer();
    /// Whether the printer reported no error at its last refresh.
    bool PrinterUsable() const { return mPrinterUsable; }
    /// After a change of section `section` of the system INI: for "windows" the
    /// printer follows a new default printer (only when a printer exists).
    void EvWinIniChange(const std::string& section);
    /// Name of the private clipboard format.
    static constexpr const char* kClipboardFormat = "TrelvandorVer100";

protected:
    void CmHelpContents(wxCommandEvent& event);
    void CmHelpOnHelp(wxCommandEvent& event);
    void CmHelpSearch(wxCommandEvent& event);
    void CmContextHelp(wxCommandEvent& event);
    /// The project options sheet (501) and the program options sheet (502) over the
    /// global configuration, owned by the main frame.
    void CmProjectOptions(wxCommandEvent& event);
    void CmProgramOptions(wxCommandEvent& event);
    /// The about box (2009), modal over the main frame.
    void CmAbout(wxCommandEvent& event);
    /// Opens the project of a recent-files entry (menu id 31990 + index, or the
    /// registered recent-file message with the id as payload).
    void CmOpenRecent(wxCommandEvent& event);
    /// Print (24337), printer set-up (24338) and print preview (24340) of the
    /// project report.
    void CmPrint(wxCommandEvent& event);
    void CmPrinterSetup(wxCommandEvent& event);
    void CmPrintPreview(wxCommandEvent& event);
    /// Save report (704), enabled with the export right; make (403), enabled with
    /// the configure right.
    void CmExportDatabase(wxCommandEvent& event);
    /// The concise data as text (708), C source (709), binary (710) and node files (711),
    /// enabled with the export right.
    void CmConciseText(wxCommandEvent& event);
    void CmConciseSource(wxCommandEvent& event);
    void CmConciseBinary(wxCommandEvent& event);
    void CmConciseNodeFiles(wxCommandEvent& event);
    void CmTxPdoList(wxCommandEvent& event);
    void CmProjectDatabase(wxCommandEvent& event);
    void CmL2EdsEditor(wxCommandEvent& event);
    void CmLinkList(wxCommandEvent& event);
    void CmSaveReport(wxCommandEvent& event);
    void CmMake(wxCommandEvent& event);
    void CeMayExport(wxUpdateUIEvent& event);
    void CeMayConfigure(wxUpdateUIEvent& event);
    /// Enabled while no long operation runs.
    void CeNotBusy(wxUpdateUIEvent& event);
    /// Save and save as: not busy and the project unlocked by its password.
    void CeSave(wxUpdateUIEvent& event);
    /// Insert node (201): a new node box after the active box; enabled with an active box.
    void CmInsertNode(wxCommandEvent& event);
    void CeInsertNode(wxUpdateUIEvent& event);
    /// Copy (24323), cut (24322) and paste (24324) of one node through the clipboard.
    void CmClipboard(wxCommandEvent& event);
    /// Paste: not busy and the clipboard files hold a copied node.
    void CePaste(wxUpdateUIEvent& event);
    /// The project commands (new, open, save, save as, 401, 402, 432).
    void CmProject(wxCommandEvent& event);
    /// Copy and cut: not busy and a node box with a node configuration focused.
    void CeNodeBoxFocused(wxUpdateUIEvent& event);
    /// Delete (24325): the focused box goes, the connections are rebuilt; enabled
    /// while a box (node or group box) is focused.
    void CmDelete(wxCommandEvent& event);
    void CeDelete(wxUpdateUIEvent& event);
    /// Insert group (301) after the current group; delete group (302), enabled while a
    /// group is focused.
    void CmInsertGroup(wxCommandEvent& event);
    void CeInsertGroup(wxUpdateUIEvent& event);
    void CmDeleteGroup(wxCommandEvent& event);
    void CeDeleteGroup(wxUpdateUIEvent& event);
    /// The online commands: the download dialog for all nodes (411, with the online
    /// right), the NMT commands to all nodes (413, 414, 415), going online (431, while
    /// offline) and offline (435, while online), and the help of the configuration
    /// manager (412).
    void CmOnline(wxCommandEvent& event);
    void CeDownload(wxUpdateUIEvent& event);
    void CeGoOnline(wxUpdateUIEvent& event);
    void CeGoOffline(wxUpdateUIEvent& event);

private:
    void OpenRecent(int id);
    void PrintReport();
    /// What the project report is written from.
    VReportSource ReportSource() const;

    std::vector<std::string> mArgs;
    std::string mFileFilter;
    unsigned mFileFlags = 0;
    VProjectReport mReport;
    std::unique_ptr<ui::Printer> mPrinter;
    int mPrintNesting = 0;
    bool mPrinterUsable = true;
    VSDIDecFrame* mFrame = nullptr;
    VStatusBar* mStatusBar = nullptr;
    bool mStarted = false;
    bool mShutDown = false;
    int mShowCommand = kStartShowNormal;
    int mStartShow = 0;

    wxDECLARE_EVENT_TABLE();
};

/// The application object, from its construction on.
extern VzelApp* gZelApplication;

/// Tool-bar layout of the main frame for an edition: command ids, 0 = separator.
std::vector<int> MainToolBarLayout(bool nodeEdition);
