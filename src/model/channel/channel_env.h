#pragma once
// An entry's calls to the rest of the program (base/seams/channel_services.h), each
// with the default that serves while its member of ChannelServices() is empty.

#include "base/seams/channel_services.h"

#include <filesystem>
#include <string>

class VSdoTransfer;

/// The MatchSize option (default: the global configuration's filter option).
bool ChannelMatchSize();
/// The DOMAIN file directory (default: the current directory).
std::filesystem::path ChannelDomainDirectory();
/// The SDO access of the online layer, or null (default: none).
VSdoTransfer* ChannelSdo();
/// Shows a message (default: the central message box).
void ChannelShowMessage(const std::string& text);
