#pragma once
// EDS files as candidates for a device found on the bus: the cache of every
// EDS file of the EDS directory, and the candidate list of one device that is
// narrowed with what the device answers until one file is left.

#include <cstdint>
#include <string>
#include <vector>

class VMemIniFile;

/// Slots of INI files with their names (upper case); a slot may be empty.
class VMemIniList {
public:
    explicit VMemIniList(bool ownsFiles) : mOwnsFiles(ownsFiles) {}
    /// Closes every file when the list owns them.
    ~VMemIniList();
    VMemIniList(const VMemIniList&) = delete;
    VMemIniList& operator=(const VMemIniList&) = delete;

    int GetSlotCount() const { return static_cast<int>(mFiles.size()); }
    VMemIniFile* GetFile(int i) const {
        return i >= 0 && i < GetSlotCount() ? mFiles[static_cast<size_t>(i)] : nullptr;
    }
    const std::string& GetName(int i) const;

protected:
    friend class VEdsList;
    friend class VEdsNodeList;
    std::vector<VMemIniFile*> mFiles;
    std::vector<std::string> mNames;
    bool mOwnsFiles;
};

/// The cache of the EDS directory's files; owns them.
class VEdsList : public VMemIniList {
public:
    /// Slots are added this many at a time.
    static constexpr int kGrowBy = 20;

    VEdsList() : VMemIniList(true) {}

    /// The loaded file of that name (letter case ignored), else the regular file of that
    /// name in the EDS directory opened read-only and kept; null for a name with a
    /// directory part and for a file that cannot be read as text.
    VMemIniFile* GetFile(const std::string& name);
    /// Puts every *.eds file of the EDS directory (extension in any case) through GetFile,
    /// once per list; the list counts as loaded only when a file was found.
    void LoadDirectory();
    bool IsLoaded() const { return mLoaded; }

private:
    bool mLoaded = false;
};

/// The candidate EDS files of one device; points into the cache without owning.
class VEdsNodeList {
public:
    /// Candidates with more entries than this are listed in part by AppendNames.
    static constexpr int kMaxListedNames = 7;
    static constexpr int kShortListedNames = 4;

    /// Loads the cache's directory and takes every cached file as a candidate; null gives
    /// an empty list.
    explicit VEdsNodeList(VEdsList* edsList);
    VEdsNodeList(const VEdsNodeList&) = delete;
    VEdsNodeList& operator=(const VEdsNodeList&) = delete;

    /// The number of candidates left.
    int GetCandidateCount() const;
    /// The candidate's file (null for a dropped or out-of-range one) and its name.
    VMemIniFile* GetCandidate(int i) const { return mCandidates.GetFile(i); }
    const std::string& GetCandidateName(int i) const { return mCandidates.GetName(i); }
    int GetSlotCount() const { return mCandidates.GetSlotCount(); }
    /// NrOfEntries of [SupportedModules] of candidate i (0 when dropped or out of range).
    int GetModuleCount(int i) const;
    /// The device name (object 0x1008) as given to ShrinkOnString, upper case.
    const std::string& GetDeviceName() const { return mDeviceName; }

    /// Keeps the candidates whose object (sub-object for subIndex != 0) has that default
    /// value, or that a module could supply it.
    void ShrinkOnValue(uint16_t index, uint8_t subIndex, uint32_t value);
    /// Keeps the candidates whose object has that text as default; for 0x1008 the text is
    /// the device name.
    void ShrinkOnString(uint16_t index, const std::string& text, bool narrowOnName);
    /// Narrows on whether the device has the object.
    void ShrinkOnExist(uint16_t index, uint8_t subIndex, bool exists, bool narrowMixed);
    /// Drops the candidates that cannot hold the reported modules (count first, then ids).
    void ShrinkOnModules(const std::vector<uint16_t>& moduleIds);
    /// The chosen candidate, or null.
    VMemIniFile* GetResult(bool testVersions) const;
    /// "Count:  n" and one line per candidate into the global report, indented.
    void Report() const;
    /// "\n\tEDS\n" and the candidates' names, at most 4 when more than 7 are left.
    void AppendNames(std::string& text) const;

private:
    void Drop(int i);
    bool Describes(int i, const std::string& section) const;
    bool ModuleHasCount(int i, uint16_t index) const;
    bool IsModular(int i) const { return GetModuleCount(i) > 0; }

    VEdsList* mEdsList;
    VMemIniList mCandidates{false};
    std::string mDeviceName;
    uint8_t mFlags = 0;
};
