#pragma once
// The numeric-range validator of edit fields: a decimal integer within bounds.

#include "res/res_ids.h"
#include "uikit/util/filter_validator.h"

#include <cstdint>

/// Accepts digits and signs while typing; the whole text must be empty or one
/// decimal integer within [low, high].
class VRangeValidator : public VFilterValidator {
public:
    VRangeValidator(int32_t low, int32_t high);
    VRangeValidator(const VRangeValidator& other) = default;
    wxObject* Clone() const override { return new VRangeValidator(*this); }

    /// The characters the field accepts: "0-9+-".
    static const VCharFilter& RangeFilter();
    bool IsValid(const std::string& text) const override;
    /// Shows message 3315 with the bounds.
    void Error() override;

    int32_t Low() const { return mLow; }
    int32_t High() const { return mHigh; }

private:
    int32_t mLow;
    int32_t mHigh;
};
