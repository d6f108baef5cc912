#pragma once
// Where the tests of the two programs find them.

#include <cstdlib>
#include <filesystem>

namespace zeltest {

/// The directory of the built programs: ZEL_BIN_DIR when set, else the build's own.
inline std::filesystem::path ProgramDir() {
    if (const char* env = std::getenv("ZEL_BIN_DIR"))
        return env;
    return ZEL_BUILD_BIN_DIR;
}

} // namespace zeltest
