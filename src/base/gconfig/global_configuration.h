#pragma once
// The project-wide settings: channel filter, network settings, display options,
// concise-data options, the message-database option and the project password.
// One instance lives for the whole run (gGlobalConfiguration). Everything but the
// display options is stored in the project INI; the display options go to the
// application INI.

#include "base/gconfig/concise_options.h"
#include "base/gconfig/filter_options.h"
#include "base/gconfig/global_net_config.h"
#include "base/gconfig/other_dialog_options.h"
#include "base/gconfig/status_fields.h"
#include "base/password/prj_password.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

class VMemIniFile;

/// The message-database option: export "PRJDB.DBC" after saves (FixLink).
class VSigdexOptions {
public:
    static constexpr const char* kSection = "Sigdex";
    static constexpr const char* kKey = "FixLink";
    bool mFixLink = true;
};

/// The global configuration.
class VGlobalConfiguration {
public:
    static constexpr const char* kDefaultApplicationIni = "ZELAPP.INI";
    static constexpr const char* kProjectDatabaseFile = "PRJDB.DBC";

    VGlobalConfiguration();
    VGlobalConfiguration(const VGlobalConfiguration&) = delete;
    VGlobalConfiguration& operator=(const VGlobalConfiguration&) = delete;

    /// Writes everything into the project INI in this order: network settings, [Filter],
    /// the display options into the application INI, [Concise], [Sigdex] "FixLink",
    /// the password record. False when the application INI or the password record could not
    /// be written (the project INI itself is written by its owner).
    bool Store(VMemIniFile& ini);
    /// Reads in the same order; missing or unparsable keys keep the value held (FixLink and
    /// EnableCancelInVarList default to on and off). Never fails.
    void Load(VMemIniFile& ini);

    /// Refreshes the filter texts and the network settings' status text.
    void Apply();
    /// Places the two filter fields and the network settings' field after the existing
    /// fields of the status bar (project edition only). Without a status bar
    /// (StatusBarServices()) nothing happens.
    void InsertStatusFields();
    /// True: every member's own test answers true.
    bool IsUnchanged() const { return mNetConfig.IsValid(); }

    VFilterOptions& GetFilter() { return mFilter; }
    const VFilterOptions& GetFilter() const { return mFilter; }
    int32_t GetFilterMode() const { return mFilter.GetMode(); }
    int32_t GetNodeFilterKind() const { return mFilter.GetSpace(); }
    int32_t GetNodeFilterValue() const { return mFilter.GetId(); }
    bool GetMatchSize() const { return mFilter.GetMatchSize(); }
    VGlobalNetConfig& GetNetConfig() { return mNetConfig; }
    const VGlobalNetConfig& GetNetConfig() const { return mNetConfig; }
    VOtherDialogOptions& GetDisplayOptions() { return mDisplay; }
    const VOtherDialogOptions& GetDisplayOptions() const { return mDisplay; }
    VConciseOptions& GetConciseOptions() { return mConcise; }
    const VConciseOptions& GetConciseOptions() const { return mConcise; }
    VPrjPassword& GetPassword() { return mPassword; }
    const VPrjPassword& GetPassword() const { return mPassword; }
    bool GetFixLink() const { return mSigdex.mFixLink; }
    void SetFixLink(bool on) { mSigdex.mFixLink = on; }

    /// Where the application INI lives (ConfigurationServices(); without them "ZELAPP.INI"
    /// in the user's Windows directory).
    std::filesystem::path GetApplicationIni() const;
    /// Called after the display options were loaded and after the option sheets: lets every
    /// node box of the diagram take its appearance again (ConfigurationServices(); without
    /// them nothing happens).
    void RefreshNodeBoxes() const;

private:
    // Members in the order of the record; destroyed in the reverse order.
    VFilterOptions mFilter;
    VGlobalNetConfig mNetConfig;
    VOtherDialogOptions mDisplay;
    VConciseOptions mConcise;
    VSigdexOptions mSigdex;
    VPrjPassword mPassword;
};

/// The one global configuration of the program.
extern VGlobalConfiguration* const gGlobalConfiguration;

/// [CanInterface] "File" of the application INI (the CAN driver library path); empty when
/// missing.
std::string gGetCanInterfaceFile();
/// The same into a buffer: at most size-1 characters, always terminated; returns the
/// length copied (0 and nothing written for a null buffer or size 0).
size_t gGetCanInterfaceFile(char* buffer, size_t size);

/// Writes the CAN driver library path as [CanInterface] "File" of the application INI;
/// false when the file cannot be written.
bool gSetCanInterfaceFile(const std::string& path);

/// Exports the message database through `exporter` (given a file name) to "PRJDB.DBC" in the
/// project directory and then to the file of that name in the program directory, each with
/// that directory current; the current directory is restored afterwards. Callers test
/// FixLink first.
void gWriteProjectDatabase(const std::function<void(const std::string& file)>& exporter,
                           const std::filesystem::path& projectDir,
                           const std::filesystem::path& programDir);
