#pragma once
// Turning file names stored in project and device files into paths of this
// system. Names written on the other operating system use "\" as separator,
// may start with a drive ("C:"), and may differ in letter case from the file on
// disk. Reading accepts "\" and "/"; a name that does not exist as written is
// looked up without regard to case, directory by directory. New paths are
// written with "/".

#include <string>
#include <string_view>

/// The name with every "\" turned into "/" (the stored form of new paths).
std::string gSlashPath(std::string_view name);

/// True when the name starts with a drive letter and a colon ("C:", "c:\x").
bool gHasDrive(std::string_view name);

/// The name without a leading drive ("C:\x" gives "\x"); unchanged without one.
std::string_view gStripDrive(std::string_view name);

/// True when the name (separators of either kind, drive ignored) is absolute.
bool gIsAbsoluteName(std::string_view name);

/// The absolute, lexically normalised path of a name against `base` (the current
/// directory when `base` is empty): separators become "/", a drive is dropped, "." and
/// ".." steps are folded. An empty name gives "".
std::string gAbsolutePath(std::string_view name, std::string_view base = {});

/// The path on disk for an absolute path: the path itself when it exists; otherwise each
/// component that does not exist as written is replaced by the entry of its directory
/// that matches without regard to case (the first in name order). Components that cannot
/// be found are kept as written, so the result names the place a new file would go.
std::string gFindOnDisk(const std::string& absolutePath);

/// gFindOnDisk(gAbsolutePath(name, base)): how a stored name is opened.
std::string gResolveFileName(std::string_view name, std::string_view base = {});
