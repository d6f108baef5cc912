#pragma once
// The program's debug log: a text file in the private data directory that
// assertions and the file-copy routines write into. It never reports its own
// failures.

#include <filesystem>

/// Path of the debug log (DataDirectory()/debug.txt).
std::filesystem::path DebugLogPath();

/// Appends printf-formatted text to the debug log; nothing happens when the
/// file cannot be opened.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Start-of-run trimming: a log written today is kept and gets a "New Start"
/// banner naming `programPath`; any other log (another day, unreadable date) is
/// deleted. Runs once at program start.
void LogStart(const char* programPath);
