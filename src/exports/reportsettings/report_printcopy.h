#pragma once
// The print copy of the project report: the report text file copied with its
// lines wrapped to the printed width, counted and read back page by page. The
// width of a line is measured by the caller (the printout's device), so the
// wrapping is tested without a printer.
//
//     WrapForPrint(report, textWidth, [&](std::string_view line) { return Width(dc, line); });
//     CountPrintLines(report);
//     VReportIterator lines(report, linesBefore);
//     for (std::string line; lines.Next(line);) ...

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class VProjectReport;

/// Characters of a print-copy line read in one piece by the classic readers;
/// lines are read whole here, so longer lines lose nothing.
constexpr size_t kReportLinePiece = 254;
/// What a continuation line of a wrapped report line starts with.
constexpr std::string_view kReportContinuation = "\t\t";
/// Smallest width of a character that a tab stop counts with.
constexpr int32_t kMinTabCharWidth = 7;

/// Converts the report's tab stops into device units: each stop times the
/// larger of `averageCharWidth` and 7.
void SetReportTabStops(VProjectReport& report, int32_t averageCharWidth);

/// Measures the width of one line of the print copy, tabs expanded.
using VLineWidth = std::function<int32_t(std::string_view line)>;

/// Splits one report line into the lines of the print copy: each no wider than
/// `width`, broken after the last tab or blank that fits (inside a word when
/// none does, never inside a UTF-8 character), continuation lines starting
/// with two tabs; every character of the line is kept and at least one goes on
/// every line.
std::vector<std::string> WrapReportLine(std::string_view line, int32_t width,
                                        const VLineWidth& measure);

/// Copies the report file into its print copy, wrapped to `width`, and clears the
/// report's changed flag. The copy is made afresh every time (the width differs
/// between printer and preview), so it never shows an older report. False when the
/// report cannot be read or the copy cannot be written.
bool WrapForPrint(VProjectReport& report, int32_t width, const VLineWidth& measure);

/// Counts the lines of the print copy (a last line without line end counts),
/// stores the count in the report and returns it; 0 when the copy cannot be read.
int32_t CountPrintLines(VProjectReport& report);

/// Reads the print copy from a line on.
class VReportIterator {
public:
    /// Opens the print copy and skips `skip` lines.
    VReportIterator(const VProjectReport& report, int32_t skip);
    /// The next line without its line end; false at the end or when the copy
    /// could not be opened.
    bool Next(std::string& line);

private:
    std::ifstream mFile;
};
