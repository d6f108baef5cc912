#include "base/gconfig/option_checks.h"

#include "base/gconfig/filter_options.h"
#include "base/password/prj_password.h"

#include <cctype>

int NodeFilterRefusal(int32_t space, int32_t value) {
    if (value != 0)
        return 0;
    if (space == VFilterOptions::kSpaceGroup)
        return kResFilterNoGroup;
    if (space == VFilterOptions::kSpaceNode)
        return kResFilterNoNode;
    return 0;
}

int32_t FilterModeFromButtons(bool mode0, bool mode1, bool mode2, int32_t held) {
    if (mode0)
        return 0;
    if (mode1)
        return 1;
    if (mode2)
        return 2;
    return held;
}

std::optional<unsigned> ParseCountryCode(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    unsigned long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > kMaxCountryCode)
            return std::nullopt;
    }
    if (value < kMinCountryCode)
        return std::nullopt;
    return static_cast<unsigned>(value);
}

uint32_t RightsMaskFromBoxes(bool open, bool configure, bool exports, bool network) {
    uint32_t mask = 0;
    if (open)
        mask |= VPrjPassword::kRightOpen;
    if (configure)
        mask |= VPrjPassword::kRightConfigure;
    if (exports)
        mask |= VPrjPassword::kRightExport;
    if (network)
        mask |= VPrjPassword::kRightNetwork;
    return mask;
}
