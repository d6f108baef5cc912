#pragma once
// Assertions of the object-dictionary entry and its list.

/// Reports a broken internal condition and goes on.
void ChannelReportAssertion(const char* condition, const char* file, int line);
/// Reports a broken internal condition and ends the program.
[[noreturn]] void ChannelFailAssertion(const char* condition, const char* file, int line);
