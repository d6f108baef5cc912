#pragma once
// Guards that restore the current directory when they end, for operations that
// need another current directory for a while.

#include <memory>
#include <string>
#include <string_view>

class VFileName;

/// Remembers the current directory and enters it again when it ends.
class VSavePath {
public:
    VSavePath();
    /// The drive form of the other system: this system has one root, so the drive is
    /// not used.
    explicit VSavePath(char drive);
    ~VSavePath();
    VSavePath(const VSavePath&) = delete;
    VSavePath& operator=(const VSavePath&) = delete;
    /// The directory that will be entered again.
    const std::string& Saved() const { return mSaved; }

private:
    std::string mSaved;
};

/// A VSavePath plus a change into a directory (or a file's directory).
class VSaveAndSetPath {
public:
    /// Enters `directory` unless it is empty.
    explicit VSaveAndSetPath(std::string_view directory, char drive = 0);
    /// Enters the directory of the name's full path.
    explicit VSaveAndSetPath(VFileName& name);
    ~VSaveAndSetPath();
    VSaveAndSetPath(const VSaveAndSetPath&) = delete;
    VSaveAndSetPath& operator=(const VSaveAndSetPath&) = delete;
    /// Whether the change of directory worked.
    bool Entered() const { return mEntered; }

private:
    std::unique_ptr<VSavePath> mSave;
    bool mEntered = true;
};
