#pragma once
// The grid control of the grid dialogs (over the toolkit's grid) and the
// button that can stand in one of its cells.

#include <vector>

#include <wx/control.h>
#include <wx/grid.h>

namespace grid {

/// A grid of cells; other windows (such as a GButton) can be laid over cells.
class Grid : public wxGrid {
public:
    /// A grid child of `parent` at `rect` with `rows` x `cols` cells.
    Grid(wxWindow* parent, int id, const wxRect& rect, int rows = 0, int cols = 0);
    ~Grid() override;

    /// Lays `window` over cell (row, col); it moves with the cell from now on.
    void PlaceCellWindow(int row, int col, wxWindow* window);
    /// Puts every placed window back onto its cell (after scrolling or sizing).
    void PlaceCellWindows();

private:
    struct Placed {
        int row;
        int col;
        wxWindow* window;
    };
    void OnScroll(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    std::vector<Placed> mPlaced;
};

/// A push button drawn by the grid layer, so that its mouse and key handling
/// can be extended: derived buttons override the button-up and character steps.
class GButton : public wxControl {
public:
    GButton() = default;
    GButton(wxWindow* parent, int id, const wxString& label);
    /// Creates the window (two-step construction).
    bool Create(wxWindow* parent, int id, const wxString& label);

    /// True between a left press on the button and the release.
    bool IsPressed() const { return mPressed; }

protected:
    /// The release of the left button; the base releases the mouse and redraws.
    virtual void EvLButtonUp(wxMouseEvent& event);
    /// A character typed while the button has the focus; the base does nothing.
    virtual void EvChar(wxKeyEvent& event);

    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    bool mPressed = false;
};

} // namespace grid
