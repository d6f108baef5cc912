#pragma once
// The central message box: every message to the user goes through it. The
// caption is the application's name; messages below the verbosity threshold
// are not shown and get their affirmative answer.
//
// Code below the user interface only asks here; what shows the message is the
// member of MessageBoxServices() that the application installs at start-up (and a
// test its fake, see services.h). Without one, a message goes to standard error and
// gets its default button.

#include "base/seams/msgbox_ids.h"
#include "base/seams/services.h"

#include <functional>
#include <string>

/// Messages whose level is below this are not shown (0 at start).
extern int gMessageThreshold;

/// Shows `text` with a message-box style word (msgbox_ids.h kMb...); returns the
/// button id (1 OK, 2 Cancel, 6 Yes, 7 No, ...).
int gMessageBox(int level, const char* text, unsigned style);
/// gMessageBox with the OK button only.
int gMessageBoxOk(int level, const char* text);
/// gMessageBox with the text of a string object.
int MessageBoxStr(int level, const std::string& text, unsigned style);

/// One message as the user is to see it.
struct VMessage {
    std::string text;
    std::string caption;    ///< empty: the application's name
    unsigned style = 0;     ///< message-box style word
    int level = 0;          ///< level given by the caller
    bool assertion = false; ///< an assertion report: shown even without an application
};

/// What shows messages to the user.
struct VMessageBoxServices {
    /// Shows the message and returns the pressed button (empty: the message goes to
    /// standard error and gets its default button).
    std::function<int(const VMessage&)> mShow;
};
VMessageBoxServices& MessageBoxServices();

/// Shows a message through the installed services, past the threshold.
int ShowMessage(const VMessage& message);
