#pragma once
// The summaries of the EDS library: per file its vendor, device profile, product,
// version, revision and description, read by a line scanner that stops as soon as
// the three sections it needs have been seen, and kept for the whole run in one
// directory cache that reads again only when the library directory changes.
//
//   gEDSDirectory.SetDirectory("/opt/eds/");
//   gEDSDirectory.Load();                    // reads once per directory
//   for (int i = 0; i < gEDSDirectory.GetCount(); ++i) gEDSDirectory.Get(i)->GetProductName();

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

/// A vendor identity: name and vendor number (0 when the file gives none).
struct VVendor {
    std::string name;
    uint32_t number = 0;

    /// Same vendor: both numbers non-zero and equal; when either is 0, the names equal
    /// ignoring case. (Not transitive: do not sort by it.)
    bool IsSame(const VVendor& other) const;
};

/// The summary of one EDS file.
class VEDSInfo {
public:
    /// Reads the file `path`; its name without directory becomes the file name. False
    /// when the file cannot be opened.
    bool Read(const std::string& path);
    /// Scans the text of a device file (any line length; "\r\n" or "\n").
    void Scan(std::istream& in);

    const std::string& GetDescription() const { return mDescription; }
    const std::string& GetProductName() const { return mProductName; }
    const std::string& GetProductVersion() const { return mProductVersion; }
    const std::string& GetProductRevision() const { return mProductRevision; }
    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(std::string name) { mFileName = std::move(name); }
    /// Low 16 bits of the device type (object 0x1000's DefaultValue).
    uint16_t GetProfile() const { return mProfile; }
    const VVendor& GetVendor() const { return mVendor; }

private:
    std::string mDescription;
    std::string mProductName;
    std::string mProductVersion;
    std::string mProductRevision;
    std::string mFileName;
    uint16_t mProfile = 0;
    VVendor mVendor;
};

/// Reads a number as "%i" does (decimal, 0x hexadecimal, leading-0 octal; 0 when none).
uint32_t ScanNumber(const std::string& text);

/// Called while a directory is read: (files done, files in all).
using VEdsScanProgress = std::function<void(int done, int total)>;

/// The library's summaries, read from one directory.
class VEDSDirectory {
public:
    /// A different path (compared exactly) makes the next Load read again.
    void SetDirectory(const std::string& path);
    const std::string& GetDirectory() const { return mDirectory; }
    bool IsLoaded() const { return mLoaded; }
    /// Reads every regular file "*.eds" (extension in any case) of the directory in the
    /// order of their names, unless already loaded; files that cannot be opened are
    /// left out.
    void Load(const VEdsScanProgress& progress = {});
    /// Forgets everything (the next Load reads again).
    void Clear();

    int GetCount() const { return static_cast<int>(mEntries.size()); }
    /// Entry i, or null outside the range.
    const VEDSInfo* Get(int i) const;
    /// Adds a summary at the end (for building a library by hand).
    void Add(std::unique_ptr<VEDSInfo> info) { mEntries.push_back(std::move(info)); }

private:
    std::vector<std::unique_ptr<VEDSInfo>> mEntries;
    std::string mDirectory;
    bool mLoaded = false;
};

/// The cache of the EDS library for the whole run.
extern VEDSDirectory gEDSDirectory;

/// The name of a CANopen device profile with its number ("401 Generic I/O modules"),
/// "Profile <n>" for one this program does not know, "No device profile" for 0.
std::string DeviceProfileName(uint16_t profile);
