#pragma once
// A status bar made of gadgets: the first one carries hint texts and takes the
// free width; text gadgets of given widths and bitmap gadgets that show one of
// two images follow.

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/statusbr.h>

class wxStaticBitmap;

namespace ui {

/// Status bar with text and bitmap gadgets, recessed, in a 10-point font.
class StatusBar : public wxStatusBar {
public:
    explicit StatusBar(wxWindow* parent);
    ~StatusBar() override;

    /// Adds a text gadget `width` pixels wide; returns its index.
    int AddTextGadget(int width, const std::string& text = {});
    /// Adds a bitmap gadget holding two images, the first shown; returns its index.
    int AddBitmapGadget(const wxBitmap& first, const wxBitmap& second);

    int GadgetCount() const { return static_cast<int>(mGadgets.size()); }
    void SetGadgetText(int index, const std::string& text);
    std::string GadgetText(int index) const;
    /// Shows image 0 or 1 of a bitmap gadget.
    void SelectGadgetImage(int index, int which);
    /// Which image a bitmap gadget shows (-1 for a text gadget).
    int SelectedGadgetImage(int index) const;

    /// The hint text (first gadget).
    std::string HintText() const { return GadgetText(0); }
    void SetHintText(const std::string& text) { SetGadgetText(0, text); }

private:
    struct Gadget {
        explicit Gadget(int w) : width(w) {}
        int width;
        wxStaticBitmap* picture = nullptr;
        wxBitmap images[2];
        int shown = 0;
    };
    void Relayout();
    void PlacePictures();
    void OnSize(wxSizeEvent& event);

    std::vector<Gadget> mGadgets;
};

} // namespace ui
