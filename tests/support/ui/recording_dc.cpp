#include "recording_dc.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace zeltest {
namespace {

int32_t FontHeight(const ui::Font& font) {
    return std::max<int32_t>(1, std::abs(font.height));
}

/// Characters of a UTF-8 text: every byte that does not continue a sequence.
int32_t CharacterCount(std::string_view text) {
    return static_cast<int32_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

/// The text in quotes with line ends and tabs written as escapes.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + '"';
}

} // namespace

const char* DrawCallName(DrawCall call) {
    switch (call) {
    case DrawCall::Line:
        return "Line";
    case DrawCall::Polyline:
        return "Polyline";
    case DrawCall::Rectangle:
        return "Rectangle";
    case DrawCall::FillRectangle:
        return "FillRectangle";
    case DrawCall::Polygon:
        return "Polygon";
    case DrawCall::FocusRect:
        return "FocusRect";
    case DrawCall::TextAt:
        return "TextAt";
    case DrawCall::TextInRect:
        return "TextInRect";
    case DrawCall::TabbedText:
        return "TabbedText";
    case DrawCall::Bitmap:
        return "Bitmap";
    }
    return "?";
}

int32_t RecordingDC::CharWidth(int32_t fontHeight) {
    return std::max<int32_t>(1, fontHeight / 2);
}

std::vector<DrawRecord> RecordingDC::RecordsOf(DrawCall call) const {
    std::vector<DrawRecord> out;
    std::copy_if(mRecords.begin(), mRecords.end(), std::back_inserter(out),
                 [call](const DrawRecord& r) { return r.call == call; });
    return out;
}

size_t RecordingDC::Count(DrawCall call) const {
    return static_cast<size_t>(std::count_if(
        mRecords.begin(), mRecords.end(), [call](const DrawRecord& r) { return r.call == call; }));
}

std::vector<std::string> RecordingDC::Describe() const {
    std::vector<std::string> out;
    for (const DrawRecord& r : mRecords)
        out.push_back(Describe(r));
    return out;
}

std::string RecordingDC::Describe(const DrawRecord& record) {
    std::ostringstream out;
    out << DrawCallName(record.call);
    switch (record.call) {
    case DrawCall::Line:
    case DrawCall::Polyline:
    case DrawCall::Polygon:
    case DrawCall::TextAt:
    case DrawCall::TabbedText:
        for (const ui::Point& p : record.points)
            out << ' ' << p;
        break;
    case DrawCall::Rectangle:
    case DrawCall::FillRectangle:
    case DrawCall::FocusRect:
    case DrawCall::TextInRect:
    case DrawCall::Bitmap:
        out << ' ' << record.rect;
        break;
    }
    if (record.call == DrawCall::TextAt || record.call == DrawCall::TextInRect ||
        record.call == DrawCall::TabbedText)
        out << ' ' << Quoted(record.text);
    if (record.call == DrawCall::Bitmap)
        out << ' ' << record.bitmapSize;
    return out.str();
}

ui::Size RecordingDC::TextExtent(std::string_view text) {
    int32_t h = FontHeight(CurrentFont());
    return {CharacterCount(text) * CharWidth(h), h};
}

ui::TextMetrics RecordingDC::GetTextMetrics() {
    int32_t h = FontHeight(CurrentFont());
    ui::TextMetrics m;
    m.height = h;
    m.descent = h / 5;
    m.ascent = h - m.descent;
    m.externalLeading = h / 10;
    m.averageCharWidth = CharWidth(h);
    return m;
}

DrawRecord& RecordingDC::Add(DrawCall call) {
    DrawRecord& r = mRecords.emplace_back();
    r.call = call;
    r.state = State();
    return r;
}

void RecordingDC::DrawLineSegment(ui::Point from, ui::Point to) {
    Add(DrawCall::Line).points = {from, to};
}

void RecordingDC::DrawPolyline(std::span<const ui::Point> points) {
    Add(DrawCall::Polyline).points.assign(points.begin(), points.end());
}

void RecordingDC::DrawRectangle(const ui::Rect& rect) {
    Add(DrawCall::Rectangle).rect = rect;
}

void RecordingDC::FillRectangle(const ui::Rect& rect, const ui::Brush& brush) {
    DrawRecord& r = Add(DrawCall::FillRectangle);
    r.rect = rect;
    r.brush = brush;
}

void RecordingDC::DrawPolygon(std::span<const ui::Point> points) {
    Add(DrawCall::Polygon).points.assign(points.begin(), points.end());
}

void RecordingDC::DrawFocusRect(const ui::Rect& rect) {
    Add(DrawCall::FocusRect).rect = rect;
}

void RecordingDC::DrawTextAt(ui::Point at, std::string_view text) {
    DrawRecord& r = Add(DrawCall::TextAt);
    r.points = {at};
    r.text = std::string(text);
}

int32_t RecordingDC::DrawTextInRect(const ui::Rect& rect, std::string_view text,
                                    ui::TextFormat format) {
    ui::TextBlock block = LayoutTextInRect(rect, text, format);
    DrawRecord& r = Add(DrawCall::TextInRect);
    r.rect = rect;
    r.text = std::string(text);
    r.format = format;
    r.lines = std::move(block.lines);
    return block.height;
}

ui::Size RecordingDC::DrawTabbedText(ui::Point at, std::string_view text,
                                     std::span<const int32_t> tabStops, int32_t tabOrigin) {
    ui::TabbedLayout layout = LayoutTabbedText(at, text, tabStops, tabOrigin);
    DrawRecord& r = Add(DrawCall::TabbedText);
    r.points = {at};
    r.text = std::string(text);
    r.tabStops.assign(tabStops.begin(), tabStops.end());
    r.tabOrigin = tabOrigin;
    r.runs = std::move(layout.runs);
    return layout.extent;
}

void RecordingDC::DrawBitmap(const ui::Bitmap& bitmap, const ui::Rect& rect) {
    DrawRecord& r = Add(DrawCall::Bitmap);
    r.rect = rect;
    r.bitmapSize = bitmap.PixelSize();
}

} // namespace zeltest
