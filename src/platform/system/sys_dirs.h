#pragma once
// Directories of the running program and of its user, and the current directory.

#include <filesystem>
#include <string>

namespace sys {

/// Full path of the running executable.
std::filesystem::path ProgramPath();

/// Directory of the running executable: resource archives, help books, the product INI and
/// the branding INI live there.
std::filesystem::path ProgramDirectory();

/// The per-user "Windows directory" that holds CANDRV.INI and the system INI:
/// $ZEL_SYSTEM_DIR when set, else $XDG_CONFIG_HOME/trelvandor, else ~/.config/trelvandor.
/// Created when missing.
std::filesystem::path WindowsDirectory();

/// The user's data directory of the programs (unnamed projects, backups, the default EDS
/// library): $XDG_DATA_HOME/trelvandor, else ~/.local/share/trelvandor. Created when missing.
std::filesystem::path UserDataDirectory();

/// The system INI (WIN.INI) inside the Windows directory.
std::filesystem::path SystemIniPath();

/// A private temporary directory of this user (mode 0700, owned by the user), created when
/// missing; never a shared fixed name.
std::filesystem::path TempDirectory();

/// The program's private data directory (debug log and similar): <Windows directory>/data,
/// created when missing.
std::filesystem::path DataDirectory();

/// The telephone country code of the user: WIN.INI [intl] iCountry when set, else derived
/// from the locale's territory, else 49.
int CountryCode();

/// Telephone country code for an ISO 3166 two-letter territory ("DE" -> 49), 0 when unknown.
int CountryCodeForTerritory(const std::string& territory);

/// The current directory of the process.
std::filesystem::path CurrentDirectory();

/// Changes the current directory; false when it cannot be entered.
bool SetCurrentDirectory(const std::filesystem::path& dir);

} // namespace sys
