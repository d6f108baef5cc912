#pragma once
// The validator of number fields that follow the owning dialog's hexadecimal or
// decimal display mode.

#include "uikit/util/filter_validator.h"

#include <cstdint>

/// A number field: hexadecimal digits are accepted by the filter, but in decimal
/// mode only digits may be typed; the whole text must be one number within
/// [low, high] (any number when low equals high). A refusal beeps and posts the
/// error command to the error window when both are set.
class VHexDecValidator : public VFilterValidator {
public:
    /// `hexMode` points to the owning dialog's mode flag (null: decimal).
    VHexDecValidator(const bool* hexMode, int32_t low, int32_t high,
                     wxWindow* errorWindow = nullptr, int errorCommand = 0);
    VHexDecValidator(const VHexDecValidator& other) = default;
    wxObject* Clone() const override { return new VHexDecValidator(*this); }

    const VHexDecRule& Rule() const { return mRule; }
    bool IsValid(const std::string& text) const override;
    bool IsValidInput(const std::string& text, bool suppressFill) const override;
    VValidatorError ErrorAction() const override { return mRule.Error(); }

private:
    VHexDecRule mRule;
};
