// The project report's printout: pages counted from the print copy, each page
// with its header and its lines, on a recording device for the layouts at the
// edges, and printed into a PDF file whose pages and first page are read back.

#include "frame/print/report_printout.h"

#include "exports/reportsettings/report_pagination.h"
#include "exports/reportsettings/report_printcopy.h"
#include "pdf_text.h"
#include "recording_dc.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using zeltest::DrawCall;

/// A report file of `count` lines "line 001\tcol" ... in `dir`.
void WriteReport(VProjectReport& report, const zeltest::TempDir& dir, int count,
                 const std::string& extra = {}) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "line %03d\tcol\n", i);
        text += line;
    }
    zeltest::WriteFile(dir / "report.txt", text + extra);
    report.mReportFile = (dir / "report.txt").string();
}

/// A page `height` units high at 96 dots per inch on screen and device, A4 paper.
ui::DeviceCaps Page(int32_t width, int32_t height) {
    ui::DeviceCaps caps;
    caps.pixelsPerInch = {96, 96};
    caps.screenPixelsPerInch = {96, 96};
    caps.printable = {width, height};
    caps.paper = {21000, 29700};
    return caps;
}

class ReportPrintout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zeltest::OpenBuiltResources()); }
    zeltest::TempDir dir;
    VProjectReport report; // font height -12: lines of 13 units on the recording device
};

TEST_F(ReportPrintout, PagesForTheLinesThatFit) {
    // No top and bottom border: a page 780 units high holds 60 lines, 58 of text.
    report.mBorderTop = report.mBorderBottom = 0;
    struct Case {
        const char* what;
        int32_t width, height;
        int lines;
        int pages;
    };
    const Case cases[] = {
        {"116 lines on pages of 60", 794, 780, 116, 2},
        {"117 lines on pages of 60", 794, 780, 117, 3},
        {"empty report", 794, 780, 0, 0},
        {"tiny page", 3, 2, 50, 0},
        {"two lines per page: no room for text", 794, 26, 5, 0},
        {"three lines per page: one of text", 794, 39, 5, 5},
    };
    for (const Case& c : cases) {
        WriteReport(report, dir, c.lines);
        VReportPrintout printout("Title", report, "prj");
        zeltest::RecordingDC dc;
        ui::PageRange range;
        printout.BeginPrinting(dc, Page(c.width, c.height), range);
        EXPECT_EQ(range.max, c.pages) << c.what;
        EXPECT_EQ(range.min, c.pages > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(printout.HasPage(1, range), c.pages > 0) << c.what;
        EXPECT_FALSE(printout.HasPage(c.pages + 1, range)) << c.what;
        EXPECT_EQ(dc.State(), zeltest::RecordingDC().State()) << c.what; // context restored
        // Drawing a page of a refused layout draws nothing and divides by nothing.
        printout.PrintPage(1, dc, Page(c.width, c.height), {0, 0, c.width, c.height});
        if (c.pages == 0) {
            EXPECT_TRUE(dc.Records().empty()) << c.what;
        }
    }
}

TEST_F(ReportPrintout, PageHasHeaderRuleAndItsLines) {
    WriteReport(report, dir, 100);
    VReportPrintout printout("Title", report, "C:/projects/plant");
    zeltest::RecordingDC dc;
    ui::PageRange range;
    const ui::DeviceCaps caps = Page(794, 1123);
    printout.BeginPrinting(dc, caps, range);
    // Margins from the borders: 20 mm left, 10 mm elsewhere on A4.
    EXPECT_EQ(report.mMarginLeft, 76);
    EXPECT_EQ(report.mMarginRight, 38);
    EXPECT_EQ(report.mMarginTop, 38);
    EXPECT_EQ(report.mMarginBottom, 38);
    // The 40 stops of the tab table, each 7 units wide on this narrow font.
    std::vector<int32_t> stops;
    for (int32_t stop : VProjectReport::DefaultTabStops())
        stops.push_back(stop * 7);
    EXPECT_EQ(report.mDeviceTabStops, stops);
    const VReportPageLayout& layout = printout.Layout();
    EXPECT_EQ(layout.lineHeight, 13);
    EXPECT_EQ(layout.linesPerPage, 81); // (1123 - 76) / 13 rounded
    ASSERT_EQ(range.max, 2);

    dc.Clear();
    printout.PrintPage(2, dc, caps, {0, 0, 794, 1123});
    const auto texts = dc.RecordsOf(DrawCall::TextAt);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Project: C:/projects/plant");
    EXPECT_EQ(texts[0].points[0], (ui::Point{76, 38}));
    EXPECT_EQ(texts[1].text, "Page 2");
    // The page number ends exactly at the right margin.
    EXPECT_EQ(texts[1].points[0].x + zeltest::RecordingDC::CharWidth(12) * 6, 794 - 38);
    const auto rules = dc.RecordsOf(DrawCall::Line);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].points, (std::vector<ui::Point>{{76, 38 + 15}, {794 - 38, 38 + 15}}));
    // Page 2 holds lines 80..100, each with its tab stop from the left margin.
    const auto lines = dc.RecordsOf(DrawCall::TabbedText);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0].text, "line 080\tcol");
    EXPECT_EQ(lines[0].points[0], (ui::Point{76, 38 + 2 * 13}));
    EXPECT_EQ(lines[0].tabStops, stops);
    EXPECT_EQ(lines[0].tabOrigin, 76);
    EXPECT_EQ(lines.back().text, "line 100\tcol");
    EXPECT_EQ(lines.back().points[0].y, 38 + 22 * 13);
}

TEST_F(ReportPrintout, LongLinesKeepEveryCharacter) {
    // 680 units between the margins: 113 characters of 6, or two tabs (112) and 94.
    const std::string longLine(300, 'w');
    WriteReport(report, dir, 0, longLine + "\nend without line end");
    VReportPrintout printout("Title", report, "prj");
    zeltest::RecordingDC dc;
    ui::PageRange range;
    printout.BeginPrinting(dc, Page(794, 1123), range);
    ASSERT_EQ(range.max, 1);
    dc.Clear();
    printout.PrintPage(1, dc, Page(794, 1123), {0, 0, 794, 1123});
    const auto lines = dc.RecordsOf(DrawCall::TabbedText);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text.size(), 113u);
    EXPECT_EQ(lines[1].text, "\t\t" + std::string(94, 'w'));
    EXPECT_EQ(lines[2].text, "\t\t" + std::string(93, 'w'));
    EXPECT_EQ(lines[3].text, "end without line end"); // its last character stays
    for (const auto& line : lines)
        EXPECT_LE(line.runs.empty() ? 0 : line.runs.back().origin.x, 794 - 38);
}

TEST_F(ReportPrintout, ScaledOntoAPrinterOfHigherResolution) {
    // A 600 dpi page is drawn in screen units: the same pages as at 96 dpi.
    WriteReport(report, dir, 100);
    ui::DeviceCaps printer = Page(4961, 7016);
    printer.pixelsPerInch = {600, 600};
    VReportPrintout printout("Title", report, "prj");
    zeltest::RecordingDC dc;
    ui::PageRange range;
    printout.BeginPrinting(dc, printer, range);
    EXPECT_EQ(printout.LogicalPage(printer), (ui::Size{794, 1123}));
    EXPECT_EQ(range.max, 2);
    dc.Clear();
    printout.PrintPage(1, dc, printer, {0, 0, 4961, 7016});
    ASSERT_FALSE(dc.Records().empty());
    const ui::Mapping& m = dc.Records()[0].state.mapping;
    EXPECT_EQ(m.Mode(), ui::MapMode::Anisotropic);
    EXPECT_EQ(m.WindowExtent(), (ui::Size{794, 1123}));
    EXPECT_EQ(m.ViewportExtent(), (ui::Size{4961, 7016}));
    // The rule ends at the right margin of the band converted into screen units.
    EXPECT_EQ(dc.RecordsOf(DrawCall::Line)[0].points[1].x, 794 - 38);
}

TEST_F(ReportPrintout, PrintedIntoAPdfFile) {
    WriteReport(report, dir, 150);
    ui::Printer printer;
    printer.SetOutputFile((dir / "report.pdf").string());
    VReportPrintout printout("Title", report, "plant");
    ASSERT_TRUE(printer.Print(nullptr, printout, false)) << printer.LastError();
    const VReportPageLayout& layout = printout.Layout();
    ASSERT_TRUE(layout.ok);
    const int pages = ReportPageCount(150, layout);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(printer.Range().max, pages);
    EXPECT_EQ(zeltest::PdfPageCount(dir / "report.pdf"), pages);

    const std::string first = zeltest::PdfText(dir / "report.pdf", 1, 1);
    EXPECT_NE(first.find("Project: plant"), std::string::npos) << first;
    EXPECT_NE(first.find("Page 1"), std::string::npos) << first;
    const int perPage = layout.TextLinesPerPage();
    char last[32], next[32];
    std::snprintf(last, sizeof last, "line %03d", perPage);
    std::snprintf(next, sizeof next, "line %03d", perPage + 1);
    EXPECT_NE(first.find("line 001"), std::string::npos) << first;
    EXPECT_NE(first.find(last), std::string::npos) << first;
    EXPECT_EQ(first.find(next), std::string::npos) << first;
    const std::string second = zeltest::PdfText(dir / "report.pdf", 2, 2);
    EXPECT_NE(second.find(next), std::string::npos) << second;
    EXPECT_NE(second.find("Page 2"), std::string::npos) << second;
}

} // namespace
