#pragma once
// Program-wide settings and services that object-dictionary entries consult:
// the link filter option, the directory of DOMAIN files, the SDO access and
// the way a message reaches the user. The application wires them at start-up.

#include <filesystem>
#include <functional>
#include <string>

class VSdoTransfer;

/// Services used by VChannel that belong to other parts of the program.
struct VChannelEnvironment {
    /// The filter option MatchSize: linked entries need equal data types (default: the
    /// global configuration's filter option).
    std::function<bool()> mMatchSize;
    /// Directory that DOMAIN file names are relative to (default: the current directory,
    /// which is the project directory while project files are handled).
    std::function<std::filesystem::path()> mDomainDirectory;
    /// The SDO access used by the transfer functions when none is passed (may be null).
    VSdoTransfer* mSdo = nullptr;
    /// Shows a message to the user (default: the central message box).
    std::function<void(const std::string&)> mShowMessage;
};

/// The one set of services, filled with defaults at start.
extern VChannelEnvironment gChannelEnv;

/// The MatchSize option through gChannelEnv, else of the global configuration.
bool ChannelMatchSize();
/// The DOMAIN file directory through gChannelEnv (the current directory when not wired).
std::filesystem::path ChannelDomainDirectory();
/// Shows a message through gChannelEnv.
void ChannelShowMessage(const std::string& text);
