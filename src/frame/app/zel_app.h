#pragma once
// The application object of both editions: start-up checks, the main window
// with status bar and tool bar, the close check and the shut-down order.

#include "exports/reportsettings/project_report.h"
#include "frame/help/help_app.h"
#include "frame/winman/recent_files.h"

#include <string>
#include <vector>

class VSDIDecFrame;
class VStatusBar;

/// Flags of the project file dialog: hide read-only, path and file must exist.
constexpr unsigned kProjectFileDialogFlags = 4102;
/// Entries of the recent-projects list, its section in the application INI and the
/// INI it starts on.
constexpr int kRecentFileEntries = 6;
constexpr const char* kRecentFileSection = "MRU";
constexpr const char* kRecentFileIni = "ZELAPP.INI";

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

    VSDIDecFrame* Frame() const { return mFrame; }
    /// Told by the frame when it goes.
    void FrameDestroyed(VSDIDecFrame* frame);
    const std::string& ProjectFileFilter() const { return mFileFilter; }
    VProjectReport& ReportSettings() { return mReport; }
    /// Name of the private clipboard format.
    static constexpr const char* kClipboardFormat = "TrelvandorVer100";

private:
    std::vector<std::string> mArgs;
    std::string mFileFilter;
    unsigned mFileFlags = 0;
    VProjectReport mReport;
    int mPrintNesting = 0;
    bool mPrinterUsable = true;
    VSDIDecFrame* mFrame = nullptr;
    VStatusBar* mStatusBar = nullptr;
    bool mStarted = false;
    bool mShutDown = false;
};

/// The application object, from its construction on.
extern VzelApp* gZelApplication;

/// Tool-bar layout of the main frame for an edition: command ids, 0 = separator.
std::vector<int> MainToolBarLayout(bool nodeEdition);
