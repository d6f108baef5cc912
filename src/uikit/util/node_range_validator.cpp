#include "uikit/util/node_range_validator.h"

VNodeRangeValidator::VNodeRangeValidator() : VFilterValidator(VNodeRangeRule::Filter()) {}

bool VNodeRangeValidator::IsValid(const std::string& text) const {
    return mRule.IsValid(text);
}

bool VNodeRangeValidator::IsValidInput(const std::string& text, bool suppressFill) const {
    return mRule.IsValidInput(text, suppressFill);
}
