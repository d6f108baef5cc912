#pragma once
// The test of the CAN interface from the hardware options page: asks the driver
// access whether the named interface can be opened and which interfaces exist, and
// tells the user in one message.

#include <string>

struct QbxTestResult;

/// Texts of the driver test: passed (interface, driver, version and serial lines), failed.
constexpr int kResDriverTestPassed = 5425;
constexpr int kResDriverTestFailed = 5426;

/// The message of a driver test of `path`: text 5425 with the path, the driver's
/// version line and serial line when it passed, else text 5426; then "Found Interfaces:"
/// and one indented line per interface found (at most 10).
std::string DriverTestMessage(bool passed, const std::string& path, const QbxTestResult& result);

/// Runs the driver test on `path` and shows its message; true when it passed.
bool NetTestDriver(const std::string& path);
