#include "toolkit/ui/ui_validator.h"

#include "toolkit/ui/ui_pch.h"

#include <wx/textentry.h>
#include <wx/utils.h>

#include <algorithm>

namespace ui {

wxBEGIN_EVENT_TABLE(FieldValidator, wxValidator) EVT_CHAR(FieldValidator::OnChar)
    wxEND_EVENT_TABLE()

        FieldValidator::FieldValidator() = default;

FieldValidator::FieldValidator(const FieldValidator& other) : wxValidator() {
    Copy(other);
}

wxTextEntry* FieldValidator::Entry() const {
    return dynamic_cast<wxTextEntry*>(GetWindow());
}

std::string FieldValidator::FieldText() const {
    wxTextEntry* entry = Entry();
    return entry ? entry->GetValue().utf8_string() : std::string();
}

std::string FieldValidator::TextAfterTyping(const std::string& typed) const {
    wxTextEntry* entry = Entry();
    if (!entry)
        return typed;
    wxString value = entry->GetValue();
    long from = 0, to = 0;
    entry->GetSelection(&from, &to);
    if (from == to)
        from = to = entry->GetInsertionPoint();
    from = std::clamp<long>(from, 0, static_cast<long>(value.length()));
    to = std::clamp<long>(to, from, static_cast<long>(value.length()));
    value.replace(static_cast<size_t>(from), static_cast<size_t>(to - from),
                  wxString::FromUTF8(typed));
    return value.utf8_string();
}

bool FieldValidator::Validate(wxWindow*) {
    if (IsValid(FieldText()))
        return true;
    Error();
    if (wxWindow* field = GetWindow())
        field->SetFocus();
    return false;
}

void FieldValidator::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Editing keys, navigation and shortcuts pass; printable characters are checked.
    if (key < WXK_SPACE || key == WXK_DELETE || key >= WXK_START || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    const wxChar typed =
        event.GetUnicodeKey() != WXK_NONE ? event.GetUnicodeKey() : static_cast<wxChar>(key);
    if (IsValidInput(TextAfterTyping(wxString(typed).utf8_string()), false)) {
        event.Skip();
        return;
    }
    if (!wxValidator::IsSilent())
        wxBell();
}

} // namespace ui
