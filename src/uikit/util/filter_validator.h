#pragma once
// The character-filter validator of edit fields and what a refusal does.

#include "res/res_ids.h"
#include "toolkit/util/validators.h"
#include "toolkit/ui/ui_validator.h"

#include <string>

/// Carries out a refusal: the beep, the error command posted to its window,
/// and the numbered message through the central message box (level 0).
void PerformValidatorError(const VValidatorError& error);

/// An edit-field validator that accepts only the characters of its filter.
class VFilterValidator : public ui::FieldValidator {
public:
    /// Accepts the characters of `filter` ("0-9a-fA-F" style ranges).
    explicit VFilterValidator(const VCharFilter& filter);
    VFilterValidator(const VFilterValidator& other) = default;
    wxObject* Clone() const override { return new VFilterValidator(*this); }

    const VCharFilter& Filter() const { return mFilter; }
    /// Every character belongs to the filter.
    bool IsValid(const std::string& text) const override;
    bool IsValidInput(const std::string& text, bool suppressFill) const override;
    /// Carries out ErrorAction().
    void Error() override;
    /// What a refusal does: message 3325.
    virtual VValidatorError ErrorAction() const;

private:
    VCharFilter mFilter;
};
