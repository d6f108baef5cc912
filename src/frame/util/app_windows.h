#pragma once
// The program-wide windows that shared services reach without a parent at hand:
// the main network window (parent of reports, progress bars and editors) and the
// main frame's status bar.

#include <string>
#include <string_view>

class wxWindow;

/// The main network window; null before the network window has registered itself.
wxWindow* GetNetworkWindow();
/// Registers the main network window (its constructor), or null when it goes away.
void SetNetworkWindow(wxWindow* window);

/// Something that shows status texts: implemented by the main frame's status bar.
class VStatusTextTarget {
public:
    virtual ~VStatusTextTarget() = default;
    /// Shows the text in the status bar's text field.
    virtual void SetStatusText(const std::string& text) = 0;
};

/// Registers the main frame's status bar (null when the frame has none or it goes away).
void SetStatusBarTarget(VStatusTextTarget* target);
/// The registered status bar, or null.
VStatusTextTarget* GetStatusBarTarget();
/// Shows `text` in the main frame's status bar when there is one; else nothing happens.
void ShowStatusText(std::string_view text);
