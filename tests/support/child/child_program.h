#pragma once
// Finding the tests' child program and reading the arguments it received.

#include <filesystem>
#include <string>
#include <vector>

namespace zeltest {

/// Full path of the child program (zel_test_child).
std::filesystem::path ChildProgram();

/// The arguments the child wrote with --args (empty when the file is missing).
std::vector<std::string> ReadChildArgs(const std::filesystem::path& file);

/// Waits up to `ms` milliseconds for the file to appear; true when it did.
bool WaitForFile(const std::filesystem::path& file, int ms);

} // namespace zeltest
