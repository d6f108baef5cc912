#pragma once
// The project report settings held by the application object: content flags,
// page borders and the print font, kept in section PrintReport of the
// application INI.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// Project report settings.
class VProjectReport {
public:
    VProjectReport();

    /// Reads section PrintReport of `appIni`; missing keys give the defaults.
    void LoadSettings(const std::filesystem::path& appIni);
    /// Writes section PrintReport; on failure tells the user "Error writing <file>"
    /// and answers false.
    bool SaveSettings(const std::filesystem::path& appIni) const;

    /// Writes the project report: without a file name into the report file, else
    /// into that file. The report's chapters are not written yet: the report file
    /// keeps the text it holds (a missing one is created empty), and a named file
    /// gets a copy of it (empty when the report file is missing). On failure tells the user "Error
    /// writing <file>" and answers false.
    bool Write(const std::optional<std::filesystem::path>& file = std::nullopt) const;

    // Content flags (1 = chapter or option on).
    long mPieceList, mConsistenc, mCnxnList, mDBTList, mMakeList, mCommands, mObjectList, mTopology,
        mSortCopy, mNrCopy;
    /// Page borders in 1/100 mm from the paper edge.
    long mBorderLeft, mBorderTop, mBorderRight, mBorderBottom;
    /// Print font.
    std::string mFontName;
    long mFontHight, mFontWidth, mFontWeight;
    /// Report file and its print copy (beside the report file); a relative
    /// report file counts from the current directory.
    std::string mReportFile = "report.txt";
    std::string mPrintCopyFile = "~druck.txt";
    std::filesystem::path ReportPath() const { return mReportFile; }
    std::filesystem::path PrintCopyPath() const {
        return ReportPath().parent_path() / mPrintCopyFile;
    }

    /// Tab stops of the report's columns in average characters (one stop: a
    /// stop every that many characters), and the same in device units as the
    /// printout converted them last (SetReportTabStops).
    std::vector<int32_t> mTabStops = {8};
    std::vector<int32_t> mDeviceTabStops;
    /// Margins in device units, computed by the printout when printing begins.
    int32_t mMarginLeft = 0, mMarginTop = 0, mMarginRight = 0, mMarginBottom = 0;
    /// Lines of the print copy as counted last (CountPrintLines).
    int32_t mPrintLines = 0;
};
