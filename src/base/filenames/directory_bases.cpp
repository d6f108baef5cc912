#include "base/filenames/directory_bases.h"

#include <array>

VBasedFileManager& gDirectoryBase(VDirKind kind) {
    static std::array<VBasedFileManager, 6> bases = [] {
        std::array<VBasedFileManager, 6> b; // each the current directory, names absolute
        b[static_cast<size_t>(VDirKind::kProject)].SetAbsolute(false);
        return b;
    }();
    return bases[static_cast<size_t>(kind)];
}

namespace {
// The bases are made at program start, so the start directory is the one the program
// was started in even when the first use comes later.
[[maybe_unused]] const bool gBasesMade = (gDirectoryBase(VDirKind::kStart), true);
} // namespace
