#pragma once
// The picture window: at start-up a borderless window with the logo and the version,
// centred on the desktop for at least its display time; with an OK button and run
// modally, the about box (command 2009). A double click with Ctrl and Shift held on
// the about box opens the internal-information report.
//
//   static VInfoWindow* sStartup = nullptr;
//   ShowInfoWindow(&sStartup, false, 3000);   // start-up
//   CloseInfoWindow(sStartup, true);           // main window ready: after 3 s at the latest
//   ShowInfoWindow(&sAbout, true, 0);          // the about box, modal

#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_timer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>

class wxButton;
class wxKeyEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxEraseEvent;

/// The info window draws its own contents and answers the test hook by the about
/// command's number, kCmAbout (the archive holds no dialog of that number); the id of
/// its timer.
constexpr int kInfoTimerId = 1234;
/// Logo files in the program directory, by edition.
constexpr const char* kLogoFileProject = "logozel.bmp";
constexpr const char* kLogoFileNode = "logonwzd.bmp";
/// Size of the built-in logo.
constexpr int kLogoWidth = 500;
constexpr int kLogoHeight = 231;

/// Where the info window's parts lie, from the logo's size and the large font's line
/// height.
struct VInfoGeometry {
    int width = 0;
    int height = 0;
    int textTop = 0;
    wxRect okButton; ///< empty unless in about mode
};
/// The layout: width of the logo; its height plus, when in about mode or when not only the
/// picture is wanted at start-up, 4 lines + 17, plus 36 in about mode; the OK button
/// (80 x 24) centred below the four text lines.
VInfoGeometry ComputeInfoGeometry(wxSize logo, int lineHeight, bool about, bool onlyPicture);
/// The top-left corner that centres a window on the desktop (halves truncated).
wxPoint CentreOnDesktop(wxSize desktop, wxSize window);

/// The info window (the client `VInfoWindowClient` and its frame in one).
class VInfoWindow : public ui::Dialog {
public:
    /// Builds the window for `owner` (set to the window now and to null when it goes).
    VInfoWindow(wxWindow* parent, VInfoWindow** owner, bool about, int displayMs);
    ~VInfoWindow() override;

    bool IsAbout() const { return mAbout; }
    bool MinimumTimeElapsed() const { return mMinimumElapsed; }
    bool StillWanted() const { return mStillWanted; }
    const VInfoGeometry& Geometry() const { return mGeometry; }
    int LineHeight() const { return mLineHeight; }
    wxSize LogoSize() const { return mLogo.GetSize(); }
    /// True when the logo came from the file in the program directory.
    bool LogoFromFile() const { return mLogoFromFile; }
    wxButton* OkButton() const { return mOk; }
    /// The texts drawn below the logo: the version (large) and the build (small).
    std::vector<std::string> Texts() const;

    /// The close request of the start-up: with `respectMinimum` the window stays until its
    /// display time has passed.
    void RequestClose(bool respectMinimum);

    /// Where the logo files are looked for (the program directory unless set; tests).
    static void SetLogoDirectoryForTesting(const std::filesystem::path& dir);

private:
    void LoadLogo();
    void Close();
    void EvPaint(wxPaintEvent& event);
    void EvErase(wxEraseEvent& event);
    void EvDoubleClick(wxMouseEvent& event);
    void EvButtonKey(wxKeyEvent& event);
    void EvOk(wxCommandEvent& event);
    void EvTimer();

    VInfoWindow** mOwner;
    bool mAbout;
    bool mMinimumElapsed;
    bool mStillWanted = true;
    bool mClosing = false;
    bool mLogoFromFile = false;
    wxBitmap mLogo;
    wxFont mLargeFont;
    wxFont mSmallFont;
    int mLineHeight = 0;
    VInfoGeometry mGeometry;
    wxButton* mOk = nullptr;
    ui::Timer mTimer;
};

/// The start-up picture and the about box while they are shown (else null).
extern VInfoWindow* gStartupInfoWindow;
extern VInfoWindow* gAboutInfoWindow;
/// How long the start-up picture stays at least.
constexpr int kStartupInfoMs = 3000;

/// Builds and shows the info window; in about mode runs it modally (the about dialog of
/// its own for the edition that asks for one) and returns when it is closed. At start-up
/// with a display time the window stays at least that long.
void ShowInfoWindow(VInfoWindow** owner, bool about, int displayMs);
/// Closes the window: with `respectMinimum` only once its display time has passed (the
/// timer closes it otherwise), without at once. A null window does nothing.
void CloseInfoWindow(VInfoWindow* window, bool respectMinimum);

/// The about dialog of the edition named "Kobrel/CAN" (dialog kDlgAbout with the static
/// kCtlAboutText).
class VTambAbout : public ui::Dialog {
public:
    static constexpr const char* kEditionName = "Kobrel/CAN";
    explicit VTambAbout(wxWindow* parent);

private:
    void EvDoubleClick(wxMouseEvent& event);
};
