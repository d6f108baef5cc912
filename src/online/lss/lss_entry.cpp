// Switch delay, identity values and node-id requests of the LSS sheet.

#include "online/lss/lss_entry.h"

#include "base/types/int_text.h"
#include "include/canopen/canopen_defs.h"
#include "master/coa/coalss.h"
#include "online/generic/generic_request.h"

#include <algorithm>

namespace {

constexpr uint32_t kInitialSwitchDelayMs = 500;
constexpr uint32_t kLongestDelayMs = 0xFFFF;

/// One whole decimal or "0x" number (no octal: identity values are written in decimal).
std::optional<uint64_t> ReadWhole(std::string_view text, bool allowHex) {
    text = TrimBlanks(text);
    if (text.empty())
        return std::nullopt;
    uint64_t v = 0;
    unsigned base = 10;
    if (allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    for (char c : text) {
        const int d = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0)
            return std::nullopt;
        v = v * base + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return v;
}

} // namespace

uint32_t& LssSwitchDelay() {
    static uint32_t delay = kInitialSwitchDelayMs;
    return delay;
}

std::string LssDelayText() {
    LssSwitchDelay() = std::max(LssSwitchDelay(), kLssMinSwitchDelayMs);
    return std::to_string(LssSwitchDelay());
}

std::optional<uint16_t> ParseLssDelay(std::string_view text) {
    std::optional<uint64_t> v = ReadWhole(text, false);
    if (!v || *v > kLongestDelayMs)
        return std::nullopt;
    return static_cast<uint16_t>(*v);
}

std::optional<uint8_t> ParseLssNode(std::string_view text) {
    std::optional<uint64_t> v = ReadWhole(text, true);
    if (!v || *v < canopen::kMinNodeId || *v > canopen::kMaxNodeId)
        return std::nullopt;
    return static_cast<uint8_t>(*v);
}

std::optional<uint32_t> ParseLssValue(std::string_view text) {
    std::optional<uint64_t> v = ReadWhole(text, true);
    if (!v)
        return std::nullopt;
    return static_cast<uint32_t>(*v);
}

std::string LssValueText(uint32_t value) {
    return std::to_string(value);
}

std::optional<VLssNodeIdRequest> ParseNodeIdRequest(const VLssIdentityEntry& entry) {
    VLssNodeIdRequest r;
    const std::optional<uint32_t> values[] = {
        ParseLssValue(entry.vendor), ParseLssValue(entry.product), ParseLssValue(entry.revision),
        ParseLssValue(entry.serial)};
    for (const auto& v : values)
        if (!v)
            return std::nullopt;
    std::optional<uint8_t> id = ParseLssNode(entry.newNodeId);
    if (!id)
        return std::nullopt;
    r.vendor = *values[0];
    r.product = *values[1];
    r.revision = *values[2];
    r.serial = *values[3];
    r.newNodeId = *id;
    return r;
}
