// Network-variable segment tables.

#include "model/netvars/netvar_description.h"

#include "model/channel/channel_env.h"
#include "model/channel/channel_value.h"
#include "base/memini/memini.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kSection = "DynamicChannels";
constexpr uint16_t kProfile405Span = 0x3F;
constexpr uint32_t kOverlapUnknown = 0;
constexpr uint32_t kOverlapYes = 1;
constexpr uint32_t kOverlapNo = 2;
constexpr size_t kMaxDirLength = 98;

struct DefaultSegment {
    uint8_t dir;
    uint32_t type;
    uint16_t index;
};

constexpr DefaultSegment kDefaultTable[] = {
    {1, 1, 0x5020}, {1, 5, 0x5000}, {1, 6, 0x5100}, {1, 7, 0x5120},
    {0, 1, 0x5220}, {0, 5, 0x5200}, {0, 6, 0x5300}, {0, 7, 0x5320},
};

constexpr DefaultSegment kProfile405Table[] = {
    {1, 1, 0xA080},  {1, 2, 0xA000},  {1, 5, 0xA040},  {1, 3, 0xA0C0},  {1, 6, 0xA100},
    {1, 16, 0xA140}, {1, 22, 0xA180}, {1, 4, 0xA1C0},  {1, 7, 0xA200},  {1, 18, 0xA2C0},
    {1, 24, 0xA280}, {1, 19, 0xA340}, {1, 25, 0xA300}, {1, 20, 0xA3C0}, {1, 26, 0xA380},
    {1, 21, 0xA400}, {1, 27, 0xA440}, {1, 8, 0xA240},  {0, 1, 0xA500},  {0, 2, 0xA480},
    {0, 5, 0xA4C0},  {0, 3, 0xA540},  {0, 6, 0xA580},  {0, 16, 0xA5C0}, {0, 22, 0xA600},
    {0, 4, 0xA640},  {0, 7, 0xA680},  {0, 18, 0xA740}, {0, 24, 0xA700}, {0, 19, 0xA7C0},
    {0, 25, 0xA780}, {0, 20, 0xA840}, {0, 26, 0xA800}, {0, 21, 0xA880}, {0, 27, 0xA8C0},
    {0, 8, 0xA6C0},
};

std::string Numbered(const char* key, int k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%d", key, k);
    return buf;
}

/// Direction of a Dir text: 0 for consumer segments ("wo", "rww"), else 1.
uint8_t DirectionOf(std::string dir) {
    dir = dir.substr(0, kMaxDirLength);
    for (char& c : dir)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return dir == "wo" || dir == "rww" ? 0 : 1;
}

/// Range text "%i-%i": two numbers give both bounds, one gives first = last, none 0x5000.
void ParseRange(const std::string& text, uint16_t& first, uint16_t& last) {
    const char* p = text.c_str();
    char* end = nullptr;
    long a = std::strtol(p, &end, 0);
    if (end == p) {
        first = last = VNetVarDescription::kDefaultLowestIndex;
        return;
    }
    first = last = static_cast<uint16_t>(a);
    if (*end == '-') {
        const char* q = end + 1;
        char* end2 = nullptr;
        long b = std::strtol(q, &end2, 0);
        if (end2 != q)
            last = static_cast<uint16_t>(b);
    }
}

} // namespace

bool VNetVarDescription::SegmentLess(const VDynChannelSegment& a, const VDynChannelSegment& b) {
    if (a.mDirection != b.mDirection)
        return a.mDirection < b.mDirection;
    const uint32_t la = GetBitLength(a.mDataType);
    const uint32_t lb = GetBitLength(b.mDataType);
    if (la != lb)
        return la < lb;
    if (a.mFirstIndex != b.mFirstIndex)
        return a.mFirstIndex < b.mFirstIndex;
    if (a.mDataType != b.mDataType)
        return a.mDataType < b.mDataType;
    return a.mPPOffset < b.mPPOffset;
}

void VNetVarDescription::Sort() {
    std::stable_sort(mSegments.begin(), mSegments.begin() + mCount, SegmentLess);
}

void VNetVarDescription::Clear() {
    mSegments.fill(VDynChannelSegment{});
    mCount = 0;
    mLowestIndex = 0;
    mOverlapState = kOverlapUnknown;
}

int VNetVarDescription::Read(VMemIniFile* file) {
    Clear();
    int32_t n = MemIniGetInt(kSection, "NrOfSeg", 0, file);
    if (n <= 0)
        return 0;
    if (n > kMaxSegments) {
        const char* path = MemIniGetFileName(file);
        ChannelShowMessage(std::string(kTooManySegmentsText) + (path ? path : "") + ". Use only " +
                           std::to_string(kMaxSegments));
        n = kMaxSegments;
    }
    for (int k = 1; k <= n; ++k) {
        VDynChannelSegment& s = mSegments[static_cast<size_t>(k - 1)];
        s.mDataType = static_cast<uint32_t>(MemIniGetInt(kSection, Numbered("Type", k), 0, file));
        s.mDirection = DirectionOf(MemIniGetText(kSection, Numbered("Dir", k), file));
        ParseRange(MemIniGetText(kSection, Numbered("Range", k), file), s.mFirstIndex,
                   s.mLastIndex);
        s.mPPOffset =
            static_cast<uint32_t>(MemIniGetInt(kSection, Numbered("PPOffset", k), 0, file));
    }
    mCount = static_cast<uint16_t>(n);
    Sort();
    return n;
}

void VNetVarDescription::InstallDefault(bool profile405) {
    Clear();
    if (profile405) {
        for (const DefaultSegment& d : kProfile405Table)
            mSegments[mCount++] = {d.dir, d.type, d.index,
                                   static_cast<uint16_t>(d.index + kProfile405Span), 0};
    } else {
        for (const DefaultSegment& d : kDefaultTable)
            mSegments[mCount++] = {d.dir, d.type, d.index, d.index, 0};
    }
    Sort();
}

void VNetVarDescription::SetSegments(const VDynChannelSegment* segments, int count) {
    Clear();
    count = std::clamp(count, 0, kMaxSegments);
    for (int i = 0; i < count; ++i)
        mSegments[static_cast<size_t>(i)] = segments[i];
    mCount = static_cast<uint16_t>(count);
    Sort();
}

VDynChannelSegment VNetVarDescription::Get(int i) const {
    if (i < 0 || i >= mCount)
        return {};
    return mSegments[static_cast<size_t>(i)];
}

uint16_t VNetVarDescription::GetLowestSegmentIndex() const {
    if (mCount == 0)
        return kDefaultLowestIndex;
    if (mLowestIndex == 0) {
        uint16_t lowest = 0;
        for (int i = 0; i < mCount; ++i) {
            const uint16_t f = mSegments[static_cast<size_t>(i)].mFirstIndex;
            if (f != 0 && (lowest == 0 || f < lowest))
                lowest = f;
        }
        mLowestIndex = lowest != 0 ? lowest : kDefaultLowestIndex;
    }
    return mLowestIndex;
}

bool VNetVarDescription::SegmentsOverlap() const {
    if (mCount == 0)
        return false;
    if (mOverlapState == kOverlapUnknown) {
        mOverlapState = kOverlapNo;
        for (int i = 0; i < mCount && mOverlapState == kOverlapNo; ++i)
            for (int j = 0; j < mCount; ++j) {
                if (i == j)
                    continue;
                const VDynChannelSegment& a = mSegments[static_cast<size_t>(i)];
                const VDynChannelSegment& b = mSegments[static_cast<size_t>(j)];
                if (a.mDirection != b.mDirection)
                    continue;
                const uint32_t d = a.mPPOffset > b.mPPOffset ? a.mPPOffset - b.mPPOffset
                                                             : b.mPPOffset - a.mPPOffset;
                if (d < 2) {
                    mOverlapState = kOverlapYes;
                    break;
                }
            }
    }
    return mOverlapState == kOverlapYes;
}

uint32_t VNetVarDescription::FindTypeForIndex(uint16_t index, int direction) const {
    for (int i = 0; i < mCount; ++i) {
        const VDynChannelSegment& s = mSegments[static_cast<size_t>(i)];
        if (s.mDirection == direction && index >= s.mFirstIndex && index <= s.mLastIndex)
            return s.mDataType;
    }
    return 0;
}

uint32_t VNetVarDescription::FindTypeForIndex(uint16_t index) const {
    for (int i = 0; i < mCount; ++i) {
        const VDynChannelSegment& s = mSegments[static_cast<size_t>(i)];
        if (index >= s.mFirstIndex && index <= s.mLastIndex)
            return s.mDataType;
    }
    return 0;
}
