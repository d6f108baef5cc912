#include "toolkit/ui/ui_command.h"

#include "toolkit/ui/ui_pch.h"

#include <map>

namespace ui {

/// First id handed out for registered messages.
constexpr int kRegisteredMessageBase = 29000;

void PostCommand(wxEvtHandler* target, int id, void* payload) {
    if (!target)
        return;
    auto* ev = new wxCommandEvent(wxEVT_MENU, WxId(id));
    ev->SetClientData(payload);
    wxQueueEvent(target, ev);
}

bool SendCommand(wxEvtHandler* target, int id, void* payload) {
    if (!target)
        return false;
    wxCommandEvent ev(wxEVT_MENU, WxId(id));
    ev.SetClientData(payload);
    return target->ProcessEvent(ev);
}

int CommandId(const wxEvent& event) {
    return PartId(event.GetId());
}

void* CommandPayload(const wxCommandEvent& event) {
    return event.GetClientData();
}

int RegisterMessage(const std::string& name) {
    static std::map<std::string, int> sIds;
    auto it = sIds.find(name);
    if (it != sIds.end())
        return it->second;
    int id = kRegisteredMessageBase + static_cast<int>(sIds.size());
    sIds.emplace(name, id);
    return id;
}

} // namespace ui
