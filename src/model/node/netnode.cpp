#include "model/node/netnode.h"

#include "base/filenames/directory_bases.h"
#include "base/filenames/file_lookup.h"
#include "base/filenames/file_name.h"
#include "base/filenames/path_functions.h"
#include "base/gconfig/comment_lines.h"
#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "base/diag/debuglog.h"
#include "base/seams/progress.h"
#include "base/util/hex.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/memini/memini.h"
#include "model/modular/node_modules.h"
#include "model/node/object_sections.h"
#include "include/canopen/object_index.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr const char* kCommentsSection = "Comments";
constexpr const char* kToolsSection = "Tools";
constexpr const char* kManufacturerSections = "ManufacturerSections";
constexpr uint8_t kLastCommandSubIndex = 127;
constexpr int kProgressThreshold = 60;         // fewer items show no progress bar
constexpr int kCompactPdoBits = 32;            // sub-indices a PDO sub-index mask covers
constexpr size_t kProjectValueMax = 255;       // longest DCF, LastEDS and NodeName value kept
constexpr int32_t kMaxListedObjects = 0x10000; // an object list names at most every index
// DynamicChannelsSupported with this bit set announces no dynamic channels the tool may use.
constexpr uint32_t kDynamicChannelsExcluded = 0x4;

void Pump() {
    NodePumpMessages();
}

void ShowMessage(const std::string& text) {
    NodeShowMessage(text);
}

/// Every key of `from` that `to` lacks, section by section in file order.
void AddMissingKeys(VMemIniFile& from, VMemIniFile& to) {
    for (VSection* section = from.FirstSection(); section; section = from.NextSection()) {
        VSection* target = to.GetSection(section->GetName());
        for (VEntry* entry : section->Entries())
            if (entry->HasValue() && !target->HasKey(entry->GetKey()))
                target->SetString(entry->GetKey(), entry->GetValueText());
    }
}

std::string Cut(std::string text, size_t max) {
    if (text.size() > max)
        text.resize(max);
    return text;
}

bool HasPathSeparator(std::string_view text) {
    return text.find('\\') != std::string_view::npos || text.find('/') != std::string_view::npos;
}

/// "Pump.dcf" of "C:\Old\Pump.dcf" without its extension, with ".DCF".
std::string DcfNameOf(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0)
        base = base.substr(0, dot);
    return std::string(base) + ".DCF";
}

/// Whether two files can be read and hold the same bytes.
bool SameContents(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb)
        return false;
    std::istreambuf_iterator<char> ia(fa), ib(fb), end;
    for (; ia != end && ib != end; ++ia, ++ib)
        if (*ia != *ib)
            return false;
    return ia == end && ib == end;
}

/// `name` (n 1) or its n-th numbered form "<stem>_<n><ext>".
std::string NumberedName(const std::string& name, int n) {
    if (n == 1)
        return name;
    const std::filesystem::path p(name);
    return p.stem().string() + "_" + std::to_string(n) + p.extension().string();
}

/// The first of `name`, "<stem>_2<ext>", ... that no file of `projectDir` holds yet (in
/// any letter case; a dangling link counts as a file).
std::string FreeName(const std::string& name, const std::string& projectDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::string candidate = NumberedName(name, n);
        if (!fs::exists(fs::symlink_status(gResolveFileName(candidate, projectDir), ec)))
            return candidate;
    }
}

/// Where a DCF that the project names by a path is copied into the project directory:
/// the first of `name`, "<stem>_2<ext>", "<stem>_3<ext>", ... that no file (in any letter
/// case) holds yet, so that the DCF of another node is never replaced; or the first that
/// already is the source or holds its bytes (copied in by an earlier open), which
/// `copy` false then leaves as it is. A source that is no file keeps `name`: its copy fails
/// and is reported, and a DCF copied in by an earlier open is loaded.
std::string ImportTarget(const std::string& from, const std::string& name,
                         const std::string& projectDir, bool& copy) {
    namespace fs = std::filesystem;
    std::error_code ec;
    copy = true;
    if (!fs::is_regular_file(from, ec))
        return name;
    for (int n = 1;; ++n) {
        std::string candidate = NumberedName(name, n);
        const std::string to = gResolveFileName(candidate, projectDir);
        if (!fs::exists(fs::symlink_status(to, ec)))
            return candidate;
        if (fs::equivalent(from, to, ec) || SameContents(from, to)) {
            copy = false;
            return candidate;
        }
    }
}

/// A numbered key ("5" or "0x5") read as its number, or -1.
long NumberedKey(std::string_view key) {
    if (key.empty() || key.size() > 10)
        return -1;
    int base = 10;
    if (key.size() > 2 && key[0] == '0' && (key[1] == 'x' || key[1] == 'X')) {
        base = 16;
        key.remove_prefix(2);
    }
    long n = 0;
    for (char c : key) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= base)
            return -1;
        n = n * base + d;
    }
    return n;
}

/// The message of a failed copy: resource text 3733, source, " -> ", target, ": ", reason.
std::string CopyFailure(const std::string& from, const std::string& to, const std::string& why) {
    VResStr text(3733);
    std::string head = *text.GetText() ? text.GetText() : "Error copying file ";
    return head + from + " -> " + to + ": " + why;
}

/// Adds `name` to [ManufacturerSections] unless a listed value already names it.
void ListManufacturerSection(VMemIniFile& file, const std::string& name) {
    VSection* ms = file.GetSection(kManufacturerSections);
    int32_t n = ms->GetInt("SectionNumber", 0);
    if (n < 0)
        n = 0;
    // Only the keys that are present can name a section, so a damaged count costs nothing.
    for (VEntry* e : ms->Entries()) {
        long k = NumberedKey(e->GetKey());
        if (k >= 1 && k <= n && MemIniNamesEqual(e->GetValueText(), name))
            return;
    }
    ms->SetInt("SectionNumber", static_cast<int64_t>(n) + 1, true);
    ms->SetString(std::to_string(static_cast<long>(n) + 1), name);
}

} // namespace

VNetNode::VNetNode(uint16_t nodeNumber)
    : mNodeId(nodeNumber), mObjects(new VChannelList()), mHeader(new VEDSHeader(this)) {}

VNetNode::~VNetNode() {
    delete mObjects;
    delete mHeader;
    mMapper.reset();
    mTools.clear();
    mSelectedModules.reset();
    mPossibleModules.reset();
}

bool VNetNode::SupportsDynamicChannels() const {
    const uint32_t value = mHeader->mDynamicChannelsSupported;
    return value != 0 && (value & kDynamicChannelsExcluded) == 0;
}

uint32_t VNetNode::GetDeviceProfile() const {
    VChannel* ch = FindObject(canopen::kIdxDeviceType, 0, false);
    if (ch == nullptr)
        return 0;
    bool ok = false;
    int32_t v = ch->GetValue().GetParameterValueAsInt(ok);
    return ok ? static_cast<uint32_t>(v) : 0;
}

bool VNetNode::IsBlank() const {
    return mNodeId.GetId() == 0 && mName.empty() && mComment.empty() && mObjects->GetCount() == 0;
}

std::string VNetNode::GetDcfFileName() const {
    if (!mDcfFileName.empty())
        return mDcfFileName;
    char name[32];
    std::snprintf(name, sizeof name, "D%03u.DCF", static_cast<unsigned>(mNodeId.GetId()));
    return name;
}

void VNetNode::AddLoadProblem(std::string text) {
    LogPrintf("  %s\n", text.c_str());
    mLoadProblems.push_back(std::move(text));
}

int VNetNode::LoadFile(const std::string& fileName) {
    mObjects->Clear(true);
    mLoadProblems.clear();
    if (fileName.empty()) {
        mLoadStatus = VNodeLoadStatus::kEmptyName;
        return 0;
    }
    Pump();
    VMemIniFile* file = MemIniOpen(fileName, kMemIniReadOnly);
    LogPrintf("  Actual Path= <%s>\n", GetCurrentDir().c_str());
    LogPrintf("Load %s\n", fileName.c_str());
    switch (file->LoadStatus()) {
    case VMemIniLoad::kOk:
    case VMemIniLoad::kNotLoaded:
        mLoadStatus = VNodeLoadStatus::kLoaded;
        break;
    case VMemIniLoad::kMissing:
        mLoadStatus = VNodeLoadStatus::kMissing;
        break;
    case VMemIniLoad::kUnreadable:
        mLoadStatus = VNodeLoadStatus::kUnreadable;
        break;
    case VMemIniLoad::kBinary:
        mLoadStatus = VNodeLoadStatus::kNotText;
        break;
    case VMemIniLoad::kTooLarge:
        mLoadStatus = VNodeLoadStatus::kTooLarge;
        break;
    }
    if (mLoadStatus != VNodeLoadStatus::kLoaded)
        AddLoadProblem(fileName + ": " + MemIniLoadText(file->LoadStatus()));
    Pump();

    int64_t total = 0;
    for (int kind = kObjectListMandatory; kind <= kObjectListManufacturer; ++kind)
        if (VSection* s = file->FindSection(ObjectListSectionName(kind)))
            total += std::clamp<int32_t>(s->GetInt("SupportedObjects", 0), 0, kMaxListedObjects);
    ProgressPush(static_cast<double>(total), 1, total < kProgressThreshold);

    mHeader->Read(file);
    GetPossibleModules().Read(file);
    GetSelectedModules().Read(file, GetPossibleModules().GetCount());

    VPdoCommCount pdos;
    mLoadIndex.clear();
    for (int kind = kObjectListMandatory; kind <= kObjectListManufacturer; ++kind) {
        const VPdoCommCount read = ReadObjectSection(file, kind);
        pdos.rx += read.rx;
        pdos.tx += read.tx;
    }
    mLoadIndex.clear();
    if (mLoadStatus == VNodeLoadStatus::kLoaded && mHeader->mL2EDS == 0) {
        if (file->FindSection(ObjectListSectionName(kObjectListMandatory)) == nullptr)
            AddLoadProblem("the file has no [MandatoryObjects] section");
        for (uint16_t index : {canopen::kIdxDeviceType, canopen::kIdxErrorRegister})
            if (FindObject(index, 0, false) == nullptr)
                AddLoadProblem("mandatory object " + HexPrefixedUpper(index, 4) + " is missing");
    }
    mHeader->mRxPdoParamsFound = pdos.rx;
    mHeader->mTxPdoParamsFound = pdos.tx;
    ComputePdoSubMask();
    mHeader->mFileName = fileName;
    ReadTools(*file);
    mComment = gconfig::ReadCommentLines(kCommentsSection, *file);

    if (mNodeId.GetId() != 0)
        if (VChannel* id = FindObject(canopen::kIdxNodeId, 0, false))
            id->GetValue().SetParameterValue(std::to_string(mNodeId.GetId()));
    if (SupportsDynamicChannels())
        ReadDynamicChannels(file);

    MemIniFree(file);
    ProgressPop();
    ProgressStep();
    Pump();
    return mLoadStatus == VNodeLoadStatus::kLoaded ? 1 : 0;
}

int VNetNode::StoreFile(const std::string& fileName) {
    if (fileName.empty())
        return 0;
    int count = mObjects->GetCount();
    ProgressPush(count, 1, count < kProgressThreshold);
    Pump();
    VMemIniFile* file = MemIniOpen(fileName, kMemIniWritable);
    Pump();
    if (!file->WasRead() && file->LoadStatus() == VMemIniLoad::kMissing) {
        // A new file gets the usual section order of device files and DOS line ends.
        file->SetLineEnd("\r\n");
        file->GetSection("FileInfo")->SetString("EDSVersion", "4.0");
        file->GetSection("DeviceInfo");
        file->GetSection("DummyUsage");
        file->GetSection("DeviceComissioning");
        file->GetSection(kCommentsSection);
        // What the node does not hold itself (identity, module definitions, dynamic
        // channels) comes from the file it was read from.
        const std::string& source = mHeader->mFileName;
        VMemIniFile read;
        if (!source.empty() &&
            !gIsProjectOwnFileName(std::filesystem::path(source).filename().string()) &&
            read.Load(source, kMemIniReadOnly) && read.GetPath() != file->GetPath())
            AddMissingKeys(read, *file);
    }

    // Store and restore commands are never kept in the DCF.
    for (uint16_t index : {canopen::kIdxStoreParameters, canopen::kIdxRestoreParameters}) {
        VChannel* obj = FindObject(index, 0, false);
        VChannelList* subs = obj ? obj->GetElements() : nullptr;
        for (int i = 0; subs && i < subs->GetSlotCount(); ++i) {
            VChannel* sub = subs->GetSlot(i);
            if (sub && sub->GetSubIndex() >= 1 && sub->GetSubIndex() <= kLastCommandSubIndex &&
                sub->IsWritable())
                sub->GetValue().SetParameterValue("");
        }
    }

    for (int kind = kObjectListMandatory; kind <= kObjectListManufacturer; ++kind)
        WriteObjectSection(file, kind);
    WriteTools(*file);
    // SupportedModules stays as the device file has it; a device without modules gets no
    // ConnectedModules section.
    if (HasSupportedModules() || file->FindSection(modkeys::kConnectedModules) != nullptr)
        GetSelectedModules().Write(file);
    gconfig::WriteCommentLines(mComment, kCommentsSection, *file);
    mHeader->mLastEDS = mLastEDS;
    mHeader->Write(file);

    Pump();
    LogPrintf("  Actual Path= <%s>\n", GetCurrentDir().c_str());
    LogPrintf("Store %s\n", fileName.c_str());
    bool written = file->Flush();
    std::string why = file->WriteError();
    MemIniFree(file);
    if (!written) {
        LogPrintf("  write failed: %s\n", why.c_str());
        ShowMessage("Error writing " + fileName + (why.empty() ? "" : "\n" + why));
    }
    Pump();
    ProgressPop();
    ProgressStep();
    return written ? 1 : 0;
}

int VNetNode::CopyEdsFile(const std::string& source, const std::string& destination) {
    std::string edsDir = NodeEdsDirectory();
    std::string prjDir = NodeProjectDirectory();
    std::string from = gResolveFileName(source, edsDir);
    std::string to = gAbsolutePath(destination, prjDir);
    LogPrintf("Copy EDS <%s> -> <%s> (Actual Path= <%s>)\n", from.c_str(), to.c_str(),
              GetCurrentDir().c_str());
    std::string error;
    bool ok = NodeCopyFile(from, to, error);
    if (ok) {
        struct stat st {};
        if (::stat(to.c_str(), &st) == 0)
            ::chmod(to.c_str(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
        return 1;
    }
    LogPrintf("  had an error !!!!!!!!!!!!!!!!!!\n");
    ShowMessage(CopyFailure(from, to, error));
    return 0;
}

int VNetNode::SaveToProject(std::string_view section, VMemIniFile* project,
                            const std::string* dcfPath) {
    if (section.empty() || project == nullptr)
        return 0;
    VSection* s = project->GetSection(section);
    s->SetString("NodeName", mName);
    s->SetInt("NodeId", mNodeId.GetId(), true);
    s->SetString("DCF", GetDcfFileName());
    s->SetString("LastEDS", mLastEDS);
    int stored = 1;
    if (dcfPath != nullptr) {
        RemoveSurplusMappingEntries();
        if (mNodeId.IsValid())
            stored = StoreFile(*dcfPath);
    } else if (mNodeId.IsValid()) {
        stored = StoreFile(GetDcfFileName());
    }
    return stored == 0 ? 0 : 1;
}

int VNetNode::LoadFromProject(std::string_view section, VMemIniFile* project,
                              const std::string* dcfPath) {
    if (section.empty() || project == nullptr)
        return 0;
    VSection* s = project->FindSection(section);
    std::string projectDir = NodeProjectDirectory();
    bool ownFile = false; // the DCF key names a file of the project itself
    if (s != nullptr) {
        mName = Cut(s->GetValueText("NodeName"), kProjectValueMax);
        int32_t id = s->GetInt("NodeId", mNodeId.GetId());
        mNodeId = VNodeId(id >= 0 && id <= 0xFFFF ? static_cast<uint16_t>(id) : 0xFFFF);

        std::string dcf = Cut(s->GetValueText("DCF"), kProjectValueMax);
        if (!dcf.empty() && dcf.front() == '<') {
            if (!projectDir.empty())
                gSetCurrentDir(projectDir);
            VFileName name;
            std::istringstream in(dcf);
            name.Read(in, true);
            std::string rel = name.GetRelativePath();
            if (HasPathSeparator(rel)) {
                std::string full = name.GetFullPath();
                ImportDcf(full, full, projectDir);
            } else {
                mDcfFileName = rel;
            }
        } else if (HasPathSeparator(dcf)) {
            if (!projectDir.empty())
                gSetCurrentDir(projectDir);
            ImportDcf(gResolveFileName(dcf, projectDir), dcf, projectDir);
        } else {
            mDcfFileName = dcf;
        }
        if (gIsProjectOwnFileName(mDcfFileName)) {
            // Read as a DCF and saved over, the project's own file would be lost.
            ownFile = true;
            const std::string refused = mDcfFileName;
            mDcfFileName.clear();
            mDcfFileName = FreeName(GetDcfFileName(), projectDir);
            ShowMessage("Node " + std::to_string(mNodeId.GetId()) + ": \"" + refused +
                        "\" is a file of the project itself, not a device configuration "
                        "file; the node's configuration is not read from it, and the node "
                        "will be saved as " +
                        mDcfFileName);
        }

        std::string last = Cut(s->GetValueText("LastEDS"), kProjectValueMax);
        if (!last.empty() && last.front() == '<') {
            VBasedFileName eds(&gDirectoryBase(VDirKind::kEds));
            std::istringstream in(last);
            eds.Read(in, true);
            mLastEDS = eds.GetRelativePath();
        } else {
            mLastEDS = last;
        }
    }

    if (ownFile && dcfPath == nullptr)
        return 0;
    std::string path = dcfPath != nullptr ? *dcfPath : GetDcfFileName();
    if (LoadFile(path) != 0)
        return 1;
    // The project names this file: a node without it must not pass for an empty device.
    std::string why = mLoadProblems.empty() ? path : mLoadProblems.front();
    ShowMessage("Device configuration file of node " + std::to_string(mNodeId.GetId()) +
                " could not be loaded: " + why);
    return 0;
}

void VNetNode::ImportDcf(const std::string& from, const std::string& shown,
                         const std::string& projectDir) {
    bool copy = true;
    mDcfFileName = ImportTarget(from, DcfNameOf(shown), projectDir, copy);
    NodeStatusText("Renaming " + shown + " -> " + mDcfFileName);
    if (!copy)
        return;
    std::string error;
    std::string to = gAbsolutePath(mDcfFileName, projectDir);
    if (!NodeCopyFile(from, to, error))
        ShowMessage(CopyFailure(from, to, error));
}

void VNetNode::ComputePdoSubMask() {
    if (mHeader->mCompactPdoGiven || mHeader->mPdoSubMask != 0)
        return;
    uint32_t mask = 0;
    for (int i = 0; i < mObjects->GetSlotCount(); ++i) {
        VChannel* obj = mObjects->GetSlot(i);
        if (obj == nullptr || obj->GetElements() == nullptr)
            continue;
        uint16_t index = obj->GetIndex();
        if (!canopen::IsPdoComm(index))
            continue;
        VChannelList* subs = obj->GetElements();
        for (int k = 0; k < subs->GetSlotCount(); ++k) {
            VChannel* sub = subs->GetSlot(k);
            // Sub-indices beyond the mask's width have no bit.
            if (sub && sub->GetSubIndex() >= 1 && sub->GetSubIndex() <= kCompactPdoBits)
                mask |= 1u << (sub->GetSubIndex() - 1);
        }
    }
    mHeader->mPdoSubMask = mask;
}

bool VNetNode::IsCompactPdoBitSet(int n) const {
    if (n == 0)
        return true;
    if (n < 0 || n > kCompactPdoBits)
        return false;
    uint32_t mask = mHeader->mCompactPdoGiven ? mHeader->mCompactPdo : mHeader->mPdoSubMask;
    return ((mask >> (n - 1)) & 1u) != 0;
}

void VNetNode::ReadTools(VMemIniFile& file) {
    mTools.clear();
    VSection* ts = file.FindSection(kToolsSection);
    int32_t items = ts ? ts->GetInt("Items", 0) : 0;
    items = std::clamp(items, 0, kMaxNodeTools);
    for (int i = 1; i <= items; ++i) {
        VSection* t = file.FindSection("Tool" + std::to_string(i));
        VMenuCommand tool;
        if (t != nullptr) {
            tool.SetName(Cut(t->GetValueText("Name"), kMenuCommandMaxName));
            tool.SetCommand(Cut(t->GetValueText("Command"), kMenuCommandMaxCommand));
            tool.SetWait(t->GetBool("Wait", false));
            tool.SetMake(t->GetBool("Make", false));
        }
        mTools.push_back(tool);
    }
}

void VNetNode::WriteTools(VMemIniFile& file) {
    VSection* ts = file.GetSection(kToolsSection);
    ts->SetInt("Items", static_cast<int64_t>(mTools.size()), false);
    int i = 0;
    for (const VMenuCommand& tool : mTools) {
        VSection* t = file.GetSection("Tool" + std::to_string(++i));
        t->SetString("Name", tool.GetName());
        t->SetString("Command", tool.GetCommand());
        t->SetString("Wait", tool.GetWait() ? "1" : "0");
        t->SetString("Make", tool.GetMake() ? "1" : "0");
    }
    // The sections of tools the list no longer holds go, so that the file keeps no stale
    // tool a program (or a later raise of Items) would take up again.
    for (int k = i + 1; k <= kMaxNodeTools; ++k) {
        const std::string stale = "Tool" + std::to_string(k);
        while (file.DeleteSection(stale)) {
            // a section written twice goes with all its copies
        }
    }
    ts = file.GetSection(kToolsSection);
    for (const char* key : {"ReportFile", "ReturnMessage"})
        if (!ts->GetValueText(key).empty())
            ts->SetString(key, "");
    ListManufacturerSection(file, kToolsSection);
    for (int k = 1; k <= i; ++k)
        ListManufacturerSection(file, "Tool" + std::to_string(k));
}
