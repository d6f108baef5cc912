#pragma once
// Checking rules of the numeric edit fields: a hexadecimal-or-decimal number
// within bounds, and a CANopen node id. They hold no window state, so they are
// used by the fields' validators and tested on their own.

#include "res/res_ids.h"

#include <bitset>
#include <cstdint>
#include <string_view>

class wxWindow;

/// Highest node id plus one.
constexpr unsigned kNodeIdLimit = 128;

/// A set of accepted characters written as ranges and single characters ("0-9a-fA-FxX").
class VCharFilter {
public:
    explicit VCharFilter(std::string_view chars);
    /// True when the character belongs to the set.
    bool Accepts(char c) const { return mSet.test(static_cast<unsigned char>(c)); }
    /// True when every character of the text belongs to the set.
    bool AcceptsAll(std::string_view text) const;

private:
    std::bitset<256> mSet;
};

/// What a field does when its validator refuses the text: beep, post a command to a
/// window, and/or show a numbered message (0 for none).
struct VValidatorError {
    bool mBeep = false;
    wxWindow* mWindow = nullptr;
    int mCommand = 0;
    int mMessageId = 0;
};

/// A number typed in hexadecimal or decimal, as the owning dialog's mode flag says,
/// within [low, high] (any number when low equals high).
class VHexDecRule {
public:
    /// `hexMode` points to the dialog's mode flag (may be null: decimal); the error
    /// command `command` goes to `errorWindow` when both are set.
    VHexDecRule(const bool* hexMode, int32_t low, int32_t high, wxWindow* errorWindow = nullptr,
                int command = 0);
    /// The characters the field accepts: "0-9a-fA-F".
    static const VCharFilter& Filter();
    /// True when the mode flag says hexadecimal.
    bool IsHex() const { return mHexMode && *mHexMode; }
    /// The whole text is acceptable: allowed characters and one number in range.
    bool IsValid(std::string_view text) const;
    /// Text being typed is acceptable: allowed characters, digits only in decimal mode.
    bool IsValidInput(std::string_view text, bool suppressFill = false) const;
    /// What to do on refusal: a beep, then the error command when one is set.
    VValidatorError Error() const;
    int32_t Low() const { return mLow; }
    int32_t High() const { return mHigh; }

private:
    const bool* mHexMode;
    wxWindow* mErrorWindow;
    int mCommand;
    int32_t mLow;
    int32_t mHigh;
};

/// A node id 0..127 typed like "%i" reads it: "0x7F", "127", "010" (octal 8).
class VNodeRangeRule {
public:
    /// The characters the field accepts: "0-9a-fA-FxX".
    static const VCharFilter& Filter();
    /// Empty, or allowed characters that read as one integer below 128.
    bool IsValid(std::string_view text) const;
    /// Text being typed is acceptable: allowed characters.
    bool IsValidInput(std::string_view text, bool suppressFill = false) const;
    /// What to do on refusal: message 3318.
    VValidatorError Error() const;
};
