#pragma once
// What the global configuration needs of the main window's status bar: text fields
// appended after the existing ones, whose texts it sets. The frame adapts its status
// bar to this interface.

#include <string>

/// A status bar that takes extra text fields.
class VStatusFieldHost {
public:
    virtual ~VStatusFieldHost() = default;
    /// Appends a recessed, left-aligned text field `widthChars` characters wide after the
    /// existing fields; returns its handle.
    virtual int AddTextField(int widthChars) = 0;
    /// Shows `text` in the field `handle`.
    virtual void SetFieldText(int handle, const std::string& text) = 0;
};

/// One text field that an object owns in the status bar: keeps its text and shows it once
/// the field is placed.
class VStatusTextField {
public:
    explicit VStatusTextField(int widthChars) : mWidth(widthChars) {}
    /// Places the field in `host` (after the existing fields) and shows the current text.
    void Insert(VStatusFieldHost* host);
    /// Sets the text, shown at once when the field is placed.
    void SetText(const std::string& text);
    const std::string& GetText() const { return mText; }
    int GetWidth() const { return mWidth; }

private:
    int mWidth;
    std::string mText;
    VStatusFieldHost* mHost = nullptr;
    int mHandle = -1;
};
