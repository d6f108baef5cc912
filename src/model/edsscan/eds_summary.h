#pragma once
// The summaries of the EDS library: per file its vendor, device profile, product,
// version, revision and description, read by a line scanner that stops as soon as
// the three sections it needs have been seen, and kept for the whole run in one
// directory cache that reads again only when the library directory changes.
//
// The scanner reads what the device model's loader reads (base/memini): the first
// section of a name, the last line of a repeated key, a UTF-8 byte-order mark skipped,
// UTF-16 text with its byte-order mark, NUL padding at the end. A file the loader
// refuses (not a text file, too large) or one without any named section is left out
// of the library with the reason. Memory stays bounded: lines are read in pieces and
// kept up to kEdsScanMaxLine bytes, and nothing is sized by a number in the file.
//
//   gEDSDirectory.SetDirectory("/opt/eds/");
//   gEDSDirectory.Load();                    // reads once per directory
//   for (int i = 0; i < gEDSDirectory.GetCount(); ++i) gEDSDirectory.Get(i)->GetProductName();

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// A vendor identity: name and vendor number (0 when the file gives none).
struct VVendor {
    std::string name;
    uint32_t number = 0;

    /// Same vendor: both numbers non-zero and equal; when either is 0, the names equal
    /// ignoring case. (Not transitive: do not sort by it.)
    bool IsSame(const VVendor& other) const;
};

/// Longest line the scanner keeps; the rest of a longer line is passed over.
constexpr size_t kEdsScanMaxLine = 64 * 1024;

/// How reading a device file for its summary ended.
enum class VEdsScanStatus {
    kOk,         ///< read
    kUnreadable, ///< cannot be opened or read, or not a regular file
    kBinary,     ///< NUL bytes within the text read, or broken UTF-16: not a text file
    kTooLarge,   ///< larger than the device model loads (kMemIniMaxFileSize)
    kNoSections, ///< no named section: not a device description
};

/// Short English text of a status ("not a text file", ...).
const char* EdsScanStatusText(VEdsScanStatus status);

/// The summary of one EDS file.
class VEDSInfo {
public:
    /// Reads the file `path`; its name without directory becomes the file name. False,
    /// with the summary empty and GetStatus telling why, when the file is not one to list.
    /// A NUL byte is noticed only within the part the scanner reads.
    bool Read(const std::string& path);
    /// Scans the text of a device file ("\r\n" or "\n" line ends); true when it reads as
    /// a device description, else false with the summary empty (see Read).
    bool Scan(std::istream& in);
    /// How the last Read or Scan ended.
    VEdsScanStatus GetStatus() const { return mStatus; }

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
    /// Scans the bytes that `read` gives (filling its buffer, fewer only at the end).
    VEdsScanStatus ScanBytes(const std::function<size_t(char* buffer, size_t size)>& read);
    /// Takes a key's text of one of the sections read (0 DeviceInfo, 1 FileInfo, 2 1000).
    void Take(int section, std::string_view key, std::string_view raw);
    /// Empties the summary but for the file name, with that status.
    void Forget(VEdsScanStatus status);

    VEdsScanStatus mStatus = VEdsScanStatus::kOk;
    std::string mDescription;
    std::string mProductName;
    std::string mProductVersion;
    std::string mProductRevision;
    std::string mFileName;
    uint16_t mProfile = 0;
    VVendor mVendor;
};

/// Reads a number as "%i" does into 32 bits (decimal, 0x hexadecimal, leading-0 octal, a
/// sign: -1 reads as 0xFFFFFFFF); 0 when there is none or it does not fit into 32 bits, as
/// the device model reads numbers.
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
    /// order of their names, unless already loaded; files that VEDSInfo::Read refuses are
    /// left out (see GetLeftOut). Nothing is written.
    void Load(const VEdsScanProgress& progress = {});
    /// Forgets everything (the next Load reads again).
    void Clear();

    int GetCount() const { return static_cast<int>(mEntries.size()); }
    /// Entry i, or null outside the range.
    const VEDSInfo* Get(int i) const;
    /// Adds a summary at the end (for building a library by hand).
    void Add(std::unique_ptr<VEDSInfo> info) { mEntries.push_back(std::move(info)); }

    /// A file the last Load left out, and why.
    struct LeftOut {
        std::string fileName;
        VEdsScanStatus status;
    };
    /// The files the last Load left out, in name order.
    const std::vector<LeftOut>& GetLeftOut() const { return mLeftOut; }

private:
    std::vector<std::unique_ptr<VEDSInfo>> mEntries;
    std::vector<LeftOut> mLeftOut;
    std::string mDirectory;
    bool mLoaded = false;
};

/// The cache of the EDS library for the whole run.
extern VEDSDirectory gEDSDirectory;

/// The name of a CANopen device profile with its number ("401 Generic I/O modules"),
/// "Profile <n>" for one this program does not know, "No device profile" for 0.
std::string DeviceProfileName(uint16_t profile);
