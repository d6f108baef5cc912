#include "exports/reportsettings/project_report.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "base/seams/msgbox.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/recalc/recalc.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "res/res_ids.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr const char* kSection = "PrintReport";
/// Longest font name kept.
constexpr size_t kMaxFontName = 30;

struct Key {
    const char* name;
    long VProjectReport::*field;
    long def;
};

const Key kKeys[] = {
    {"PieceList", &VProjectReport::mPieceList, 1},
    {"Consistenc", &VProjectReport::mConsistenc, 1},
    {"CnxnList", &VProjectReport::mCnxnList, 1},
    {"DBTList", &VProjectReport::mDBTList, 1},
    {"MakeList", &VProjectReport::mMakeList, 1},
    {"Commands", &VProjectReport::mCommands, 1},
    {"ObjectList", &VProjectReport::mObjectList, 1},
    {"Topology", &VProjectReport::mTopology, 1},
    {"SortCopy", &VProjectReport::mSortCopy, 1},
    {"NrCopy", &VProjectReport::mNrCopy, 1},
    {"BorderLeft", &VProjectReport::mBorderLeft, 2000},
    {"BorderRight", &VProjectReport::mBorderRight, 1000},
    {"BorderTop", &VProjectReport::mBorderTop, 1000},
    {"BorderBottom", &VProjectReport::mBorderBottom, 1000},
    {"FontHight", &VProjectReport::mFontHight, -12},
    {"FontWidth", &VProjectReport::mFontWidth, 0},
    {"FontWeight", &VProjectReport::mFontWeight, 400},
};

constexpr const char* kDefaultFont = "Arial";
/// Stops of the report's tab table.
constexpr size_t kTabStopCount = 40;

/// Writes text `id` of the language resources used as a format.
template <class... Args> void Put(std::FILE* f, int id, Args... args) {
    std::fprintf(f, VResStr(id).GetText(), args...);
}

/// Text `id` formatted with one text.
std::string Text(int id, const char* value) {
    char text[1024];
    std::snprintf(text, sizeof text, VResStr(id).GetText(), value);
    return text;
}

} // namespace

VProjectReport::VProjectReport() : mFontName(kDefaultFont) {
    for (const Key& k : kKeys)
        this->*k.field = k.def;
}

void VProjectReport::LoadSettings(const std::filesystem::path& appIni) {
    for (const Key& k : kKeys)
        // Values are 32-bit: "0xfffffff4" is -12, as the file's writers meant it.
        this->*k.field = static_cast<int32_t>(
            static_cast<uint32_t>(sys::ProfileGetInt(kSection, k.name, k.def, appIni)));
    mFontName =
        sys::ProfileGetString(kSection, "FontName", kDefaultFont, appIni).substr(0, kMaxFontName);
}

bool VProjectReport::SaveSettings(const std::filesystem::path& appIni) const {
    bool ok = true;
    for (const Key& k : kKeys) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx",
                      static_cast<unsigned long>(static_cast<uint32_t>(this->*k.field)));
        ok = sys::ProfileWriteString(kSection, k.name, std::string(text), appIni) && ok;
    }
    ok = sys::ProfileWriteString(kSection, "FontName", mFontName, appIni) && ok;
    if (!ok)
        gMessageBoxOk(0, ("Error writing " + appIni.string()).c_str());
    return ok;
}

std::vector<int32_t> VProjectReport::DefaultTabStops() {
    std::vector<int32_t> stops = {4, 16, 44, 48, 52, 56, 60};
    while (stops.size() < kTabStopCount)
        stops.push_back(stops.back() + 3);
    return stops;
}

std::filesystem::path VProjectReport::ReportPath() const {
    if (!mReportFile.empty())
        return mReportFile;
    return sys::TempDirectory() / ("report-" + std::to_string(::getpid())) / "report.txt";
}

void VProjectReport::CopyContentFrom(const VProjectReport& other) {
    for (const Key& k : kKeys)
        this->*k.field = other.*k.field;
    mFontName = other.mFontName;
}

void VProjectReport::RemoveFiles() const {
    std::error_code ec;
    std::filesystem::remove(ReportPath(), ec);
    std::filesystem::remove(PrintCopyPath(), ec);
    if (mReportFile.empty())
        std::filesystem::remove(ReportPath().parent_path(), ec); // only when empty
}

bool VProjectReport::Write(const VReportSource& source,
                           const std::optional<std::filesystem::path>& file) {
    const std::filesystem::path target = file ? *file : ReportPath();
    if (!file) {
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    std::FILE* f = std::fopen(target.string().c_str(), "w");
    if (!f) {
        gMessageBoxOk(0, Text(kResReportNotWritten, target.string().c_str()).c_str());
        return false;
    }
    const std::string name =
        source.projectName.empty() ? VResStr(kResReportUnnamed).GetText() : source.projectName;
    Put(f, kResReportTitle, name.c_str());
    std::fputs("\n", f);

    // Chapter 1: general data, network settings, node list.
    int chapter = 1;
    int section = 0;
    Put(f, kResReportGeneral, chapter, ++section);
    const std::time_t when = source.when ? source.when : std::time(nullptr);
    std::tm local{};
    localtime_r(&when, &local);
    Put(f, kResReportDate, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour,
        local.tm_min, source.applicationName.c_str());
    Put(f, kResReportDirectory, source.projectDirectory.string().c_str());
    std::fputs("\n", f);
    const VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    if (!net.GetComment().empty())
        std::fprintf(f, "%s\n\n", net.GetComment().c_str());
    Put(f, kResReportNetwork, chapter, ++section);
    Put(f, kResReportBitRate, static_cast<unsigned long>(net.GetBaudrate()));
    if (net.GetGlobalSync()) {
        Put(f, kResReportCycle, static_cast<unsigned long>(net.GetComCycle()));
        Put(f, kResReportWindow, static_cast<unsigned long>(net.GetSyncWndLen()));
    }
    std::fputs("\n", f);
    if (mPieceList) {
        Put(f, kResReportNodeList, chapter, ++section);
        std::fputs(VResStr(kResReportNodeColumns).GetText(), f);
        if (source.nodeList)
            source.nodeList(f);
        std::fputs("\n", f);
    }

    if (mTopology) {
        section = 0;
        chapter = 2;
        Put(f, kResReportGroups, chapter);
        if (source.groups)
            source.groups(f);
        std::fputs("\n", f);
    }

    ++chapter;
    Put(f, kResReportDetails, chapter);
    section = 0;
    if (source.nodeDetails)
        source.nodeDetails(f, mObjectList != 0);

    if (mConsistenc || mCnxnList || mDBTList) {
        ++chapter;
        Put(f, kResReportConsistency, chapter);
        section = 0;
        if (source.links) {
            if (mConsistenc) {
                // A recalculation that only reports: the nodes keep their PDOs.
                VReport findings;
                WriteConsistencyReport(*source.links, findings, f, chapter, &section);
            }
            if (mCnxnList)
                source.links->WriteReport(f, chapter, &section);
        }
        if (mDBTList && source.links)
            source.links->WriteReservedIds(f, source.projectDirectory, chapter, &section);
    }

    if (mMakeList) {
        Put(f, kResReportTools, chapter + 1);
        section = 0;
        if (source.nodeTools)
            source.nodeTools(f);
    }

    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) {
        gMessageBoxOk(0, Text(kResReportNotWritten, target.string().c_str()).c_str());
        return false;
    }
    mChanged = true;
    return true;
}
