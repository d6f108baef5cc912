#pragma once
// The validator of node-id fields.

#include "uikit/util/filter_validator.h"

/// A node-id field: "0x7F", "127" or "010" (octal 8), 0..127, or empty. A refusal
/// shows message 3318.
class VNodeRangeValidator : public VFilterValidator {
public:
    VNodeRangeValidator();
    VNodeRangeValidator(const VNodeRangeValidator& other) = default;
    wxObject* Clone() const override { return new VNodeRangeValidator(*this); }

    bool IsValid(const std::string& text) const override;
    bool IsValidInput(const std::string& text, bool suppressFill) const override;
    VValidatorError ErrorAction() const override { return mRule.Error(); }

private:
    VNodeRangeRule mRule;
};
