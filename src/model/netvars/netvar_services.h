#pragma once
// What the node's network-variable functions take from the rest of the program.

#include <functional>

/// Shows the global report after re-packing was refused (default: nothing; the
/// application installs the report dialog).
extern std::function<void()> gShowNetVarReport;

/// Lets the node bring the array counts of its dynamic range up to date at store;
/// `showReport` shows the global report when re-packing is refused.
void InstallNetVarServices(std::function<void()> showReport = nullptr);
