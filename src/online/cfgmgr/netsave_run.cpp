// The configuration saved in the live network.

#include "online/cfgmgr/netsave_run.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "exports/concise/concise_files.h"
#include "exports/concise/concise_list.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/access/co_master.h"
#include "platform/system/sys_dirs.h"
#include "res/res_ids.h"

#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace {

constexpr uint8_t kFirstNode = 1;
constexpr uint8_t kLastNode = 127;
constexpr int kSdoBusy = 2;
constexpr uint8_t kSave[4] = {'s', 'a', 'v', 'e'};
/// The manager's own configuration and its request that all nodes enter pre-operational.
constexpr uint16_t kIdxNmtStartup = 0x1F80;
constexpr uint16_t kIdxRequestNmt = 0x1F82;
constexpr uint8_t kSubAllNodes = 128;
constexpr uint8_t kNmtPreOperationalRequest = 127;

std::string Res(int id) {
    return VResStr(id).GetText();
}

std::string IdText(uint8_t id) {
    return VNodeId(id).GetText();
}

/// The manager's node id: valid and the configuration manager flag on, else 0.
uint8_t ManagerId() {
    const VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    if (!net.GetMasterNodeId().IsValid() || !net.IsConfigManager())
        return 0;
    return static_cast<uint8_t>(net.GetMasterNodeId().GetId());
}

void AbortBusy() {
    VCOMaster* can = GetCanAccess();
    for (unsigned id = kFirstNode; id <= kLastNode; ++id)
        if (can->GetSdoState(static_cast<uint8_t>(id)) == kSdoBusy)
            can->AbortSdo(static_cast<uint8_t>(id));
}

} // namespace

VNetSaveRun::VNetSaveRun(const VConciseOptions& options, LogFn log)
    : mOptions(options), mLog(std::move(log)), mDownload(nullptr, true, mLog) {
    mNode = mDownload.Nodes();
    mDownload.logEntryFailures = mOptions.mDiagnosisMessages != 0;
    mDownload.beforePreOperational = [this] { SetUpManager(); };
    mDownload.afterLoop = [this] { AfterDownload(); };
}

void VNetSaveRun::Log(const std::string& line) {
    if (mLog)
        mLog(line);
}

std::filesystem::path VNetSaveRun::ConciseFile() const {
    return sys::TempDirectory() / ("conc-" + std::to_string(::getpid()) + ".dom");
}

std::vector<std::string> NetSaveSizeLines(const VConciseOptions& options) {
    const uint8_t master = ManagerId();
    const bool withMaster = IsMasterIncluded(options);
    std::vector<std::string> lines;
    unsigned long total = 0;
    char line[120];
    VNodeIdIterator it;
    while (const VNetNode* n = it.Next()) {
        const uint16_t id = n->GetNodeId().GetId();
        if (id < kFirstNode || id > kLastNode || (id == master && !withMaster))
            continue;
        const uint32_t size = GetConciseSize(*n, options);
        std::snprintf(line, sizeof line, "%s: %lu Byte", n->GetNodeId().GetText().c_str(),
                      static_cast<unsigned long>(size));
        lines.emplace_back(line);
        total += size;
    }
    lines.emplace_back("------------------------");
    std::snprintf(line, sizeof line, "Total max. %lu Byte", total);
    lines.emplace_back(line);
    return lines;
}

void VNetSaveRun::Run() {
    if (mDownload.Started())
        return;
    Log(Res(kResNetSaveTitle));
    mDownload.Run();
    mEnded = true;
}

void VNetSaveRun::SetUpManager() {
    const uint8_t master = ManagerId();
    if (master == 0 || !mNode[master])
        return;
    VCOMaster* can = GetCanAccess();
    // The NMT start-up object is an UNSIGNED32: a device refuses a shorter value.
    const uint8_t manager[4] = {1, 0, 0, 0};
    can->SdoDownload(master, kIdxNmtStartup, 0, manager, sizeof manager, false);
    can->SdoDownload(master, kIdxRequestNmt, kSubAllNodes, &kNmtPreOperationalRequest, 1, false);
    can->AbortSdo(master);
}

void VNetSaveRun::AfterDownload() {
    AbortBusy();
    for (unsigned id = kFirstNode; id <= kLastNode; ++id)
        mSelected[id] = mNode[id] != nullptr;
    if (mOptions.mTryLocalStorage)
        StoreLocally();
    AbortBusy();
    if (ManagerId() != 0)
        HandToManager();
    ListNotStored();
}

void VNetSaveRun::StoreLocally() {
    VCOMaster* can = GetCanAccess();
    for (unsigned i = kFirstNode; i <= kLastNode && !Stopped(); ++i) {
        const auto id = static_cast<uint8_t>(i);
        if (!mSelected[id])
            continue;
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        if (!can->SdoUpload(id, kIdxStore, 0, &data, &length, false) || length == 0 || data[0] == 0)
            continue;
        if (!can->SdoUpload(id, kIdxStore, 1, &data, &length, false) || length == 0 ||
            (data[0] & 1) == 0)
            continue; // the node does not save on command
        if (!can->SdoDownload(id, kIdxStore, 1, kSave, sizeof kSave, false))
            continue;
        mSelected[id] = false;
        Log(Res(kResNetSaveStoredLocally) + IdText(id));
    }
}

void VNetSaveRun::HandToManager() {
    VCOMaster* can = GetCanAccess();
    const uint8_t master = ManagerId();
    mSelected[master] = mNode[master] && IsMasterIncluded(mOptions);
    unsigned long total = 0;
    bool first = true;
    const std::filesystem::path file = ConciseFile();
    for (unsigned i = kFirstNode; i <= kLastNode && !Stopped(); ++i) {
        const auto id = static_cast<uint8_t>(i);
        bool sent = false;
        bool unwritable = false;
        if (mSelected[id] && mNode[id] && GetConciseSize(*mNode[id], mOptions) > 4) {
            if (first) {
                Log(Res(kResNetSaveToManager));
                first = false;
            }
            std::string error;
            if (!WriteConciseFile(*mNode[id], file, mOptions, &error)) {
                // The manager keeps the entry it has rather than lose the node's data.
                Log(Res(kResNetSaveFileError) + " " + error);
                unwritable = true;
            } else if (uint32_t n = can->SdoDownloadFile(master, kIdxConciseData, id, file.string(),
                                                         false)) {
                total += n;
                mSelected[id] = false;
                sent = true;
            }
        }
        if (!sent && !unwritable && mOptions.mFreeUnusedNodes && id != master) {
            const uint8_t none[4] = {};
            can->SdoDownload(master, kIdxConciseData, id, none, sizeof none, false);
        }
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
        std::filesystem::remove(file, ec);
    if (total != 0) {
        char line[64];
        std::snprintf(line, sizeof line, "%lu Bytes ok", total);
        Log(line);
    } else {
        Log(Res(kResNetSaveNothingSent));
    }
    if (!Stopped() && !can->SdoDownload(master, kIdxStore, 1, kSave, sizeof kSave, false))
        mSelected[master] = true;
}

void VNetSaveRun::ListNotStored() {
    Log(Res(kResDownloadFinished));
    for (unsigned i = kFirstNode; i <= kLastNode; ++i) {
        const auto id = static_cast<uint8_t>(i);
        if (mSelected[id] && mNode[id] && GetConciseSize(*mNode[id], mOptions) > 4)
            Log(Res(kResNetSaveNotStored) + IdText(id));
    }
}
