#pragma once
// Runs the program through its own start-up (ZelMain, as main() does) in a
// forked child, with a private system directory whose application INI names
// a virtual CAN bus, and a function in place of the main loop. The function
// writes its findings into a report, which the parent reads back.

#include "toolkit/ui/ui_testhook.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace zelsim {

/// Writes the private system directory under `work`: the application INI naming
/// "virtual:<bus>" with the SDO time-out, and an empty driver list.
void WriteOnlineSystemDirectory(const std::filesystem::path& work, int bus,
                                long sdoTimeoutMs = 1000);

/// In a child: starts the program with `hook` answering every box and modal run, calls
/// `body` once the program has started and returns the report it wrote. `failure` tells
/// why there is none (hang, crash, exit code).
std::string RunStartedProgram(const std::filesystem::path& work, ui::TestHook& hook,
                              const std::function<void(std::ostream& report)>& body,
                              std::string& failure);

} // namespace zelsim
