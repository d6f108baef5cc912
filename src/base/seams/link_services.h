#pragma once
// What PDO linking (src/linking) takes from the rest of the program: the project
// directory that holds DBT.INI, the user's messages and questions, the report
// views and the repaint of the network. Linking calls them through
// linking/netaccess/link_network.h, which gives each empty member its default;
// the application and PDO linking's own installation fill them, tests their fakes
// (see services.h).
//
//     LinkServices().mShowReport = [](VReport& report) { report.Show(false); };

#include "base/seams/services.h"

#include <filesystem>
#include <functional>
#include <string>

class VReport;

/// What PDO linking asks of the program; the default of each empty member is named beside it.
struct VLinkServices {
    /// Where the project's files (DBT.INI) lie (empty: the current directory).
    std::function<std::filesystem::path()> mProjectDirectory;
    /// Shows a text with OK at a message level (empty: the central message box).
    std::function<void(int level, const std::string& text)> mMessage;
    /// Asks with Yes and No; true for Yes (empty: the central message box).
    std::function<bool(int level, const std::string& text)> mAsk;
    /// Asks with Yes, No and Cancel; the button id: 6 Yes, 7 No, 2 Cancel (empty: the
    /// central message box).
    std::function<int(int level, const std::string& text)> mAskYesNoCancel;
    /// Shows a report when it holds something (empty: nothing is shown).
    std::function<void(VReport& report)> mShowReport;
    /// Shows a report forced; true when the user confirmed it with OK (empty: false).
    std::function<bool(VReport& report)> mConfirmReport;
    /// Repaints the network window (empty: nothing).
    std::function<void()> mRedrawNetwork;
};
VLinkServices& LinkServices();
