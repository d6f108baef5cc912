#pragma once
// Where the project report goes on a printed page: the margins measured from
// the paper edge less the printer's unprintable rim, the lines a page holds
// and the number of pages. Plain numbers, so every page layout is computed and
// tested without a printer.
//
//     VPageGeometry g{.page = {794, 1123}, .paper = {21000, 29700}, .lineHeight = 16};
//     VReportPageLayout layout = ComputeReportPageLayout(report, g);
//     if (layout.ok)
//         pages = ReportPageCount(report.mPrintLines, layout);

#include <cstdint>

class VProjectReport;

/// a * b / c rounded to the nearest integer (halves away from zero), computed
/// in 64 bits; -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

/// Lines of every page that the header takes.
constexpr int32_t kReportHeaderLines = 2;
/// Line height used when the font's metrics cannot be read.
constexpr int32_t kDefaultReportLineHeight = 10;
/// Hundredths of a millimetre per inch.
constexpr int32_t kHundredthsMmPerInch = 2540;

/// What a printed page offers the report.
struct VPageGeometry {
    struct Extent {
        int32_t width = 0;
        int32_t height = 0;
    };
    Extent page;            ///< printable page in the logical units the report is drawn in
    Extent paper;           ///< paper size, 1/100 mm
    Extent offset;          ///< unprintable rim at the left and the top, 1/100 mm
    int32_t lineHeight = 0; ///< height plus external leading of the font; <= 0: unknown
};

/// The layout of the report on every page, logical units.
struct VReportPageLayout {
    /// False when no line of text fits below the header (or the paper leaves no
    /// printable room): nothing is printed and the page count is 0.
    bool ok = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0; ///< margins from the printable edge
    int32_t lineHeight = kDefaultReportLineHeight;
    int32_t linesPerPage = 0; ///< header lines included
    int32_t textWidth = 0;    ///< between the left and the right margin
    int32_t textHeight = 0;   ///< between the top and the bottom margin

    /// Lines of report text on one page.
    int32_t TextLinesPerPage() const { return linesPerPage - kReportHeaderLines; }
};

/// The unprintable rim in 1/100 mm for a physical offset in printer pixels.
int32_t OffsetToHundredthsMm(int32_t offsetPixels, int32_t printerPixelsPerInch);
/// A printer length in screen units: pixels * screen resolution / printer resolution.
int32_t PrinterToScreen(int32_t printerPixels, int32_t screenPixelsPerInch,
                        int32_t printerPixelsPerInch);

/// The margins, lines per page and text area for the report's borders on `geometry`.
/// Refused (ok false) when the paper is no larger than its unprintable rim, the text
/// area is empty, or fewer lines than the header and one line of text fit.
VReportPageLayout ComputeReportPageLayout(const VProjectReport& report,
                                          const VPageGeometry& geometry);

/// Pages needed for `lines` lines of print copy; 0 for a refused layout.
int32_t ReportPageCount(int32_t lines, const VReportPageLayout& layout);

/// Print-copy lines before page `page` (pages count from 1).
int32_t ReportLinesBeforePage(int32_t page, const VReportPageLayout& layout);
