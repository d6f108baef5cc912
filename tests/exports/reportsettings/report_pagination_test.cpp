// The page layout of the printed project report: margins from the paper edge,
// lines per page and page counts, with the layouts that leave no room refused.

#include "exports/reportsettings/project_report.h"
#include "exports/reportsettings/report_pagination.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportPagination, MulDivRoundsToNearest) {
    struct Case {
        int32_t a, b, c, result;
    };
    const Case cases[] = {
        {10, 1, 4, 3},  {10, 1, 3, 3}, {7, 1, 2, 4},           {-7, 1, 2, -4},
        {7, -1, 2, -4}, {1, 1, 0, -1}, {300, 2540, 600, 1270}, {100000, 100000, 100000, 100000}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

/// A4 at 96 screen dots per inch, no rim, 16 units per line.
VPageGeometry A4(int32_t lineHeight = 16) {
    VPageGeometry g;
    g.page = {794, 1123};
    g.paper = {21000, 29700};
    g.lineHeight = lineHeight;
    return g;
}

TEST(ReportPagination, MarginsCountFromThePaperEdge) {
    VProjectReport report; // borders 2000 left, 1000 top, right and bottom
    VReportPageLayout layout = ComputeReportPageLayout(report, A4());
    ASSERT_TRUE(layout.ok);
    EXPECT_EQ(layout.left, MulDiv(794, 2000, 21000));
    EXPECT_EQ(layout.right, MulDiv(794, 1000, 21000));
    EXPECT_EQ(layout.top, MulDiv(1123, 1000, 29700));
    EXPECT_EQ(layout.bottom, MulDiv(1123, 1000, 29700));
    EXPECT_EQ(layout.textHeight, 1123 - 2 * 38);
    EXPECT_EQ(layout.linesPerPage, MulDiv(layout.textHeight, 1, 16));

    // A printer rim of 5 mm is taken off the borders and off the paper on both sides.
    VPageGeometry rim = A4();
    rim.offset = {500, 500};
    layout = ComputeReportPageLayout(report, rim);
    EXPECT_EQ(layout.left, MulDiv(794, 1500, 20000));
    EXPECT_EQ(layout.top, MulDiv(1123, 500, 28700));
}

TEST(ReportPagination, OffsetsAndScreenUnits) {
    EXPECT_EQ(OffsetToHundredthsMm(300, 600), 1270);
    EXPECT_EQ(OffsetToHundredthsMm(300, 0), 0);
    EXPECT_EQ(PrinterToScreen(4961, 96, 600), 794);
    EXPECT_EQ(PrinterToScreen(4961, 96, 0), 4961);
}

TEST(ReportPagination, PageCounts) {
    // 60 lines per page leave 58 for text: 116 lines fill two pages, 117 need three.
    VReportPageLayout sixty;
    sixty.ok = true;
    sixty.linesPerPage = 60;
    struct Case {
        int32_t lines, pages;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {58, 1}, {59, 2}, {116, 2}, {117, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(ReportPageCount(c.lines, sixty), c.pages) << c.lines;
    EXPECT_EQ(ReportLinesBeforePage(1, sixty), 0);
    EXPECT_EQ(ReportLinesBeforePage(3, sixty), 116);
}

TEST(ReportPagination, LayoutsWithoutRoomAreRefused) {
    struct Case {
        const char* what;
        VPageGeometry geometry;
        long borderTop;
        bool ok;
        int32_t linesPerPage;
    };
    VPageGeometry tiny = A4();
    tiny.page = {3, 2};
    VPageGeometry noPaper = A4();
    noPaper.paper = {0, 0};
    VPageGeometry allRim = A4();
    allRim.offset = {10500, 14850}; // the rim eats the whole paper
    VPageGeometry unknownFont = A4(0);
    const Case cases[] = {
        {"plain A4", A4(), 1000, true, 65},
        {"tiny page", tiny, 1000, false, 0},
        {"no paper size", noPaper, 1000, false, 0},
        {"rim as large as the paper", allRim, 1000, false, 0},
        {"metrics unknown: 10 per line", unknownFont, 1000, true, 105},
        {"two lines per page", A4(500), 1000, false, 2},
        {"three lines per page", A4(350), 1000, true, 3},
        {"borders overlap", A4(), 29000, false, 0},
    };
    VProjectReport report;
    for (const Case& c : cases) {
        report.mBorderTop = c.borderTop;
        VReportPageLayout layout = ComputeReportPageLayout(report, c.geometry);
        EXPECT_EQ(layout.ok, c.ok) << c.what;
        EXPECT_EQ(layout.linesPerPage, c.linesPerPage) << c.what;
        if (!layout.ok) {
            EXPECT_EQ(ReportPageCount(500, layout), 0) << c.what;
            EXPECT_EQ(ReportLinesBeforePage(2, layout), 0) << c.what;
        }
    }
}

} // namespace
