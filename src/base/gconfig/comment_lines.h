#pragma once
// Multi-line comments kept in an INI section as "Lines" and "Line1".."LineN".

#include <string>
#include <string_view>

class VMemIniFile;

// The same rules as the node's comment lines; kept here for the sections of the
// network settings.
namespace gconfig {

/// Reads the comment of `section`: Line1..Lines, each without one leading and one trailing
/// double quote, joined with "\n"; trailing "\n" removed. Empty when the section is missing.
std::string ReadCommentLines(std::string_view section, VMemIniFile& ini);

/// Writes `comment` into `section` (created when missing): Lines := "0" first; for a
/// non-empty comment each line as "Line<k>" in double quotes (an empty line as ""), then
/// Lines := the count in hexadecimal form. Line keys above the count stay and are ignored.
void WriteCommentLines(std::string_view comment, std::string_view section, VMemIniFile& ini);

} // namespace gconfig
