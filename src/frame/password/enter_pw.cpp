#include "frame/password/enter_pw.h"

#include "base/password/prj_password.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

#include <wx/strconv.h>

namespace {

/// The Windows-1252 bytes of a UTF-8 text, or "" when it has none or is plain ASCII.
std::string ToWindows1252(const std::string& utf8) {
    bool ascii = true;
    for (unsigned char c : utf8)
        ascii = ascii && c < 0x80;
    if (ascii)
        return std::string();
    wxString s = wxString::FromUTF8(utf8.c_str(), utf8.size());
    if (s.empty())
        return std::string();
    wxCSConv cp1252(wxFONTENCODING_CP1252);
    wxCharBuffer b = s.mb_str(cp1252);
    if (!b.data() || b.length() == 0)
        return std::string();
    return std::string(b.data(), b.length());
}

} // namespace

bool VEnterPw::Execute(std::string& entry) {
    entry.clear();
    wxWindow* parent = ui::OwnerOrMainWindow(mParent);
    ui::Dialog dlg(parent, kDlgEnterPassword);
    if (auto* edit = dlg.Control<wxTextCtrl>(kCtlEnterPasswordText))
        edit->SetMaxLength(kMaxChars);
    if (dlg.ShowModal() != ui::kIdOk)
        return false;
    entry = dlg.ControlText(kCtlEnterPasswordText);
    if (entry.size() > kMaxChars)
        entry.resize(kMaxChars);
    return true;
}

bool gAskProjectPassword(VPrjPassword& password, wxWindow* parent) {
    std::string pending; // the same entry in the older encoding, tried before asking again
    return password.AskUntilValid([&](std::string& entry) {
        if (!pending.empty()) {
            entry.swap(pending);
            pending.clear();
            return true;
        }
        VEnterPw prompt(parent);
        if (!prompt.Execute(entry))
            return false;
        pending = ToWindows1252(entry);
        return true;
    });
}
