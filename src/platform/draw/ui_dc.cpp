#include "platform/draw/ui_dc.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace ui {
namespace {

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// The paragraphs of a text: split at "\r\n", "\n" and "\r"; a single line
/// drops its line ends instead.
std::vector<std::string> SplitParagraphs(std::string_view text, bool singleLine) {
    std::vector<std::string> out;
    if (singleLine) {
        std::string line;
        for (char c : text)
            if (c != '\r' && c != '\n')
                line += c;
        out.push_back(line);
        return out;
    }
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    out.push_back(line);
    return out;
}

} // namespace

Colour ClassicSystemColour(Colour colour) {
    switch (colour.system) {
    case SystemColour::None:
        return colour;
    case SystemColour::Window:
    case SystemColour::ButtonHighlight:
    case SystemColour::HighlightText:
        return Colour::White();
    case SystemColour::WindowText:
    case SystemColour::WindowFrame:
    case SystemColour::ButtonText:
        return Colour::Black();
    case SystemColour::ButtonFace:
        return Colour::Rgb(192, 192, 192);
    case SystemColour::ButtonShadow:
    case SystemColour::GrayText:
    case SystemColour::AppWorkspace:
        return Colour::Rgb(128, 128, 128);
    case SystemColour::Highlight:
        return Colour::Rgb(0, 0, 128);
    }
    return Colour::Black();
}

FontFamily FontFamilyOf(std::string_view face) {
    std::string name = Lowered(face);
    static const char* const kFixed[] = {"courier",  "mono",     "fixedsys",
                                         "terminal", "consolas", "lucida console"};
    static const char* const kSerif[] = {"times",    "serif",        "roman",   "georgia",
                                         "garamond", "book antiqua", "palatino"};
    for (const char* f : kFixed)
        if (name.find(f) != std::string::npos)
            return FontFamily::FixedWidth;
    if (name.find("sans") != std::string::npos)
        return FontFamily::SansSerif;
    for (const char* s : kSerif)
        if (name.find(s) != std::string::npos)
            return FontFamily::Serif;
    return FontFamily::SansSerif;
}

DeviceContext::~DeviceContext() = default;

Pen DeviceContext::SelectPen(const Pen& pen) {
    return std::exchange(mState.pen, pen);
}

Brush DeviceContext::SelectBrush(const Brush& brush) {
    return std::exchange(mState.brush, brush);
}

Font DeviceContext::SelectFont(const Font& font) {
    return std::exchange(mState.font, font);
}

Colour DeviceContext::SetTextColour(Colour colour) {
    return std::exchange(mState.textColour, colour);
}

Colour DeviceContext::SetBackgroundColour(Colour colour) {
    return std::exchange(mState.backgroundColour, colour);
}

BackgroundMode DeviceContext::SetBackgroundMode(BackgroundMode mode) {
    return std::exchange(mState.backgroundMode, mode);
}

Colour DeviceContext::ResolveColour(Colour colour) const {
    return ClassicSystemColour(colour);
}

void DeviceContext::SaveState() {
    mSaved.push_back(mState);
}

bool DeviceContext::RestoreState() {
    if (mSaved.empty())
        return false;
    mState = mSaved.back();
    mSaved.pop_back();
    return true;
}

void DeviceContext::LineTo(Point p) {
    DrawLineSegment(mState.position, p);
    mState.position = p;
}

void DeviceContext::DrawLine(Point from, Point to) {
    MoveTo(from);
    LineTo(to);
}

TextBlock DeviceContext::LayoutTextInRect(const Rect& rect, std::string_view text,
                                          TextFormat format) {
    TextBlock block;
    if (text.empty())
        return block;
    bool singleLine = HasFormat(format, TextFormat::SingleLine);
    bool wordBreak = HasFormat(format, TextFormat::WordBreak) && !singleLine;

    std::vector<std::string> lines;
    for (const std::string& paragraph : SplitParagraphs(text, singleLine)) {
        if (!wordBreak) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy: as many words per line as fit the rectangle's width; a word
        // wider than the rectangle stands on a line of its own.
        std::string line;
        bool started = false;
        size_t pos = 0;
        while (true) {
            size_t end = paragraph.find(' ', pos);
            std::string word =
                paragraph.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            std::string candidate = started ? line + ' ' + word : word;
            if (started && TextExtent(candidate).width > rect.Width()) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            started = true;
            if (end == std::string::npos)
                break;
            pos = end + 1;
        }
        lines.push_back(line);
    }

    TextMetrics metrics = GetTextMetrics();
    block.lineHeight = metrics.height;
    if (HasFormat(format, TextFormat::ExternalLeading))
        block.lineHeight += metrics.externalLeading;
    block.height = block.lineHeight * static_cast<int32_t>(lines.size());

    int32_t y = rect.top;
    if (singleLine && HasFormat(format, TextFormat::VerticalCentre))
        y = rect.top + (rect.Height() - block.lineHeight) / 2;
    else if (singleLine && HasFormat(format, TextFormat::Bottom))
        y = rect.bottom - block.lineHeight;

    for (std::string& line : lines) {
        int32_t width = line.empty() ? 0 : TextExtent(line).width;
        int32_t x = rect.left;
        if (HasFormat(format, TextFormat::Centre))
            x = rect.left + (rect.Width() - width) / 2;
        else if (HasFormat(format, TextFormat::Right))
            x = rect.right - width;
        block.lines.push_back({{x, y}, std::move(line), width});
        y += block.lineHeight;
    }
    return block;
}

TabbedLayout DeviceContext::LayoutTabbedText(Point at, std::string_view text,
                                             std::span<const int32_t> tabStops, int32_t tabOrigin) {
    TabbedLayout layout;
    TextMetrics metrics = GetTextMetrics();
    int32_t average = std::max<int32_t>(1, metrics.averageCharWidth);
    auto nextStop = [&](int32_t x) {
        int32_t rel = x - tabOrigin;
        int32_t step = 0;
        if (tabStops.empty())
            step = 8 * average;
        else if (tabStops.size() == 1)
            step = tabStops[0] > 0 ? tabStops[0] : 8 * average;
        if (step > 0) {
            int32_t index = rel >= 0 ? rel / step : -((-rel + step - 1) / step);
            return tabOrigin + (index + 1) * step;
        }
        for (int32_t stop : tabStops)
            if (stop > rel)
                return tabOrigin + stop;
        return x + average;
    };

    int32_t x = at.x;
    size_t pos = 0;
    while (true) {
        size_t tab = text.find('\t', pos);
        std::string_view run =
            text.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos);
        if (!run.empty()) {
            layout.runs.push_back({{x, at.y}, std::string(run)});
            x += TextExtent(run).width;
        }
        if (tab == std::string_view::npos)
            break;
        x = nextStop(x);
        pos = tab + 1;
    }
    layout.extent = {x - at.x, metrics.height};
    return layout;
}

Size DeviceContext::TabbedTextExtent(std::string_view text, std::span<const int32_t> tabStops) {
    return LayoutTabbedText({0, 0}, text, tabStops, 0).extent;
}

} // namespace ui
