#pragma once
// The password prompt at project open.

#include "res/res_ids.h"

#include <cstddef>
#include <string>

class wxWindow;
class VPrjPassword;

/// Modal dialog kDlgEnterPassword of the language resources with the password edit
/// kCtlEnterPasswordText (at most 255 characters).
class VEnterPw {
public:
    static constexpr size_t kMaxChars = 255;

    /// A prompt owned by `parent` (null: the main window).
    explicit VEnterPw(wxWindow* parent = nullptr) : mParent(parent) {}

    /// Runs the dialog; true with the text typed when it was closed with OK.
    bool Execute(std::string& entry);

private:
    wxWindow* mParent;
};

/// Asks for the project password until it is entered or the prompt is cancelled
/// (VPrjPassword::AskUntilValid with VEnterPw). An entry that fails as typed (UTF-8) is
/// also tried in the Windows-1252 form of older projects. True when unlocked by the entry
/// or when no password is set.
bool gAskProjectPassword(VPrjPassword& password, wxWindow* parent = nullptr);
