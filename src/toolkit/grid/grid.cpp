#include "toolkit/grid/grid.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>

#include <algorithm>

namespace grid {
namespace {

/// Room beside a column's caption in the label row.
constexpr int kCaptionMargin = 12;

/// Draws a push button with the column's label over the cell.
class ButtonRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override {
        wxRect r = rect;
        r.Deflate(1);
        wxRendererNative::Get().DrawPushButton(grid.GetGridWindow(), dc, r, 0);
        dc.SetFont(attr.GetFont());
        dc.SetTextForeground(grid.GetForegroundColour());
        dc.DrawLabel(grid.GetCellValue(row, col), r, wxALIGN_CENTER);
    }
    wxGridCellRenderer* Clone() const override { return new ButtonRenderer; }
};

wxGridCellEditor* EditorOf(const GridColumn& column) {
    switch (column.mKind) {
    case CellKind::kText:
        return new wxGridCellTextEditor(column.mMaxLength);
    case CellKind::kCombo: {
        wxArrayString choices;
        for (const std::string& c : column.mChoices)
            choices.Add(wxString::FromUTF8(c));
        return new wxGridCellChoiceEditor(choices, false);
    }
    case CellKind::kCheck:
        return new wxGridCellBoolEditor;
    case CellKind::kButton:
        break;
    }
    return nullptr;
}

wxGridCellRenderer* RendererOf(const GridColumn& column) {
    switch (column.mKind) {
    case CellKind::kCheck:
        return new wxGridCellBoolRenderer;
    case CellKind::kButton:
        return new ButtonRenderer;
    default:
        return new wxGridCellStringRenderer;
    }
}

} // namespace

/// The toolkit's view of a GridSource.
class Grid::Table : public wxGridTableBase {
public:
    explicit Table(Grid& grid) : mGrid(grid) {}

    int GetNumberRows() override { return mGrid.mShownRows; }
    int GetNumberCols() override { return static_cast<int>(mGrid.mColumns.size()); }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetValue(int row, int col) override {
        return wxString::FromUTF8(mGrid.ShownText(row, col));
    }
    void SetValue(int row, int col, const wxString& value) override {
        if (InRange(row, col) && mGrid.mSource->SetCellText(row, col, value.utf8_string()))
            mGrid.CellTaken(row, col);
    }
    bool CanGetValueAs(int row, int col, const wxString& type) override {
        if (type == wxGRID_VALUE_BOOL)
            return IsCheck(col);
        return type == wxGRID_VALUE_STRING;
    }
    bool CanSetValueAs(int row, int col, const wxString& type) override {
        return CanGetValueAs(row, col, type);
    }
    bool GetValueAsBool(int row, int col) override {
        return InRange(row, col) && mGrid.mSource->CellText(row, col) == "1";
    }
    void SetValueAsBool(int row, int col, bool value) override {
        SetValue(row, col, value ? "1" : "0");
    }
    wxString GetColLabelValue(int col) override {
        return col >= 0 && col < GetNumberCols() ? wxString::FromUTF8(mGrid.mColumns[col].mCaption)
                                                 : wxString();
    }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override {
        wxGridCellAttr* attr = wxGridTableBase::GetAttr(row, col, kind);
        const bool readOnly = InRange(row, col) && mGrid.mSource->IsReadOnly(row, col);
        const bool odd = (row & 1) != 0 && mOdd.IsOk();
        if (!readOnly && !odd)
            return attr;
        wxGridCellAttr* own = attr ? attr->Clone() : new wxGridCellAttr;
        if (attr)
            attr->DecRef();
        if (readOnly)
            own->SetReadOnly(true);
        if (odd)
            own->SetBackgroundColour(mOdd);
        return own;
    }

    wxColour mOdd;

private:
    bool InRange(int row, int col) {
        return row >= 0 && row < mGrid.mShownRows && col >= 0 && col < GetNumberCols();
    }
    bool IsCheck(int col) {
        return col >= 0 && col < GetNumberCols() && mGrid.mColumns[col].mKind == CellKind::kCheck;
    }
    Grid& mGrid;
};

Grid::Grid(wxWindow* parent, int id, const wxRect& rect, int rows, int cols)
    : wxGrid(parent, id, rect.GetPosition(), rect.GetSize()) {
    CreateGrid(rows, cols);
    BindCommon();
}

Grid::Grid(wxWindow* parent, int id, const wxRect& rect, GridSource* source,
           std::vector<GridColumn> columns)
    : wxGrid(parent, id, rect.GetPosition(), rect.GetSize()), mColumns(std::move(columns)),
      mSource(source), mShownRows(source ? source->RowCount() : 0) {
    mTable = new Table(*this);
    SetTable(mTable, true);
    for (size_t c = 0; c < mColumns.size(); ++c) {
        auto* attr = new wxGridCellAttr;
        if (wxGridCellEditor* editor = EditorOf(mColumns[c]))
            attr->SetEditor(editor);
        else
            attr->SetReadOnly(true);
        attr->SetRenderer(RendererOf(mColumns[c]));
        SetColAttr(static_cast<int>(c), attr);
        // A column is never narrower than its caption.
        const wxFont labelFont = GetLabelFont();
        int caption = 0;
        GetTextExtent(wxString::FromUTF8(mColumns[c].mCaption), &caption, nullptr, nullptr, nullptr,
                      &labelFont);
        SetColSize(static_cast<int>(c), std::max(mColumns[c].mWidth, caption + kCaptionMargin));
    }
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &Grid::OnCellClick, this);
    Bind(wxEVT_GRID_SELECT_CELL, &Grid::OnSelectCell, this);
    Bind(wxEVT_KEY_DOWN, &Grid::OnKey, this);
    BindCommon();
}

void Grid::BindCommon() {
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &Grid::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &Grid::OnScroll, this);
    Bind(wxEVT_SIZE, &Grid::OnSize, this);
}

Grid::~Grid() = default;

int Grid::ColumnOfEditor(int editorId) const {
    for (size_t c = 0; c < mColumns.size(); ++c)
        if (mColumns[c].mEditorId == editorId)
            return static_cast<int>(c);
    return -1;
}

void Grid::RefreshRows() {
    if (!mSource)
        return;
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    const int rows = std::max(0, mSource->RowCount());
    const int old = mShownRows;
    mShownRows = rows;
    if (rows > old) {
        wxGridTableMessage msg(mTable, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - old);
        ProcessTableMessage(msg);
    } else if (rows < old) {
        wxGridTableMessage msg(mTable, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, old - rows);
        ProcessTableMessage(msg);
    }
    if (rows > 0 && GetGridCursorRow() >= rows)
        SetGridCursor(rows - 1, std::max(0, GetGridCursorCol()));
    ClearAttrCache(); // rows moved: the read-only state of a place may differ now
    ForceRefresh();
}

int Grid::CurrentRow() const {
    const int rows = GetNumberRows();
    if (rows <= 0)
        return -1;
    return std::clamp(GetGridCursorRow(), 0, rows - 1);
}

void Grid::SelectRow(int row) {
    const int rows = GetNumberRows();
    if (rows <= 0)
        return;
    row = std::clamp(row, 0, rows - 1);
    SetGridCursor(row, std::max(0, GetGridCursorCol()));
    MakeCellVisible(row, std::max(0, GetGridCursorCol()));
}

void Grid::SetRowColours(const wxColour& even, const wxColour& odd) {
    SetDefaultCellBackgroundColour(even);
    if (mTable)
        mTable->mOdd = odd == even ? wxColour() : odd;
    ClearAttrCache();
    ForceRefresh();
}

void Grid::SetLineSpacing(int pixels) {
    SetDefaultRowSize(GetDefaultRowSize() - mLineSpacing + pixels, true);
    mLineSpacing = pixels;
}

void Grid::SetCellChangedHandler(std::function<void(int, int)> handler) {
    mCellChanged = std::move(handler);
}

void Grid::SetButtonClickHandler(std::function<void(int, int)> handler) {
    mButtonClick = std::move(handler);
}

void Grid::SetRowChangedHandler(std::function<void(int)> handler) {
    mRowChanged = std::move(handler);
}

bool Grid::EditCell(int row, int col, const std::string& text) {
    if (!mSource || row < 0 || row >= mShownRows || col < 0 ||
        col >= static_cast<int>(mColumns.size()) || mSource->IsReadOnly(row, col))
        return false;
    const GridColumn& column = mColumns[static_cast<size_t>(col)];
    switch (column.mKind) {
    case CellKind::kButton:
        return false;
    case CellKind::kText:
        if (column.mMaxLength != 0 && wxString::FromUTF8(text).length() > column.mMaxLength)
            return false;
        break;
    case CellKind::kCombo:
        if (std::find(column.mChoices.begin(), column.mChoices.end(), text) ==
            column.mChoices.end())
            return false;
        break;
    case CellKind::kCheck:
        if (text != "1" && text != "0")
            return false;
        break;
    }
    if (!mSource->SetCellText(row, col, text))
        return false;
    CellTaken(row, col);
    return true;
}

bool Grid::ClickCell(int row, int col) {
    if (!IsButtonCell(row, col))
        return false;
    if (mButtonClick)
        mButtonClick(row, col);
    return true;
}

std::string Grid::ShownText(int row, int col) const {
    if (!mSource || row < 0 || row >= mShownRows || col < 0 ||
        col >= static_cast<int>(mColumns.size()))
        return {};
    const GridColumn& column = mColumns[static_cast<size_t>(col)];
    if (column.mKind == CellKind::kButton)
        return column.mButtonLabel;
    return mSource->CellText(row, col);
}

void Grid::CellTaken(int row, int col) {
    // A change may change other cells of the row (a new type, for one), so the row is drawn
    // again from the source.
    for (int c = 0; c < GetNumberCols(); ++c)
        RefreshAttr(row, c);
    ForceRefresh();
    if (mCellChanged)
        mCellChanged(row, col);
}

bool Grid::IsButtonCell(int row, int col) const {
    return mSource && row >= 0 && row < mShownRows && col >= 0 &&
           col < static_cast<int>(mColumns.size()) &&
           mColumns[static_cast<size_t>(col)].mKind == CellKind::kButton;
}

void Grid::OnCellClick(wxGridEvent& event) {
    if (!ClickCell(event.GetRow(), event.GetCol()))
        event.Skip();
}

void Grid::OnSelectCell(wxGridEvent& event) {
    event.Skip();
    const int before = GetGridCursorRow();
    if (mRowChanged && event.Selecting() && event.GetRow() != before)
        mRowChanged(event.GetRow());
}

void Grid::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE && ClickCell(GetGridCursorRow(), GetGridCursorCol()))
        return;
    event.Skip();
}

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
    wxRendererNative::Get().DrawPushButton(this, dc, r, mPressed ? int(wxCONTROL_PRESSED) : 0);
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
