// EDS candidate lists of the network scan.

#include "model/edscand/eds_list.h"

#include "base/filenames/directory_bases.h"
#include "base/filenames/file_lookup.h"
#include "base/reports/report.h"
#include "base/memini/memini.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"
#include "model/modular/node_modules.h"
#include "include/canopen/object_index.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr const char* kParameterName = "ParameterName";
constexpr const char* kDefaultValue = "DefaultValue";
constexpr const char* kCountKey = "Count";
constexpr int32_t kVersionFactor = 1000;
constexpr const char* kVendorMark = "TAMBROSK";

const std::string kEmpty;

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string ObjectSection(uint16_t index) {
    return HexLower(index);
}

std::string SubSection(uint16_t index, uint8_t sub) {
    return HexLower(index) + "sub" + HexLower(sub);
}

std::string ObjectOrSubSection(uint16_t index, uint8_t sub) {
    return sub != 0 ? SubSection(index, sub) : ObjectSection(index);
}

/// The value read like "%i" from its start into 32 bits; false when there is no number or
/// it does not fit into 32 bits (it is then no value a device can answer).
bool ReadInt(VMemIniFile* file, const std::string& section, const char* key, uint32_t& value) {
    VSection* s = file ? file->FindSection(section) : nullptr;
    VEntry* e = s ? s->FindEntry(key) : nullptr;
    if (e == nullptr || !e->HasValue())
        return false;
    const VIntText number = ReadIntPrefix(e->GetValueText());
    if (!number.mFound || !number.Fits32())
        return false;
    value = static_cast<uint32_t>(static_cast<uint64_t>(number.Signed()));
    return true;
}

/// True for the name of a file right in a directory: no "/" and no "\" (which the INI
/// engine reads as a separator too), neither "." nor "..".
bool IsPlainFileName(const std::string& name) {
    return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

bool HasKey(VMemIniFile* file, const std::string& section, const char* key) {
    return MemIniHasKey(section, key, file) != 0;
}

} // namespace

// --- VMemIniList

VMemIniList::~VMemIniList() {
    if (mOwnsFiles)
        for (VMemIniFile* f : mFiles)
            MemIniFree(f);
}

const std::string& VMemIniList::GetName(int i) const {
    return i >= 0 && i < GetSlotCount() ? mNames[static_cast<size_t>(i)] : kEmpty;
}

// --- VEdsList

VMemIniFile* VEdsList::GetFile(const std::string& name) {
    if (name.empty() || !IsPlainFileName(name))
        return nullptr;
    for (int i = 0; i < GetSlotCount(); ++i)
        if (mFiles[static_cast<size_t>(i)] != nullptr &&
            MemIniNamesEqual(mNames[static_cast<size_t>(i)], name))
            return mFiles[static_cast<size_t>(i)];
    size_t slot = 0;
    while (slot < mFiles.size() && mFiles[slot] != nullptr)
        ++slot;
    if (slot == mFiles.size()) {
        mFiles.resize(mFiles.size() + kGrowBy, nullptr);
        mNames.resize(mFiles.size());
    }
    // The name as the INI engine finds it (letter case ignored); only a regular file is
    // opened, as a pipe would keep the open waiting for a writer.
    const std::string path =
        gResolveFileName((std::filesystem::path(gDirectory(VDirKind::kEds)) / name).string());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return nullptr;
    VMemIniFile* file = MemIniOpen(path, kMemIniReadOnly);
    if (!MemIniWasRead(file)) {
        MemIniFree(file);
        return nullptr;
    }
    mFiles[slot] = file;
    mNames[slot] = Upper(name);
    return file;
}

void VEdsList::LoadDirectory() {
    if (mLoaded)
        return;
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(gDirectory(VDirKind::kEds), ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec))
            continue;
        std::string name = it->path().filename().string();
        if (name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".EDS")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        GetFile(n);
    if (!names.empty())
        mLoaded = true;
}

// --- VEdsNodeList

VEdsNodeList::VEdsNodeList(VEdsList* edsList) : mEdsList(edsList) {
    if (mEdsList == nullptr)
        return;
    mEdsList->LoadDirectory();
    mCandidates.mFiles = mEdsList->mFiles;
    mCandidates.mNames = mEdsList->mNames;
    for (size_t i = 0; i < mCandidates.mFiles.size(); ++i)
        if (mCandidates.mFiles[i] == nullptr)
            mCandidates.mNames[i].clear();
}

int VEdsNodeList::GetCandidateCount() const {
    return static_cast<int>(std::count_if(mCandidates.mFiles.begin(), mCandidates.mFiles.end(),
                                          [](const VMemIniFile* f) { return f != nullptr; }));
}

int VEdsNodeList::GetModuleCount(int i) const {
    VMemIniFile* f = GetCandidate(i);
    if (f == nullptr)
        return 0;
    int32_t n = MemIniGetInt(modkeys::kSupportedModules, modkeys::kNrOfEntries, 0, f);
    return std::clamp<int32_t>(n, 0, VPossibleNodeModules::kMaxModules);
}

void VEdsNodeList::Drop(int i) {
    mCandidates.mFiles[static_cast<size_t>(i)] = nullptr;
    mCandidates.mNames[static_cast<size_t>(i)].clear();
}

bool VEdsNodeList::Describes(int i, const std::string& section) const {
    return HasKey(GetCandidate(i), section, kParameterName);
}

bool VEdsNodeList::ModuleHasCount(int i, uint16_t index) const {
    const int modules = GetModuleCount(i);
    for (int m = 1; m <= modules; ++m)
        if (HasKey(GetCandidate(i), ModuleSubExtSection(m, index), kCountKey))
            return true;
    return false;
}

void VEdsNodeList::ShrinkOnValue(uint16_t index, uint8_t subIndex, uint32_t value) {
    for (int i = 0; i < GetSlotCount(); ++i) {
        VMemIniFile* f = GetCandidate(i);
        if (f == nullptr)
            continue;
        uint32_t v = 0;
        const std::string section = ObjectOrSubSection(index, subIndex);
        bool keep = Describes(i, section) && ReadInt(f, section, kDefaultValue, v) && v == value;
        if (!keep && subIndex == 0) {
            const std::string sub0 = SubSection(index, 0);
            keep = Describes(i, sub0) && ReadInt(f, sub0, kDefaultValue, v) && v == value;
        }
        if (!keep)
            keep = ModuleHasCount(i, index);
        if (!keep && IsModular(i)) {
            if (index == canopen::kIdxDeviceType)
                keep = ReadInt(f, ObjectSection(index), kDefaultValue, v) &&
                       canopen::DeviceProfileOf(v) == canopen::DeviceProfileOf(value);
            else
                keep = canopen::IsPdoParam(index);
        }
        if (!keep)
            Drop(i);
    }
}

void VEdsNodeList::ShrinkOnString(uint16_t index, const std::string& text, bool narrowOnName) {
    if (index == canopen::kIdxDeviceName) {
        mDeviceName = Upper(text);
        if (mDeviceName.empty()) {
            ShrinkOnExist(canopen::kIdxDeviceName, 0, false, narrowOnName);
            return;
        }
        ShrinkOnExist(canopen::kIdxDeviceName, 0, true, narrowOnName);
        const std::string section = ObjectSection(canopen::kIdxDeviceName);
        auto matches = [&](int i) {
            return Upper(MemIniGetText(section, kDefaultValue, GetCandidate(i))) == mDeviceName;
        };
        bool any = false;
        for (int i = 0; i < GetSlotCount() && !any; ++i)
            any = GetCandidate(i) != nullptr && matches(i);
        if (any)
            for (int i = 0; i < GetSlotCount(); ++i)
                if (GetCandidate(i) != nullptr && !matches(i))
                    Drop(i);
        return;
    }
    for (int i = 0; i < GetSlotCount(); ++i) {
        VMemIniFile* f = GetCandidate(i);
        if (f == nullptr)
            continue;
        bool keep = false;
        const std::string sub0 = SubSection(index, 0);
        const std::string obj = ObjectSection(index);
        if (Describes(i, sub0))
            keep = HasKey(f, sub0, kDefaultValue) && MemIniGetText(sub0, kDefaultValue, f) == text;
        else if (Describes(i, obj))
            keep = HasKey(f, obj, kDefaultValue) && MemIniGetText(obj, kDefaultValue, f) == text;
        const int modules = GetModuleCount(i);
        for (int m = 1; m <= modules && !keep; ++m) {
            const std::string ms = ModuleSubExtSection(m, index);
            keep = HasKey(f, ms, kDefaultValue) && MemIniGetText(ms, kDefaultValue, f) == text;
        }
        if (!keep)
            Drop(i);
    }
}

void VEdsNodeList::ShrinkOnExist(uint16_t index, uint8_t subIndex, bool exists, bool narrowMixed) {
    const std::string section = ObjectOrSubSection(index, subIndex);
    if (!exists)
        for (int i = 0; i < GetSlotCount(); ++i)
            if (GetCandidate(i) != nullptr && Describes(i, section) &&
                !(IsModular(i) && canopen::IsPdoParam(index)))
                Drop(i);
    if (!narrowMixed)
        return;
    std::vector<bool> match(static_cast<size_t>(GetSlotCount()), false);
    int matching = 0;
    int others = 0;
    for (int i = 0; i < GetSlotCount(); ++i) {
        if (GetCandidate(i) == nullptr)
            continue;
        bool m =
            exists ? (Describes(i, section) || ModuleHasCount(i, index)) : !Describes(i, section);
        if (IsModular(i) && canopen::IsPdoParam(index))
            m = true;
        match[static_cast<size_t>(i)] = m;
        (m ? matching : others) += 1;
    }
    if (matching > 0 && others > 0)
        for (int i = 0; i < GetSlotCount(); ++i)
            if (GetCandidate(i) != nullptr && !match[static_cast<size_t>(i)])
                Drop(i);
}

void VEdsNodeList::ShrinkOnModules(const std::vector<uint16_t>& moduleIds) {
    for (int i = 0; i < GetSlotCount(); ++i) {
        if (GetCandidate(i) == nullptr)
            continue;
        VSelectedNodeModules modules;
        if (!modules.SetFromModuleIds(moduleIds, GetCandidate(i)))
            Drop(i);
    }
}

VMemIniFile* VEdsNodeList::GetResult(bool testVersions) const {
    const int count = GetCandidateCount();
    if (count > 1 && testVersions) {
        bool same = true;
        std::string product;
        bool first = true;
        for (int i = 0; i < GetSlotCount() && same; ++i) {
            if (GetCandidate(i) == nullptr)
                continue;
            std::string p = MemIniGetText("DeviceInfo", "ProductName", GetCandidate(i));
            if (first)
                product = p;
            else
                same = p == product;
            first = false;
        }
        if (same) {
            VMemIniFile* best = nullptr;
            int64_t bestVersion = 0;
            for (int i = 0; i < GetSlotCount(); ++i) {
                VMemIniFile* f = GetCandidate(i);
                if (f == nullptr)
                    continue;
                int64_t v =
                    int64_t{MemIniGetInt("FileInfo", "FileVersion", 0, f)} * kVersionFactor +
                    MemIniGetInt("FileInfo", "FileRevision", 0, f);
                if (best == nullptr || v >= bestVersion) {
                    best = f;
                    bestVersion = v;
                }
            }
            return best;
        }
    }
    if (count > 1) {
        const size_t blank = mDeviceName.find(' ');
        if (mDeviceName.find(kVendorMark) != std::string::npos && blank != std::string::npos) {
            const std::string wanted = mDeviceName.substr(0, blank) + ".EDS";
            for (int i = 0; i < GetSlotCount(); ++i)
                if (GetCandidate(i) != nullptr && GetCandidateName(i) == wanted)
                    return GetCandidate(i);
        }
    }
    if (count == 1)
        for (int i = 0; i < GetSlotCount(); ++i)
            if (GetCandidate(i) != nullptr)
                return GetCandidate(i);
    return nullptr;
}

void VEdsNodeList::Report() const {
    VReportIndent indent(gReport);
    gReport.Add(0, "Count:  " + std::to_string(GetCandidateCount()));
    gReport.NewLine();
    for (int i = 0; i < GetSlotCount(); ++i) {
        if (GetCandidate(i) == nullptr)
            continue;
        gReport.Add(0, "  " + std::to_string(i) + ": " + GetCandidateName(i));
        gReport.NewLine();
    }
}

void VEdsNodeList::AppendNames(std::string& text) const {
    text += "\n\tEDS\n";
    const int count = GetCandidateCount();
    int listed = 0;
    for (int i = 0; i < GetSlotCount(); ++i) {
        if (GetCandidate(i) == nullptr)
            continue;
        if (count > kMaxListedNames && listed == kShortListedNames) {
            text += "\t?  ...\n";
            break;
        }
        text += "\t?  " + GetCandidateName(i) + "\n";
        ++listed;
    }
}
