#pragma once
// The program-wide window that shared services reach without a parent at hand:
// the main network window (parent of reports, progress bars and editors). The
// status bar's text is reached through base/seams/status_text.h.

#include "base/seams/status_text.h"

class wxWindow;

/// The main network window; null before the network window has registered itself.
wxWindow* GetNetworkWindow();
/// Registers the main network window (its constructor), or null when it goes away.
void SetNetworkWindow(wxWindow* window);
