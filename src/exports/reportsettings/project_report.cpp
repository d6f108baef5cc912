#include "exports/reportsettings/project_report.h"

#include "base/seams/msgbox.h"
#include "platform/system/sys_profile.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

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

bool VProjectReport::Write(const std::optional<std::filesystem::path>& file) const {
    if (!file) {
        // Until the report's chapters are written the report keeps its text; a
        // missing report file starts empty, so printing finds a report.
        std::error_code ec;
        if (std::filesystem::exists(ReportPath(), ec))
            return true;
        std::ofstream empty(ReportPath(), std::ios::binary);
        if (!empty) {
            gMessageBoxOk(0, ("Error writing " + ReportPath().string()).c_str());
            return false;
        }
        return true;
    }
    std::error_code ec1, ec2;
    if (std::filesystem::weakly_canonical(*file, ec1) ==
            std::filesystem::weakly_canonical(ReportPath(), ec2) &&
        !ec1 && !ec2)
        return true; // the report file itself

    std::ostringstream text;
    if (std::ifstream in(ReportPath(), std::ios::binary); in)
        text << in.rdbuf();
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (out.fail()) {
        gMessageBoxOk(0, ("Error writing " + file->string()).c_str());
        return false;
    }
    return true;
}
