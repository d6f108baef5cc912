#include "frame/info/info_window.h"

#include "base/edition/edition.h"
#include "frame/info/info_report.h"
#include "libs/branding/branding.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

/// Height of the text block, gap above the OK button and the about box's extra height.
constexpr int kTextLines = 4;
constexpr int kTextBlockExtra = 17;
constexpr int kAboutExtra = 36;
constexpr int kTextGap = 10;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 12;
/// Font heights in pixels and the blanks after the version text.
constexpr int kLargeFontHeight = 16;
constexpr int kSmallFontHeight = 12;
constexpr const char* kVersionPadding = "       ";
constexpr int kSmallTextDrop = 4;

std::filesystem::path& LogoDirectoryOverride() {
    static std::filesystem::path s;
    return s;
}

wxFont InfoFont(int height) {
    return wxFont(wxFontInfo(wxSize(0, height)).FaceName("Arial"));
}

/// The built-in logo: the application name on a plain picture of the logo's size.
wxBitmap BuiltInLogo() {
    wxBitmap bitmap(kLogoWidth, kLogoHeight);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(0, 64, 128)));
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFont(wxFontInfo(wxSize(0, 48)).FaceName("Arial").Bold()));
    wxString name = wxString::FromUTF8(InfoApplicationName());
    wxSize extent = dc.GetTextExtent(name);
    dc.DrawText(name, (kLogoWidth - extent.x) / 2, (kLogoHeight - extent.y) / 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

VInfoWindow* gStartupInfoWindow = nullptr;
VInfoWindow* gAboutInfoWindow = nullptr;

VInfoGeometry ComputeInfoGeometry(wxSize logo, int lineHeight, bool about, bool onlyPicture) {
    VInfoGeometry g;
    g.width = logo.x;
    g.height = logo.y;
    g.textTop = logo.y + kTextGap;
    if (about || !onlyPicture)
        g.height += kTextLines * lineHeight + kTextBlockExtra;
    if (about) {
        g.height += kAboutExtra;
        g.okButton =
            wxRect(g.width / 2 - kButtonWidth / 2, g.textTop + kTextLines * lineHeight + kButtonGap,
                   kButtonWidth, kButtonHeight);
    }
    return g;
}

wxPoint CentreOnDesktop(wxSize desktop, wxSize window) {
    return wxPoint((desktop.x - window.x) / 2, (desktop.y - window.y) / 2);
}

VInfoWindow::VInfoWindow(wxWindow* parent, VInfoWindow** owner, bool about, int displayMs)
    : ui::Dialog(parent, kCmAbout, wxBORDER_SIMPLE, ui::DialogContents::kDrawn), mOwner(owner),
      mAbout(about), mMinimumElapsed(displayMs <= 0), mLargeFont(InfoFont(kLargeFontHeight)),
      mSmallFont(InfoFont(kSmallFontHeight)), mTimer([this] { EvTimer(); }) {
    SetTitle("Info");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (mOwner)
        *mOwner = this;
    LoadLogo();
    int height = 0, descent = 0, leading = 0;
    GetTextExtent("Xg", nullptr, &height, &descent, &leading, &mLargeFont);
    mLineHeight = height + leading;
    mGeometry = ComputeInfoGeometry(mLogo.GetSize(), mLineHeight, about, UsrStartupOnlyPic());
    SetClientSize(mGeometry.width, mGeometry.height);
    if (about) {
        mOk = new wxButton(this, ui::WxId(ui::kIdOk), "OK", mGeometry.okButton.GetPosition(),
                           mGeometry.okButton.GetSize());
        mOk->SetDefault();
        mOk->Bind(wxEVT_KEY_DOWN, &VInfoWindow::EvButtonKey, this);
        Bind(wxEVT_BUTTON, &VInfoWindow::EvOk, this, ui::WxId(ui::kIdOk));
    }
    Move(CentreOnDesktop(wxGetDisplaySize(), GetSize()));
    Bind(wxEVT_PAINT, &VInfoWindow::EvPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &VInfoWindow::EvErase, this);
    Bind(wxEVT_LEFT_DCLICK, &VInfoWindow::EvDoubleClick, this);
    // The toolkit would stretch a lone child over the whole window: the button keeps its place.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) {
        if (mOk)
            mOk->SetSize(mGeometry.okButton);
    });
    if (!about && displayMs > 0)
        mTimer.Start(displayMs, true);
}

VInfoWindow::~VInfoWindow() {
    mTimer.Stop();
    if (mOwner && *mOwner == this)
        *mOwner = nullptr;
}

void VInfoWindow::SetLogoDirectoryForTesting(const std::filesystem::path& dir) {
    LogoDirectoryOverride() = dir;
}

void VInfoWindow::LoadLogo() {
    std::filesystem::path dir =
        LogoDirectoryOverride().empty() ? sys::ProgramDirectory() : LogoDirectoryOverride();
    std::filesystem::path file = dir / (IsNodeEdition() ? kLogoFileNode : kLogoFileProject);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        wxLogNull quiet;
        wxBitmap bitmap(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_BMP);
        if (bitmap.IsOk()) {
            mLogo = bitmap;
            mLogoFromFile = true;
            return;
        }
    }
    mLogo = BuiltInLogo();
}

void VInfoWindow::RequestClose(bool respectMinimum) {
    if (!respectMinimum) {
        Close();
        return;
    }
    mStillWanted = false;
    if (mMinimumElapsed)
        Close();
}

void VInfoWindow::Close() {
    if (mClosing)
        return;
    mClosing = true;
    mTimer.Stop();
    if (mOwner && *mOwner == this)
        *mOwner = nullptr;
    if (IsModal())
        EndModal(ui::WxId(ui::kIdOk));
    else
        Destroy();
}

void VInfoWindow::EvTimer() {
    mMinimumElapsed = true;
    if (!mStillWanted)
        Close();
}

void VInfoWindow::EvErase(wxEraseEvent&) {
    // Everything is painted in EvPaint.
}

void VInfoWindow::EvPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
    dc.Clear();
    if (mLogo.IsOk())
        dc.DrawBitmap(mLogo, 0, 0);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const std::vector<std::string> texts = Texts();
    wxString version = wxString::FromUTF8(texts[0]);
    dc.SetFont(mLargeFont);
    wxSize large = dc.GetTextExtent(version);
    int centre = mGeometry.width / 2;
    dc.DrawText(version, centre - large.x / 2, mGeometry.textTop);
    dc.SetFont(mSmallFont);
    wxSize small = dc.GetTextExtent(version);
    dc.DrawText(wxString::FromUTF8(texts[1]), centre + small.x / 2,
                mGeometry.textTop + kSmallTextDrop);
}

std::vector<std::string> VInfoWindow::Texts() const {
    return {std::string(kInfoVersionText) + kVersionPadding, kInfoBuildText};
}

void VInfoWindow::EvDoubleClick(wxMouseEvent& event) {
    if (mAbout && event.ControlDown() && event.ShiftDown())
        ShowInfoReport(this);
}

void VInfoWindow::EvButtonKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_ESCAPE:
    case WXK_SPACE:
        Close();
        break;
    default:
        event.Skip();
    }
}

void VInfoWindow::EvOk(wxCommandEvent&) {
    Close();
}

void ShowInfoWindow(VInfoWindow** owner, bool about, int displayMs) {
    wxWindow* main = ui::TheApplication() ? ui::TheApplication()->MainWindow() : nullptr;
    if (about && UsrGetAppNamePro() == VTambAbout::kEditionName) {
        VTambAbout dialog(main);
        dialog.ShowModal();
        return;
    }
    if (owner && *owner)
        CloseInfoWindow(*owner, false);
    if (about) {
        VInfoWindow window(main, owner, true, 0);
        window.ShowModal();
        return;
    }
    auto* window = new VInfoWindow(main, owner, false, displayMs);
    window->ShowWithoutActivating();
}

void CloseInfoWindow(VInfoWindow* window, bool respectMinimum) {
    if (window)
        window->RequestClose(respectMinimum);
}

VTambAbout::VTambAbout(wxWindow* parent) : ui::Dialog(parent, kDlgAbout) {
    SetTitle(wxString::FromUTF8(InfoApplicationName() + " " + kInfoVersionText));
    Bind(wxEVT_LEFT_DCLICK, &VTambAbout::EvDoubleClick, this);
}

void VTambAbout::EvDoubleClick(wxMouseEvent& event) {
    if (event.ControlDown() && event.ShiftDown())
        ShowInfoReport(this);
}
