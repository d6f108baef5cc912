#include "uikit/util/hexdec_validator.h"

VHexDecValidator::VHexDecValidator(const bool* hexMode, int32_t low, int32_t high,
                                   wxWindow* errorWindow, int errorCommand)
    : VFilterValidator(VHexDecRule::Filter()),
      mRule(hexMode, low, high, errorWindow, errorCommand) {}

bool VHexDecValidator::IsValid(const std::string& text) const {
    return mRule.IsValid(text);
}

bool VHexDecValidator::IsValidInput(const std::string& text, bool suppressFill) const {
    return mRule.IsValidInput(text, suppressFill);
}
