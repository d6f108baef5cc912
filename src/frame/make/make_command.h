#pragma once
// The make command's run of the make script: the script "make.bat" of the
// project directory, else of the program directory, is started with the
// project path as its one argument (no shell: a path with blanks or
// semicolons arrives as it stands) and waited for; a missing script and a
// failed run are told to the user.
//
//     RunMakeScript({projectDir, sys::ProgramDirectory()}, projectPath);

#include "res/res_ids.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// Name of the make script.
constexpr const char* kMakeScriptName = "make.bat";

/// How the make script's run ended.
enum class VMakeOutcome {
    kNoScript, ///< no make script in any of the directories
    kDone,     ///< the script ran and ended with 0
    kFailed,   ///< it could not be started or ended with another code
};

/// The first directory's make script that exists (the name looked up without
/// regard to case), or none.
std::optional<std::filesystem::path>
FindMakeScript(const std::vector<std::filesystem::path>& directories);

/// Runs the make script found in `directories` with `projectPath` made absolute
/// against the script's directory, which is the current directory while it
/// runs (restored after). Tells the user about a missing script and a failed run.
VMakeOutcome RunMakeScript(const std::vector<std::filesystem::path>& directories,
                           const std::string& projectPath);
