#include "model/edsscan/eds_summary.h"

#include "base/memini/memini.h"
#include "base/util/str_util.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

VEDSDirectory gEDSDirectory;

bool VVendor::IsSame(const VVendor& other) const {
    if (number != 0 && other.number != 0)
        return number == other.number;
    return MemIniNamesEqual(name, other.name);
}

uint32_t ScanNumber(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    // strtoll keeps values above 0x7FFFFFFF that "%i" would read into an unsigned field.
    long long value = std::strtoll(begin, nullptr, 0);
    return static_cast<uint32_t>(value);
}

namespace {
/// The sections the scanner reads.
enum class VScanSection { kNone, kDeviceInfo, kFileInfo, kDeviceType };

VScanSection SectionOf(std::string_view name) {
    if (MemIniNamesEqual(name, "DeviceInfo"))
        return VScanSection::kDeviceInfo;
    if (MemIniNamesEqual(name, "FileInfo"))
        return VScanSection::kFileInfo;
    if (MemIniNamesEqual(name, "1000"))
        return VScanSection::kDeviceType;
    return VScanSection::kNone;
}

std::string_view Trimmed(std::string_view text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}
} // namespace

void VEDSInfo::Scan(std::istream& in) {
    std::string fileName = std::move(mFileName);
    *this = VEDSInfo();
    mFileName = std::move(fileName);
    VScanSection current = VScanSection::kNone;
    bool seen[4] = {};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            if (seen[1] && seen[2] && seen[3])
                break;
            std::string_view name(line);
            name.remove_prefix(1);
            name = name.substr(0, name.find(']'));
            current = SectionOf(name);
            seen[static_cast<int>(current)] = true;
            continue;
        }
        if (current == VScanSection::kNone)
            continue;
        size_t eq = line.find('=');
        std::string_view key = Trimmed(std::string_view(line).substr(0, eq));
        std::string value =
            eq == std::string::npos ? std::string() : TrimAndUnquote(line.substr(eq + 1));
        switch (current) {
        case VScanSection::kDeviceInfo:
            if (MemIniNamesEqual(key, "VendorName"))
                mVendor.name = value;
            else if (MemIniNamesEqual(key, "VendorNumber"))
                mVendor.number = ScanNumber(value);
            else if (MemIniNamesEqual(key, "ProductName"))
                mProductName = value;
            else if (MemIniNamesEqual(key, "ProductVersion"))
                mProductVersion = value;
            else if (MemIniNamesEqual(key, "ProductRevision"))
                mProductRevision = value;
            break;
        case VScanSection::kFileInfo:
            if (MemIniNamesEqual(key, "Description"))
                mDescription = value;
            break;
        case VScanSection::kDeviceType:
            if (MemIniNamesEqual(key, "DefaultValue"))
                mProfile = static_cast<uint16_t>(ScanNumber(value) & 0xFFFFu);
            break;
        case VScanSection::kNone:
            break;
        }
    }
}

bool VEDSInfo::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    mFileName = std::filesystem::path(path).filename().string();
    Scan(in);
    return true;
}

void VEDSDirectory::SetDirectory(const std::string& path) {
    if (path != mDirectory)
        mLoaded = false;
    mDirectory = path;
}

void VEDSDirectory::Clear() {
    mEntries.clear();
    mLoaded = false;
}

const VEDSInfo* VEDSDirectory::Get(int i) const {
    return i >= 0 && i < GetCount() ? mEntries[static_cast<size_t>(i)].get() : nullptr;
}

void VEDSDirectory::Load(const VEdsScanProgress& progress) {
    if (mLoaded)
        return;
    mEntries.clear();
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(mDirectory.empty() ? "." : mDirectory, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (name.size() > 4 &&
            MemIniNamesEqual(std::string_view(name).substr(name.size() - 4), ".eds"))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    const int total = static_cast<int>(names.size());
    int done = 0;
    for (const std::string& name : names) {
        auto info = std::make_unique<VEDSInfo>();
        if (info->Read((fs::path(mDirectory.empty() ? "." : mDirectory) / name).string()))
            mEntries.push_back(std::move(info));
        if (progress)
            progress(++done, total);
    }
    mLoaded = true;
}

std::string DeviceProfileName(uint16_t profile) {
    struct Known {
        uint16_t number;
        const char* name;
    };
    static constexpr Known kKnown[] = {
        {301, "Communication profile"},
        {401, "Generic I/O modules"},
        {402, "Drives and motion control"},
        {404, "Measuring devices and closed-loop controllers"},
        {405, "IEC 61131-3 programmable devices"},
        {406, "Encoders"},
        {408, "Fluid power technology"},
        {410, "Inclinometers"},
        {413, "Truck gateways"},
        {415, "Road construction machinery"},
        {417, "Lift control systems"},
        {418, "Battery modules"},
        {419, "Battery chargers"},
        {443, "SIIS level-2 devices"},
        {447, "Special-purpose car add-on devices"},
    };
    if (profile == 0)
        return "No device profile";
    for (const Known& k : kKnown)
        if (k.number == profile)
            return std::to_string(profile) + " " + k.name;
    return "Profile " + std::to_string(profile);
}
