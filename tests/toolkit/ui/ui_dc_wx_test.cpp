// The device context over the toolkit, drawing into an off-screen bitmap and
// checked in pixels: the mapping reaches the device, pens, brushes and text
// land where the logical coordinates say; bitmaps load from files and the
// resource archive.

#include <gtest/gtest.h>
#include <wx/fontenum.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <string>
#include <vector>

#include "toolkit/ui/ui_bitmap.h"
#include "toolkit/ui/ui_dc_wx.h"
#include "test_env.h"
#include "ui_test_support.h"

namespace {

using ui::Brush;
using ui::Colour;
using ui::MapMode;
using ui::OffscreenCanvas;
using ui::Pen;
using ui::Point;
using ui::Rect;
using ui::Size;
using ui::SystemColour;

const Colour kRed = Colour::Rgb(255, 0, 0);
const Colour kBlue = Colour::Rgb(0, 0, 255);
const Colour kGreen = Colour::Rgb(0, 160, 0);
const Colour kWhite = Colour::White();

/// The mapping of a network view: origin 6 units left and above the diagram,
/// window extent (logical) shown in the viewport extent (pixels).
struct ViewSetup {
    const char* what;
    MapMode mode;
    Point windowOrigin;
    Point viewportOrigin;
    Size windowExtent;
    Size viewportExtent;
};

void Apply(ui::DeviceContext& dc, const ViewSetup& v) {
    dc.SetMapMode(v.mode);
    dc.SetWindowOrigin(v.windowOrigin);
    dc.SetViewportOrigin(v.viewportOrigin);
    dc.SetWindowExtent(v.windowExtent);
    dc.SetViewportExtent(v.viewportExtent);
}

const ViewSetup kViews[] = {
    {"text mode, moved origins", MapMode::Text, {-6, -6}, {4, 0}, {}, {}},
    {"isotropic, twice the size", MapMode::Isotropic, {-6, -6}, {}, {100, 100}, {200, 300}},
    {"isotropic, half the size", MapMode::Isotropic, {-6, -6}, {}, {224, 124}, {112, 62}},
    {"anisotropic, three by two", MapMode::Anisotropic, {0, 0}, {10, 10}, {100, 100}, {300, 200}},
    {"isotropic, scrolled", MapMode::Isotropic, {-6, -6}, {-40, -20}, {50, 50}, {150, 150}},
};

void PrintTo(const ViewSetup& v, std::ostream* out) {
    *out << v.what;
}

/// Drawing into a 400 x 400 canvas under each of the views.
class MappedDrawing : public testing::TestWithParam<ViewSetup> {
protected:
    void SetUp() override { Apply(dc, GetParam()); }

    OffscreenCanvas canvas{{400, 400}};
    ui::DeviceContext& dc = canvas.Dc();
};

INSTANTIATE_TEST_SUITE_P(Views, MappedDrawing, testing::ValuesIn(kViews));

/// Counts the pixels of a colour inside a device rectangle.
int CountPixels(const wxImage& image, const Rect& area, Colour colour) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (ui::PixelColour(image, {x, y}) == colour)
                ++n;
    return n;
}

/// Device rectangle holding every pixel that differs from the background.
Rect InkBounds(const wxImage& image, Colour background) {
    Rect r{image.GetWidth(), image.GetHeight(), 0, 0};
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (!(ui::PixelColour(image, {x, y}) == background)) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.IsEmpty() ? Rect{} : r;
}

TEST_P(MappedDrawing, FilledRectangleLandsOnTheMappedPixels) {
    const Rect logical{10, 10, 40, 30};
    const Rect device = dc.LogicalToDevice(logical);
    dc.FillRectangle(logical, Brush::Solid(kRed));
    wxImage image = canvas.Snapshot();
    EXPECT_EQ(InkBounds(image, kWhite), device);
    EXPECT_EQ(CountPixels(image, device, kRed), device.Width() * device.Height());
}

TEST_P(MappedDrawing, RectangleIsOutlinedWithThePenAndFilledWithTheBrush) {
    dc.SelectPen(Pen::Solid(kBlue, 0)); // one pixel whatever the scale
    dc.SelectBrush(Brush::Solid(kGreen));
    const Rect device = dc.LogicalToDevice(Rect{10, 10, 40, 30});
    dc.DrawRectangle({10, 10, 40, 30});
    wxImage image = canvas.Snapshot();
    EXPECT_EQ(InkBounds(image, kWhite), device);
    // Right and bottom edges excluded: the outline's pixels are the last
    // column and row inside.
    for (Point p :
         {device.TopLeft(), Point{device.right - 1, device.top},
          Point{device.right - 1, device.bottom - 1}, Point{device.left, device.bottom - 1}})
        EXPECT_EQ(ui::PixelColour(image, p), kBlue) << p;
    EXPECT_EQ(ui::PixelColour(image, device.Centre()), kGreen);
    EXPECT_EQ(ui::PixelColour(image, {device.left + 1, device.top + 1}), kGreen);
}

TEST(WxDeviceContext, PenWidthIsInLogicalUnits) {
    struct Case {
        const char* what;
        Pen pen;
        int scale; // device pixels per logical unit
        int thickness;
    };
    const Case cases[] = {
        {"width 1 at 1:1", Pen::Solid(kBlue, 1), 1, 1},
        {"width 1 at 3:1", Pen::Solid(kBlue, 1), 3, 3},
        {"width 0 is one pixel at 3:1", Pen::Solid(kBlue, 0), 3, 1},
        {"width 2 at 2:1", Pen::Solid(kBlue, 2), 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffscreenCanvas canvas({300, 100});
        ui::DeviceContext& dc = canvas.Dc();
        Apply(dc, {"", MapMode::Isotropic, {}, {}, {100, 100}, {100 * c.scale, 100 * c.scale}});
        dc.SelectPen(c.pen);
        dc.DrawLine({5, 10}, {50, 10});
        wxImage image = canvas.Snapshot();
        const int x = 20 * c.scale; // well inside the line
        int thickness = 0;
        for (int y = 0; y < 100; ++y)
            if (ui::PixelColour(image, {x, y}) == kBlue)
                ++thickness;
        EXPECT_EQ(thickness, c.thickness);
        // The line runs from the mapped start to the mapped end; wide lines
        // have round ends half their width long.
        EXPECT_EQ(ui::PixelColour(image, {5 * c.scale + 1, 10 * c.scale}), kBlue);
        EXPECT_EQ(ui::PixelColour(image, {50 * c.scale - 2, 10 * c.scale}), kBlue);
        EXPECT_EQ(ui::PixelColour(image, {5 * c.scale - c.thickness - 1, 10 * c.scale}), kWhite);
        EXPECT_EQ(ui::PixelColour(image, {50 * c.scale + c.thickness, 10 * c.scale}), kWhite);
    }
}

TEST(WxDeviceContext, OnePixelLinesMeetAtCornersWithoutOverrun) {
    OffscreenCanvas canvas({100, 100});
    ui::DeviceContext& dc = canvas.Dc();
    dc.MoveTo({10, 10});
    dc.LineTo({30, 10});
    dc.LineTo({30, 20});
    const Point frame[] = {{40, 40}, {60, 40}, {60, 50}, {40, 50}, {40, 40}};
    dc.DrawPolyline(frame);
    wxImage image = canvas.Snapshot();
    EXPECT_EQ(InkBounds(image, kWhite), (Rect{10, 10, 61, 51}));
    EXPECT_EQ(CountPixels(image, {10, 10, 31, 11}, Colour::Black()), 21); // 10..29 and the corner
    EXPECT_EQ(CountPixels(image, {30, 10, 31, 21}, Colour::Black()), 10); // 10..19, not 20
    EXPECT_EQ(CountPixels(image, {40, 40, 61, 51}, Colour::Black()), 2 * 20 + 2 * 10);
    EXPECT_EQ(dc.CurrentPosition(), (Point{30, 20}));
}

TEST(WxDeviceContext, InsideFramePenKeepsTheOutlineInsideTheRectangle) {
    OffscreenCanvas canvas({200, 200});
    ui::DeviceContext& dc = canvas.Dc();
    for (int width : {1, 3, 4}) {
        SCOPED_TRACE(width);
        dc.FillRectangle({0, 0, 200, 200}, Brush::Solid(kWhite));
        dc.SelectPen(Pen::InsideFrame(kBlue, width));
        dc.SelectBrush(Brush::Hollow());
        dc.DrawRectangle({20, 30, 120, 90});
        wxImage image = canvas.Snapshot();
        EXPECT_EQ(InkBounds(image, kWhite), (Rect{20, 30, 120, 90}));
        EXPECT_EQ(CountPixels(image, {20, 60, 40, 61}, kBlue), width);   // left edge band
        EXPECT_EQ(CountPixels(image, {100, 60, 120, 61}, kBlue), width); // right edge band
        EXPECT_EQ(CountPixels(image, {70, 30, 71, 60}, kBlue), width);   // top edge band
        EXPECT_EQ(ui::PixelColour(image, {70, 60}), kWhite);             // hollow inside
    }
}

TEST(WxDeviceContext, NullPenDrawsNoOutline) {
    OffscreenCanvas canvas({100, 100});
    ui::DeviceContext& dc = canvas.Dc();
    dc.SelectPen(Pen::None());
    dc.SelectBrush(Brush::Solid(kGreen));
    dc.DrawRectangle({10, 10, 50, 50});
    dc.DrawLine({0, 80}, {90, 80});
    wxImage image = canvas.Snapshot();
    EXPECT_EQ(CountPixels(image, {10, 10, 50, 50}, kGreen), 40 * 40);
    EXPECT_EQ(InkBounds(image, kWhite), (Rect{10, 10, 50, 50}));
}

TEST_P(MappedDrawing, PolygonIsFilledWithTheBrush) {
    dc.SelectPen(Pen::Solid(kBlue, 0));
    dc.SelectBrush(Brush::Solid(kRed));
    const Point mark[] = {{10, 30}, {30, 10}, {50, 30}}; // apex up
    dc.DrawPolygon(mark);
    wxImage image = canvas.Snapshot();
    Rect bounds = InkBounds(image, kWhite);
    Rect expected = dc.LogicalToDevice(Rect{10, 10, 50, 30});
    EXPECT_NEAR(bounds.left, expected.left, 1);
    EXPECT_NEAR(bounds.top, expected.top, 1);
    EXPECT_NEAR(bounds.right, expected.right, 1);
    EXPECT_NEAR(bounds.bottom, expected.bottom, 1);
    EXPECT_EQ(ui::PixelColour(image, dc.LogicalToDevice(Point{30, 25})), kRed);
    EXPECT_EQ(ui::PixelColour(image, dc.LogicalToDevice(Point{12, 12})), kWhite);
}

TEST(WxDeviceContext, SystemColoursAreTheDesktopsScheme) {
    OffscreenCanvas canvas({60, 20});
    ui::WxDeviceContext& dc = canvas.Dc();
    const SystemColour colours[] = {SystemColour::Window, SystemColour::ButtonFace,
                                    SystemColour::ButtonShadow, SystemColour::WindowText};
    const wxSystemColour wx[] = {wxSYS_COLOUR_WINDOW, wxSYS_COLOUR_BTNFACE, wxSYS_COLOUR_BTNSHADOW,
                                 wxSYS_COLOUR_WINDOWTEXT};
    for (int i = 0; i < 4; ++i) {
        dc.FillRectangle({i * 10, 0, i * 10 + 10, 20}, Brush::Solid(Colour::System(colours[i])));
        wxColour c = wxSystemSettings::GetColour(wx[i]);
        EXPECT_EQ(dc.ResolveColour(Colour::System(colours[i])),
                  Colour::Rgb(c.Red(), c.Green(), c.Blue()));
    }
    wxImage image = canvas.Snapshot();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ui::PixelColour(image, {i * 10 + 5, 10}),
                  dc.ResolveColour(Colour::System(colours[i])));

    OffscreenCanvas shaded({10, 10}, Colour::System(SystemColour::ButtonFace));
    EXPECT_EQ(ui::PixelColour(shaded.Snapshot(), {5, 5}),
              shaded.Dc().ResolveColour(Colour::System(SystemColour::ButtonFace)));
}

TEST(WxDeviceContext, TextExtentGrowsWithLengthAndFontHeight) {
    OffscreenCanvas canvas({100, 100});
    ui::DeviceContext& dc = canvas.Dc();
    int previousHeight = 0;
    for (int height : {10, 14, 20, 40}) {
        SCOPED_TRACE(height);
        dc.SelectFont({"Arial", height});
        Size one = dc.TextExtent("W");
        Size four = dc.TextExtent("WWWW");
        EXPECT_GT(one.width, 0);
        EXPECT_NEAR(four.width, 4 * one.width, 2);
        EXPECT_EQ(four.height, one.height);
        EXPECT_GT(one.height, previousHeight);
        previousHeight = one.height;
        ui::TextMetrics m = dc.GetTextMetrics();
        EXPECT_NEAR(m.height, height, 1); // the cell is the font's height
        EXPECT_EQ(m.ascent + m.descent, m.height);
        EXPECT_GT(m.ascent, m.descent);
        EXPECT_GT(m.averageCharWidth, 0);
        EXPECT_LT(m.averageCharWidth, height);
        EXPECT_EQ(dc.TextExtent("").width, 0);
    }
}

TEST(WxDeviceContext, NegativeFontHeightIsTheEmWithoutInternalLeading) {
    OffscreenCanvas canvas({100, 100});
    ui::DeviceContext& dc = canvas.Dc();
    dc.SelectFont({"Arial", 24});
    const ui::TextMetrics cell = dc.GetTextMetrics();
    dc.SelectFont({"Arial", -24});
    const ui::TextMetrics em = dc.GetTextMetrics();
    EXPECT_GT(em.height, cell.height); // the cell holds the em and the leading
    EXPECT_LT(em.height, 2 * cell.height);
}

TEST(WxDeviceContext, TextMeasuresInLogicalUnitsWhateverTheScale) {
    OffscreenCanvas canvas({100, 100});
    ui::DeviceContext& dc = canvas.Dc();
    dc.SelectFont({"Arial", 20});
    const Size plain = dc.TextExtent("Drive 24");
    Apply(dc, {"", MapMode::Isotropic, {-6, -6}, {}, {100, 100}, {300, 300}});
    const Size tripled = dc.TextExtent("Drive 24");
    EXPECT_NEAR(tripled.width, plain.width, 1 + plain.width / 10);
    EXPECT_NEAR(tripled.height, plain.height, 1);
}

TEST(WxDeviceContext, FacesOfTheOldDesktopMapToInstalledOnes) {
    for (const char* face : {"Arial", "MS Sans Serif", "Small Fonts", "Courier New",
                             "Times New Roman", "No Such Face"}) {
        SCOPED_TRACE(face);
        wxString installed = ui::InstalledFace(face);
        if (!installed.empty()) {
            EXPECT_TRUE(wxFontEnumerator::IsValidFacename(installed)) << installed;
        }
        OffscreenCanvas canvas({10, 10});
        canvas.Dc().SelectFont({face, 14, ui::FontWeight::Bold});
        EXPECT_GT(canvas.Dc().TextExtent("Abc").width, 0);
    }
}

TEST_P(MappedDrawing, TextIsDrawnAtItsCellInTheTextColour) {
    dc.SelectFont({"Arial", 20});
    dc.SetTextColour(kBlue);
    dc.SetBackgroundMode(ui::BackgroundMode::Transparent);
    const Point at{10, 10};
    const Size extent = dc.TextExtent("HHH");
    dc.DrawTextAt(at, "HHH");
    wxImage image = canvas.Snapshot();
    Rect cell = dc.LogicalToDevice(Rect::FromOrigin(at, extent));
    Rect ink = InkBounds(image, kWhite);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(cell.Inflated(1, 1).Contains(ink)) << ink << " in " << cell;
    EXPECT_GT(ink.Width(), cell.Width() / 2);
    EXPECT_GT(CountPixels(image, ink, kBlue), 0);
}

TEST(WxDeviceContext, OpaqueTextFillsItsCellWithTheBackgroundColour) {
    struct Case {
        ui::BackgroundMode mode;
        bool filled;
    };
    for (const Case& c :
         {Case{ui::BackgroundMode::Opaque, true}, Case{ui::BackgroundMode::Transparent, false}}) {
        OffscreenCanvas canvas({200, 60});
        ui::DeviceContext& dc = canvas.Dc();
        dc.SetBackgroundColour(kGreen);
        dc.SetBackgroundMode(c.mode);
        dc.DrawTextAt({10, 10}, "i i");
        wxImage image = canvas.Snapshot();
        Rect cell = Rect::FromOrigin({10, 10}, dc.TextExtent("i i"));
        int green = CountPixels(image, cell, kGreen);
        if (c.filled) {
            EXPECT_GT(green, cell.Width() * cell.Height() / 2);
        } else {
            EXPECT_EQ(green, 0);
        }
    }
}

TEST(WxDeviceContext, TextInRectIsCentredAndClipped) {
    OffscreenCanvas canvas({300, 200});
    ui::DeviceContext& dc = canvas.Dc();
    Apply(dc, {"", MapMode::Isotropic, {-6, -6}, {}, {100, 100}, {200, 200}});
    dc.SetBackgroundMode(ui::BackgroundMode::Transparent);
    dc.SelectFont({"Arial", 14});
    const Rect box{0, 0, 80, 50};
    const ui::TextBlock block = dc.LayoutTextInRect(box, "ab\r\nID 3", ui::TextFormat::Centre);
    EXPECT_EQ(dc.DrawTextInRect(box, "ab\r\nID 3", ui::TextFormat::Centre), block.height);
    ASSERT_EQ(block.lines.size(), 2u);
    wxImage image = canvas.Snapshot();
    Rect ink = InkBounds(image, kWhite);
    Rect device = dc.LogicalToDevice(box);
    EXPECT_TRUE(device.Contains(ink)) << ink;
    // centred: as much room on the left as on the right, give or take the glyphs' bearings
    EXPECT_NEAR(ink.left - device.left, device.right - ink.right, 6);

    // A text wider than its rectangle is cut at the rectangle's edges.
    OffscreenCanvas narrow({300, 100});
    narrow.Dc().DrawTextInRect({50, 10, 80, 60}, "WWWWWWWWWWWW",
                               ui::TextFormat::Centre | ui::TextFormat::SingleLine);
    wxImage cut = narrow.Snapshot();
    EXPECT_TRUE((Rect{50, 10, 80, 60}).Contains(InkBounds(cut, kWhite)));
    EXPECT_FALSE(InkBounds(cut, kWhite).IsEmpty());
}

TEST(WxDeviceContext, TextThatCannotShowKeepsItsLayoutHeightAndDrawsNothing) {
    OffscreenCanvas canvas({100, 100});
    ui::DeviceContext& dc = canvas.Dc();
    const std::string text = "ab\r\nID 3";
    const int32_t height = dc.LayoutTextInRect({0, 0, 80, 50}, text, ui::TextFormat::Centre).height;
    const Rect cases[] = {
        {120, 10, 200, 60}, // right of the bitmap
        {10, -80, 90, -30}, // above it
        {10, 10, 10, 60},   // an empty rectangle
    };
    for (const Rect& r : cases) {
        EXPECT_EQ(dc.DrawTextInRect(r, text, ui::TextFormat::Centre), height) << r;
        EXPECT_TRUE(InkBounds(canvas.Snapshot(), kWhite).IsEmpty()) << r;
    }
    // Unclipped text at the edge still shows.
    dc.DrawTextInRect({90, 10, 90, 60}, "W", ui::TextFormat::NoClip);
    EXPECT_FALSE(InkBounds(canvas.Snapshot(), kWhite).IsEmpty());
}

TEST(WxDeviceContext, TabbedTextPutsRunsAtTheStops) {
    OffscreenCanvas canvas({300, 40});
    ui::DeviceContext& dc = canvas.Dc();
    dc.SetBackgroundMode(ui::BackgroundMode::Transparent);
    const int32_t stops[] = {150};
    Size extent = dc.DrawTabbedText({10, 5}, "1\tX", stops, 10);
    wxImage image = canvas.Snapshot();
    EXPECT_GT(extent.width, 140);
    EXPECT_GT(CountPixels(image, {158, 0, 300, 40}, Colour::Black()), 0); // "X" at 10 + 150
    EXPECT_EQ(CountPixels(image, {40, 0, 158, 40}, Colour::Black()), 0);
}

TEST(WxDeviceContext, FocusRectIsADottedFrameJustInside) {
    OffscreenCanvas canvas({100, 100});
    ui::DeviceContext& dc = canvas.Dc();
    dc.DrawFocusRect({10, 10, 50, 40});
    wxImage image = canvas.Snapshot();
    Rect ink = InkBounds(image, kWhite);
    EXPECT_TRUE((Rect{10, 10, 50, 40}).Contains(ink)) << ink;
    int top = 40 - CountPixels(image, {10, 10, 50, 11}, kWhite);
    EXPECT_GT(top, 5);  // dotted: some pixels set
    EXPECT_LT(top, 40); // and some not
    EXPECT_EQ(CountPixels(image, {12, 12, 48, 38}, kWhite), 36 * 26);
}

/// A picture of four coloured quadrants, 2 x 2 pixels.
wxImage Quadrants() {
    wxImage image(2, 2);
    image.SetRGB(0, 0, 255, 0, 0);
    image.SetRGB(1, 0, 0, 255, 0);
    image.SetRGB(0, 1, 0, 0, 255);
    image.SetRGB(1, 1, 255, 255, 0);
    return image;
}

TEST_P(MappedDrawing, BitmapIsStretchedIntoTheMappedRectangle) {
    ui::ImageBitmap picture(Quadrants());
    EXPECT_EQ(picture.PixelSize(), (Size{2, 2}));
    dc.DrawBitmap(picture, {10, 10, 50, 30});
    wxImage image = canvas.Snapshot();
    Rect d = dc.LogicalToDevice(Rect{10, 10, 50, 30});
    EXPECT_EQ(InkBounds(image, kWhite), d);
    EXPECT_EQ(ui::PixelColour(image, {d.left, d.top}), kRed);
    EXPECT_EQ(ui::PixelColour(image, {d.right - 1, d.top}), Colour::Rgb(0, 255, 0));
    EXPECT_EQ(ui::PixelColour(image, {d.left, d.bottom - 1}), kBlue);
    EXPECT_EQ(ui::PixelColour(image, {d.right - 1, d.bottom - 1}), Colour::Rgb(255, 255, 0));
}

TEST(Bitmap, LoadsBitmapsOfTheResourceArchiveByNumber) {
    ASSERT_TRUE(zeltest::OpenBuiltResources());
    std::unique_ptr<ui::Bitmap> bitmap = ui::LoadArchiveBitmap(1001);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_GT(bitmap->PixelSize().width, 0);
    EXPECT_EQ(ui::LoadArchiveBitmap(999999), nullptr);

    OffscreenCanvas canvas({100, 100});
    canvas.Dc().DrawBitmap(*bitmap, {0, 0, 100, 100});
    EXPECT_FALSE(InkBounds(canvas.Snapshot(), kWhite).IsEmpty());
}

TEST(WxDeviceContext, PutsTheToolkitDevicesOwnStateBack) {
    wxBitmap bitmap(20, 20, 24);
    wxMemoryDC memory(bitmap);
    memory.SetPen(*wxRED_PEN);
    memory.SetTextForeground(*wxGREEN);
    {
        ui::WxDeviceContext dc(memory);
        dc.SelectPen(Pen::Solid(kBlue, 1));
        dc.SetTextColour(kBlue);
        dc.DrawLine({0, 0}, {10, 0});
        dc.DrawTextAt({0, 0}, "x");
    }
    EXPECT_EQ(memory.GetPen().GetColour(), *wxRED);
    EXPECT_EQ(memory.GetTextForeground(), *wxGREEN);
    memory.SelectObject(wxNullBitmap);
}

} // namespace
