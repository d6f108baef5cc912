#pragma once
// The device context through which the network diagram, the network window and
// printing draw: pens, brushes and fonts selected into it, text colour and
// background mode, a mapping from logical to device units, and drawing calls
// that all take logical units. The state and the mapping live in this base
// class; each kind of device (a toolkit window or bitmap, ui_dc_wx.h; the
// recording device of the tests) implements measuring and drawing.
//
// Free of toolkit headers, so the diagram's own headers stay toolkit-free.
//
//     ui::StateGuard saved(dc);
//     dc.SelectPen(ui::Pen::Solid(ui::Colour::System(ui::SystemColour::ButtonFace), 1));
//     dc.SelectBrush(ui::Brush::Hollow());
//     dc.DrawRectangle(box.Moved(position));
//     dc.SetBackgroundMode(ui::BackgroundMode::Transparent);
//     dc.DrawTextInRect(inner, "Drive\r\nID 3", ui::TextFormat::Centre);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/ui_geometry.h"
#include "platform/draw/ui_mapping.h"

namespace ui {

/// Colours of the desktop's colour scheme, resolved by the device when drawing.
enum class SystemColour : uint8_t {
    None,            ///< not a system colour (the red, green, blue values count)
    Window,          ///< background of windows
    WindowText,      ///< text in windows
    WindowFrame,     ///< thin frames around windows
    ButtonFace,      ///< face of buttons and three-dimensional elements
    ButtonShadow,    ///< shadow edge of three-dimensional elements
    ButtonHighlight, ///< lit edge of three-dimensional elements
    ButtonText,      ///< text on buttons
    Highlight,       ///< background of selected items
    HighlightText,   ///< text of selected items
    GrayText,        ///< disabled text
    AppWorkspace,    ///< background of the application's work area
};

/// A colour: red, green and blue, or one of the system colours.
struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    SystemColour system = SystemColour::None;

    static constexpr Colour Rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b}; }
    static constexpr Colour System(SystemColour which) { return {0, 0, 0, which}; }
    static constexpr Colour Black() { return Rgb(0, 0, 0); }
    static constexpr Colour White() { return Rgb(255, 255, 255); }

    constexpr bool IsSystem() const { return system != SystemColour::None; }
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

/// The classic desktop values of the system colours (white window, grey button
/// face, ...): what a device without a colour scheme of its own answers. A
/// colour that is no system colour comes back unchanged.
Colour ClassicSystemColour(Colour colour);

/// How a pen draws.
enum class PenStyle : uint8_t {
    Solid,       ///< a continuous line, centred on the path
    InsideFrame, ///< as Solid, but the outline of a rectangle stays inside it
    Null,        ///< draws nothing
};

/// A pen: style, width in logical units (0 and 1 both give the thinnest line
/// the device has, one pixel) and colour.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int32_t width = 1;
    Colour colour = Colour::Black();

    static constexpr Pen Solid(Colour c, int32_t w = 1) { return {PenStyle::Solid, w, c}; }
    static constexpr Pen InsideFrame(Colour c, int32_t w = 1) {
        return {PenStyle::InsideFrame, w, c};
    }
    static constexpr Pen None() { return {PenStyle::Null, 0, Colour::Black()}; }
    friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

/// How a brush fills.
enum class BrushStyle : uint8_t {
    Solid,  ///< fills with its colour
    Hollow, ///< fills nothing (the null brush)
};

/// A brush: style and colour.
struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Colour colour = Colour::White();

    static constexpr Brush Solid(Colour c) { return {BrushStyle::Solid, c}; }
    static constexpr Brush Hollow() { return {BrushStyle::Hollow, Colour::White()}; }
    friend constexpr bool operator==(const Brush&, const Brush&) = default;
};

/// Weight of a font.
enum class FontWeight : uint8_t { Normal, Bold };

/// A font by face name and height. A positive height is the character cell
/// (ascent plus descent) in logical units; a negative one is the character
/// height without the font's internal leading (its em), as printing code gives
/// heights from point sizes; 0 counts as 1. Faces that are not installed map to an
/// installed face of the same kind (FontFamilyOf): "Arial", "MS Sans Serif",
/// "Small Fonts" and other sans-serif faces to a sans-serif face, "Courier New"
/// to a fixed-width one, "Times New Roman" to a serif one.
struct Font {
    std::string face = "Arial";
    int32_t height = 20;
    FontWeight weight = FontWeight::Normal;

    friend bool operator==(const Font&, const Font&) = default;
};

/// The kind of face a font name stands for.
enum class FontFamily : uint8_t { SansSerif, Serif, FixedWidth };

/// The kind of face the name stands for (sans-serif for every unknown name).
FontFamily FontFamilyOf(std::string_view face);

/// Whether text fills its cell with the background colour.
enum class BackgroundMode : uint8_t {
    Transparent, ///< only the glyphs are drawn
    Opaque,      ///< the text's cell is filled with the background colour first
};

/// Sizes of the current font, in logical units.
struct TextMetrics {
    int32_t height = 0;           ///< character cell: ascent + descent
    int32_t ascent = 0;           ///< above the base line
    int32_t descent = 0;          ///< below the base line
    int32_t externalLeading = 0;  ///< extra space the font asks for between lines
    int32_t averageCharWidth = 0; ///< average width of the letters

    friend constexpr bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

/// How DrawTextInRect places its text; values combine with |.
enum class TextFormat : uint32_t {
    Left = 0,                  ///< lines start at the left edge (the default)
    Top = 0,                   ///< the first line at the top edge (the default)
    Centre = 1u << 0,          ///< each line centred horizontally
    Right = 1u << 1,           ///< each line ends at the right edge
    VerticalCentre = 1u << 2,  ///< with SingleLine: the line centred vertically
    Bottom = 1u << 3,          ///< with SingleLine: the line at the bottom edge
    SingleLine = 1u << 4,      ///< one line; line ends in the text are dropped
    WordBreak = 1u << 5,       ///< lines too wide for the rectangle break between words
    ExternalLeading = 1u << 6, ///< line height includes the font's external leading
    NoClip = 1u << 7,          ///< text outside the rectangle is drawn too
};

constexpr TextFormat operator|(TextFormat a, TextFormat b) {
    return static_cast<TextFormat>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
/// True when every bit of `flag` is set in `format` (a zero flag is never set).
constexpr bool HasFormat(TextFormat format, TextFormat flag) {
    return static_cast<uint32_t>(flag) != 0 &&
           (static_cast<uint32_t>(format) & static_cast<uint32_t>(flag)) ==
               static_cast<uint32_t>(flag);
}

/// One line of text placed by DrawTextInRect, logical units.
struct TextLine {
    Point origin;     ///< top-left corner of the line's cell
    std::string text; ///< the line without its line end
    int32_t width = 0;

    friend bool operator==(const TextLine&, const TextLine&) = default;
};

/// Where DrawTextInRect puts each line of a text.
struct TextBlock {
    std::vector<TextLine> lines;
    int32_t lineHeight = 0; ///< distance from one line to the next
    int32_t height = 0;     ///< lines * lineHeight: what DrawTextInRect returns
};

/// One run of a tabbed text: the text between two tabs and where it starts.
struct TextRun {
    Point origin; ///< top-left corner of the run
    std::string text;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// Where DrawTabbedText puts the runs of a text.
struct TabbedLayout {
    std::vector<TextRun> runs; ///< the non-empty runs, left to right
    Size extent;               ///< from the start point to the end of the text; font height
};

/// A picture that can be drawn stretched into a rectangle (a node's icon).
/// Loaded by ui_bitmap.h; the pixels live with the toolkit.
class Bitmap {
public:
    virtual ~Bitmap() = default;
    /// Width and height in pixels.
    virtual Size PixelSize() const = 0;
};

/// Everything a device context saves and restores: selected objects, colours,
/// background mode, mapping and the current position.
struct DeviceState {
    Pen pen;
    Brush brush = Brush::Solid(Colour::White());
    Font font;
    Colour textColour = Colour::Black();
    Colour backgroundColour = Colour::White();
    BackgroundMode backgroundMode = BackgroundMode::Opaque;
    Mapping mapping;
    Point position;

    friend bool operator==(const DeviceState&, const DeviceState&) = default;
};

/// A device to draw on, in logical units (see the file comment). A new device
/// context has a black solid pen of width 1, a white solid brush, "Arial" of
/// height 20, black text on an opaque white background, the text mapping mode
/// and the current position (0, 0).
class DeviceContext {
public:
    DeviceContext() = default;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    virtual ~DeviceContext();

    // Drawing objects and colours. Each Select... returns the previous one, so
    // that selecting it again restores the device.

    /// Selects the pen that draws lines and outlines; returns the previous pen.
    Pen SelectPen(const Pen& pen);
    /// Selects the brush that fills rectangles and polygons; returns the previous brush.
    Brush SelectBrush(const Brush& brush);
    /// Selects the font of every text call and measurement; returns the previous font.
    Font SelectFont(const Font& font);
    const Pen& CurrentPen() const { return mState.pen; }
    const Brush& CurrentBrush() const { return mState.brush; }
    const Font& CurrentFont() const { return mState.font; }

    /// Sets the colour of text; returns the previous one.
    Colour SetTextColour(Colour colour);
    /// Sets the background colour (behind opaque text); returns the previous one.
    Colour SetBackgroundColour(Colour colour);
    /// Sets the background mode of text; returns the previous one.
    BackgroundMode SetBackgroundMode(BackgroundMode mode);
    Colour TextColour() const { return mState.textColour; }
    Colour BackgroundColour() const { return mState.backgroundColour; }
    BackgroundMode GetBackgroundMode() const { return mState.backgroundMode; }

    /// The colour as this device draws it: system colours become red, green and
    /// blue values; others come back unchanged. The base answers
    /// ClassicSystemColour; a toolkit device answers the desktop's scheme.
    virtual Colour ResolveColour(Colour colour) const;

    /// Pushes the whole state (DeviceState) on a stack.
    void SaveState();
    /// Pops the state saved last; false (state unchanged) when none is saved.
    bool RestoreState();
    /// The whole current state.
    const DeviceState& State() const { return mState; }

    // Mapping (see ui_mapping.h); each setter returns the previous value.

    MapMode SetMapMode(MapMode mode) { return mState.mapping.SetMode(mode); }
    Point SetWindowOrigin(Point origin) { return mState.mapping.SetWindowOrigin(origin); }
    Point SetViewportOrigin(Point origin) { return mState.mapping.SetViewportOrigin(origin); }
    /// Ignored in the text mode and when either value is 0.
    Size SetWindowExtent(Size extent) { return mState.mapping.SetWindowExtent(extent); }
    /// Ignored in the text mode and when either value is 0; the isotropic mode
    /// shrinks one axis (ViewportExtent tells what was taken).
    Size SetViewportExtent(Size extent) { return mState.mapping.SetViewportExtent(extent); }
    MapMode GetMapMode() const { return mState.mapping.Mode(); }
    Point WindowOrigin() const { return mState.mapping.WindowOrigin(); }
    Point ViewportOrigin() const { return mState.mapping.ViewportOrigin(); }
    Size WindowExtent() const { return mState.mapping.WindowExtent(); }
    Size ViewportExtent() const { return mState.mapping.ViewportExtent(); }
    const Mapping& GetMapping() const { return mState.mapping; }
    /// Replaces the whole mapping.
    void SetMapping(const Mapping& mapping) { mState.mapping = mapping; }

    Point LogicalToDevice(Point p) const { return mState.mapping.ToDevice(p); }
    Rect LogicalToDevice(const Rect& r) const { return mState.mapping.ToDevice(r); }
    Point DeviceToLogical(Point p) const { return mState.mapping.ToLogical(p); }
    Rect DeviceToLogical(const Rect& r) const { return mState.mapping.ToLogical(r); }

    // Measuring text with the current font, logical units.

    /// Width and height of one line of text.
    virtual Size TextExtent(std::string_view text) = 0;
    /// Sizes of the current font.
    virtual TextMetrics GetTextMetrics() = 0;

    /// Where DrawTextInRect would put the lines of `text` (line ends are "\r\n",
    /// "\n" or "\r"; '&' is drawn as it is).
    TextBlock LayoutTextInRect(const Rect& rect, std::string_view text, TextFormat format);
    /// Where DrawTabbedText would put the runs of `text`. Tab stops are logical
    /// x positions counted from `tabOrigin`: none means a stop every eight
    /// average character widths, one means a stop every that many units; past
    /// the last of several stops a tab advances one average character width.
    TabbedLayout LayoutTabbedText(Point at, std::string_view text,
                                  std::span<const int32_t> tabStops, int32_t tabOrigin);
    /// Width and height of a tabbed text laid out at x = tabOrigin.
    Size TabbedTextExtent(std::string_view text, std::span<const int32_t> tabStops);

    // Drawing, logical units.

    /// Sets the current position without drawing.
    void MoveTo(Point p) { mState.position = p; }
    /// The current position.
    Point CurrentPosition() const { return mState.position; }
    /// Draws a line with the current pen from the current position to p (p
    /// itself not drawn) and makes p the current position.
    void LineTo(Point p);
    /// MoveTo(from), then LineTo(to).
    void DrawLine(Point from, Point to);

    /// Draws lines through the points with the current pen (the last point not
    /// drawn); the current position stays.
    virtual void DrawPolyline(std::span<const Point> points) = 0;
    /// Outlines the rectangle with the current pen and fills its inside with
    /// the current brush; right and bottom edge excluded.
    virtual void DrawRectangle(const Rect& rect) = 0;
    /// Fills the rectangle with the brush (the current pen and brush unused).
    virtual void FillRectangle(const Rect& rect, const Brush& brush) = 0;
    /// Fills the polygon (closed by the device) with the current brush and
    /// outlines it with the current pen.
    virtual void DrawPolygon(std::span<const Point> points) = 0;
    /// Draws the dotted frame that marks a focused element, one device pixel
    /// wide, just inside the rectangle, in the window-text colour. It is drawn,
    /// not inverted: drawing it a second time does not take it away.
    virtual void DrawFocusRect(const Rect& rect) = 0;

    /// Draws one line of text with its cell's top-left corner at `at`, in the
    /// text colour, with the background colour behind it when opaque.
    virtual void DrawTextAt(Point at, std::string_view text) = 0;
    /// Draws text into the rectangle as LayoutTextInRect places it, clipped to
    /// the rectangle unless NoClip; returns the height of the text.
    virtual int32_t DrawTextInRect(const Rect& rect, std::string_view text, TextFormat format) = 0;
    /// Draws a line of text whose tabs jump to tab stops (LayoutTabbedText);
    /// returns its width and height.
    virtual Size DrawTabbedText(Point at, std::string_view text, std::span<const int32_t> tabStops,
                                int32_t tabOrigin) = 0;

    /// Draws the whole bitmap stretched into the rectangle.
    virtual void DrawBitmap(const Bitmap& bitmap, const Rect& rect) = 0;

protected:
    /// Draws a line with the current pen from `from` to `to` (to not drawn); LineTo's work.
    virtual void DrawLineSegment(Point from, Point to) = 0;

private:
    DeviceState mState;
    std::vector<DeviceState> mSaved;
};

/// Saves the device's state on construction and restores it on destruction.
class StateGuard {
public:
    explicit StateGuard(DeviceContext& dc) : mDc(dc) { mDc.SaveState(); }
    ~StateGuard() { mDc.RestoreState(); }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    DeviceContext& mDc;
};

} // namespace ui
