#pragma once
// The language resource loader: every module with static objects registers in
// its static initialiser; the first registration opens the language resource
// archive, the last release closes it. Also finds the help book.
//
// Archive name: resource base + country code (at least two digits) + ".xrs",
// in the program directory. Tried in order: the product INI's language, the
// system INI's country, "<base>rc.xrs", "<base>49.xrs".

#include <filesystem>
#include <string>
#include <vector>

/// One registration with the loader; construct as a static object of a module.
class VUseRcInit {
public:
    using NameFn = const char* (*)();
    using AfterLoadFn = void (*)(const char* drive, const char* directory);
    using BeforeUnloadFn = void (*)();

    /// Registers with the program's base names (ZelHelpBaseName, ZelResourceBaseName).
    explicit VUseRcInit(const char* moduleTag);
    /// Registers; the first registration takes the base names and callbacks.
    VUseRcInit(const char* moduleTag, NameFn helpBase, NameFn resourceBase,
               AfterLoadFn afterLoad = nullptr, BeforeUnloadFn beforeUnload = nullptr);
    ~VUseRcInit();
    VUseRcInit(const VUseRcInit&) = delete;
    VUseRcInit& operator=(const VUseRcInit&) = delete;
};

/// Base names of the program: resource "ZEL"; help "VMOX" (node edition) or "ZEL".
const char* ZelResourceBaseName();
const char* ZelHelpBaseName();

/// The fatal text shown when no archive can be found.
extern const char* const kNoResourceArchiveText;

/// Number of registrations now.
int RcRegistrationCount();
/// True while a resource archive is loaded.
bool RcLoaded();
/// The loaded archive (empty when none).
std::filesystem::path RcLoadedArchive();

/// Called once the toolkit runs: completes a load started before it, or shows
/// the fatal message for a load that failed and ends the program with -1.
void RcToolkitStarted();

/// Release from a fatal-signal handler: forgets every registration and the
/// archive without freeing memory (nothing else is safe inside a handler).
void RcSignalRelease();

/// The country code in use: product INI [Language] Country, default the system INI's.
unsigned GetCountryCode();
/// Writes the language for the next start into the product INI ("%02u"); false on failure.
bool SetCountryCode(unsigned code);
/// Path of the product INI (program directory + QUORIX.INI).
std::filesystem::path ProductIniPath();

/// Base name followed by the code as at least two digits ("ZEL", 7 -> "ZEL07").
std::string NameWithCountryCode(const std::string& base, unsigned code);

/// Archive files tried, in order, for the given base name.
std::vector<std::filesystem::path> ResourceArchiveCandidates(const std::string& base);

/// The help book: program directory + help base + code + ".htb" (product INI
/// code, then the system INI code), else the program's own name + ".htb".
/// Empty (and the user told) when none exists; a found book is remembered.
std::filesystem::path FindHelpFile();

/// Shows help: finds the book and hands it to the help viewer with the
/// command and its data; 0 when no book exists or no viewer is installed.
int OpenHelpFile(void* window, unsigned command, unsigned long data);

/// What shows a help book (installed by the help system).
using HelpViewerFn = int (*)(const std::filesystem::path& book, unsigned command,
                             unsigned long data);
void SetHelpViewer(HelpViewerFn viewer);

/// Directory searched instead of the program directory (tests; empty restores).
void RcSetProgramDirectoryForTesting(const std::filesystem::path& dir);
/// Forgets the loader's whole state (tests).
void RcResetForTesting();
