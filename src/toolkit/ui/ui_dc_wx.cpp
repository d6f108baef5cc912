#include "toolkit/ui/ui_dc_wx.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <wx/dcclient.h>
#include <wx/fontenum.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/strconv.h>

namespace ui {
namespace {

/// Text for the toolkit: UTF-8, or Windows-1252 when the bytes are no valid UTF-8.
wxString DisplayText(std::string_view bytes) {
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxCSConv(wxFONTENCODING_CP1252), bytes.size());
    return text;
}

wxColour ToWx(Colour c) {
    return wxColour(c.red, c.green, c.blue);
}

wxSystemColour ToolkitSystemColour(SystemColour which) {
    switch (which) {
    case SystemColour::None:
    case SystemColour::Window:
        return wxSYS_COLOUR_WINDOW;
    case SystemColour::WindowText:
        return wxSYS_COLOUR_WINDOWTEXT;
    case SystemColour::WindowFrame:
        return wxSYS_COLOUR_WINDOWFRAME;
    case SystemColour::ButtonFace:
        return wxSYS_COLOUR_BTNFACE;
    case SystemColour::ButtonShadow:
        return wxSYS_COLOUR_BTNSHADOW;
    case SystemColour::ButtonHighlight:
        return wxSYS_COLOUR_BTNHIGHLIGHT;
    case SystemColour::ButtonText:
        return wxSYS_COLOUR_BTNTEXT;
    case SystemColour::Highlight:
        return wxSYS_COLOUR_HIGHLIGHT;
    case SystemColour::HighlightText:
        return wxSYS_COLOUR_HIGHLIGHTTEXT;
    case SystemColour::GrayText:
        return wxSYS_COLOUR_GRAYTEXT;
    case SystemColour::AppWorkspace:
        return wxSYS_COLOUR_APPWORKSPACE;
    }
    return wxSYS_COLOUR_WINDOW;
}

/// Installed faces to stand in for a name that is not installed, by kind.
const std::vector<const char*>& StandInFaces(FontFamily family) {
    static const std::vector<const char*> kSans = {"Liberation Sans", "Arimo",       "Arial",
                                                   "Helvetica",       "Nimbus Sans", "DejaVu Sans",
                                                   "Noto Sans",       "FreeSans"};
    static const std::vector<const char*> kSerif = {
        "Liberation Serif", "Tinos",      "Times New Roman", "Nimbus Roman",
        "DejaVu Serif",     "Noto Serif", "FreeSerif"};
    static const std::vector<const char*> kFixed = {
        "Liberation Mono",  "Cousine",        "Courier New", "Nimbus Mono PS",
        "DejaVu Sans Mono", "Noto Sans Mono", "FreeMono"};
    switch (family) {
    case FontFamily::Serif:
        return kSerif;
    case FontFamily::FixedWidth:
        return kFixed;
    case FontFamily::SansSerif:
        break;
    }
    return kSans;
}

wxFontFamily ToolkitFamily(FontFamily family) {
    switch (family) {
    case FontFamily::Serif:
        return wxFONTFAMILY_ROMAN;
    case FontFamily::FixedWidth:
        return wxFONTFAMILY_TELETYPE;
    case FontFamily::SansSerif:
        break;
    }
    return wxFONTFAMILY_SWISS;
}

/// The font's face, kind and weight on top of a size.
wxFont MakeFont(const Font& font, wxFontInfo info) {
    info.Family(ToolkitFamily(FontFamilyOf(font.face)));
    wxString face = InstalledFace(font.face);
    if (!face.empty())
        info.FaceName(face);
    if (font.weight == FontWeight::Bold)
        info.Bold();
    return wxFont(info);
}

/// A font whose character cell is about `pixelSize` high (the toolkit picks
/// the size whose text height comes nearest).
wxFont MakeCellFont(const Font& font, int pixelSize) {
    return MakeFont(font, wxFontInfo(wxSize(0, pixelSize)));
}

/// A font whose em is `emPixels` high on a device of `ppi` pixels per inch.
wxFont MakeEmFont(const Font& font, int emPixels, int ppi) {
    return MakeFont(font, wxFontInfo(emPixels * 72.0 / std::max(1, ppi)));
}

/// The toolkit font for a height in pixels: a positive height is the
/// character cell, as near as the face allows (what `measure` reports
/// corrects the size the toolkit chose); a negative
/// one is the em. Kept for the whole run, per device resolution (the cache is
/// never destroyed, so no font outlives the toolkit in a destructor).
wxFont PixelSizedFont(const Font& font, int pixelHeight, const wxDC& measure) {
    using Key = std::tuple<std::string, FontWeight, int, int>;
    static auto* cache = new std::map<Key, wxFont>;
    Key key{font.face, font.weight, pixelHeight, measure.GetPPI().y};
    auto found = cache->find(key);
    if (found != cache->end())
        return found->second;
    if (pixelHeight < 0) {
        wxFont em = MakeEmFont(font, -pixelHeight, measure.GetPPI().y);
        cache->emplace(key, em);
        return em;
    }

    const int cellHeight = pixelHeight;
    int size = cellHeight;
    wxFont best = MakeCellFont(font, size);
    for (int attempt = 0; attempt < 3; ++attempt) {
        wxCoord w = 0, h = 0;
        measure.GetTextExtent("Hg", &w, &h, nullptr, nullptr, &best);
        if (h <= 0 || h == cellHeight)
            break;
        int next = std::max(1, static_cast<int>((int64_t{size} * cellHeight + h / 2) / h));
        if (next == size)
            break;
        size = next;
        best = MakeCellFont(font, size);
    }
    cache->emplace(key, best);
    return best;
}

wxPoint ToWxPoint(Point p) {
    return wxPoint(p.x, p.y);
}

} // namespace

wxString InstalledFace(std::string_view face) {
    static auto* cache = new std::map<std::string, wxString, std::less<>>;
    auto found = cache->find(face);
    if (found != cache->end())
        return found->second;
    wxString chosen;
    wxString asked = DisplayText(face);
    if (!asked.empty() && wxFontEnumerator::IsValidFacename(asked)) {
        chosen = asked;
    } else {
        for (const char* standIn : StandInFaces(FontFamilyOf(face)))
            if (wxFontEnumerator::IsValidFacename(standIn)) {
                chosen = standIn;
                break;
            }
    }
    cache->emplace(std::string(face), chosen);
    return chosen;
}

// ImageBitmap ----------------------------------------------------------------

ImageBitmap::ImageBitmap(wxImage image) : mImage(std::move(image)) {}

Size ImageBitmap::PixelSize() const {
    return mImage.IsOk() ? Size{mImage.GetWidth(), mImage.GetHeight()} : Size{};
}

const wxBitmap& ImageBitmap::ToolkitBitmap(Size pixels) const {
    if (!mScaled.IsOk() || !(mScaledSize == pixels)) {
        if (pixels == PixelSize())
            mScaled = wxBitmap(mImage);
        else
            mScaled = wxBitmap(mImage.Scale(pixels.width, pixels.height, wxIMAGE_QUALITY_NEAREST));
        mScaledSize = pixels;
    }
    return mScaled;
}

// WxDeviceContext ------------------------------------------------------------

/// What the toolkit device was last given, and what it held before.
struct WxDeviceContext::Applied {
    std::optional<wxPen> pen;
    std::optional<wxBrush> brush;
    std::optional<std::pair<Font, int>> font; // font and its height in pixels (< 0: em)
    std::optional<std::tuple<wxColour, wxColour, BackgroundMode>> textColours;
    /// The desktop's system colours, asked once per device context.
    std::array<std::optional<Colour>, static_cast<size_t>(SystemColour::AppWorkspace) + 1>
        systemColours;

    wxPen originalPen;
    wxBrush originalBrush;
    wxFont originalFont;
    wxColour originalText;
    wxColour originalBackground;
    int originalBackgroundMode = wxBRUSHSTYLE_TRANSPARENT;
    std::optional<wxAntialiasMode> originalAntialias;
};

WxDeviceContext::WxDeviceContext(wxDC& dc) : mDc(dc), mApplied(std::make_unique<Applied>()) {
    mApplied->originalPen = mDc.GetPen();
    mApplied->originalBrush = mDc.GetBrush();
    mApplied->originalFont = mDc.GetFont();
    mApplied->originalText = mDc.GetTextForeground();
    mApplied->originalBackground = mDc.GetTextBackground();
    mApplied->originalBackgroundMode = mDc.GetBackgroundMode();
    if (wxGraphicsContext* gc = mDc.GetGraphicsContext())
        mApplied->originalAntialias = gc->GetAntialiasMode();
    ApplyAntialiasing();
}

WxDeviceContext::~WxDeviceContext() {
    mDc.SetPen(mApplied->originalPen);
    mDc.SetBrush(mApplied->originalBrush);
    if (mApplied->originalFont.IsOk())
        mDc.SetFont(mApplied->originalFont);
    mDc.SetTextForeground(mApplied->originalText);
    mDc.SetTextBackground(mApplied->originalBackground);
    mDc.SetBackgroundMode(mApplied->originalBackgroundMode);
    if (wxGraphicsContext* gc = mDc.GetGraphicsContext(); gc && mApplied->originalAntialias)
        gc->SetAntialiasMode(*mApplied->originalAntialias);
}

void WxDeviceContext::ToolkitDeviceReset() {
    mApplied->pen.reset();
    mApplied->brush.reset();
    mApplied->font.reset();
    mApplied->textColours.reset();
    ApplyAntialiasing();
}

void WxDeviceContext::ApplyAntialiasing() {
    if (wxGraphicsContext* gc = mDc.GetGraphicsContext())
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

Colour WxDeviceContext::ResolveColour(Colour colour) const {
    if (!colour.IsSystem())
        return colour;
    std::optional<Colour>& known = mApplied->systemColours[static_cast<size_t>(colour.system)];
    if (!known) {
        wxColour c = wxSystemSettings::GetColour(ToolkitSystemColour(colour.system));
        known = Colour::Rgb(c.Red(), c.Green(), c.Blue());
    }
    return *known;
}

int WxDeviceContext::DevicePenWidth() const {
    int32_t logical = std::max<int32_t>(1, CurrentPen().width);
    return std::max(1, std::abs(GetMapping().LengthToDeviceX(logical)));
}

bool WxDeviceContext::ApplyPen() {
    const Pen& pen = CurrentPen();
    wxPen wanted = *wxTRANSPARENT_PEN;
    if (pen.style != PenStyle::Null) {
        int width = pen.width == 0 ? 1 : DevicePenWidth();
        wanted = wxPen(ToWx(ResolveColour(pen.colour)), width, wxPENSTYLE_SOLID);
        // One-pixel lines end where the next segment starts, as the drawing
        // interface leaves out a line's last point; wider ones get round ends.
        wanted.SetCap(width == 1 ? wxCAP_BUTT : wxCAP_ROUND);
        wanted.SetJoin(wxJOIN_MITER);
    }
    if (!mApplied->pen || *mApplied->pen != wanted || mApplied->pen->GetCap() != wanted.GetCap()) {
        mDc.SetPen(wanted);
        mApplied->pen = wanted;
    }
    return pen.style != PenStyle::Null;
}

void WxDeviceContext::ApplyBrush() {
    const Brush& brush = CurrentBrush();
    wxBrush wanted = brush.style == BrushStyle::Hollow
                         ? *wxTRANSPARENT_BRUSH
                         : wxBrush(ToWx(ResolveColour(brush.colour)), wxBRUSHSTYLE_SOLID);
    if (!mApplied->brush || *mApplied->brush != wanted) {
        mDc.SetBrush(wanted);
        mApplied->brush = wanted;
    }
}

void WxDeviceContext::ApplyFont() {
    const Font& font = CurrentFont();
    int32_t logical = std::max<int32_t>(1, std::abs(font.height));
    int pixels = std::max(1, std::abs(GetMapping().LengthToDeviceY(logical)));
    if (font.height < 0)
        pixels = -pixels; // an em height
    if (mApplied->font && mApplied->font->first == font && mApplied->font->second == pixels)
        return;
    mDc.SetFont(PixelSizedFont(font, pixels, mDc));
    mApplied->font = std::make_pair(font, pixels);
}

void WxDeviceContext::ApplyTextColours() {
    auto wanted = std::make_tuple(ToWx(ResolveColour(TextColour())),
                                  ToWx(ResolveColour(BackgroundColour())), GetBackgroundMode());
    if (mApplied->textColours && *mApplied->textColours == wanted)
        return;
    mDc.SetTextForeground(std::get<0>(wanted));
    mDc.SetTextBackground(std::get<1>(wanted));
    mDc.SetBackgroundMode(GetBackgroundMode() == BackgroundMode::Opaque ? wxBRUSHSTYLE_SOLID
                                                                        : wxBRUSHSTYLE_TRANSPARENT);
    mApplied->textColours = wanted;
}

Size WxDeviceContext::TextExtent(std::string_view text) {
    ApplyFont();
    wxCoord w = 0, h = 0;
    mDc.GetTextExtent(DisplayText(text), &w, &h);
    if (text.empty()) {
        w = 0;
        h = mDc.GetCharHeight();
    }
    return {std::abs(GetMapping().LengthToLogicalX(w)), std::abs(GetMapping().LengthToLogicalY(h))};
}

TextMetrics WxDeviceContext::GetTextMetrics() {
    ApplyFont();
    wxFontMetrics fm = mDc.GetFontMetrics();
    const Mapping& m = GetMapping();
    auto y = [&](int v) { return std::abs(m.LengthToLogicalY(v)); };
    TextMetrics out;
    out.ascent = y(fm.ascent);
    out.descent = y(fm.descent);
    out.height = out.ascent + out.descent;
    out.externalLeading = y(fm.externalLeading);
    out.averageCharWidth = std::max(1, std::abs(m.LengthToLogicalX(fm.averageWidth)));
    return out;
}

void WxDeviceContext::DrawLineSegment(Point from, Point to) {
    if (!ApplyPen())
        return;
    mDc.DrawLine(ToWxPoint(LogicalToDevice(from)), ToWxPoint(LogicalToDevice(to)));
}

void WxDeviceContext::DrawPolyline(std::span<const Point> points) {
    if (points.size() < 2 || !ApplyPen())
        return;
    std::vector<wxPoint> device;
    for (const Point& p : points)
        device.push_back(ToWxPoint(LogicalToDevice(p)));
    mDc.DrawLines(static_cast<int>(device.size()), device.data());
}

void WxDeviceContext::DrawRectangle(const Rect& rect) {
    Rect d = LogicalToDevice(rect).Normalized();
    bool pen = ApplyPen();
    ApplyBrush();
    if (pen && CurrentPen().style == PenStyle::InsideFrame) {
        int half = DevicePenWidth() / 2;
        // The stroke is centred on the path: move the path in by half the
        // pen's width so the outline stays inside the rectangle.
        d.left += half;
        d.top += half;
        d.right -= DevicePenWidth() - half - 1;
        d.bottom -= DevicePenWidth() - half - 1;
    }
    if (d.IsEmpty())
        return;
    mDc.DrawRectangle(d.left, d.top, d.Width(), d.Height());
}

void WxDeviceContext::FillRectangle(const Rect& rect, const Brush& brush) {
    if (brush.style == BrushStyle::Hollow)
        return;
    Rect d = LogicalToDevice(rect).Normalized();
    if (d.IsEmpty())
        return;
    mDc.SetPen(*wxTRANSPARENT_PEN);
    mDc.SetBrush(wxBrush(ToWx(ResolveColour(brush.colour)), wxBRUSHSTYLE_SOLID));
    mApplied->pen.reset();
    mApplied->brush.reset();
    mDc.DrawRectangle(d.left, d.top, d.Width(), d.Height());
}

void WxDeviceContext::DrawPolygon(std::span<const Point> points) {
    if (points.size() < 3)
        return;
    ApplyPen();
    ApplyBrush();
    std::vector<wxPoint> device;
    for (const Point& p : points)
        device.push_back(ToWxPoint(LogicalToDevice(p)));
    mDc.DrawPolygon(static_cast<int>(device.size()), device.data(), 0, 0, wxODDEVEN_RULE);
}

void WxDeviceContext::DrawFocusRect(const Rect& rect) {
    Rect d = LogicalToDevice(rect).Normalized();
    if (d.IsEmpty())
        return;
    wxPen dotted(ToWx(ResolveColour(Colour::System(SystemColour::WindowText))), 1, wxPENSTYLE_DOT);
    dotted.SetCap(wxCAP_BUTT);
    mDc.SetPen(dotted);
    mDc.SetBrush(*wxTRANSPARENT_BRUSH);
    mApplied->pen.reset();
    mApplied->brush.reset();
    mDc.DrawRectangle(d.left, d.top, d.Width(), d.Height());
}

void WxDeviceContext::DrawTextLine(Point at, std::string_view text) {
    if (text.empty())
        return;
    mDc.DrawText(DisplayText(text), ToWxPoint(LogicalToDevice(at)));
}

void WxDeviceContext::DrawTextAt(Point at, std::string_view text) {
    ApplyFont();
    ApplyTextColours();
    DrawTextLine(at, text);
}

int32_t WxDeviceContext::DrawTextInRect(const Rect& rect, std::string_view text,
                                        TextFormat format) {
    TextBlock block = LayoutTextInRect(rect, text, format);
    std::optional<wxDCClipper> clip;
    if (!HasFormat(format, TextFormat::NoClip)) {
        Rect d = LogicalToDevice(rect).Normalized();
        // Text clipped to an empty rectangle or to one wholly outside the device shows
        // nothing: a diagram larger than its window, or zoomed out to a few pixels, skips
        // the drawing of every text it cannot show.
        const wxSize device = mDc.GetSize();
        if (d.IsEmpty() || d.right <= 0 || d.bottom <= 0 || d.left >= device.x || d.top >= device.y)
            return block.height;
        ApplyFont();
        ApplyTextColours();
        clip.emplace(mDc, wxRect(d.left, d.top, d.Width(), d.Height()));
    } else {
        ApplyFont();
        ApplyTextColours();
    }
    for (const TextLine& line : block.lines)
        DrawTextLine(line.origin, line.text);
    return block.height;
}

Size WxDeviceContext::DrawTabbedText(Point at, std::string_view text,
                                     std::span<const int32_t> tabStops, int32_t tabOrigin) {
    TabbedLayout layout = LayoutTabbedText(at, text, tabStops, tabOrigin);
    ApplyFont();
    ApplyTextColours();
    for (const TextRun& run : layout.runs)
        DrawTextLine(run.origin, run.text);
    return layout.extent;
}

void WxDeviceContext::DrawBitmap(const Bitmap& bitmap, const Rect& rect) {
    const auto* image = dynamic_cast<const ImageBitmap*>(&bitmap);
    Rect d = LogicalToDevice(rect).Normalized();
    if (!image || !image->Image().IsOk() || d.IsEmpty())
        return;
    mDc.DrawBitmap(image->ToolkitBitmap(d.GetSize()), d.left, d.top, true);
}

// OffscreenCanvas ------------------------------------------------------------

OffscreenCanvas::OffscreenCanvas(Size pixels, Colour background)
    : mSize{std::max(1, pixels.width), std::max(1, pixels.height)},
      mBitmap(mSize.width, mSize.height, 24) {
    mMemory.SelectObject(mBitmap);
    mDc = std::make_unique<WxDeviceContext>(mMemory);
    mMemory.SetBackground(wxBrush(ToWx(mDc->ResolveColour(background))));
    mMemory.Clear();
}

OffscreenCanvas::~OffscreenCanvas() {
    mDc.reset();
    mMemory.SelectObject(wxNullBitmap);
}

wxImage OffscreenCanvas::Snapshot() {
    mMemory.SelectObject(wxNullBitmap);
    wxImage image = mBitmap.ConvertToImage();
    mMemory.SelectObject(mBitmap);
    mDc->ToolkitDeviceReset();
    return image;
}

Colour PixelColour(const wxImage& image, Point pixel) {
    if (!image.IsOk() || pixel.x < 0 || pixel.y < 0 || pixel.x >= image.GetWidth() ||
        pixel.y >= image.GetHeight())
        return Colour::Black();
    return Colour::Rgb(image.GetRed(pixel.x, pixel.y), image.GetGreen(pixel.x, pixel.y),
                       image.GetBlue(pixel.x, pixel.y));
}

} // namespace ui
