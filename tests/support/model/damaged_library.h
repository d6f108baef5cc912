#pragma once
// A library directory of good and damaged device files, written from a seed, with
// what the library's readers are to make of every entry; a snapshot of a directory
// to show that reading it wrote nothing; a probe of the largest allocation; and a
// guard that ends a call waiting on a pipe. Shared by the tests of the library
// scanner, the candidate lists, the library tree dialog and the node page.
//
//   zeltest::TempDir lib, outside;
//   auto entries = zeltest::WriteDamagedLibrary(lib.path(), outside.path(), 20240611);
//   const std::string before = zeltest::DirectorySnapshot(lib.path());
//   ... read the library ...
//   EXPECT_EQ(zeltest::DirectorySnapshot(lib.path()), before);

#include "model/edsscan/eds_summary.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zeltest {

/// A device the small EDS of GoodEdsText describes.
struct GoodDevice {
    std::string vendor;
    uint32_t vendorNumber = 0;
    std::string product;
    uint16_t profile = 0;
    std::string description;
    uint32_t productCode = 0;
};

/// A small EDS that the device model loads with objects: device type, error register,
/// identity (vendor id and product code) and one manufacturer object; `lineEnd` between
/// the lines.
std::string GoodEdsText(const GoodDevice& device, const std::string& lineEnd = "\n");

/// UTF-8 text (characters of the basic plane) as UTF-16 with its byte-order mark.
std::string Utf16Text(const std::string& utf8, bool bigEndian);

/// The text with one to six random edits (bytes erased, replaced or put in, numbers put
/// in, a line repeated elsewhere, the rest cut off) that leave it free of NUL bytes and
/// of long lines.
std::string DamagedText(std::string text, std::mt19937& rng);

/// What the library scanner lists for a file.
struct ExpectedSummary {
    std::string vendor;
    uint32_t number = 0;
    std::string product;
    std::string description;
    uint16_t profile = 0;

    bool operator==(const ExpectedSummary& o) const {
        return vendor == o.vendor && number == o.number && product == o.product &&
               description == o.description && profile == o.profile;
    }
};

/// The summary the device model's INI engine reads from the bytes (the first section of
/// a name, the last line of a key, values trimmed and unquoted, numbers as it reads
/// them), or nullopt when it refuses the bytes or they hold no named section. The
/// library scanner must list the same for any file whose lines are below its limit.
std::optional<ExpectedSummary> ReferenceSummary(const std::string& bytes);

/// What the node page is to make of a file as a node's device.
enum class Usable { kYes, kNo, kUntold };

/// One entry of the damaged library.
struct LibraryEntry {
    std::string name;                      ///< in the library directory
    std::string what;                      ///< the damage, for messages
    std::optional<ExpectedSummary> listed; ///< what the scanner lists; nullopt: not listed
    std::optional<VEdsScanStatus> leftOut; ///< why the file is left out; nullopt: listed, or
                                           ///< no file of the library (a folder, a pipe)
    Usable usable = Usable::kUntold;       ///< as a node's device
    std::optional<GoodDevice> device;      ///< the good device it holds, readable as such
};

/// The seed the tests write their damaged libraries with.
constexpr uint32_t kDamageSeed = 20240611;

/// Writes good and damaged files, links, a pipe and folders into `dir` (links pointing
/// outside lead into `outside`); the random damage comes from `seed`.
std::vector<LibraryEntry> WriteDamagedLibrary(const std::filesystem::path& dir,
                                              const std::filesystem::path& outside, uint32_t seed);

/// The entry of that name (it must be there).
const LibraryEntry& EntryNamed(const std::vector<LibraryEntry>& entries, const std::string& name);

/// Every entry below `dir` (links not followed) with its type, size, mode, time of change,
/// link target and, for files up to 16 MiB, content; equal snapshots: nothing was written.
std::string DirectorySnapshot(const std::filesystem::path& dir);

/// Size of the largest file of `dir` that is read at all (files beyond the largest size the
/// device model loads are refused unread).
uint64_t LargestReadFile(const std::filesystem::path& dir);

/// Records the largest single allocation (operator new) made while it lives.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;
    size_t Bytes() const;
};

/// Runs `call` on a thread of its own and waits for it; true when it returned within a
/// minute. Else the pipes are opened for writing and closed again, which ends a reader
/// waiting on them, and the answer is false.
bool ReturnsWithoutWaitingOnPipes(const std::function<void()>& call,
                                  const std::vector<std::filesystem::path>& pipes);

/// True for well-formed UTF-8 without control characters (as the toolkit is to get it).
bool IsDisplayText(const std::string& text);

} // namespace zeltest
