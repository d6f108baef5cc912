// Placement of dynamic channels (network variables created on demand) in a
// node's process image.

#include "model/channel/channel.h"

namespace {

constexpr uint16_t kDefaultDynamicBase = 0x5000;
constexpr uint16_t kDefaultDynamicLast = 0x5FFF;
constexpr uint16_t kProfile405DynamicBase = 0xA000;
constexpr uint16_t kProfile405DynamicLast = 0xAFFF;
constexpr uint32_t kSubIndexesPerIndex = 254;

bool IsProfile405(const VChannelOwner* node) {
    return node->HasDeviceProfile(canopen::kProfileIec1131);
}

uint16_t DefaultBase(const VChannelOwner* node) {
    return IsProfile405(node) ? kProfile405DynamicBase : kDefaultDynamicBase;
}

uint16_t DefaultLast(const VChannelOwner* node) {
    return IsProfile405(node) ? kProfile405DynamicLast : kDefaultDynamicLast;
}

} // namespace

int VChannel::FindDynamicSegment(const VChannel* channel) {
    if (channel == nullptr || channel->GetOwner() == nullptr)
        return -1;
    const VChannelOwner* node = channel->GetOwner();
    const uint8_t direction = IsSender(channel, nullptr) ? 1 : 0;
    const uint32_t type = channel->GetDataType();
    const int count = node->GetDynamicSegmentCount();
    for (int i = 0; i < count; ++i) {
        const VDynChannelSegment s = node->GetDynamicSegment(i);
        if (s.mDirection == direction && s.mDataType == type)
            return i;
    }
    const uint32_t bits = GetBitLength(type);
    for (int i = 0; i < count; ++i) {
        const VDynChannelSegment s = node->GetDynamicSegment(i);
        if (s.mDirection == direction && GetBitLength(s.mDataType) == bits)
            return i;
    }
    return -1;
}

uint16_t VChannel::GetDynamicSegmentBase(const VChannel* channel) {
    if (channel == nullptr || channel->GetOwner() == nullptr)
        return kDefaultDynamicBase;
    const int seg = FindDynamicSegment(channel);
    if (seg >= 0)
        return channel->GetOwner()->GetDynamicSegment(seg).mFirstIndex;
    return DefaultBase(channel->GetOwner());
}

bool VChannel::IsDynamicChannel(const VChannel* channel) {
    if (channel == nullptr || channel->GetOwner() == nullptr)
        return false;
    const VChannelOwner* node = channel->GetOwner();
    if (!node->SupportsDynamicChannels() || !channel->HasSubIndex() || channel->GetSubIndex() == 0)
        return false;
    const uint16_t index = channel->GetIndex();
    const int seg = FindDynamicSegment(channel);
    if (seg >= 0) {
        const VDynChannelSegment s = node->GetDynamicSegment(seg);
        return index >= s.mFirstIndex && index <= s.mLastIndex;
    }
    return index >= DefaultBase(node) && index <= DefaultLast(node);
}

bool VChannel::LiesInDynamicRange(const VChannel* channel) {
    if (channel == nullptr || channel->GetOwner() == nullptr)
        return false;
    const VChannelOwner* node = channel->GetOwner();
    if (!node->SupportsDynamicChannels())
        return false;
    const uint16_t index = channel->GetIndex();
    if (index < node->GetLowestSegmentIndex())
        return false;
    const int count = node->GetDynamicSegmentCount();
    if (count == 0)
        return index >= DefaultBase(node) && index <= DefaultLast(node);
    for (int i = 0; i < count; ++i) {
        const VDynChannelSegment s = node->GetDynamicSegment(i);
        if (index >= s.mFirstIndex && index <= s.mLastIndex)
            return true;
    }
    return false;
}

uint32_t VChannel::PlaceInDynamicSegment(VChannel* channel, uint32_t position) {
    if (!IsDynamicChannel(channel))
        return position;
    const uint32_t bits = GetBitLength(channel->GetDataType());
    uint32_t element = 0;
    uint32_t next = 0;
    if (bits == 1) {
        element = position; // positions count bits
        next = position + 1;
    } else {
        const uint32_t size = bits > 7 ? bits / 8 : 1; // positions count bytes
        element = (position + size - 1) / size;
        next = size * (element + 1);
    }
    const uint16_t base = GetDynamicSegmentBase(channel);
    channel->SetIndexSubIndex(static_cast<uint16_t>(base + element / kSubIndexesPerIndex),
                              static_cast<uint8_t>(element % kSubIndexesPerIndex + 1), true);
    return next;
}

uint32_t VChannel::GetDynamicOffset(const VChannel* channel) {
    if (channel == nullptr)
        return 0;
    const uint32_t base = GetDynamicSegmentBase(channel);
    const uint32_t d =
        (channel->GetIndex() - base) * kSubIndexesPerIndex + channel->GetSubIndex() - 1;
    const uint32_t bits = GetBitLength(channel->GetDataType());
    if (bits == 1)
        return (d >> 3) | ((d & 7) << kDynamicBitShift);
    return bits * d / 8;
}
