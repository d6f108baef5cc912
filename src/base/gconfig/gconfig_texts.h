#pragma once
// The numbered texts the global configuration shows (status-bar texts, sheet captions:
// kResFilterMode0..2, kResFilterModeX, kResMatchSizeOn/Off and the two options
// captions). They come from the language resources once the frame installs its lookup
// (ConfigurationServices().mText); until then the built-in English texts serve.

#include "res/res_ids.h"

#include <string>

/// The text of number `id`: the installed lookup's answer when it gives a non-empty text,
/// else the built-in English text ("" for numbers it does not know).
std::string GConfigText(int id);

/// The built-in English text of number `id`, "" when unknown.
std::string GConfigDefaultText(int id);
