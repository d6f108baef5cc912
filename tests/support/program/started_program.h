#pragma once
// Runs the project edition in a forked child through its own start-up (ZelMain, as
// main() does), with a private system directory (work/sys) and program directory
// (work/program, holding the built resource archive), the test hook installed and the
// test's steps in place of the main loop. What the steps write goes into a report file
// that the parent reads.
//
//   std::string failure;
//   const std::string report = zeltest::RunStartedProgram(work, hook,
//       [&](std::ostream& out) { out << "fault ...\n"; }, std::chrono::minutes(2), failure);

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class VNetNode;

namespace ui {
class TestHook;
}

namespace zeltest {

/// The report the steps wrote, or "" with `failure` saying why there is none (a hang
/// past `limit`, a crash, an exit code other than 0).
std::string RunStartedProgram(const std::filesystem::path& work, ui::TestHook& hook,
                              const std::function<void(std::ostream& report)>& steps,
                              std::chrono::milliseconds limit, std::string& failure);

/// In the started program: turns its pending events and idle handlers a few times.
void PumpStartedProgram();

/// In the started program: asks the enabler of command `id` and sends the command as the
/// menu does, then pumps; false with a "fault" line in the report when the command is
/// disabled or not handled.
bool ChooseStartedCommand(int id, std::ostream& report);

/// In the started program: the node of every node box, in diagram order.
std::vector<VNetNode*> NetNodes();

} // namespace zeltest
