#include "frame/print/report_printout.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "exports/reportsettings/report_printcopy.h"

#include <cstdio>

namespace {

/// Where the failed wrap of the print copy is reported.
constexpr const char* kAssertSource = "apxprint";
constexpr int kAssertLine = 85;
/// Weight from which the report's font is bold.
constexpr long kBoldWeight = 700;

/// A resource text used as a format with one value.
template <class Value> std::string Formatted(int id, Value value) {
    char text[512];
    std::snprintf(text, sizeof text, VResStr(id).GetText(), value);
    return text;
}

} // namespace

VReportPrintout::VReportPrintout(std::string title, VProjectReport& report, std::string projectName,
                                 bool scale)
    : ui::Printout(std::move(title)), mReport(report), mProjectName(std::move(projectName)),
      mScale(scale) {}

ui::Size VReportPrintout::LogicalPage(const ui::DeviceCaps& caps) const {
    if (!mScale)
        return caps.printable;
    return {PrinterToScreen(caps.printable.width, caps.screenPixelsPerInch.width,
                            caps.pixelsPerInch.width),
            PrinterToScreen(caps.printable.height, caps.screenPixelsPerInch.height,
                            caps.pixelsPerInch.height)};
}

void VReportPrintout::PrepareContext(ui::DeviceContext& dc, const ui::DeviceCaps& caps) const {
    if (!mScale)
        return;
    dc.SetMapMode(ui::MapMode::Anisotropic);
    dc.SetWindowOrigin({0, 0});
    dc.SetViewportOrigin({0, 0});
    dc.SetWindowExtent(LogicalPage(caps));
    dc.SetViewportExtent(caps.printable);
}

ui::Font VReportPrintout::ReportFont() const {
    ui::Font font;
    font.face = mReport.mFontName;
    font.height = static_cast<int32_t>(mReport.mFontHight);
    font.weight =
        mReport.mFontWeight >= kBoldWeight ? ui::FontWeight::Bold : ui::FontWeight::Normal;
    return font;
}

int32_t VReportPrintout::LineHeight(ui::DeviceContext& dc) {
    const ui::TextMetrics tm = dc.GetTextMetrics();
    const int32_t height = tm.height + tm.externalLeading;
    return height > 0 ? height : kDefaultReportLineHeight;
}

void VReportPrintout::BeginPrinting(ui::DeviceContext& dc, const ui::DeviceCaps& caps,
                                    ui::PageRange& range) {
    ui::StateGuard saved(dc);
    PrepareContext(dc, caps);
    dc.SelectFont(ReportFont());
    const int32_t lineHeight = LineHeight(dc);
    SetReportTabStops(mReport, dc.GetTextMetrics().averageCharWidth);

    VPageGeometry geometry;
    const ui::Size page = LogicalPage(caps);
    geometry.page = {page.width, page.height};
    geometry.paper = {caps.paper.width, caps.paper.height};
    geometry.offset = {OffsetToHundredthsMm(caps.physicalOffset.x, caps.pixelsPerInch.width),
                       OffsetToHundredthsMm(caps.physicalOffset.y, caps.pixelsPerInch.height)};
    geometry.lineHeight = lineHeight;
    mLayout = ComputeReportPageLayout(mReport, geometry);
    mReport.mMarginLeft = mLayout.left;
    mReport.mMarginTop = mLayout.top;
    mReport.mMarginRight = mLayout.right;
    mReport.mMarginBottom = mLayout.bottom;

    // A page without room for a line of text gets no print copy and no pages.
    int32_t pages = 0;
    if (mLayout.ok) {
        const auto width = [&](std::string_view line) {
            return dc.TabbedTextExtent(line, mReport.mDeviceTabStops).width;
        };
        if (!WrapForPrint(mReport, mLayout.textWidth, width))
            ReportAssertion("res", kAssertSource, kAssertLine);
        pages = ReportPageCount(CountPrintLines(mReport), mLayout);
    } else {
        mReport.mPrintLines = 0;
    }
    range.min = pages > 0 ? 1 : 0;
    range.max = pages;
}

void VReportPrintout::DrawHeader(ui::DeviceContext& dc, int page, int32_t right,
                                 int32_t lineHeight) const {
    const int32_t left = mReport.mMarginLeft;
    const int32_t top = mReport.mMarginTop;
    dc.DrawTextAt({left, top}, Formatted(kResReportHeaderProject, mProjectName.c_str()));
    // The page number ends at the right margin, whatever its length.
    const std::string number = Formatted(kResReportHeaderPage, page);
    dc.DrawTextAt({right - dc.TextExtent(number).width, top}, number);
    const int32_t y = top + lineHeight * kHeaderRuleTenths / 10;
    dc.DrawLine({left, y}, {right, y});
}

void VReportPrintout::PrintPage(int page, ui::DeviceContext& dc, const ui::DeviceCaps& caps,
                                const ui::Rect& band) {
    // The lines per page are those BeginPrinting counted the pages with, so a
    // page of another size (a preview) shows the same lines.
    if (!mLayout.ok || page < 1 || page > ReportPageCount(mReport.mPrintLines, mLayout))
        return;
    ui::StateGuard saved(dc);
    PrepareContext(dc, caps);
    const ui::Rect logicalBand = mScale ? dc.DeviceToLogical(band) : band;
    dc.SelectFont(ReportFont());
    const int32_t lineHeight = mLayout.lineHeight;
    DrawHeader(dc, page, logicalBand.right - mReport.mMarginRight, lineHeight);

    const int32_t left = mReport.mMarginLeft;
    int32_t y = mReport.mMarginTop + kReportHeaderLines * lineHeight;
    VReportIterator copy(mReport, ReportLinesBeforePage(page, mLayout));
    std::string line;
    for (int32_t i = 0; i < mLayout.TextLinesPerPage() && copy.Next(line); ++i) {
        dc.DrawTabbedText({left, y}, line, mReport.mDeviceTabStops, left);
        y += lineHeight;
    }
}
