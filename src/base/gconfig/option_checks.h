#pragma once
// The checks of the option pages, kept apart from the pages so that they are
// tested without a display: what a page refuses and how it reads its controls.

#include "res/res_ids.h"

#include <cstdint>
#include <optional>
#include <string_view>

/// Smallest and largest country code the language page takes (telephone country codes).
constexpr unsigned kMinCountryCode = 1;
constexpr unsigned kMaxCountryCode = 999;

/// The filter page's refusal of a node filter: kResFilterNoGroup for the group kind and
/// kResFilterNoNode for the node kind when the value is 0, else 0 (accepted).
int NodeFilterRefusal(int32_t space, int32_t value);

/// The filter mode of the first checked radio button in the page's order: mode 0, mode
/// 1, mode 2; none checked keeps `held`.
int32_t FilterModeFromButtons(bool mode0, bool mode1, bool mode2, int32_t held);

/// The country code typed on the language page: the decimal number at the start of the
/// text (blanks before it allowed). Nothing when the text does not start with a number
/// or the number lies outside kMinCountryCode..kMaxCountryCode, so no negative or huge
/// code reaches the product INI.
std::optional<unsigned> ParseCountryCode(std::string_view text);

/// The rights mask of the password page's four boxes: open 1, configure 2, export 4,
/// network access 8; every other bit cleared.
uint32_t RightsMaskFromBoxes(bool open, bool configure, bool exports, bool network);
