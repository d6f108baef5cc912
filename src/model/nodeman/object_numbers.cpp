#include "model/nodeman/object_numbers.h"

#include "base/types/int_text.h"
#include "model/channel/channel.h"
#include "model/channel/value_text.h"
#include "model/node/netnode.h"

#include <cstdio>

namespace {

bool OnlyBlanksFrom(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i)
        if (!IsCSpace(text[i]))
            return false;
    return true;
}

} // namespace

bool DeviceNumber(const VChannel* channel, uint32_t& value) {
    value = 0;
    if (!channel)
        return false;
    std::string text = channel->GetValue().GetDeviceValue();
    const VNetNode* node = channel->GetNode();
    if (node)
        EvalNodeIdExpression(text, node->GetNodeId().GetId());
    const VIntText n = ReadIntPrefix(text);
    if (!n.mFound || n.mOverflow || !n.Fits32() || !OnlyBlanksFrom(text, n.mEnd))
        return false;
    value = static_cast<uint32_t>(n.Signed());
    return true;
}

uint32_t DeviceNumberOr(const VChannel* channel, uint32_t fallback) {
    uint32_t value = 0;
    return DeviceNumber(channel, value) ? value : fallback;
}

bool SetDeviceNumber(VChannel* channel, uint32_t value) {
    if (!channel)
        return false;
    uint32_t present = 0;
    if (DeviceNumber(channel, present) && present == value)
        return false;
    channel->GetValue().SetDeviceValue(HexText(value));
    return true;
}

bool ReadField(std::string_view text, uint32_t min, uint32_t max, uint32_t& value) {
    const VIntText n = ReadIntPrefix(text);
    if (!n.mFound || n.mOverflow || n.mNegative || !OnlyBlanksFrom(text, n.mEnd) ||
        n.mMagnitude < min || n.mMagnitude > max)
        return false;
    value = static_cast<uint32_t>(n.mMagnitude);
    return true;
}

bool ReadHexField(std::string_view text, uint32_t max, uint32_t& value) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    uint64_t n = 0;
    size_t digits = 0;
    for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i, ++digits) {
        n = n * 16 + static_cast<uint64_t>(HexDigitValue(text[i]));
        if (n > max)
            return false;
    }
    if (digits == 0 || !OnlyBlanksFrom(text, i))
        return false;
    value = static_cast<uint32_t>(n);
    return true;
}

std::string DecimalText(uint32_t value) {
    return std::to_string(value);
}

std::string HexText(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}
