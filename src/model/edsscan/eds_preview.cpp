#include "model/edsscan/eds_preview.h"

#include "base/memini/memini.h"
#include "model/edsscan/eds_text.h"

#include <filesystem>

namespace {
/// The section of the commissioning keys, spelled as device files spell it.
constexpr const char* kCommissioning = "DeviceComissioning";
constexpr const char* kDeviceInfo = "DeviceInfo";

std::string Text(VMemIniFile* file, const char* section, const char* key) {
    const VSection* s = file->FindSection(section);
    if (!s)
        return {};
    const VEntry* e = s->FindEntry(key);
    return e ? e->GetValueText() : std::string();
}
} // namespace

bool VEdsFileInfo::Read(const std::string& path) {
    *this = VEdsFileInfo(mShowCommissioning);
    // A pipe of that name would keep the open waiting for a writer, and a folder has
    // nothing to show.
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (!ec && type != std::filesystem::file_type::regular)
        return true;
    VMemIniFile* file = MemIniOpen(path, kMemIniReadOnly);
    if (!file)
        return false;
    const VMemIniLoad status = file->LoadStatus();
    if (status == VMemIniLoad::kUnreadable || status == VMemIniLoad::kBinary ||
        status == VMemIniLoad::kTooLarge) {
        mPreviewLine = MemIniLoadText(status);
        MemIniFree(file);
        return true;
    }
    mVendorName = Text(file, kDeviceInfo, "VendorName");
    mProductName = Text(file, kDeviceInfo, "ProductName");
    mProductVersion = Text(file, kDeviceInfo, "ProductVersion");
    mProductRevision = Text(file, kDeviceInfo, "ProductRevision");
    mNodeId = MemIniGetInt(kCommissioning, "NodeId", 0, file);
    mNodeName = Text(file, kCommissioning, "NodeName");
    mPreviewLine = BuildPreviewLine();
    MemIniClose(file);
    return true;
}

std::string VEdsFileInfo::BuildPreviewLine() const {
    std::string line;
    if (mShowCommissioning && (mNodeId != 0 || !mNodeName.empty())) {
        line += std::to_string(mNodeId) + ": ";
        if (!mNodeName.empty())
            line += mNodeName + ": ";
    }
    if (!mVendorName.empty())
        line += mVendorName + ";";
    if (!mProductName.empty())
        line += mProductName + ";";
    if (!mProductVersion.empty())
        line += "Version " + mProductVersion + ";";
    if (!mProductRevision.empty())
        line += "Rev " + mProductRevision + ";";
    if (!line.empty() && line.back() == ';')
        line.pop_back();
    return EdsDisplayText(line, kMaxPreviewLine);
}

std::string EdsPreviewLine(const std::string& path, bool showCommissioning) {
    VEdsFileInfo info(showCommissioning);
    info.Read(path);
    return info.GetPreviewLine();
}
