#pragma once
// Services the node uses from other parts of the program: the online layer's
// message pump, the network settings, the project directory, the clock, the
// application name, the message box and the status bar, and the upkeep of
// sub-index 0 of network-variable arrays. Each has a default that
// works without the rest of the program; the application (and tests) replace
// them.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class VNetNode;
class VChannel;
class VMemIniFile;

/// The services of the node, filled with defaults at start.
struct VNetNodeEnvironment {
    /// One pass of the online layer's message pump, so a CAN connection is served during
    /// long loads and stores (default: nothing).
    std::function<void()> mPumpMessages;
    /// The name of the running program edition (default: the branding's name of the edition).
    std::function<std::string()> mApplicationName;
    /// Shows a failure to the user (default: the central message box, level 0).
    std::function<void(const std::string&)> mShowMessage;
    /// Shows a text in the status bar (default: the status-text seam).
    std::function<void(const std::string&)> mStatusText;
    /// The AllowDS306 option: arrays may be written in the compact form (default: the
    /// global configuration's display option).
    std::function<bool()> mAllowCompact;
    /// The network settings: bit rate value, network name and net number (default: the
    /// global configuration's network settings).
    std::function<uint32_t()> mNetBaudrate;
    std::function<std::string()> mNetworkName;
    std::function<uint32_t()> mNetNumber;
    /// The project directory, "" while no project is named (default: the project
    /// directory base).
    std::function<std::string()> mProjectDirectory;
    /// The EDS library directory (default: the EDS directory base).
    std::function<std::string()> mEdsDirectory;
    /// The local time for the modification stamps (default: the clock).
    std::function<std::tm()> mLocalTime;
    /// Copies a file (true on success; `error` receives the system's text). Default: a
    /// plain file copy that overwrites the destination.
    std::function<bool(const std::string& from, const std::string& to, std::string& error)>
        mCopyFile;

    /// Hook of the network-variable module, skipped while not installed:
    /// Brings sub-index 0 of an object of the dynamic range up to date before it is written.
    std::function<void(VNetNode&, VChannel&)> mUpdateNrOfElements;
};

/// The one set of services.
extern VNetNodeEnvironment gNetNodeEnv;

/// Restores every service to its default (for tests).
void ResetNetNodeEnvironment();
