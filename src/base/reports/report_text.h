#pragma once
// Resource texts of the report collector.

#include <string>

class VResStr;

/// The resource text of that number.
std::string ReportText(int id);
/// The text of a loaded resource string.
std::string ReportText(const VResStr& text);
