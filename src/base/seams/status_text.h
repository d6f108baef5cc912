#pragma once
// The main frame's status bar as lower code reaches it: the text field of hints
// and messages, and extra text fields that the global configuration places after
// the existing ones and whose texts it sets. The main frame installs the services
// (see services.h); without them nothing is shown and no field is placed.
//
//     ShowStatusText("Renaming A.DCF -> B.DCF");
//     const int field = AddStatusField(17); // -1: no status bar
//     SetStatusFieldText(field, "Filter: standard");

#include "base/seams/services.h"

#include <functional>
#include <string>
#include <string_view>

/// What shows texts in the main frame's status bar.
struct VStatusBarServices {
    /// Shows the text in the status bar's text field.
    std::function<void(const std::string& text)> mShowText;
    /// Appends a recessed, left-aligned text field `widthChars` characters wide after the
    /// existing fields; returns its handle.
    std::function<int(int widthChars)> mAddField;
    /// Shows `text` in the field `handle`.
    std::function<void(int handle, const std::string& text)> mSetFieldText;
};
VStatusBarServices& StatusBarServices();

/// Shows `text` in the main frame's status bar when there is one; else nothing happens.
void ShowStatusText(std::string_view text);
/// Appends a text field to the status bar; -1 (no field) without one.
int AddStatusField(int widthChars);
/// Shows `text` in the field `handle`; nothing without a status bar or for handle -1.
void SetStatusFieldText(int handle, const std::string& text);
