#include "platform/grid/grid.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>

namespace grid {

Grid::Grid(wxWindow* parent, int id, const wxRect& rect, int rows, int cols)
    : wxGrid(parent, id, rect.GetPosition(), rect.GetSize()) {
    CreateGrid(rows, cols);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &Grid::OnScroll, this);
    Bind(wxEVT_SIZE, &Grid::OnSize, this);
}

Grid::~Grid() = default;

void Grid::PlaceCellWindow(int row, int col, wxWindow* window) {
    if (!window)
        return;
    if (window->GetParent() != GetGridWindow())
        window->Reparent(GetGridWindow());
    mPlaced.push_back({row, col, window});
    PlaceCellWindows();
}

void Grid::PlaceCellWindows() {
    for (const Placed& p : mPlaced) {
        if (p.row >= GetNumberRows() || p.col >= GetNumberCols())
            continue;
        wxRect cell = CellToRect(p.row, p.col);
        wxPoint at = CalcScrolledPosition(cell.GetPosition());
        p.window->SetSize(at.x, at.y, cell.width, cell.height);
    }
}

void Grid::OnScroll(wxScrollWinEvent& event) {
    event.Skip();
    CallAfter([this] { PlaceCellWindows(); });
}

void Grid::OnSize(wxSizeEvent& event) {
    event.Skip();
    PlaceCellWindows();
}

GButton::GButton(wxWindow* parent, int id, const wxString& label) {
    Create(parent, id, label);
}

bool GButton::Create(wxWindow* parent, int id, const wxString& label) {
    if (!wxControl::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE))
        return false;
    SetLabel(label);
    Bind(wxEVT_PAINT, &GButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &GButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &GButton::OnLeftUp, this);
    Bind(wxEVT_CHAR, &GButton::OnChar, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GButton::OnCaptureLost, this);
    return true;
}

wxSize GButton::DoGetBestSize() const {
    wxSize text = GetTextExtent(GetLabel());
    return wxSize(text.x + 12, text.y + 8);
}

void GButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxRect r(GetClientSize());
    wxRendererNative::Get().DrawPushButton(this, dc, r, mPressed ? wxCONTROL_PRESSED : 0);
    dc.SetFont(GetFont());
    dc.DrawLabel(GetLabel(), r, wxALIGN_CENTER);
}

void GButton::OnLeftDown(wxMouseEvent& event) {
    mPressed = true;
    if (!HasCapture())
        CaptureMouse();
    SetFocus();
    Refresh();
    event.Skip();
}

void GButton::OnLeftUp(wxMouseEvent& event) {
    EvLButtonUp(event);
}

void GButton::OnChar(wxKeyEvent& event) {
    EvChar(event);
}

void GButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    mPressed = false;
    Refresh();
}

void GButton::EvLButtonUp(wxMouseEvent&) {
    mPressed = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
}

void GButton::EvChar(wxKeyEvent& event) {
    event.Skip();
}

} // namespace grid
