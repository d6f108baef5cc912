#pragma once
// The program's directories as bases for file names. The project directory
// manager sets them at start-up and when a project is opened; until then each is
// the current directory of the program's start. Names of the project base are
// stored relative to the project directory, all others stay absolute.

#include "base/filenames/file_name.h"

/// The program's directories.
enum class VDirKind { kProgram, kStart, kBase, kEds, kProject, kBackup };

/// The base of one of the program's directories (lives for the program's life).
VBasedFileManager& gDirectoryBase(VDirKind kind);

/// The directory of that base.
inline const std::string& gDirectory(VDirKind kind) {
    return gDirectoryBase(kind).GetDirectory();
}

/// Sets the directory of that base.
inline void gSetDirectory(VDirKind kind, std::string_view directory) {
    gDirectoryBase(kind).SetDirectory(directory);
}
