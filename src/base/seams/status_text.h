#pragma once
// The text field of the main frame's status bar as lower code reaches it.

#include <string>
#include <string_view>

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
