#pragma once
// The "Node Configuration" sheet of a node box: the pages Node, Module and Extras
// over one edit session. The session keeps what the node and its configuration were
// when the sheet opened (and after each Apply), so that Cancel puts everything
// back; a chosen EDS or DCF name reaches the disk only when the node page is
// applied.
//
//   InstallNodeConfigurationSheet();   // at start-up: the node boxes open it
//   config.EditConfiguration();        // sheet, then lock flags and modules

#include "model/modular/node_modules.h"

#include <filesystem>
#include <memory>
#include <string>

class VNodeConfiguration;
class wxWindow;

/// Set when a node page loaded a new device description; the module page (and the
/// tools page) reload from the node when they become active and clear their flag.
extern bool gNodeDeviceChangedForModules;
extern bool gNodeDeviceChangedForTools;

/// One run of the sheet over one node configuration.
class VNodeSheetSession {
public:
    explicit VNodeSheetSession(VNodeConfiguration& config);
    ~VNodeSheetSession();
    VNodeSheetSession(const VNodeSheetSession&) = delete;
    VNodeSheetSession& operator=(const VNodeSheetSession&) = delete;

    VNodeConfiguration& Config() { return mConfig; }

    /// A device description chosen (as stored, see EdsStoredName; `path` its file): loaded
    /// into the node in memory only, its objects saved first so that Cancel can restore
    /// them. Choosing the node's own EDS again gives the node its objects back. Returns ""
    /// when taken, else why the file cannot be the node's (see DeviceFileProblem); node
    /// and session are then as they were.
    std::string ChooseDevice(const std::string& stored, const std::string& path);
    /// The EDS chosen since the last Apply ("" for none), as stored.
    const std::string& PendingEds() const { return mPendingEds; }
    /// The DCF name chosen since the last Apply ("" for none).
    const std::string& PendingDcf() const { return mPendingDcf; }
    void SetPendingDcf(const std::string& name) { mPendingDcf = name; }
    /// The DCF name the node had at the baseline (its own file on disk).
    const std::string& BaselineDcf() const { return mBaseline.dcf; }
    bool BaselineHadDcf() const { return !mBaseline.storedDcf.empty(); }

    /// Writes the pending EDS and DCF name to disk (the EDS copied over the node's DCF,
    /// or the old DCF copied to the new name) and reloads the node from its DCF. False
    /// after a failed copy (shown to the user): the node is back at the baseline.
    bool CommitFiles();
    /// What Apply succeeded with becomes the state that Cancel returns to.
    void TakeBaseline();
    /// An applied page's part of the state that Cancel returns to.
    void KeepFreezeFlags();
    void KeepModules();
    /// Puts node and configuration back as they were at the baseline.
    void Restore();

private:
    struct Baseline {
        std::string name, comment, storedDcf, dcf, lastEds, typeText, remark, bitmap, headerFile;
        uint16_t nodeId = 0;
        bool freezeCom = false, freezeApp = false;
        VSelectedNodeModules modules;
    };
    void SaveObjects();
    void RestoreObjects();
    void DropSavedObjects();

    VNodeConfiguration& mConfig;
    Baseline mBaseline;
    std::string mPendingEds;
    std::string mPendingDcf;
    std::filesystem::path mSavedObjects; ///< the node's objects before a device was loaded
};

/// Why the device description at `path`, stored as `stored` (see EdsStoredName), cannot
/// become a node's ("" when it can): it is no regular file; the stored name would not come
/// back from the project file as written (a line break, white space around it, a leading
/// "<") or not lead back to the file (a "\" or drive in it: the copy on Apply would take
/// another file); it cannot be loaded; or it describes no object at all (a layer-2
/// description may).
std::string DeviceFileProblem(const std::string& stored, const std::string& path);

/// Runs the sheet for `config`; true when it closed with OK. After Cancel node and
/// configuration are as they were (since the last Apply).
bool RunNodeConfigurationSheet(VNodeConfiguration& config, wxWindow* parent = nullptr);
/// True when the last sheet ended with Cancel (its module rebuild is then skipped).
bool LastNodeSheetCancelled();
/// Fills the node configuration's services with the sheet and the module rebuild.
void InstallNodeConfigurationSheet();
