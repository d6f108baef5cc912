#pragma once
// The validator base of edit fields: what is typed is checked character by
// character, the whole text when the dialog is confirmed. A refused text keeps
// the dialog open, the field gets the focus back and the validator tells why.

#include <string>

#include <wx/validate.h>

class wxKeyEvent;
class wxTextEntry;

namespace ui {

/// Base of the program's edit-field validators. Derived classes say which
/// texts they accept and what happens on a refusal, and implement Clone().
class FieldValidator : public wxValidator {
public:
    FieldValidator();
    FieldValidator(const FieldValidator& other);

    /// The whole text is acceptable (checked when the dialog is confirmed).
    virtual bool IsValid(const std::string& text) const = 0;
    /// A text being typed is acceptable; `suppressFill` is passed on as given.
    virtual bool IsValidInput(const std::string& text, bool suppressFill) const { return true; }
    /// Tells the user that the text of the field was refused.
    virtual void Error() {}

    /// The text of the field the validator is attached to ("" when none).
    std::string FieldText() const;
    /// The text the field would hold after typing `typed` at the caret (over the
    /// selection).
    std::string TextAfterTyping(const std::string& typed) const;

    /// Checks the field's text; on refusal Error() runs, the field gets the
    /// focus and the answer is false (the dialog stays open).
    bool Validate(wxWindow* parent) override;
    /// The field keeps its own text: nothing to transfer.
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }

private:
    wxTextEntry* Entry() const;
    void OnChar(wxKeyEvent& event);

    wxDECLARE_EVENT_TABLE();
};

} // namespace ui
