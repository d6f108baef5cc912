#pragma once
// The central message box: every message to the user goes through it. The
// caption is the application's name; messages below the verbosity threshold
// are not shown and get their affirmative answer.

#include <functional>
#include <string>

/// Messages whose level is below this are not shown (0 at start).
extern int gMessageThreshold;

/// Shows `text` with a message-box style word (ui_ids.h kMb...); returns the
/// button id (1 OK, 2 Cancel, 6 Yes, 7 No, ...).
int gMessageBox(int level, const char* text, unsigned style);
/// gMessageBox with the OK button only.
int gMessageBoxOk(int level, const char* text);
/// gMessageBox with the text of a string object.
int MessageBoxStr(int level, const std::string& text, unsigned style);

/// Installs what closes the start-up information window before a message is
/// shown (the info window registers it while it is open; empty removes it).
void SetInfoWindowCloser(std::function<void()> closer);
