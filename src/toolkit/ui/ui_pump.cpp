#include "toolkit/ui/ui_pump.h"

#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_pch.h"

namespace ui {

void PumpPendingEvents(int rounds) {
    if (!wxTheApp || !ToolkitReady())
        return;
    for (int i = 0; i < rounds; ++i) {
        bool had = wxTheApp->HasPendingEvents();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        bool moreIdle = wxTheApp->ProcessIdle();
        if (!had && !moreIdle && !wxTheApp->HasPendingEvents())
            break;
    }
}

bool EventsQueued() {
    return wxTheApp && ToolkitReady() && wxTheApp->HasPendingEvents();
}

bool PumpOnce() {
    if (!wxTheApp || !ToolkitReady())
        return false;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    return wxTheApp->GetTopWindow() != nullptr;
}

} // namespace ui
