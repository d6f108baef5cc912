#include "uikit/help/help_app.h"

#include "uikit/lang/rcloader.h"
#include "base/diag/assertion.h"
#include "toolkit/util/app_windows.h"
#include "toolkit/help/help_viewer.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_resources.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

int VHelpApp::sInstanceCounter = 0;
bool VHelpApp::sAppActive = false;

namespace {

std::function<bool(int)>& KeyQuery() {
    static std::function<bool(int)> sQuery;
    return sQuery;
}

} // namespace

wxBEGIN_EVENT_TABLE(VHelpApp, ui::Application) EVT_ACTIVATE_APP(VHelpApp::EvActivateApp)
    UI_COMMAND(kMsgHelpRequest, VHelpApp::EvHelpRequest)
        UI_COMMAND(kMsgEndHelpMode, VHelpApp::EvEndHelpMode) wxEND_EVENT_TABLE()

            VHelpApp::VHelpApp(const std::string& name, void*)
    : kMagic(kHelpAppMagic) {
    SetAppName(name);
    ++sInstanceCounter;
    SetHelpViewer(&help::ShowHelpBook);
}

VHelpApp::~VHelpApp() {
    if (sInstanceCounter <= 0)
        ReportAssertion("sInstanceCounter > 0", __FILE__, __LINE__);
    --sInstanceCounter;
    kMagic = 0;
}

void VHelpApp::SetMainWindow(wxWindow* frame) {
    if (!frame)
        ReportAssertion("mMainWindow != NULL", __FILE__, __LINE__);
    mMainWindow = frame;
    SetTopWindow(frame);
}

bool VHelpApp::HelpModeCommand(int id) {
    if (id == kCurrentCommandId)
        id = mCurrentCommand;
    if (id == 0) {
        SetHelpMode(false);
        return false;
    }
    if (!mHelpMode)
        return false;
    ShowHelp(id);
    SetHelpMode(false);
    return true;
}

void VHelpApp::ShowHelp(int context) {
    WinHelp(help::kHelpContext, static_cast<unsigned long>(context));
}

int32_t VHelpApp::WinHelp(unsigned command, unsigned long data) {
    if (!mMainWindow)
        ReportAssertion("mMainWindow != NULL", __FILE__, __LINE__);
    mLastHelpResult = ShowHelpTopic(command, data, mMainWindow);
    return mLastHelpResult;
}

void VHelpApp::SetHelpMode(bool on, bool withCursor) {
    mHelpMode = on;
    if (on && withCursor)
        StartHelpCursor();
    else if (!on)
        EndHelpCursor();
}

void VHelpApp::StartHelpCursor() {
    if (!mHelpCursor) {
        wxBitmap glyph = ui::LoadResourceBitmap(kCursorHelp);
        if (glyph.IsOk())
            mHelpCursor = std::make_unique<wxCursor>(glyph.ConvertToImage());
        else
            mHelpCursor = std::make_unique<wxCursor>(wxCURSOR_QUESTION_ARROW);
    }
    mHelpCursorActive = true;
    wxSetCursor(*mHelpCursor);
}

void VHelpApp::EndHelpCursor() {
    if (!mHelpCursorActive)
        return;
    mHelpCursorActive = false;
    mHelpCursor.reset();
    wxSetCursor(wxNullCursor);
    if (mMainWindow)
        mMainWindow->SetCursor(wxCursor(wxCURSOR_ARROW));
}

bool VHelpApp::KeyHeld(int key) {
    if (KeyQuery())
        return KeyQuery()(key);
    return wxGetKeyState(static_cast<wxKeyCode>(key));
}

void VHelpApp::SetKeyStateQuery(std::function<bool(int key)> query) {
    KeyQuery() = std::move(query);
}

int VHelpApp::FilterKey(int key, bool shift, bool alt) {
    if (!shift && !alt)
        return -1; // plain keys belong to the accelerators
    if (key == WXK_F1) {
        if (shift)
            SetHelpMode(true, true);
        else
            WinHelp(help::kHelpContents, 0);
        return 1;
    }
    if (key == WXK_ESCAPE && mHelpCursorActive) {
        SetHelpMode(false);
        return 1;
    }
    return -1;
}

int VHelpApp::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MENU) {
        mCurrentCommand = ui::PartId(event.GetId());
    } else if (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN) {
        auto& key = static_cast<wxKeyEvent&>(event);
        return FilterKey(key.GetKeyCode(), key.ShiftDown(), key.AltDown());
    } else if (type == wxEVT_MOTION && mHelpCursorActive) {
        if (mHelpCursor)
            wxSetCursor(*mHelpCursor);
        return 1;
    } else if (type == wxEVT_MENU_HIGHLIGHT) {
        // F1 held on a highlighted item: that item's command shows its topic.
        int id = ui::PartId(static_cast<wxMenuEvent&>(event).GetMenuId());
        if (id > 0 && KeyHeld(WXK_F1)) {
            SetHelpMode(true, true);
            ui::PostCommand(mMainWindow ? mMainWindow->GetEventHandler() : this, id);
            return 1;
        }
    }
    return ui::Application::FilterEvent(event);
}

bool VHelpApp::ProcessIdle() {
    // Help mode asked for once (F1 on a menu or dialog) lasts only until the
    // program is idle; with the help cursor shown it waits for the command.
    if (mHelpMode && !mHelpCursorActive)
        mHelpMode = false;
    return ui::Application::ProcessIdle();
}

void VHelpApp::EvActivateApp(wxActivateEvent& event) {
    sAppActive = event.GetActive();
    event.Skip();
}

void VHelpApp::EvHelpRequest(wxCommandEvent&) {
    if (!KeyHeld(WXK_F1))
        return;
    SetHelpMode(true);
    // Choose what lies under the pointer in the network window.
    wxWindow* target = GetNetworkWindow();
    if (!target)
        return;
    wxPoint at = target->ScreenToClient(wxGetMousePosition());
    auto* up = new wxMouseEvent(wxEVT_LEFT_UP);
    up->SetPosition(at);
    up->SetEventObject(target);
    wxQueueEvent(target->GetEventHandler(), up);
    auto* enter = new wxKeyEvent(wxEVT_KEY_DOWN);
    enter->m_keyCode = WXK_RETURN;
    enter->SetEventObject(target);
    wxQueueEvent(target->GetEventHandler(), enter);
}

void VHelpApp::EvEndHelpMode(wxCommandEvent&) {
    SetHelpMode(false);
}

long VHelpApp::FilterFunc(int code, unsigned long, VHookMessage* message) {
    if (code < 0)
        return 0; // no further hook is stored
    if (!sAppActive || !message || message->message != kHookKeyDown || message->key != WXK_F1 ||
        !message->window)
        return 0;
    if (code == kHookMenu) {
        wxWindow* top = wxGetTopLevelParent(message->window);
        ui::PostCommand(top ? top->GetEventHandler() : nullptr, kMsgHelpRequest, message);
        return 1;
    }
    if (code == kHookDialogBox) {
        wxWindow* parent = message->window->GetParent();
        ui::PostCommand(parent ? parent->GetEventHandler() : nullptr, kMsgHelpRequest,
                        message->window);
        return 1;
    }
    return 0;
}

VHelpApp* GetHelpApp() {
    return dynamic_cast<VHelpApp*>(wxApp::GetInstance());
}

bool IsHelpModeCommand(int id) {
    VHelpApp* application = GetHelpApp();
    if (!application)
        return false;
    V_ASSERT_FATAL(application->kMagic == kHelpAppMagic);
    return application->HelpModeCommand(id);
}

int32_t ShowHelpTopic(unsigned command, unsigned long data, wxWindow* owner) {
    if (command == help::kHelpContext && (data == kCmCopy || data == kCmPaste))
        data = kCmCut;
    return OpenHelpFile(owner, command, data);
}
