#include "toolkit/ui/ui_statusbar.h"

#include "toolkit/ui/ui_pch.h"

namespace ui {

/// Point size of the gadget font.
constexpr int kGadgetFontPoints = 10;

StatusBar::StatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE) {
    SetFont(wxFont(kGadgetFontPoints, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    mGadgets.emplace_back(-1);
    Relayout();
    Bind(wxEVT_SIZE, &StatusBar::OnSize, this);
}

StatusBar::~StatusBar() = default;

void StatusBar::Relayout() {
    std::vector<int> widths;
    std::vector<int> styles;
    for (const Gadget& g : mGadgets) {
        widths.push_back(g.width);
        styles.push_back(wxSB_SUNKEN);
    }
    SetFieldsCount(static_cast<int>(widths.size()), widths.data());
    SetStatusStyles(static_cast<int>(styles.size()), styles.data());
    PlacePictures();
}

int StatusBar::AddTextGadget(int width, const std::string& text) {
    mGadgets.emplace_back(width);
    Relayout();
    int index = GadgetCount() - 1;
    SetGadgetText(index, text);
    return index;
}

int StatusBar::AddBitmapGadget(const wxBitmap& first, const wxBitmap& second) {
    int width = 24;
    if (first.IsOk())
        width = std::max(width, first.GetWidth() + 8);
    Gadget g(width);
    g.images[0] = first;
    g.images[1] = second;
    g.picture = new wxStaticBitmap(this, wxID_ANY, first.IsOk() ? first : wxBitmap());
    mGadgets.push_back(g);
    Relayout();
    return GadgetCount() - 1;
}

void StatusBar::SetGadgetText(int index, const std::string& text) {
    if (index < 0 || index >= GadgetCount() || mGadgets[index].picture)
        return;
    wxString value = wxString::FromUTF8(text);
    if (GetStatusText(index) != value)
        SetStatusText(value, index);
}

std::string StatusBar::GadgetText(int index) const {
    if (index < 0 || index >= GadgetCount())
        return {};
    return GetStatusText(index).utf8_string();
}

void StatusBar::SelectGadgetImage(int index, int which) {
    if (index < 0 || index >= GadgetCount() || !mGadgets[index].picture)
        return;
    Gadget& g = mGadgets[index];
    g.shown = which ? 1 : 0;
    if (g.images[g.shown].IsOk())
        g.picture->SetBitmap(g.images[g.shown]);
}

int StatusBar::SelectedGadgetImage(int index) const {
    if (index < 0 || index >= GadgetCount() || !mGadgets[index].picture)
        return -1;
    return mGadgets[index].shown;
}

void StatusBar::PlacePictures() {
    for (int i = 0; i < GadgetCount(); ++i) {
        Gadget& g = mGadgets[i];
        if (!g.picture)
            continue;
        wxRect r;
        if (GetFieldRect(i, r)) {
            wxSize s = g.picture->GetBestSize();
            g.picture->Move(r.x + (r.width - s.x) / 2, r.y + (r.height - s.y) / 2);
        }
    }
}

void StatusBar::OnSize(wxSizeEvent& event) {
    PlacePictures();
    event.Skip();
}

} // namespace ui
