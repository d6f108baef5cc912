#include "frame/app/sdi_dec_frame.h"

#include "frame/app/app_seams.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_window.h"
#include "frame/edition/edition.h"
#include "frame/gconfig/global_configuration.h"
#include "frame/msgbox/msgbox.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "platform/ui/ui_command.h"
#include "platform/ui/ui_pch.h"
#include "platform/ui/ui_testhook.h"

#include <cstdio>
#include <strings.h>

namespace {

/// Commands the node edition does not offer.
constexpr int kNodeEditionRemoved[] = {402, 403, 24337, 24338, 24340, 704,
                                       706, 705, 707,   412,   432,   433};
/// Longest stored placement text and project path read.
constexpr size_t kMaxPlacementText = 199;
constexpr size_t kMaxPathText = 260;
/// Show command "maximised" of a stored placement.
constexpr unsigned kShowMaximized = 3;

/// Deletes the item at `pos` of a menu.
void DeleteAt(wxMenu* menu, size_t pos) {
    wxMenuItem* item = menu->FindItemByPosition(pos);
    menu->Destroy(item);
}

bool IsSeparatorAt(wxMenu* menu, size_t pos) {
    return menu->FindItemByPosition(pos)->IsSeparator();
}

void TidySeparators(wxMenu* menu) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
            if (IsSeparatorAt(menu, i) && (i == 0 || IsSeparatorAt(menu, i - 1))) {
                DeleteAt(menu, i);
                changed = true;
                break;
            }
        }
    }
    size_t n = menu->GetMenuItemCount();
    if (n > 0 && IsSeparatorAt(menu, n - 1))
        DeleteAt(menu, n - 1);
}

std::string JoinIds(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids)
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

} // namespace

wxBEGIN_EVENT_TABLE(VSDIDecFrame, ui::DecoratedFrame)
    UI_COMMAND(kCmRestorePlacement, VSDIDecFrame::CmRestorePlacement)
        UI_COMMAND(kCmExit, VSDIDecFrame::CmExit) EVT_CLOSE(VSDIDecFrame::EvClose)
            wxEND_EVENT_TABLE()

                VSDIDecFrame::VSDIDecFrame(const std::string& title, std::vector<std::string> args)
    : ui::DecoratedFrame(nullptr, title), mArgs(std::move(args)) {
    mClient = new VZelWindow(this);
    mNormalRect = GetRect();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        EvSizeOrMove();
        e.Skip();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        EvSizeOrMove();
        e.Skip();
    });
}

VSDIDecFrame::~VSDIDecFrame() {
    if (gZelApplication)
        gZelApplication->FrameDestroyed(this);
}

void VSDIDecFrame::EvSizeOrMove() {
    if (IsShown() && !IsMaximized() && !IsIconized() && !IsFullScreen())
        mNormalRect = GetRect();
}

void VSDIDecFrame::SetupWindow() {
    AssignMenu(kMainMenuId);
    if (IsNodeEdition()) {
        for (int id : kNodeEditionRemoved)
            RemoveMenuItems(GetMenuBar(), id);
    }
    ui::PostCommand(this, kCmRestorePlacement);
    appseam::ShowInfoWindow(3000);
    appseam::CreateDefaultNetwork();

    if (!mArgs.empty() && !mArgs[0].empty()) {
        std::string path = mArgs[0];
        if (strcasecmp(path.c_str(), "/l") == 0 || strcasecmp(path.c_str(), "-l") == 0) {
            sys::SetCurrentDirectory(appseam::BaseDirectory());
            path = sys::ProfileGetString("LASTCFG", "LastProject", "", appseam::AppIniPath())
                       .substr(0, kMaxPathText);
        }
        if (!path.empty()) {
            if (!appseam::OpenProjectByPath(path))
                appseam::UseProjectDirectory(path);
        }
    }
    if (!appseam::IsProjectNamed() && gGlobalConfiguration->GetFixLink())
        appseam::WriteProjectMessageDatabase();
    if (gZelApplication)
        SetTitle(wxString::FromUTF8(appseam::Caption(gZelApplication->AppName())));
}

void VSDIDecFrame::RemoveMenuItems(wxMenu* menu, int id) {
    if (!menu)
        return;
    if (wxMenuItem* item = menu->FindChildItem(ui::WxId(id)))
        menu->Destroy(item);
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
            wxMenuItem* item = menu->FindItemByPosition(i);
            wxMenu* sub = item->GetSubMenu();
            if (!sub)
                continue;
            RemoveMenuItems(sub, id);
            if (sub->GetMenuItemCount() == 0 || ui::PartId(item->GetId()) == id) {
                DeleteAt(menu, i);
                changed = true;
                break;
            }
        }
    }
    TidySeparators(menu);
}

void VSDIDecFrame::RemoveMenuItems(wxMenuBar* bar, int id) {
    if (!bar)
        return;
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            wxMenu* popup = bar->GetMenu(i);
            RemoveMenuItems(popup, id);
            if (popup->GetMenuItemCount() == 0) {
                delete bar->Remove(i);
                changed = true;
                break;
            }
        }
    }
}

void VSDIDecFrame::ApplyPlacement(const std::string& stored) {
    unsigned length, flags, show;
    int minX, minY, maxX, maxY, left, top, right, bottom;
    if (std::sscanf(stored.c_str(), "%u %u %u %d %d %d %d %d %d %d %d", &length, &flags, &show,
                    &minX, &minY, &maxX, &maxY, &left, &top, &right, &bottom) != 11)
        return;
    wxSize desktop = wxGetDisplaySize();
    int width = right - left;
    int height = bottom - top;
    if (width > 0 && height > 0 && width <= desktop.x && height <= desktop.y) {
        SetSize(left, top, width, height);
        mNormalRect = wxRect(left, top, width, height);
    }
    if (show == kShowMaximized) {
        mRestoredMaximized = true;
        Maximize(true);
    }
}

void VSDIDecFrame::CheckDriverIni() {
    std::string dir = sys::WindowsDirectory().string();
    if (dir.size() > 2 && dir.back() != '/')
        dir += '/';
    std::string path = dir + "CANDRV.INI";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        gMessageBoxOk(0, ("File " + path + " not found").c_str());
    else if (!sys::IsFileWritable(path))
        gMessageBoxOk(0, ("File " + path + " is ReadOnly!!!!").c_str());
}

void VSDIDecFrame::CmRestorePlacement(wxCommandEvent&) {
    std::filesystem::path saved = sys::CurrentDirectory();
    sys::SetCurrentDirectory(appseam::BaseDirectory());
    std::string stored = sys::ProfileGetString("LASTCFG", "AppWndSize", "", appseam::AppIniPath())
                             .substr(0, kMaxPlacementText);
    if (!stored.empty())
        ApplyPlacement(stored);
    appseam::CloseInfoWindow();
    CheckDriverIni();
    sys::SetCurrentDirectory(saved);

    if (ui::TestAutoCloseRequested()) {
        ui::TestLog("frame title=" + GetTitle().utf8_string());
        ui::TestLog("frame menu=" + JoinIds(ui::MenuCommandIds(GetMenuBar())));
        ui::TestLog("frame tools=" + JoinIds(ToolIds()));
        CallAfter([this] { Close(); });
    }
}

void VSDIDecFrame::CmExit(wxCommandEvent&) {
    Close();
}

void VSDIDecFrame::EvClose(wxCloseEvent& event) {
    bool appAllows = !gZelApplication || gZelApplication->CanClose();
    if (event.CanVeto() && (!appAllows || !appseam::NetworkWindowCanClose())) {
        event.Veto();
        return;
    }
    mClient->SavePlacement(this, mNormalRect);
    Destroy();
}
