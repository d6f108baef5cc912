#include "toolkit/ui/ui_controls.h"

#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

namespace ui {

wxWindow* FindControlIn(const wxWindow& root, int id) {
    return root.FindWindow(WxId(id));
}

std::string ControlTextIn(const wxWindow& root, int id) {
    wxWindow* w = FindControlIn(root, id);
    if (!w)
        return {};
    if (auto* t = dynamic_cast<wxTextEntry*>(w))
        return t->GetValue().utf8_string();
    if (auto* c = dynamic_cast<wxItemContainer*>(w))
        return c->GetStringSelection().utf8_string();
    return w->GetLabel().utf8_string();
}

bool SetControlTextIn(wxWindow& root, int id, const std::string& text) {
    wxWindow* w = FindControlIn(root, id);
    if (!w)
        return false;
    wxString value = wxString::FromUTF8(text);
    if (auto* t = dynamic_cast<wxTextEntry*>(w))
        t->ChangeValue(value);
    else if (auto* c = dynamic_cast<wxItemContainer*>(w))
        return c->SetStringSelection(value);
    else
        w->SetLabel(value);
    return true;
}

bool ControlCheckedIn(const wxWindow& root, int id) {
    wxWindow* w = FindControlIn(root, id);
    if (auto* c = dynamic_cast<wxCheckBox*>(w))
        return c->GetValue();
    if (auto* r = dynamic_cast<wxRadioButton*>(w))
        return r->GetValue();
    return false;
}

bool SetControlCheckedIn(wxWindow& root, int id, bool checked) {
    wxWindow* w = FindControlIn(root, id);
    if (auto* c = dynamic_cast<wxCheckBox*>(w)) {
        c->SetValue(checked);
        return true;
    }
    if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
        r->SetValue(checked);
        return true;
    }
    return false;
}

bool SelectControlEntryIn(wxWindow& root, int id, int index) {
    wxWindow* w = FindControlIn(root, id);
    auto* c = dynamic_cast<wxItemContainer*>(w);
    if (!c || index < 0 || static_cast<unsigned>(index) >= c->GetCount())
        return false;
    c->SetSelection(index);
    wxEventType type =
        dynamic_cast<wxComboBox*>(w) || dynamic_cast<wxChoice*>(w) ? wxEVT_COMBOBOX : wxEVT_LISTBOX;
    if (dynamic_cast<wxChoice*>(w) && !dynamic_cast<wxComboBox*>(w))
        type = wxEVT_CHOICE;
    wxCommandEvent ev(type, w->GetId());
    ev.SetEventObject(w);
    ev.SetInt(index);
    w->GetEventHandler()->ProcessEvent(ev);
    return true;
}

bool PressButtonIn(wxWindow& root, int id) {
    wxWindow* w = FindControlIn(root, id);
    wxCommandEvent ev(wxEVT_BUTTON, WxId(id));
    if (w) {
        ev.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(ev);
        return true;
    }
    // Buttons without a window (the standard ids) still reach the root.
    ev.SetEventObject(&root);
    root.GetEventHandler()->ProcessEvent(ev);
    return false;
}

} // namespace ui
