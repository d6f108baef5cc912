#pragma once
// Command routing by the program's command ids: response-table entries for
// handlers and enablers, posted (queued) and sent (synchronous) commands, and
// registered message ids.
//
// A class routes commands with the toolkit's event table, declared beside it:
//   wxBEGIN_EVENT_TABLE(VMyWindow, wxWindow)
//       UI_COMMAND(601, VMyWindow::CmRestore)
//       UI_ENABLER(24333, VMyWindow::CeSave)
//   wxEND_EVENT_TABLE()
// Handlers take wxCommandEvent&, enablers wxUpdateUIEvent& (call Enable()).

#include <string>

#include <wx/event.h>

#include "toolkit/ui/ui_ids.h"

/// Handler entry for program command `id` (menus, tool buttons, accelerators, posted commands).
#define UI_COMMAND(id, fn) EVT_MENU(::ui::WxId(id), fn)
/// Enabler entry for program command `id`; runs when menus open and when idle.
#define UI_ENABLER(id, fn) EVT_UPDATE_UI(::ui::WxId(id), fn)
/// Handler entry for a button of a dialog.
#define UI_BUTTON(id, fn) EVT_BUTTON(::ui::WxId(id), fn)

namespace ui {

/// Queues command `id` to `target`; it is delivered after the current event.
void PostCommand(wxEvtHandler* target, int id, void* payload = nullptr);

/// Delivers command `id` to `target` now; true when a handler took it.
bool SendCommand(wxEvtHandler* target, int id, void* payload = nullptr);

/// The program id of a command event.
int CommandId(const wxEvent& event);

/// The payload given with PostCommand or SendCommand.
void* CommandPayload(const wxCommandEvent& event);

/// The command id registered under `name`: the same name gives the same id
/// for the program's whole run (ids from 29000 on).
int RegisterMessage(const std::string& name);

} // namespace ui
