#pragma once
// What the project directory manager (base/projdir) needs of the rest of the
// program: the application's name, the directory picker, the message pump, the
// caption of the main window and the project password. The application installs
// them at start-up, tests their fakes (see services.h); an empty member has the
// default named beside it.
//
//     ProjectDirServices().mChooseDirectory = [](int mode, const std::string& preset) {
//         return PickDirectory(mode, preset);
//     };

#include "base/seams/services.h"

#include <functional>
#include <optional>
#include <string>

/// What the project directory manager asks of the program.
struct VProjectDirServices {
    /// The name written into lock files (empty: "Zel").
    std::function<std::string()> mApplicationName;
    /// The directory picker: `mode` 0 to open a project, 1 to choose the target of a save
    /// as; `preset` the directory shown first. The chosen directory, or nothing when the
    /// user cancelled (empty: nothing is chosen).
    std::function<std::optional<std::string>(int mode, const std::string& preset)> mChooseDirectory;
    /// One pass of the message pump between file copies (empty: none).
    std::function<void()> mPumpMessages;
    /// The project changed: the caption and the recent-projects list follow (empty:
    /// nothing follows).
    std::function<void(const std::string& caption)> mCaptionChanged;
    /// Whether the project is unlocked by its password (empty: true).
    std::function<bool()> mIsUnlocked;
};
VProjectDirServices& ProjectDirServices();
