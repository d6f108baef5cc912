#pragma once
// The application's message box: what the central message box shows on
// screen, owned by the main window's last active popup, captioned with the
// application's name.

#include <functional>

/// Installs the application's message box as the shower of every message
/// (MessageBoxServices()).
void InstallAppMessageBox();

/// Installs what closes the start-up information window before a message is
/// shown (the info window registers it while it is open; empty removes it).
void SetInfoWindowCloser(std::function<void()> closer);
