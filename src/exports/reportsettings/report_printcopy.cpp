#include "exports/reportsettings/report_printcopy.h"

#include "exports/reportsettings/project_report.h"

#include <algorithm>
#include <fstream>

namespace {

/// Whether the byte starts a character (is no UTF-8 continuation byte).
bool StartsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

/// The line without a trailing carriage return.
void DropCarriageReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

/// Length of the longest start of `rest` that fits behind `lead` (at least one
/// character), ending on a character boundary.
size_t FittingLength(std::string_view lead, std::string_view rest, int32_t width,
                     const VLineWidth& measure) {
    auto fits = [&](size_t n) {
        std::string candidate(lead);
        candidate.append(rest.substr(0, n));
        return measure(candidate) <= width;
    };
    if (rest.empty() || fits(rest.size()))
        return rest.size();
    // Widths grow with the length: search the longest start that fits.
    size_t low = 0, high = rest.size();
    while (high - low > 1) {
        const size_t mid = low + (high - low) / 2;
        (fits(mid) ? low : high) = mid;
    }
    while (low > 0 && low < rest.size() && !StartsCharacter(rest[low]))
        --low;
    if (low == 0) { // not even one character fits: it goes alone
        low = 1;
        while (low < rest.size() && !StartsCharacter(rest[low]))
            ++low;
    }
    return low;
}

} // namespace

void SetReportTabStops(VProjectReport& report, int32_t averageCharWidth) {
    const int32_t unit = std::max(averageCharWidth, kMinTabCharWidth);
    report.mDeviceTabStops.clear();
    for (int32_t stop : report.mTabStops)
        report.mDeviceTabStops.push_back(stop * unit);
}

std::vector<std::string> WrapReportLine(std::string_view line, int32_t width,
                                        const VLineWidth& measure) {
    std::vector<std::string> out;
    std::string_view lead;
    std::string_view rest = line;
    do {
        size_t n = FittingLength(lead, rest, width, measure);
        if (n < rest.size()) {
            // Break after the last tab or blank that fits, when there is one
            // past the start (a break at the start would make no progress).
            const size_t gap = rest.substr(0, n).find_last_of("\t ");
            if (gap != std::string_view::npos && gap > 0)
                n = gap + 1;
        }
        out.push_back(std::string(lead) + std::string(rest.substr(0, n)));
        rest.remove_prefix(n);
        lead = kReportContinuation;
    } while (!rest.empty());
    return out;
}

bool WrapForPrint(VProjectReport& report, int32_t width, const VLineWidth& measure) {
    std::ifstream in(report.ReportPath(), std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(report.PrintCopyPath(), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (std::string line; std::getline(in, line);) {
        DropCarriageReturn(line);
        for (const std::string& piece : WrapReportLine(line, width, measure))
            out << piece << '\n';
    }
    out.close();
    if (out.fail())
        return false;
    report.mChanged = false;
    return true;
}

int32_t CountPrintLines(VProjectReport& report) {
    int32_t count = 0;
    VReportIterator lines(report, 0);
    for (std::string line; lines.Next(line);)
        ++count;
    report.mPrintLines = count;
    return count;
}

VReportIterator::VReportIterator(const VProjectReport& report, int32_t skip)
    : mFile(report.PrintCopyPath(), std::ios::binary) {
    std::string line;
    for (int32_t i = 0; i < skip && Next(line); ++i) {
    }
}

bool VReportIterator::Next(std::string& line) {
    if (!mFile.is_open() || !std::getline(mFile, line))
        return false;
    DropCarriageReturn(line);
    return true;
}
