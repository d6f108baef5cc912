#pragma once
// The device context over a toolkit device (wxDC): a window's paint or client
// device, a printer, or an off-screen bitmap. The mapping of ui::DeviceContext
// is applied here: every logical coordinate, pen width and font height is
// turned into device pixels before the toolkit sees it, and the toolkit device
// keeps its own identity scale, so drawing scales alike on every toolkit port.
// Shapes are drawn without anti-aliasing (crisp pixels, as a diagram of
// one-unit lines wants); text keeps the desktop's smoothing.
//
//     void NetworkView::OnPaint(wxPaintEvent&) {
//         wxPaintDC paint(this);
//         ui::WxDeviceContext dc(paint);
//         DrawDiagram(dc);
//     }
//
//     ui::OffscreenCanvas canvas({200, 100});   // tests and benchmarks
//     DrawDiagram(canvas.Dc());
//     wxImage pixels = canvas.Snapshot();

#include <memory>
#include <string_view>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>

#include "platform/draw/ui_dc.h"

namespace ui {

/// A Bitmap held as a toolkit image; its toolkit bitmap (and a copy scaled to
/// the size last drawn) is made when it is first drawn.
class ImageBitmap : public Bitmap {
public:
    explicit ImageBitmap(wxImage image);
    Size PixelSize() const override;
    /// The picture's pixels.
    const wxImage& Image() const { return mImage; }
    /// The picture at a pixel size (nearest-neighbour stretching, as a plain
    /// copy of pixels would do); needs the toolkit started.
    const wxBitmap& ToolkitBitmap(Size pixels) const;

private:
    wxImage mImage;
    mutable wxBitmap mScaled;
    mutable Size mScaledSize;
};

/// The installed face a font name is drawn with: the name itself when it is
/// installed, else the first installed face of its kind (FontFamilyOf) from a
/// list of common faces, else empty (the toolkit's default of that kind).
wxString InstalledFace(std::string_view face);

/// A DeviceContext drawing on a toolkit device (see the file comment). The
/// toolkit device must outlive it; its own pen, brush, font, colours and
/// anti-aliasing are put back when this object goes.
class WxDeviceContext : public DeviceContext {
public:
    explicit WxDeviceContext(wxDC& dc);
    ~WxDeviceContext() override;

    /// The toolkit device drawn on.
    wxDC& ToolkitDC() { return mDc; }
    /// Tells that the toolkit device was reset behind this object's back (a
    /// memory device that got its bitmap selected again): pen, brush, font and
    /// colours are given to it again before the next drawing.
    void ToolkitDeviceReset();

    /// System colours in the desktop's scheme.
    Colour ResolveColour(Colour colour) const override;

    Size TextExtent(std::string_view text) override;
    TextMetrics GetTextMetrics() override;

    void DrawPolyline(std::span<const Point> points) override;
    void DrawRectangle(const Rect& rect) override;
    void FillRectangle(const Rect& rect, const Brush& brush) override;
    void DrawPolygon(std::span<const Point> points) override;
    void DrawFocusRect(const Rect& rect) override;
    void DrawTextAt(Point at, std::string_view text) override;
    int32_t DrawTextInRect(const Rect& rect, std::string_view text, TextFormat format) override;
    Size DrawTabbedText(Point at, std::string_view text, std::span<const int32_t> tabStops,
                        int32_t tabOrigin) override;
    void DrawBitmap(const Bitmap& bitmap, const Rect& rect) override;

protected:
    void DrawLineSegment(Point from, Point to) override;

private:
    struct Applied;

    int DevicePenWidth() const;
    /// Gives the toolkit device the current pen (false: the pen draws nothing).
    bool ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    void ApplyTextColours();
    void ApplyAntialiasing();
    void DrawTextLine(Point at, std::string_view text);

    wxDC& mDc;
    std::unique_ptr<Applied> mApplied;
};

/// An off-screen bitmap of a given pixel size and a device context drawing
/// into it; needs the toolkit started.
class OffscreenCanvas {
public:
    /// A bitmap `pixels` large, filled with `background`.
    explicit OffscreenCanvas(Size pixels, Colour background = Colour::White());
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    /// The device context drawing into the bitmap (text mode, default state).
    WxDeviceContext& Dc() { return *mDc; }
    Size PixelSize() const { return mSize; }
    /// The pixels drawn so far; drawing may go on afterwards.
    wxImage Snapshot();

private:
    Size mSize;
    wxBitmap mBitmap;
    wxMemoryDC mMemory;
    std::unique_ptr<WxDeviceContext> mDc;
};

/// The colour of one pixel of an image (black outside it).
Colour PixelColour(const wxImage& image, Point pixel);

} // namespace ui
