#pragma once
// What an object-dictionary entry (model/channel) takes from the rest of the
// program: the link filter option, the directory of DOMAIN files, the SDO access
// of the online layer and the way a message reaches the user. The entries call
// them through model/channel/channel_env.h, which gives each empty member its
// default; the online layer installs its SDO access, tests their fakes (see
// services.h).
//
//     ChannelServices().mSdo = [] { return &sdoOfTheMaster; };

#include "base/seams/services.h"

#include <filesystem>
#include <functional>
#include <string>

class VSdoTransfer;

/// What an entry asks of the program; the default of each empty member is named beside it.
struct VChannelServices {
    /// The filter option MatchSize: linked entries need equal data types (empty: the
    /// global configuration's filter option).
    std::function<bool()> mMatchSize;
    /// Directory that DOMAIN file names are relative to (empty: the current directory,
    /// which is the project directory while project files are handled).
    std::function<std::filesystem::path()> mDomainDirectory;
    /// The SDO access used by the transfer functions when none is passed (empty: none).
    std::function<VSdoTransfer*()> mSdo;
    /// Shows a message to the user (empty: the central message box).
    std::function<void(const std::string&)> mShowMessage;
};
VChannelServices& ChannelServices();
