#pragma once
// The text fields that the global configuration owns in the main window's status
// bar, reached through the status-bar seam (base/seams/status_text.h).

#include <string>

/// One text field that an object owns in the status bar: keeps its text and shows it once
/// the field is placed.
class VStatusTextField {
public:
    explicit VStatusTextField(int widthChars) : mWidth(widthChars) {}
    /// Places the field in the status bar (after the existing fields) and shows the
    /// current text; without a status bar the field stays where it was.
    void Insert();
    /// Sets the text, shown at once when the field is placed.
    void SetText(const std::string& text);
    const std::string& GetText() const { return mText; }
    int GetWidth() const { return mWidth; }

private:
    int mWidth;
    std::string mText;
    int mHandle = -1; ///< -1 until placed
};
