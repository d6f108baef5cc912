#pragma once
// The one message-box primitive of the ui layer: shows a text with a caption
// and the buttons and icon of a message-box style word, or hands it to the
// test hook.

#include "toolkit/ui/ui_testhook.h"

#include <string>

namespace ui {

/// Shows the message box and returns the pressed button (kIdOk, kIdYes, ...).
/// Without a running toolkit the text goes to standard error and the default
/// button is the answer.
int ShowMessageBox(const MessageBoxRequest& request);

/// Convenience form: text, caption, style, owner (null: no owner).
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style,
                   wxWindow* owner = nullptr, int level = 0);

} // namespace ui
