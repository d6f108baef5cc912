#pragma once
// Profile (INI) file functions in the style of the classic private-profile
// calls: each call reads the file, looks a section and key up without regard
// to case, and a write replaces the file through a new file renamed over it.
// Lines that a write does not change are kept byte for byte.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sys {

/// Value of `key` in `section` of `file`, or `def` when the file, section or key is absent.
/// Blanks around keys and values are not part of them.
std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& def, const std::filesystem::path& file);

/// Integer value ("0x" hexadecimal or decimal, leading sign allowed), or `def` when the key
/// is absent or its value does not start with a number.
long ProfileGetInt(const std::string& section, const std::string& key, long def,
                   const std::filesystem::path& file);

/// Sets `key` in `section` to `value`, creating section and key (and the file) as needed.
/// With no value the key is removed. False when the file cannot be written; the old file
/// then stays as it was.
bool ProfileWriteString(const std::string& section, const std::string& key,
                        const std::optional<std::string>& value, const std::filesystem::path& file);

/// Removes a whole section. False when the file cannot be written.
bool ProfileDeleteSection(const std::string& section, const std::filesystem::path& file);

/// Names of the keys of a section, in file order (empty when absent).
std::vector<std::string> ProfileSectionKeys(const std::string& section,
                                            const std::filesystem::path& file);

/// Names of all sections, in file order.
std::vector<std::string> ProfileSectionNames(const std::filesystem::path& file);

/// Writes `bytes` to `file` through a temporary file in the same directory that is then
/// renamed over it, so a failure never leaves a half-written file. Returns false (and sets
/// `error` when given) on failure; the previous file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& bytes,
                         std::string* error = nullptr);

/// True when `file` exists and may be written: the user has write access and the file is
/// not marked read-only (no owner write bit, which also holds for the superuser).
bool IsFileWritable(const std::filesystem::path& file);

/// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

} // namespace sys
