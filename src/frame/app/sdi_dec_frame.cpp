#include "frame/app/sdi_dec_frame.h"

#include "frame/app/app_seams.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_window.h"
#include "frame/info/info_window.h"
#include "base/edition/edition.h"
#include "base/gconfig/global_configuration.h"
#include "uikit/help/help_app.h"
#include "base/seams/msgbox.h"
#include "frame/winman/edition_menus.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/ui/ui_testhook.h"

#include <wx/settings.h>

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

/// Longest stored placement text and project path read.
constexpr size_t kMaxPlacementText = 199;
constexpr size_t kMaxPathText = 260;
/// Show command "maximised" of a stored placement.
constexpr unsigned kShowMaximized = 3;

std::string JoinIds(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids)
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

} // namespace

wxBEGIN_EVENT_TABLE(VSDIDecFrame, ui::DecoratedFrame)
    UI_COMMAND(kCmRestorePlacement, VSDIDecFrame::CmRestorePlacement)
        EVT_MENU_OPEN(VSDIDecFrame::EvMenuOpen) UI_COMMAND(kCmExit, VSDIDecFrame::CmExit)
            EVT_CLOSE(VSDIDecFrame::EvClose) wxEND_EVENT_TABLE()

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
    Bind(wxEVT_MAXIMIZE, &VSDIDecFrame::EvMaximize, this);
    EvGetMinMaxInfo();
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
    AssignMenu(kMenuMain);
    if (IsNodeEdition()) {
        for (int id : kNodeEditionRemovedCommands)
            RemoveMenuItems(GetMenuBar(), id);
    }
    if (gZelApplication)
        gZelApplication->RefreshMenu(GetMenuBar(), false);
    ui::PostCommand(this, kCmRestorePlacement);
    ShowInfoWindow(&gStartupInfoWindow, false, kStartupInfoMs);
    appseam::CreateDefaultNetwork();

    if (!mArgs.empty() && !mArgs[0].empty()) {
        std::string path = mArgs[0];
        if (strcasecmp(path.c_str(), "/l") == 0 || strcasecmp(path.c_str(), "-l") == 0) {
            sys::SetCurrentDirectory(appseam::BaseDirectory());
            path = sys::ProfileGetString("LASTCFG", "LastProject", "", appseam::AppIniPath())
                       .substr(0, kMaxPathText);
        }
        if (!path.empty()) {
            if (appseam::OpenProjectByPath(path)) {
                if (gZelApplication)
                    gZelApplication->LoadProject();
            } else {
                appseam::UseProjectDirectory(path);
            }
        }
    }
    if (!appseam::IsProjectNamed() && gGlobalConfiguration->GetFixLink())
        appseam::WriteProjectMessageDatabase();
    if (gZelApplication)
        SetTitle(wxString::FromUTF8(appseam::Caption(gZelApplication->AppName())));
}

void VSDIDecFrame::RemoveMenuItems(wxMenu* menu, int id) {
    ::RemoveMenuItems(menu, id);
}

void VSDIDecFrame::RemoveMenuItems(wxMenuBar* bar, int id) {
    ::RemoveMenuItems(bar, id);
}

void VSDIDecFrame::EvMenuOpen(wxMenuEvent& event) {
    if (gZelApplication)
        gZelApplication->RefreshMenu(GetMenuBar(), appseam::BusyCount() != 0);
    event.Skip();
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
    CloseInfoWindow(gStartupInfoWindow, true);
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
    if (IsHelpModeCommand(kCmExit))
        return;
    Close();
}

VMinMaxInfo ComputeMinMaxInfo(const wxSize& screen, const VFrameMetrics& metrics,
                              bool fullScreenPreview) {
    VMinMaxInfo info;
    info.maxPosition = wxPoint(0, 0);
    info.minTrackSize = wxSize(0, 0);
    info.maxSize = screen;
    info.maxTrackSize = screen;
    if (fullScreenPreview) {
        const int above = metrics.border + metrics.caption + metrics.menu;
        const int height = screen.y + 2 * metrics.border + metrics.caption + metrics.menu;
        info.maxPosition.y = -above;
        info.maxSize.y = height;
        info.maxTrackSize.y = height;
    }
    return info;
}

VFrameMetrics VSDIDecFrame::FrameMetrics(const wxWindow* frame) {
    auto metric = [frame](wxSystemMetric which) {
        return std::max(0, wxSystemSettings::GetMetric(which, frame));
    };
    VFrameMetrics m;
    m.border = metric(wxSYS_FRAMESIZE_Y);
    m.caption = metric(wxSYS_CAPTION_Y);
    m.menu = metric(wxSYS_MENU_Y);
    return m;
}

VMinMaxInfo VSDIDecFrame::EvGetMinMaxInfo() {
    mMinMax = ComputeMinMaxInfo(wxGetDisplaySize(), FrameMetrics(this), mFullScreenPreview);
    SetSizeHints(mMinMax.minTrackSize, mMinMax.maxTrackSize);
    return mMinMax;
}

void VSDIDecFrame::SetFullScreenPreview(bool on) {
    mFullScreenPreview = on;
    EvGetMinMaxInfo();
    if (IsMaximized())
        SetSize(wxRect(mMinMax.maxPosition, mMinMax.maxSize));
}

void VSDIDecFrame::EvMaximize(wxMaximizeEvent& event) {
    // Maximised for the preview, the decorations go above the screen.
    if (mFullScreenPreview)
        CallAfter([this] { SetSize(wxRect(mMinMax.maxPosition, mMinMax.maxSize)); });
    event.Skip();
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
