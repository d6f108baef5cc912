#pragma once
// Directory and path operations over the process's current directory, which is
// part of the program's state (the base directory for the application INI, the
// project directory for project files).
//
// Names may come from the other operating system: "\" and "/" both separate, a
// leading drive ("C:") is ignored (this system has one root), and a name that does
// not exist as written is looked up without regard to case, directory by
// directory. Paths this code builds use "/".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// Longest path text handled (characters, without the terminator).
constexpr size_t kMaxPathChars = 4095;

/// Enters the directory of `path`: empty is success without change; a bare drive ("C:")
/// succeeds; a path naming an existing file enters the file's directory. On failure the
/// current directory stays. Returns success.
bool ChangeDriveAndDirectory(std::string_view path);
/// The same operation under another name.
inline bool gSetCurrentDir(std::string_view path) {
    return ChangeDriveAndDirectory(path);
}

/// The current directory (never ends with "/" except for the root).
std::string GetCurrentDir();

/// True for a path text this code accepts: ends within kMaxPathChars + 1 characters and
/// holds no control character (code below 32). Codes from 128 up are ordinary.
bool IsValidPathText(std::string_view text);

/// Empty: true. Invalid text: false. Else whether the path (trailing "/" dropped, looked
/// up as above, relative to the current directory) names a directory.
bool IsDirectory(std::string_view path);

/// The path relative to the current directory: its directory as "../" steps (at most 4
/// levels up, else the absolute directory) and the rest of the target directory with a
/// trailing "/", "" when it is the current directory or does not exist, followed by the
/// file name when `withFilePart`.
std::string MakeRelative(std::string_view path, bool withFilePart);

/// The path with `extension` (a leading "." skipped) when it has none or `force` is set;
/// the path unchanged otherwise; nullopt when the path has no file name.
std::optional<std::string> SetFileExtension(std::string_view path, std::string_view extension,
                                            bool force);

/// Creates a directory and every missing directory above it. Empty: false (errno
/// ENOENT); a bare drive: true. Intermediate directories that exist or cannot be created
/// for lack of access are passed over; the result is whether the last one was created
/// (so an existing directory gives false).
bool CreateDirectoryPath(std::string_view path);

/// When `name` is a valid file name (VFileName::IsValid), `directory` receives its full
/// path and that directory is entered (the result says whether that worked); otherwise
/// the directory already in `directory` is entered and the result is false.
bool SetDirectoryFromName(std::string& directory, std::string_view name);

/// Copies at most `maximum` characters of `source` and terminates (the buffer holds
/// maximum + 1). Returns `destination`; null source copies "".
char* CopyPath(const char* source, char* destination, size_t maximum);

/// Assigns a text (null: "") to a string.
void AssignPath(const char* text, std::string& out);

/// The name split into directory (with its trailing "/", separators as "/", drive
/// dropped) and file part; a file part "." or ".." counts as directory.
struct VPathParts {
    std::string dir;
    std::string file;
};
VPathParts SplitPath(std::string_view name);

/// The resolved absolute directory (symbolic links followed) of a directory text relative
/// to the current directory, or nullopt when it is not a directory.
std::optional<std::string> ResolveDirectory(std::string_view dir);
