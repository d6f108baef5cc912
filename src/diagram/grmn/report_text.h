#pragma once
// Report texts of the diagram: a resource text used as a format whose "%s"
// places take the given texts in turn (never a printf format, so a text from
// the resources cannot read arguments that are not there).

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

/// The format with each "%s" replaced by the next text ("" when the texts run out); "%%"
/// gives "%".
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> texts);
/// Writes the text into the file (nothing without a file).
void WriteText(std::FILE* file, std::string_view text);
