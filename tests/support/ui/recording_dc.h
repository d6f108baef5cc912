#pragma once
// A device context for tests without a display: it draws nothing and records
// every drawing call with its logical coordinates, its text and the device
// state it was drawn with, and it measures text by a fixed rule so that
// layouts that depend on text widths come out the same everywhere.
//
//     zeltest::RecordingDC dc;
//     box.Draw(dc);
//     ASSERT_EQ(dc.Count(zeltest::DrawCall::Rectangle), 1u);
//     EXPECT_EQ(dc.Records()[0].rect, (ui::Rect{-40, 5, 40, 55}));
//     EXPECT_EQ(dc.Describe(), (std::vector<std::string>{"Line (0, 0) (20, 0)", ...}));
//
// Measuring, for a font of height h in logical units (a negative height counts
// as -h, 0 as 1):
//   character width  CharWidth(h) = max(1, h / 2), the same for every character
//                    (a UTF-8 sequence counts as one character);
//   text extent      (characters * CharWidth(h), h);
//   metrics          height h, descent h / 5, ascent h - h / 5,
//                    external leading h / 10, average character width CharWidth(h).
// The mapping does not change these: text measures in logical units as on a 1:1 device.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/draw/ui_dc.h"

namespace zeltest {

/// The drawing call a record stands for.
enum class DrawCall {
    Line,          ///< LineTo (also DrawLine): points = {from, to}
    Polyline,      ///< DrawPolyline: points
    Rectangle,     ///< DrawRectangle: rect
    FillRectangle, ///< FillRectangle: rect, brush
    Polygon,       ///< DrawPolygon: points
    FocusRect,     ///< DrawFocusRect: rect
    TextAt,        ///< DrawTextAt: points = {at}, text
    TextInRect,    ///< DrawTextInRect: rect, text, format, lines
    TabbedText,    ///< DrawTabbedText: points = {at}, text, tabStops, tabOrigin, runs
    Bitmap,        ///< DrawBitmap: rect, bitmapSize
};

/// Name of the call as Describe writes it ("Line", "TextInRect", ...).
const char* DrawCallName(DrawCall call);

/// One recorded drawing call. Fields a call does not use keep their defaults.
struct DrawRecord {
    DrawCall call = DrawCall::Line;
    std::vector<ui::Point> points;
    ui::Rect rect;
    std::string text;
    ui::TextFormat format = ui::TextFormat::Left;
    std::vector<ui::TextLine> lines; ///< TextInRect: where each line went
    std::vector<int32_t> tabStops;
    int32_t tabOrigin = 0;
    std::vector<ui::TextRun> runs; ///< TabbedText: where each run went
    ui::Brush brush;               ///< FillRectangle: the brush given
    ui::Size bitmapSize;           ///< Bitmap: the bitmap's pixel size
    ui::DeviceState state;         ///< pen, brush, font, colours, mapping at the call
};

/// A DeviceContext that records instead of drawing (see the file comment).
class RecordingDC : public ui::DeviceContext {
public:
    /// Width of every character of a font `fontHeight` high.
    static int32_t CharWidth(int32_t fontHeight);

    /// Every drawing call so far, in order.
    const std::vector<DrawRecord>& Records() const { return mRecords; }
    /// The records of one kind of call, in order.
    std::vector<DrawRecord> RecordsOf(DrawCall call) const;
    /// How many calls of that kind were recorded.
    size_t Count(DrawCall call) const;
    /// Forgets the records (the device state stays).
    void Clear() { mRecords.clear(); }

    /// One line per record: the call's name, its points or rectangle and its
    /// text in quotes, e.g. "Line (0, 0) (20, 0)",
    /// "TextInRect (-36, 9, 36, 51) \"Drive\\r\\nID 3\"". Pen, brush and font
    /// are left out; tests read them from the records.
    std::vector<std::string> Describe() const;
    /// The line Describe writes for one record.
    static std::string Describe(const DrawRecord& record);

    ui::Size TextExtent(std::string_view text) override;
    ui::TextMetrics GetTextMetrics() override;

    void DrawPolyline(std::span<const ui::Point> points) override;
    void DrawRectangle(const ui::Rect& rect) override;
    void FillRectangle(const ui::Rect& rect, const ui::Brush& brush) override;
    void DrawPolygon(std::span<const ui::Point> points) override;
    void DrawFocusRect(const ui::Rect& rect) override;
    void DrawTextAt(ui::Point at, std::string_view text) override;
    int32_t DrawTextInRect(const ui::Rect& rect, std::string_view text,
                           ui::TextFormat format) override;
    ui::Size DrawTabbedText(ui::Point at, std::string_view text, std::span<const int32_t> tabStops,
                            int32_t tabOrigin) override;
    void DrawBitmap(const ui::Bitmap& bitmap, const ui::Rect& rect) override;

protected:
    void DrawLineSegment(ui::Point from, ui::Point to) override;

private:
    DrawRecord& Add(DrawCall call);

    std::vector<DrawRecord> mRecords;
};

/// A bitmap of a given size without pixels, for drawing into a RecordingDC.
class FakeBitmap : public ui::Bitmap {
public:
    explicit FakeBitmap(ui::Size size) : mSize(size) {}
    ui::Size PixelSize() const override { return mSize; }

private:
    ui::Size mSize;
};

} // namespace zeltest
