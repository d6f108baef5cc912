#pragma once
// The texts of the language resources by number, as the program looks them
// up. The table is filled by whoever opens the language archive (the ui layer
// reads it from the archive's string table) or, in tests, from the string
// files of the source tree.
//
//   std::map<int, std::string> table;
//   if (ParseStringTable(fileText, table))
//       SetResourceTexts(std::move(table));
//   std::string text;
//   FindResourceText(3880, text);

#include <map>
#include <string>

/// Parses "number text" lines with C-style escapes ("\n", "\t", "\s" for a
/// blank); '#' starts a comment line. False on a line that starts with no number.
bool ParseStringTable(const std::string& data, std::map<int, std::string>& table);

/// Makes `table` the texts in use (replacing the old ones).
void SetResourceTexts(std::map<int, std::string> table);
/// Forgets every text.
void ClearResourceTexts();
/// True from SetResourceTexts until ClearResourceTexts.
bool ResourceTextsLoaded();
/// Text `id`; false (and `text` untouched) when the table lacks it.
bool FindResourceText(int id, std::string& text);
