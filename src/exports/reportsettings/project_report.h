#pragma once
// The project report held by the application object: its content flags, page
// borders and print font (kept in section PrintReport of the application INI),
// and the writer of the report text in numbered chapters. What the report
// takes from the diagram and the program comes with the call (VReportSource),
// so the report is written and tested without a window.
//
//     VProjectReport report;
//     report.LoadSettings(appIni);
//     report.Write(source);               // the private report file
//     report.Write(source, "net.RPT");    // a file of the user's

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class VCnxnMgr;

/// What the report's chapters take from the diagram and the program.
struct VReportSource {
    /// The project's name ("" for the unnamed project), its directory and the
    /// name of the running edition.
    std::string projectName;
    std::filesystem::path projectDirectory;
    std::string applicationName;
    /// When the report is written (local time); 0: now.
    std::time_t when = 0;
    /// The diagram's walks: the node list, the groups, the node details (with
    /// or without their objects) and the nodes' tools. An empty one writes nothing.
    std::function<void(std::FILE*)> nodeList;
    std::function<void(std::FILE*)> groups;
    std::function<void(std::FILE*, bool withObjects)> nodeDetails;
    std::function<void(std::FILE*)> nodeTools;
    /// The links of the consistency chapter; none: the chapter lists no links.
    VCnxnMgr* links = nullptr;
};

/// Project report settings.
class VProjectReport {
public:
    VProjectReport();

    /// Reads section PrintReport of `appIni`; missing keys give the defaults.
    void LoadSettings(const std::filesystem::path& appIni);
    /// Writes section PrintReport; on failure tells the user "Error writing <file>"
    /// and answers false.
    bool SaveSettings(const std::filesystem::path& appIni) const;

    /// Writes the project report of `source`: the header, chapter 1 (general
    /// data, network settings, node list), the groups, the node details, the
    /// consistency chapter and the tools, as the content flags choose; without
    /// a file name into the report file, else into that file (replaced). On
    /// failure tells the user and answers false.
    bool Write(const VReportSource& source,
               const std::optional<std::filesystem::path>& file = std::nullopt);
    /// Takes over what the report-content dialog edits: the content flags, the
    /// page borders and the font.
    void CopyContentFrom(const VProjectReport& other);
    /// Removes the private report file and its print copy (at the program's end).
    void RemoveFiles() const;

    // Content flags (1 = chapter or option on).
    long mPieceList, mConsistenc, mCnxnList, mDBTList, mMakeList, mCommands, mObjectList, mTopology,
        mSortCopy, mNrCopy;
    /// Page borders in 1/100 mm from the paper edge.
    long mBorderLeft, mBorderTop, mBorderRight, mBorderBottom;
    /// Print font.
    std::string mFontName;
    long mFontHight, mFontWidth, mFontWeight;
    /// Report file and its print copy (beside the report file). Without a
    /// report file named the report lives in a folder of this process inside
    /// the user's private temporary directory, never in the project folder.
    std::string mReportFile;
    std::string mPrintCopyFile = "~druck.txt";
    std::filesystem::path ReportPath() const;
    std::filesystem::path PrintCopyPath() const {
        return ReportPath().parent_path() / mPrintCopyFile;
    }
    /// Set by Write: the report text changed since the print copy was made.
    bool mChanged = false;

    /// Tab stops of the report's columns in average characters, and the same in
    /// device units as the printout converted them last (SetReportTabStops).
    std::vector<int32_t> mTabStops = DefaultTabStops();
    /// The 40 stops 4, 16, 44, 48, 52, 56, 60, then every 3 up to 159.
    static std::vector<int32_t> DefaultTabStops();
    std::vector<int32_t> mDeviceTabStops;
    /// Margins in device units, computed by the printout when printing begins.
    int32_t mMarginLeft = 0, mMarginTop = 0, mMarginRight = 0, mMarginBottom = 0;
    /// Lines of the print copy as counted last (CountPrintLines).
    int32_t mPrintLines = 0;
};
