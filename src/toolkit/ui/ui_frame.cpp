#include "toolkit/ui/ui_frame.h"

#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/ui/ui_resources.h"
#include "toolkit/ui/ui_statusbar.h"

namespace ui {

/// Point size of the tool bar's font.
constexpr int kToolFontPoints = 10;
/// Width of a tool-bar separator.
constexpr int kToolSeparatorWidth = 6;

DecoratedFrame::DecoratedFrame(wxWindow* parent, const std::string& title)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxSize(800, 600),
              wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN) {}

DecoratedFrame::~DecoratedFrame() = default;

bool DecoratedFrame::AssignMenu(int id) {
    wxMenuBar* bar = LoadResourceMenuBar(id);
    if (!bar)
        return false;
    wxMenuBar* old = GetMenuBar();
    SetMenuBar(bar);
    delete old;
    return true;
}

wxToolBar* DecoratedFrame::CreateDockedToolBar(const std::string& caption) {
    mToolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TOP);
    mToolBar->SetName(wxString::FromUTF8(caption));
    mToolBar->SetFont(
        wxFont(kToolFontPoints, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    mToolBar->SetMargins(kToolSeparatorWidth, kToolSeparatorWidth);
    return mToolBar;
}

void DecoratedFrame::AddToolButton(int id) {
    if (!mToolBar)
        return;
    wxBitmap glyph = LoadResourceBitmap(id);
    if (!glyph.IsOk())
        glyph = wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR, wxSize(16, 16));
    std::string hint;
    FindResourceString(id, hint);
    wxString shortHelp = wxString::FromUTF8(hint.substr(0, hint.find('\n')));
    mToolBar->AddTool(WxId(id), shortHelp, glyph, shortHelp);
    mToolBar->EnableTool(WxId(id), false);
}

void DecoratedFrame::AddToolSeparator() {
    if (mToolBar)
        mToolBar->AddSeparator();
}

void DecoratedFrame::FinishToolBar() {
    if (mToolBar)
        mToolBar->Realize();
}

std::vector<int> DecoratedFrame::ToolIds() const {
    std::vector<int> ids;
    if (!mToolBar)
        return ids;
    for (size_t i = 0; i < mToolBar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = mToolBar->GetToolByPos(static_cast<int>(i));
        ids.push_back(tool->IsSeparator() ? 0 : PartId(tool->GetId()));
    }
    return ids;
}

void DecoratedFrame::InsertStatusBar(StatusBar* bar) {
    mStatus = bar;
    SetStatusBar(bar);
    SetStatusBarPane(0);
}

std::vector<int> MenuCommandIds(wxMenu* menu) {
    std::vector<int> ids;
    if (!menu)
        return ids;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            ids.push_back(0);
        } else if (item->GetSubMenu()) {
            auto sub = MenuCommandIds(item->GetSubMenu());
            ids.insert(ids.end(), sub.begin(), sub.end());
        } else {
            ids.push_back(PartId(item->GetId()));
        }
    }
    return ids;
}

std::vector<int> MenuCommandIds(wxMenuBar* bar) {
    std::vector<int> ids;
    if (!bar)
        return ids;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        auto sub = MenuCommandIds(bar->GetMenu(i));
        ids.insert(ids.end(), sub.begin(), sub.end());
    }
    return ids;
}

bool MenuHasCommand(wxMenuBar* bar, int id) {
    return bar && bar->FindItem(WxId(id)) != nullptr;
}

} // namespace ui
