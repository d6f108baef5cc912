#pragma once
// The program started by its own start-up (ZelMain, as main() does) in a forked
// child, with a private system directory and the built resource archive, the
// ui test hook installed and a function in place of the main loop. The child
// writes what the function reports into a file that the parent reads.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace ui {
class TestHook;
}

namespace zeltest {

/// Runs the program in a child below `work` (the system directory is work/sys): makes the
/// hook with `makeHook`, installs it and calls `drive` with it once the program is up;
/// what `drive` writes is the answer. `failure` tells when the child hung, crashed or
/// ended with an error; a program that answers other than 0 adds a "fault ..." line.
std::string RunStartedProgram(const std::filesystem::path& work,
                              const std::filesystem::path& binDir,
                              const std::function<ui::TestHook*()>& makeHook,
                              const std::function<void(ui::TestHook&, std::ostream&)>& drive,
                              std::string& failure);

} // namespace zeltest
