#pragma once
// File names that express themselves absolutely or relative to the current
// directory (VFileName) or to a chosen base directory such as the project
// directory (VBasedFileName with its VBasedFileManager). In files they travel as
// one text that holds both forms, "<VFileName V3 Q> 1 "rel" "full" ", so that a
// project moved to another place still finds its files.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

/// A file or directory name with its absolute and relative forms.
class VFileName {
public:
    VFileName() = default;
    explicit VFileName(std::string_view name) { SetName(name); }
    virtual ~VFileName() = default;

    /// The absolute path: the name's directory resolved (the current directory when it does
    /// not exist) followed by the file part (its spelling on disk when it differs in case).
    virtual std::string GetFullPath();
    std::string GetFullName() { return GetFullPath(); }
    /// The path relative to the current directory ("" for an empty name).
    virtual std::string GetRelativePath();
    std::string GetRelativeName() { return GetRelativePath(); }
    /// Sets the name (at most kMaxPathChars characters); set when not empty.
    virtual void SetName(std::string_view name);
    /// Valid: unchanged, true. Otherwise the name becomes its full path; false.
    virtual bool MakeFullIfInvalid();
    /// Writes the text form "<VFileName V3 Q> <set> \"<relative>\" \"<full>\" ".
    virtual void Write(std::ostream& out);
    /// Reads the text form (versions 1 to 3, quoted or not) or a bare name. With
    /// `preferExisting` the relative or full name that exists wins.
    virtual void Read(std::istream& in, bool preferExisting);
    /// Takes `first` or `second`: with `preferExisting` the first that exists; else the
    /// first that is valid; else the relative path of `second`.
    virtual void Set(std::string_view first, std::string_view second, bool preferExisting);
    /// A valid path text naming an existing directory, or whose directory part is empty or
    /// an existing directory.
    virtual bool IsValid();
    /// A valid path text that exists (file or directory).
    virtual bool Exists();
    bool IsSet() const { return mSet; }
    /// Set, and the full name (blanks around it removed) names an existing non-directory.
    virtual bool IsFile();
    /// Both full names equal without regard to case.
    virtual bool Equals(VFileName& other);
    /// GetFullPath when set, else "" (the form used to open files by name).
    virtual std::string GetPath();

    /// The name as set.
    const std::string& GetName() const { return mName; }

protected:
    void ReadNames(std::istream& in, int& version, bool& flag, std::string& relative,
                   std::string& full, bool& header, std::string& bare);

    std::string mName;
    bool mSet = false;
};

/// A base directory for file names, and whether names stay absolute (true) or are stored
/// relative to it (false).
class VBasedFileManager {
public:
    /// The current directory, absolute names.
    VBasedFileManager();
    VBasedFileManager(std::string_view directory, bool absolute)
        : mDirectory(directory), mAbsolute(absolute) {}

    const std::string& GetDirectory() const { return mDirectory; }
    void SetDirectory(std::string_view directory) { mDirectory = std::string(directory); }
    bool IsAbsolute() const { return mAbsolute; }
    void SetAbsolute(bool absolute) { mAbsolute = absolute; }

private:
    std::string mDirectory;
    bool mAbsolute = true;
};

/// A file name kept relative to a base directory (or absolute, as the base says); its
/// operations run with the base directory as the current directory.
class VBasedFileName : public VFileName {
public:
    explicit VBasedFileName(VBasedFileManager* base) : mBase(base) {}
    VBasedFileName(VBasedFileManager* base, std::string_view name) : mBase(base) { SetName(name); }

    std::string GetFullPath() override;
    std::string GetRelativePath() override;
    /// Makes `name` absolute against the current directory, then stores it as the base
    /// asks: absolute, or relative to the base directory.
    void SetName(std::string_view name) override;
    bool MakeFullIfInvalid() override;
    void Read(std::istream& in, bool preferExisting) override;
    void Set(std::string_view first, std::string_view second, bool preferExisting) override;
    bool IsValid() override;
    bool Exists() override;
    std::string GetPath() override;

    VBasedFileManager* GetBase() const { return mBase; }
    void SetBase(VBasedFileManager* base) { mBase = base; }

private:
    VBasedFileManager* mBase;
};
