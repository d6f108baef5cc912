#pragma once
// The project report settings held by the application object: content flags,
// page borders and the print font, kept in section PrintReport of the
// application INI.

#include <filesystem>
#include <string>

/// Project report settings.
class VProjectReport {
public:
    VProjectReport();

    /// Reads section PrintReport of `appIni`; missing keys give the defaults.
    void LoadSettings(const std::filesystem::path& appIni);
    /// Writes section PrintReport; on failure tells the user "Error writing <file>"
    /// and answers false.
    bool SaveSettings(const std::filesystem::path& appIni) const;

    // Content flags (1 = chapter or option on).
    long mPieceList, mConsistenc, mCnxnList, mDBTList, mMakeList, mCommands, mObjectList, mTopology,
        mSortCopy, mNrCopy;
    /// Page borders in 1/100 mm from the paper edge.
    long mBorderLeft, mBorderTop, mBorderRight, mBorderBottom;
    /// Print font.
    std::string mFontName;
    long mFontHight, mFontWidth, mFontWeight;
    /// Report file and its print copy.
    std::string mReportFile = "report.txt";
    std::string mPrintCopyFile = "~druck.txt";
};
