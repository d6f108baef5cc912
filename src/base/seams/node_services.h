#pragma once
// What a node of the device model (model/node, model/defpdo and the code that
// reads their settings) takes from the rest of the program: the online layer's
// message pump, the application's name, the message box and the status bar, the
// display and network settings, the project and EDS directories, the clock, the
// file copy, the network-variable upkeep, the report after refused re-packing and
// the COB-ID allocation of new default PDOs. The node calls them through
// model/node/node_env.h, which gives each empty member its default; the
// application installs what differs at start-up, tests their fakes (see
// services.h).
//
//     NodeServices().mProjectDirectory = [] { return gGetProjectPath(); };

#include "base/seams/services.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class VNetNode;
class VChannel;

/// What the node asks of the program; the default of each empty member is named beside it.
struct VNodeServices {
    /// One pass of the online layer's message pump, so a CAN connection is served during
    /// long loads and stores (empty: nothing).
    std::function<void()> mPumpMessages;
    /// The name of the running program edition (empty: the branding's name of the edition).
    std::function<std::string()> mApplicationName;
    /// Shows a failure to the user (empty: the central message box, level 0).
    std::function<void(const std::string&)> mShowMessage;
    /// Shows a text in the status bar (empty: the status-bar seam).
    std::function<void(const std::string&)> mStatusText;
    /// The AllowDS306 option: arrays may be written in the compact form (empty: the
    /// global configuration's display option).
    std::function<bool()> mAllowCompact;
    /// The network settings: bit rate value, network name and net number (empty: the
    /// global configuration's network settings).
    std::function<uint32_t()> mNetBaudrate;
    std::function<std::string()> mNetworkName;
    std::function<uint32_t()> mNetNumber;
    /// The project directory, "" while no project is named (empty: the project
    /// directory base).
    std::function<std::string()> mProjectDirectory;
    /// The EDS library directory (empty: the EDS directory base).
    std::function<std::string()> mEdsDirectory;
    /// The local time for the modification stamps (empty: the clock).
    std::function<std::tm()> mLocalTime;
    /// Copies a file (true on success; `error` receives the system's text). Empty: a
    /// plain file copy that overwrites the destination.
    std::function<bool(const std::string& from, const std::string& to, std::string& error)>
        mCopyFile;
    /// Brings sub-index 0 of an object of the dynamic range up to date before it is
    /// written (installed by InstallNetVarServices; empty: skipped).
    std::function<void(VNetNode&, VChannel&)> mUpdateNrOfElements;
    /// Shows the global report after re-packing the network variables was refused
    /// (empty: nothing is shown).
    std::function<void()> mShowNetVarReport;
    /// Allocates the COB-ID of a new default PDO (node id, communication index, wanted
    /// value); PDO linking installs its allocation (empty: the wanted value).
    std::function<uint32_t(uint16_t nodeId, uint16_t commIndex, uint32_t wanted)>
        mAllocateDefaultPdoCobId;
};
VNodeServices& NodeServices();
