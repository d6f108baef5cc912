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
//   FindResourceText(kResRecalcHeading, text);

#include <map>
#include <string>

/// Parses "number text" lines with C-style escapes ("\n", "\t", "\s" for a
/// blank); '#' starts a comment line. False on a line that starts with no number.
/// A name in brackets after the number ("3601 [kResYes] Yes", the form of the
/// source files that name their numbers, resources/README.md) is no part of the text.
bool ParseStringTable(const std::string& data, std::map<int, std::string>& table);

/// Makes `table` the texts in use (replacing the old ones).
void SetResourceTexts(std::map<int, std::string> table);
/// Forgets every text.
void ClearResourceTexts();
/// True from SetResourceTexts until ClearResourceTexts.
bool ResourceTextsLoaded();
/// Text `id`; false (and `text` untouched) when the table lacks it.
bool FindResourceText(int id, std::string& text);
