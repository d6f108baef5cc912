#include "exports/reportsettings/report_pagination.h"

#include "exports/reportsettings/project_report.h"

#include <cstdlib>

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    const int64_t product = int64_t{a} * b;
    const int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

int32_t OffsetToHundredthsMm(int32_t offsetPixels, int32_t printerPixelsPerInch) {
    if (printerPixelsPerInch <= 0)
        return 0;
    return MulDiv(offsetPixels, kHundredthsMmPerInch, printerPixelsPerInch);
}

int32_t PrinterToScreen(int32_t printerPixels, int32_t screenPixelsPerInch,
                        int32_t printerPixelsPerInch) {
    if (printerPixelsPerInch <= 0 || screenPixelsPerInch <= 0)
        return printerPixels;
    return MulDiv(printerPixels, screenPixelsPerInch, printerPixelsPerInch);
}

VReportPageLayout ComputeReportPageLayout(const VProjectReport& report,
                                          const VPageGeometry& geometry) {
    VReportPageLayout layout;
    layout.lineHeight = geometry.lineHeight > 0 ? geometry.lineHeight : kDefaultReportLineHeight;
    // The borders count from the paper edge; the rim the printer cannot reach
    // is taken off on both sides.
    const int32_t printableX = geometry.paper.width - 2 * geometry.offset.width;
    const int32_t printableY = geometry.paper.height - 2 * geometry.offset.height;
    if (printableX <= 0 || printableY <= 0)
        return layout;
    const int32_t w = geometry.page.width;
    const int32_t h = geometry.page.height;
    layout.top =
        MulDiv(h, static_cast<int32_t>(report.mBorderTop) - geometry.offset.height, printableY);
    layout.bottom =
        MulDiv(h, static_cast<int32_t>(report.mBorderBottom) - geometry.offset.height, printableY);
    layout.left =
        MulDiv(w, static_cast<int32_t>(report.mBorderLeft) - geometry.offset.width, printableX);
    layout.right =
        MulDiv(w, static_cast<int32_t>(report.mBorderRight) - geometry.offset.width, printableX);
    layout.textWidth = w - layout.left - layout.right;
    layout.textHeight = h - layout.top - layout.bottom;
    if (layout.textWidth <= 0 || layout.textHeight <= 0)
        return layout;
    layout.linesPerPage = MulDiv(layout.textHeight, 1, layout.lineHeight);
    layout.ok = layout.TextLinesPerPage() >= 1;
    return layout;
}

int32_t ReportPageCount(int32_t lines, const VReportPageLayout& layout) {
    if (!layout.ok || lines <= 0)
        return 0;
    const int32_t perPage = layout.TextLinesPerPage();
    return (lines + perPage - 1) / perPage;
}

int32_t ReportLinesBeforePage(int32_t page, const VReportPageLayout& layout) {
    if (!layout.ok || page <= 1)
        return 0;
    return layout.TextLinesPerPage() * (page - 1);
}
