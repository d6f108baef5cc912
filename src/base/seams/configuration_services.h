#pragma once
// What the global configuration (base/gconfig) takes from the rest of the program:
// where the application INI lives, the refresh of the diagram's node boxes after
// the display options changed, and its numbered texts from the language
// resources. The configuration calls them through GetApplicationIni,
// RefreshNodeBoxes and GConfigText, which keep the defaults named beside each
// member; the application installs them, tests their fakes (see services.h).
//
//     ConfigurationServices().mApplicationIni = [] { return gGetAppIniName(); };

#include "base/seams/services.h"

#include <filesystem>
#include <functional>
#include <string>

/// What the global configuration asks of the program.
struct VConfigurationServices {
    /// Where the application INI lives (empty: "ZELAPP.INI" in the current directory).
    std::function<std::filesystem::path()> mApplicationIni;
    /// Lets every node box of the diagram take its appearance again, after the display
    /// options were loaded and after the option sheets (empty: nothing).
    std::function<void()> mRefreshNodeBoxes;
    /// The text of number `id` from the language resources (empty, or an empty answer:
    /// the built-in English text).
    std::function<std::string(int id)> mText;
};
VConfigurationServices& ConfigurationServices();
