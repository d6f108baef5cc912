#pragma once
// The table of network-variable segments of a node that creates process
// variables on demand: per direction and data type the index range where its
// variables live and their offset in the process image.

#include "model/channel/channel_owner.h"

#include <array>
#include <cstdint>
#include <string>

class VMemIniFile;

/// Segment table of a node ([DynamicChannels] of its device file).
class VNetVarDescription {
public:
    /// Most segments a table holds.
    static constexpr int kMaxSegments = 36;
    /// Lowest first index when no segment is known.
    static constexpr uint16_t kDefaultLowestIndex = 0x5000;

    /// Reads [DynamicChannels]; more than 36 segments are cut to 36 with a message naming
    /// the file. Returns the number of segments read (0: the caller installs a default).
    int Read(VMemIniFile* file);
    /// The 8 segments of the default table (profile405 false) or the 36 of device profile
    /// 405, sorted.
    void InstallDefault(bool profile405);
    /// Empties the table.
    void Clear();
    /// Sets the segments (at most 36 are taken), sorted; for tests and callers that build
    /// a table in code.
    void SetSegments(const VDynChannelSegment* segments, int count);

    int GetCount() const { return mCount; }
    /// Segment i in table order (an empty record outside the table).
    VDynChannelSegment Get(int i) const;
    /// The cached lowest first index: 0x5000 without segments, else the smallest non-zero
    /// first index, computed once.
    uint16_t GetLowestSegmentIndex() const;
    /// With no segment false; else computed once: two segments of the same direction whose
    /// process-image offsets are less than 2 apart.
    bool SegmentsOverlap() const;
    /// The data type of the first segment of that direction holding the index, or 0.
    uint32_t FindTypeForIndex(uint16_t index, int direction) const;
    /// The data type of the first segment (any direction) holding the index, or 0.
    uint32_t FindTypeForIndex(uint16_t index) const;

    /// Segment order: direction 0 first, bit length of the type, first index, type, offset.
    static bool SegmentLess(const VDynChannelSegment& a, const VDynChannelSegment& b);

private:
    void Sort();

    std::array<VDynChannelSegment, kMaxSegments> mSegments{};
    uint16_t mCount = 0;
    mutable uint16_t mLowestIndex = 0;  ///< 0 = not computed yet
    mutable uint32_t mOverlapState = 0; ///< 0 not computed, 1 overlapping, 2 not
};

/// Text shown when a device file names more segments than a table holds.
constexpr const char* kTooManySegmentsText = "Too many Netvar segments in EDS ";
