// Network-variable segment tables.

#include "model/netvars/netvar_description.h"

#include "model/channel/channel_env.h"
#include "model/channel/channel_value.h"
#include "base/memini/memini.h"
#include "include/canopen/data_type.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

using canopen::DataType;

constexpr const char* kSection = "DynamicChannels";
constexpr uint16_t kProfile405Span = 0x3F;
constexpr uint32_t kOverlapUnknown = 0;
constexpr uint32_t kOverlapYes = 1;
constexpr uint32_t kOverlapNo = 2;
constexpr size_t kMaxDirLength = 98;

constexpr uint8_t kProducer = 1; ///< the direction of producer segments
constexpr uint8_t kConsumer = 0;

struct DefaultSegment {
    uint8_t dir;
    DataType type;
    uint16_t index;
};

constexpr DefaultSegment kDefaultTable[] = {
    {kProducer, DataType::Boolean, 0x5020},    {kProducer, DataType::Unsigned8, 0x5000},
    {kProducer, DataType::Unsigned16, 0x5100}, {kProducer, DataType::Unsigned32, 0x5120},
    {kConsumer, DataType::Boolean, 0x5220},    {kConsumer, DataType::Unsigned8, 0x5200},
    {kConsumer, DataType::Unsigned16, 0x5300}, {kConsumer, DataType::Unsigned32, 0x5320},
};

constexpr DefaultSegment kProfile405Table[] = {
    {kProducer, DataType::Boolean, 0xA080},    {kProducer, DataType::Integer8, 0xA000},
    {kProducer, DataType::Unsigned8, 0xA040},  {kProducer, DataType::Integer16, 0xA0C0},
    {kProducer, DataType::Unsigned16, 0xA100}, {kProducer, DataType::Integer24, 0xA140},
    {kProducer, DataType::Unsigned24, 0xA180}, {kProducer, DataType::Integer32, 0xA1C0},
    {kProducer, DataType::Unsigned32, 0xA200}, {kProducer, DataType::Integer40, 0xA2C0},
    {kProducer, DataType::Unsigned40, 0xA280}, {kProducer, DataType::Integer48, 0xA340},
    {kProducer, DataType::Unsigned48, 0xA300}, {kProducer, DataType::Integer56, 0xA3C0},
    {kProducer, DataType::Unsigned56, 0xA380}, {kProducer, DataType::Integer64, 0xA400},
    {kProducer, DataType::Unsigned64, 0xA440}, {kProducer, DataType::Real32, 0xA240},
    {kConsumer, DataType::Boolean, 0xA500},    {kConsumer, DataType::Integer8, 0xA480},
    {kConsumer, DataType::Unsigned8, 0xA4C0},  {kConsumer, DataType::Integer16, 0xA540},
    {kConsumer, DataType::Unsigned16, 0xA580}, {kConsumer, DataType::Integer24, 0xA5C0},
    {kConsumer, DataType::Unsigned24, 0xA600}, {kConsumer, DataType::Integer32, 0xA640},
    {kConsumer, DataType::Unsigned32, 0xA680}, {kConsumer, DataType::Integer40, 0xA740},
    {kConsumer, DataType::Unsigned40, 0xA700}, {kConsumer, DataType::Integer48, 0xA7C0},
    {kConsumer, DataType::Unsigned48, 0xA780}, {kConsumer, DataType::Integer56, 0xA840},
    {kConsumer, DataType::Unsigned56, 0xA800}, {kConsumer, DataType::Integer64, 0xA880},
    {kConsumer, DataType::Unsigned64, 0xA8C0}, {kConsumer, DataType::Real32, 0xA6C0},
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
    return dir == "wo" || dir == "rww" ? kConsumer : kProducer;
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
            mSegments[mCount++] = {d.dir, Code(d.type), d.index,
                                   static_cast<uint16_t>(d.index + kProfile405Span), 0};
    } else {
        for (const DefaultSegment& d : kDefaultTable)
            mSegments[mCount++] = {d.dir, Code(d.type), d.index, d.index, 0};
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
