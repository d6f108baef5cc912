// The device-context base (state, select and restore, text layout, tabbed
// text) and the recording device of the tests, without a display.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/ui_dc.h"
#include "recording_dc.h"

namespace {

using ui::BackgroundMode;
using ui::Brush;
using ui::Colour;
using ui::Font;
using ui::Pen;
using ui::Point;
using ui::Rect;
using ui::Size;
using ui::SystemColour;
using ui::TextFormat;
using zeltest::DrawCall;
using zeltest::RecordingDC;

TEST(DeviceContext, NewDeviceHasTheDefaultState) {
    RecordingDC dc;
    EXPECT_EQ(dc.CurrentPen(), Pen::Solid(Colour::Black(), 1));
    EXPECT_EQ(dc.CurrentBrush(), Brush::Solid(Colour::White()));
    EXPECT_EQ(dc.CurrentFont(), (Font{"Arial", 20, ui::FontWeight::Normal}));
    EXPECT_EQ(dc.TextColour(), Colour::Black());
    EXPECT_EQ(dc.BackgroundColour(), Colour::White());
    EXPECT_EQ(dc.GetBackgroundMode(), BackgroundMode::Opaque);
    EXPECT_EQ(dc.GetMapMode(), ui::MapMode::Text);
    EXPECT_EQ(dc.CurrentPosition(), (Point{0, 0}));
}

TEST(DeviceContext, SelectReturnsThePreviousObjectSoItCanBeSelectedBack) {
    RecordingDC dc;
    const Pen frame = Pen::InsideFrame(Colour::System(SystemColour::ButtonFace), 1);
    const Brush hollow = Brush::Hollow();
    const Font small{"Arial", 14, ui::FontWeight::Bold};

    Pen oldPen = dc.SelectPen(frame);
    Brush oldBrush = dc.SelectBrush(hollow);
    Font oldFont = dc.SelectFont(small);
    Colour oldText = dc.SetTextColour(Colour::Rgb(1, 2, 3));
    Colour oldBack = dc.SetBackgroundColour(Colour::System(SystemColour::Window));
    BackgroundMode oldMode = dc.SetBackgroundMode(BackgroundMode::Transparent);
    EXPECT_EQ(dc.CurrentPen(), frame);
    EXPECT_EQ(dc.CurrentBrush(), hollow);
    EXPECT_EQ(dc.CurrentFont(), small);

    EXPECT_EQ(dc.SelectPen(oldPen), frame);
    EXPECT_EQ(dc.SelectBrush(oldBrush), hollow);
    EXPECT_EQ(dc.SelectFont(oldFont), small);
    EXPECT_EQ(dc.SetTextColour(oldText), Colour::Rgb(1, 2, 3));
    EXPECT_EQ(dc.SetBackgroundColour(oldBack), Colour::System(SystemColour::Window));
    EXPECT_EQ(dc.SetBackgroundMode(oldMode), BackgroundMode::Transparent);
    EXPECT_EQ(dc.State(), RecordingDC().State());
}

TEST(DeviceContext, RestoreStateBringsBackEverythingSavedInOrder) {
    RecordingDC dc;
    const ui::DeviceState initial = dc.State();
    dc.SaveState();
    dc.SelectPen(Pen::None());
    dc.SetMapMode(ui::MapMode::Isotropic);
    dc.SetWindowExtent({10, 10});
    dc.SetViewportExtent({20, 20});
    dc.MoveTo({5, 5});
    const ui::DeviceState changed = dc.State();
    {
        ui::StateGuard guard(dc);
        dc.SelectFont({"Courier New", 8});
        dc.SetWindowOrigin({-6, -6});
        dc.MoveTo({7, 7});
    }
    EXPECT_EQ(dc.State(), changed);
    EXPECT_TRUE(dc.RestoreState());
    EXPECT_EQ(dc.State(), initial);
    EXPECT_FALSE(dc.RestoreState()); // nothing saved: unchanged
    EXPECT_EQ(dc.State(), initial);
}

TEST(DeviceContext, MappingCallsConvertWithTheDevicesMapping) {
    RecordingDC dc;
    dc.SetMapMode(ui::MapMode::Isotropic);
    dc.SetWindowOrigin({-6, -6});
    dc.SetWindowExtent({112, 62});
    EXPECT_EQ(dc.SetViewportExtent({224, 224}), (Size{1, 1}));
    EXPECT_EQ(dc.ViewportExtent(), (Size{224, 124}));
    EXPECT_EQ(dc.LogicalToDevice(Point{0, 0}), (Point{12, 12}));
    EXPECT_EQ(dc.DeviceToLogical(Point{12, 12}), (Point{0, 0}));
    EXPECT_EQ(dc.LogicalToDevice(Rect{-6, -6, 0, 4}), (Rect{0, 0, 12, 20}));
    EXPECT_EQ(dc.DeviceToLogical(Rect{0, 0, 12, 20}), (Rect{-6, -6, 0, 4}));
}

TEST(RecordingDC, RecordsEveryCallWithItsCoordinatesAndTheStateItWasDrawnWith) {
    RecordingDC dc;
    zeltest::FakeBitmap icon({64, 32});
    const Pen shadow = Pen::Solid(Colour::System(SystemColour::ButtonShadow), 2);
    const Brush grey = Brush::Solid(Colour::Rgb(128, 128, 128));
    const Point triangle[] = {{-5, 5}, {0, 0}, {5, 5}};
    const int32_t stops[] = {40};

    dc.MoveTo({0, 0});
    dc.LineTo({20, 0});
    dc.LineTo({20, 10});
    dc.SelectPen(shadow);
    dc.DrawLine({1, 1}, {2, 2});
    dc.DrawPolyline(triangle);
    dc.SelectBrush(grey);
    dc.DrawRectangle({0, 0, 10, 10});
    dc.FillRectangle({1, 2, 3, 4}, Brush::Solid(Colour::White()));
    dc.DrawPolygon(triangle);
    dc.DrawFocusRect({-1, -1, 5, 5});
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.DrawTextAt({3, 4}, "Node");
    dc.DrawTextInRect({-36, 9, 36, 51}, "Drive\r\nID 3", TextFormat::Centre);
    dc.DrawTabbedText({0, 0}, "1\tA", stops, 0);
    dc.DrawBitmap(icon, {-32, -16, 32, 16});

    EXPECT_EQ(dc.Describe(), (std::vector<std::string>{
                                 "Line (0, 0) (20, 0)",
                                 "Line (20, 0) (20, 10)",
                                 "Line (1, 1) (2, 2)",
                                 "Polyline (-5, 5) (0, 0) (5, 5)",
                                 "Rectangle (0, 0, 10, 10)",
                                 "FillRectangle (1, 2, 3, 4)",
                                 "Polygon (-5, 5) (0, 0) (5, 5)",
                                 "FocusRect (-1, -1, 5, 5)",
                                 "TextAt (3, 4) \"Node\"",
                                 "TextInRect (-36, 9, 36, 51) \"Drive\\r\\nID 3\"",
                                 "TabbedText (0, 0) \"1\\tA\"",
                                 "Bitmap (-32, -16, 32, 16) (64 x 32)",
                             }));
    const auto& r = dc.Records();
    EXPECT_EQ(r[0].state.pen, Pen());
    EXPECT_EQ(r[2].state.pen, shadow);
    EXPECT_EQ(r[4].state.brush, grey);
    EXPECT_EQ(r[5].brush, Brush::Solid(Colour::White()));
    EXPECT_EQ(r[8].state.backgroundMode, BackgroundMode::Transparent);
    EXPECT_EQ(r[9].format, TextFormat::Centre);
    ASSERT_EQ(r[9].lines.size(), 2u);
    EXPECT_EQ(r[9].lines[1].text, "ID 3");
    EXPECT_EQ(r[10].tabStops, std::vector<int32_t>{40});
    ASSERT_EQ(r[10].runs.size(), 2u);
    EXPECT_EQ(r[10].runs[1].origin, (Point{40, 0}));

    EXPECT_EQ(dc.Count(DrawCall::Line), 3u);
    EXPECT_EQ(dc.RecordsOf(DrawCall::Line)[2].points, (std::vector<Point>{{1, 1}, {2, 2}}));
    EXPECT_EQ(dc.CurrentPosition(), (Point{2, 2})); // the polyline leaves it
    dc.Clear();
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_EQ(dc.CurrentPen(), shadow);
}

TEST(RecordingDC, MeasuresTextByItsDocumentedRule) {
    struct Case {
        int32_t fontHeight;
        const char* text;
        Size extent;
    };
    const Case cases[] = {
        {20, "", {0, 20}},
        {20, "Drive", {50, 20}},
        {14, "Drive", {35, 14}},
        {21, "ab", {20, 21}},
        {1, "abc", {3, 1}},
        {0, "abc", {3, 1}},
        {-14, "Drive", {35, 14}},
        {20, "\xC3\x84rger", {50, 20}}, // one character for the two bytes of the umlaut
    };
    RecordingDC dc;
    for (const Case& c : cases) {
        dc.SelectFont({"Arial", c.fontHeight});
        EXPECT_EQ(dc.TextExtent(c.text), c.extent) << c.fontHeight << " " << c.text;
    }
    dc.SelectFont({"Arial", 20});
    EXPECT_EQ(dc.GetTextMetrics(), (ui::TextMetrics{20, 16, 4, 2, 10}));
}

struct LayoutCase {
    const char* what;
    Rect rect;
    const char* text;
    TextFormat format;
    std::vector<ui::TextLine> lines;
    int32_t height;
};

class TextLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayout, PlacesEachLine) {
    // Font height 20: every character 10 wide, lines 20 high, external leading 2.
    const LayoutCase& c = GetParam();
    SCOPED_TRACE(c.what);
    RecordingDC dc;
    ui::TextBlock block = dc.LayoutTextInRect(c.rect, c.text, c.format);
    EXPECT_EQ(block.lines, c.lines);
    EXPECT_EQ(block.height, c.height);
    EXPECT_EQ(dc.DrawTextInRect(c.rect, c.text, c.format), c.height);
    EXPECT_EQ(dc.Records().back().lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayout,
    testing::Values(
        LayoutCase{"one centred line",
                   {0, 0, 100, 50},
                   "abc",
                   TextFormat::Centre,
                   {{{35, 0}, "abc", 30}},
                   20},
        LayoutCase{"two centred lines",
                   {0, 0, 100, 50},
                   "ab\r\ncdef",
                   TextFormat::Centre,
                   {{{40, 0}, "ab", 20}, {{30, 20}, "cdef", 40}},
                   40},
        LayoutCase{"every kind of line end",
                   {0, 0, 100, 50},
                   "ab\ncd\rx",
                   TextFormat::Left,
                   {{{0, 0}, "ab", 20}, {{0, 20}, "cd", 20}, {{0, 40}, "x", 10}},
                   60},
        LayoutCase{"a box's text in a box moved left of the origin",
                   {-36, 9, 36, 51},
                   "Drive",
                   TextFormat::Centre,
                   {{{-25, 9}, "Drive", 50}},
                   20},
        LayoutCase{"single line centred both ways drops line ends",
                   {0, 0, 100, 50},
                   "ab\r\ncd",
                   TextFormat::SingleLine | TextFormat::VerticalCentre | TextFormat::Centre,
                   {{{30, 15}, "abcd", 40}},
                   20},
        LayoutCase{"single line at the bottom right",
                   {0, 0, 100, 50},
                   "ab",
                   TextFormat::SingleLine | TextFormat::Bottom | TextFormat::Right,
                   {{{80, 30}, "ab", 20}},
                   20},
        LayoutCase{"vertical centring needs a single line",
                   {0, 0, 100, 50},
                   "ab",
                   TextFormat::VerticalCentre,
                   {{{0, 0}, "ab", 20}},
                   20},
        LayoutCase{"external leading between lines",
                   {0, 0, 100, 50},
                   "a\r\nb",
                   TextFormat::ExternalLeading,
                   {{{0, 0}, "a", 10}, {{0, 22}, "b", 10}},
                   44},
        LayoutCase{"word break at the rectangle's width",
                   {0, 0, 50, 100},
                   "one two three",
                   TextFormat::WordBreak,
                   {{{0, 0}, "one", 30}, {{0, 20}, "two", 30}, {{0, 40}, "three", 50}},
                   60},
        LayoutCase{"word break keeps words that fit together",
                   {0, 0, 70, 100},
                   "one two three",
                   TextFormat::WordBreak | TextFormat::Centre,
                   {{{0, 0}, "one two", 70}, {{10, 20}, "three", 50}},
                   40},
        LayoutCase{"a word wider than the rectangle stands alone",
                   {0, 0, 50, 100},
                   "abcdefgh ij",
                   TextFormat::WordBreak,
                   {{{0, 0}, "abcdefgh", 80}, {{0, 20}, "ij", 20}},
                   40},
        LayoutCase{"no text, no lines", {0, 0, 100, 50}, "", TextFormat::Centre, {}, 0}));

TEST(TabbedText, TabsJumpToTheStops) {
    // Font height 20: every character 10 wide, average width 10.
    struct Case {
        Point at;
        const char* text;
        std::vector<int32_t> stops;
        int32_t origin;
        std::vector<ui::TextRun> runs;
        int32_t width;
    };
    const Case cases[] = {
        {{0, 0}, "a\tb", {}, 0, {{{0, 0}, "a"}, {{80, 0}, "b"}}, 90}, // every 8 average widths
        {{0, 0}, "\tx", {}, 0, {{{80, 0}, "x"}}, 90},
        {{0, 0}, "a\tb\tc", {30}, 0, {{{0, 0}, "a"}, {{30, 0}, "b"}, {{60, 0}, "c"}}, 70},
        {{0, 0},
         "ab\tc\td\te",
         {50, 120},
         0,
         {{{0, 0}, "ab"}, {{50, 0}, "c"}, {{120, 0}, "d"}, {{140, 0}, "e"}},
         150},
        {{100, 5}, "a\tb", {}, 100, {{{100, 5}, "a"}, {{180, 5}, "b"}}, 90},
        {{0, 0}, "plain", {30}, 0, {{{0, 0}, "plain"}}, 50},
    };
    RecordingDC dc;
    for (const Case& c : cases) {
        ui::TabbedLayout layout = dc.LayoutTabbedText(c.at, c.text, c.stops, c.origin);
        EXPECT_EQ(layout.runs, c.runs) << c.text;
        EXPECT_EQ(layout.extent, (Size{c.width, 20})) << c.text;
        EXPECT_EQ(dc.DrawTabbedText(c.at, c.text, c.stops, c.origin), (Size{c.width, 20}));
    }
    const int32_t stops[] = {50, 120};
    EXPECT_EQ(dc.TabbedTextExtent("ab\tc", stops), (Size{60, 20}));
}

TEST(DeviceContext, FontFacesMapToTheirKind) {
    struct Case {
        const char* face;
        ui::FontFamily family;
    };
    const Case cases[] = {
        {"Arial", ui::FontFamily::SansSerif},
        {"MS Sans Serif", ui::FontFamily::SansSerif},
        {"Small Fonts", ui::FontFamily::SansSerif},
        {"Helv", ui::FontFamily::SansSerif},
        {"", ui::FontFamily::SansSerif},
        {"Courier New", ui::FontFamily::FixedWidth},
        {"Lucida Console", ui::FontFamily::FixedWidth},
        {"DejaVu Sans Mono", ui::FontFamily::FixedWidth},
        {"Times New Roman", ui::FontFamily::Serif},
        {"MS Serif", ui::FontFamily::Serif},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::FontFamilyOf(c.face), c.family) << c.face;
}

TEST(DeviceContext, SystemColoursResolveToTheClassicSchemeWithoutADesktop) {
    RecordingDC dc;
    EXPECT_EQ(dc.ResolveColour(Colour::System(SystemColour::Window)), Colour::White());
    EXPECT_EQ(dc.ResolveColour(Colour::System(SystemColour::ButtonFace)),
              Colour::Rgb(192, 192, 192));
    EXPECT_EQ(dc.ResolveColour(Colour::System(SystemColour::ButtonShadow)),
              Colour::Rgb(128, 128, 128));
    EXPECT_EQ(dc.ResolveColour(Colour::System(SystemColour::WindowText)), Colour::Black());
    EXPECT_EQ(dc.ResolveColour(Colour::Rgb(1, 2, 3)), Colour::Rgb(1, 2, 3));
    EXPECT_FALSE(dc.ResolveColour(Colour::System(SystemColour::Highlight)).IsSystem());
}

TEST(DeviceContext, TextFormatFlagsCombine) {
    TextFormat f = TextFormat::Centre | TextFormat::SingleLine;
    EXPECT_TRUE(HasFormat(f, TextFormat::Centre));
    EXPECT_TRUE(HasFormat(f, TextFormat::SingleLine));
    EXPECT_TRUE(HasFormat(f, TextFormat::Centre | TextFormat::SingleLine));
    EXPECT_FALSE(HasFormat(f, TextFormat::Centre | TextFormat::WordBreak));
    EXPECT_FALSE(HasFormat(f, TextFormat::Left)); // the zero default is never "set"
}

} // namespace
