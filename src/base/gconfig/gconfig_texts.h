#pragma once
// The numbered texts the global configuration shows (status-bar texts, sheet captions).
// They come from the language resources once the frame installs its lookup
// (ConfigurationServices().mText); until then the built-in English texts serve.

#include <string>

/// Text numbers used by the global configuration.
enum VGConfigText : int {
    kTextFilterMode0 = 5300,    ///< filter mode 0
    kTextFilterMode1 = 5301,    ///< filter mode 1
    kTextFilterMode2 = 5302,    ///< filter mode 2
    kTextFilterModeX = 5303,    ///< any other filter mode
    kTextMatchSizeOn = 5304,    ///< match size on
    kTextMatchSizeOff = 5305,   ///< match size off
    kTextProjectOptions = 5306, ///< caption of the project options sheet
    kTextProgramOptions = 5307, ///< caption of the program options sheet
};

/// The text of number `id`: the installed lookup's answer when it gives a non-empty text,
/// else the built-in English text ("" for numbers it does not know).
std::string GConfigText(int id);

/// The built-in English text of number `id`, "" when unknown.
std::string GConfigDefaultText(int id);
