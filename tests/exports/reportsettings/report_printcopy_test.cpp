// The print copy of the project report: wrapping to the printed width, tab
// stops in device units, counting and reading the lines back from a page on.

#include "exports/reportsettings/project_report.h"
#include "exports/reportsettings/report_printcopy.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Ten units per character, a tab advances to the next multiple of 20.
int32_t Width(std::string_view line) {
    int32_t x = 0;
    for (char c : line)
        x = (c == '\t') ? (x / 20 + 1) * 20 : x + 10;
    return x;
}

TEST(ReportPrintCopy, TabStopsInDeviceUnits) {
    VProjectReport report;
    report.mTabStops = {4, 10, 30};
    SetReportTabStops(report, 9);
    EXPECT_EQ(report.mDeviceTabStops, (std::vector<int32_t>{36, 90, 270}));
    SetReportTabStops(report, 3); // narrow fonts count with 7
    EXPECT_EQ(report.mDeviceTabStops, (std::vector<int32_t>{28, 70, 210}));
}

TEST(ReportPrintCopy, WrapsWithoutLosingACharacter) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string line;
        int32_t width;
        Lines wrapped;
    };
    const Case cases[] = {
        {"fits", "abc def", 100, {"abc def"}},
        {"empty line", "", 100, {""}},
        {"breaks after a blank", "abcd efgh ijkl", 100, {"abcd efgh ", "\t\tijkl"}},
        {"breaks after the last tab", "ab\tcd\tefgh", 100, {"ab\tcd\t", "\t\tefgh"}},
        {"word longer than the line",
         "abcdefghijkl",
         50,
         {"abcde", "\t\tf", "\t\tg", "\t\th", "\t\ti", "\t\tj", "\t\tk", "\t\tl"}},
        {"page narrower than one character", "xyz", 5, {"x", "\t\ty", "\t\tz"}},
        {"UTF-8 stays whole",
         "\xc3\xa4\xc3\xb6\xc3\xbc",
         25,
         {"\xc3\xa4", "\t\t\xc3\xb6", "\t\t\xc3\xbc"}},
    };
    for (const Case& c : cases) {
        const Lines wrapped = WrapReportLine(c.line, c.width, Width);
        EXPECT_EQ(wrapped, c.wrapped) << c.what;
        // Every character is kept: without the continuation tabs the pieces give the line.
        std::string joined;
        for (size_t i = 0; i < wrapped.size(); ++i)
            joined += i == 0 ? wrapped[i] : wrapped[i].substr(2);
        EXPECT_EQ(joined, c.line) << c.what;
    }
}

TEST(ReportPrintCopy, WrapCountAndReadFromAPage) {
    zeltest::TempDir dir;
    VProjectReport report;
    report.mReportFile = (dir / "report.txt").string();
    // A missing report gives no print copy and no lines.
    EXPECT_FALSE(WrapForPrint(report, 100, Width));
    EXPECT_EQ(CountPrintLines(report), 0);
    std::string line;
    EXPECT_FALSE(VReportIterator(report, 0).Next(line));

    // Lines longer than the classic 254-character piece, line ends of both kinds,
    // and a last line without line end.
    const std::string longLine(600, 'x');
    zeltest::WriteFile(dir / "report.txt", "one\r\ntwo\tcols\n" + longLine + "\nlast");
    ASSERT_TRUE(WrapForPrint(report, 100000, Width));
    EXPECT_EQ(zeltest::ReadFile(dir / "~druck.txt"), "one\ntwo\tcols\n" + longLine + "\nlast\n");
    EXPECT_EQ(CountPrintLines(report), 4);
    EXPECT_EQ(report.mPrintLines, 4);

    VReportIterator fromThird(report, 2);
    ASSERT_TRUE(fromThird.Next(line));
    EXPECT_EQ(line, longLine);
    ASSERT_TRUE(fromThird.Next(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(fromThird.Next(line));
    EXPECT_FALSE(VReportIterator(report, 10).Next(line));

    // Wrapped to 100 units the long line becomes one line of 10 characters and
    // 99 continuation lines of at most 6 (behind two tabs of 40 units).
    ASSERT_TRUE(WrapForPrint(report, 100, Width));
    EXPECT_EQ(CountPrintLines(report), 3 + 1 + 99);
}

} // namespace
