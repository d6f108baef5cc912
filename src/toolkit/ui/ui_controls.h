#pragma once
// Control access by the program's control ids inside any window tree (dialog,
// property page): text, check state and button presses as a user would make them.

#include <string>

class wxWindow;

namespace ui {

/// The control with program id `id` under `root`, or null.
wxWindow* FindControlIn(const wxWindow& root, int id);

/// Text of an edit, static, button, combo box or the selected list entry ("" when absent).
std::string ControlTextIn(const wxWindow& root, int id);
/// Sets the text of such a control (a list or combo selects the entry with that text);
/// false when there is no such control or entry.
bool SetControlTextIn(wxWindow& root, int id, const std::string& text);
/// Check box or radio button state (false when absent).
bool ControlCheckedIn(const wxWindow& root, int id);
/// Sets a check box or radio button; false when there is none with that id.
bool SetControlCheckedIn(wxWindow& root, int id, bool checked);
/// Selects entry `index` of a list or combo box and sends its selection notice as a
/// user's choice would; false when there is no such control or entry.
bool SelectControlEntryIn(wxWindow& root, int id, int index);
/// Presses button `id` as a user would (its handlers run). Without a window of that id
/// the press still reaches `root`; the answer is then false.
bool PressButtonIn(wxWindow& root, int id);

/// The control access of a window class by program id (dialogs, property pages):
/// `class MyWindow : public wxPanel, public ControlAccess<MyWindow>`.
template <class Window> class ControlAccess {
public:
    /// The control with program id `id`, or null.
    wxWindow* FindControl(int id) const { return FindControlIn(Self(), id); }
    template <class T> T* Control(int id) const { return dynamic_cast<T*>(FindControl(id)); }
    /// Text of an edit, static, button, combo box or the selected list entry.
    std::string ControlText(int id) const { return ControlTextIn(Self(), id); }
    /// Sets the text of such a control; false when there is none with that id.
    bool SetControlText(int id, const std::string& text) {
        return SetControlTextIn(Self(), id, text);
    }
    /// Check box or radio button state.
    bool ControlChecked(int id) const { return ControlCheckedIn(Self(), id); }
    bool SetControlChecked(int id, bool checked) {
        return SetControlCheckedIn(Self(), id, checked);
    }
    /// Selects entry `index` of a list or combo box with its selection notice.
    bool SelectControlEntry(int id, int index) { return SelectControlEntryIn(Self(), id, index); }
    /// Presses button `id` as a user would (its handlers run); false when absent.
    bool PressButton(int id) { return PressButtonIn(Self(), id); }

private:
    const Window& Self() const { return static_cast<const Window&>(*this); }
    Window& Self() { return static_cast<Window&>(*this); }
};

} // namespace ui
