// The network scan over the program's CAN access object.

#include "online/scan/scan_run.h"

#include "base/edition/edition.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "base/reports/report.h"
#include "base/seams/msgbox.h"
#include "base/seams/online_services.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/gbox.h"
#include "diagram/grmn/info.h"
#include "diagram/network/network.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "master/coa/coa.h"
#include "master/coa/coaevent.h"
#include "master/frames/mclock.h"
#include "model/defpdo/dyna_mappings.h"
#include "model/edsscan/eds_summary.h"
#include "base/memini/memini.h"
#include "model/modobjects/module_objects.h"
#include "model/modular/node_modules.h"
#include "model/netcfg/net_settings.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/nodeiter/node_iter.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "online/scan/scan_texts.h"
#include "online/scan/scan_values.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr uint8_t kFirstNode = 1;
constexpr uint8_t kLastNode = 127;
constexpr int kSdoIdle = 1;
constexpr int kSdoBusy = 2;
/// The driver error after which the interface is gone.
constexpr uint32_t kDriverErrorInterfaceGone = 102;
/// A transfer that cannot start is tried this often before its key counts as failed.
constexpr int kStartAttempts = 3;
/// Nodes in one group of new nodes.
constexpr int kNodesPerGroup = 8;
constexpr uint32_t kAbortNoObject = 0x06090011;
constexpr uint32_t kAbortExistsMask = 0x06010000;
constexpr uint32_t kAbortMissingMask = 0x06020000;
constexpr int kStoreUnknown = 0;
constexpr int kStoreReadable = 1;
constexpr int kStoreDone = 2;

constexpr uint32_t Key(uint16_t index, uint8_t sub = 0) {
    return uint32_t(index) << 8 | sub;
}
constexpr uint16_t IndexOf(uint32_t key) {
    return static_cast<uint16_t>(key >> 8);
}
constexpr uint8_t SubOf(uint32_t key) {
    return static_cast<uint8_t>(key & 0xFF);
}

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

std::string Res(int id) {
    return VResStr(id).GetText();
}

/// Objects of the per-profile walk, with the marks of the values that narrow the candidates.
struct VWalkStep {
    uint16_t index;
    bool mark;
};
constexpr VWalkStep kWalkPdos[] = {
    {0x1400, false}, {0x1401, false}, {0x1402, false}, {0x1403, false}, {0x1404, false},
    {0x1800, false}, {0x1801, false}, {0x1802, false}, {0x1803, false}, {0x1804, false}};
constexpr VWalkStep kWalk401[] = {
    {0x6000, true},  {0x6002, true},  {0x6003, false}, {0x6020, false}, {0x6100, true},
    {0x6120, true},  {0x6200, true},  {0x6202, false}, {0x6203, false}, {0x6220, true},
    {0x6300, true},  {0x6320, false}, {0x6400, true},  {0x6401, false}, {0x6402, false},
    {0x6403, false}, {0x6410, true},  {0x6411, false}, {0x6412, false}, {0x6413, false}};
constexpr VWalkStep kWalk402[] = {{0x6402, true},  {0x6403, true},  {0x6502, true}, {0x60FD, false},
                                  {0x60FE, false}, {0x640A, true},  {0x640B, true}, {0x650A, true},
                                  {0x6105, false}, {0x6106, false}, {0x6412, true}, {0x6413, true},
                                  {0x6512, true},  {0x610D, false}};
constexpr VWalkStep kWalk406[] = {{0x6000, false}, {0x6001, false}, {0x6002, false},
                                  {0x6003, false}, {0x6004, false}, {0x6200, false},
                                  {0x6500, false}, {0x6504, false}, {0x6507, true}};

struct VWalk {
    const VWalkStep* steps;
    size_t count;
};

VWalk ProfileWalk(uint16_t profile) {
    switch (profile) {
    case 401:
        return {kWalk401, std::size(kWalk401)};
    case 402:
        return {kWalk402, std::size(kWalk402)};
    case 406:
        return {kWalk406, std::size(kWalk406)};
    default:
        return {nullptr, 0};
    }
}

/// The step after `index` in a walk: its position + 1, or -1 when `index` is not in it.
int PositionAfter(const VWalk& walk, uint16_t index) {
    for (size_t i = 0; i < walk.count; ++i)
        if (walk.steps[i].index == index)
            return static_cast<int>(i + 1);
    return -1;
}

bool IsFormatObject(uint16_t index) {
    return index == 0x1022 || index == 0x1F21 || index == 0x1F24;
}
bool IsFileObject(uint16_t index) {
    return index == 0x1021 || index == 0x1F20 || index == 0x1F23;
}

/// A node's DCF name is a plain file name of the project directory; anything with a
/// directory part (or none at all) is no place for a file a device sent.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos;
}

} // namespace

// ---- watchdog ----

VAccessWatchdog::VAccessWatchdog(uint32_t timeoutMs)
    : mStart(mclk_TickCount()), mTimeout(timeoutMs) {}

void VAccessWatchdog::Restart() {
    mStart = mclk_TickCount();
}

bool VAccessWatchdog::IsRunning() const {
    return mTimeout >= mclk_TickCount() - mStart;
}

// ---- the run ----

VScanRun::VScanRun(const VScanOptions& options, const NodeSelection* selection, LogFn log)
    : mOptions(options), mLog(std::move(log)) {
    std::vector<VNetNode*> project;
    ForEachNetNode([&](VNetNode* n) {
        const uint16_t id = n ? n->GetNodeId().GetId() : 0;
        if (id >= kFirstNode && id <= kLastNode)
            project.push_back(n);
    });
    if (mOptions.mWholeNetwork) {
        for (unsigned id = kFirstNode; id <= kLastNode; ++id)
            mNode[id].scan = true;
    } else if (mOptions.mNewNodesOnly) {
        mGroupNewNodes = true;
        for (unsigned id = kFirstNode; id <= kLastNode; ++id)
            mNode[id].scan = true;
        for (VNetNode* n : project)
            mNode[n->GetNodeId().GetId()].scan = false;
    } else if (selection) {
        for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
            const NodeSelection::Entry& e = selection->entries[id];
            mNode[id].scan = e.selected && e.node;
            mNode[id].node = e.selected ? e.node : nullptr;
        }
    } else {
        mGroupNewNodes = true;
        for (VNetNode* n : project) {
            VNode& s = mNode[n->GetNodeId().GetId()];
            s.scan = true;
            s.node = n;
        }
    }
    for (VNetNode* n : project)
        mNode[n->GetNodeId().GetId()].deviceType = n->GetDeviceType();
    const uint16_t own = gGlobalConfiguration->GetNetConfig().GetOwnNodeId().GetId();
    if (own <= kLastNode)
        mNode[own].scan = false;
}

VScanRun::~VScanRun() {
    VCOMaster* can = GetCanAccess();
    can->SetEventReceiver(nullptr);
    if (mStarted && can->IsOnline())
        for (unsigned id = kFirstNode; id <= kLastNode; ++id)
            if (can->GetSdoState(static_cast<uint8_t>(id)) == kSdoBusy)
                can->AbortSdo(static_cast<uint8_t>(id));
}

void VScanRun::Log(const std::string& line) {
    if (mLog)
        mLog(line);
}

void VScanRun::Stop() {
    if (mPhaseDone && mStop)
        return;
    mPhaseDone = mStop = true;
    if (!mStopLogged) {
        mStopLogged = true;
        Log(Res(kResScanStopped));
    }
}

void VScanRun::Run() {
    if (mStarted)
        return;
    mStarted = true;
    if (onBusy)
        onBusy(true);
    if (IsNetworkUntouched(gIsProjectNamed()))
        mGroupNewNodes = false;
    Log(Res(kResScanConnecting));
    mPhase = kIdentify;
    if (!Connect()) {
        mPhaseDone = mStop = true;
        Log(Res(kResScanNotOnline));
        if (onBusy)
            onBusy(false);
        return;
    }
    if (mOptions.mReadProjectValues) {
        mPhase = kReadProject;
        mPhaseDone = false;
        ReadValues();
    }
    const uint16_t own = gGlobalConfiguration->GetNetConfig().GetOwnNodeId().GetId();
    if (!mStop) {
        Log(Res(kResScanIdentifying));
        for (unsigned id = kFirstNode; id <= kLastNode; ++id)
            mNode[id].scan = true;
        ForEachNetNode([&](VNetNode* n) {
            const uint16_t id = n ? n->GetNodeId().GetId() : 0;
            if (id <= kLastNode && !mNode[id].found)
                mNode[id].scan = false;
        });
        if (own <= kLastNode)
            mNode[own].scan = false;
        mPhaseDone = false;
        mPhase = kIdentify;
        Identify();
    }
    gReport.Clear();
    if (mOptions.mIdentifyEds && !mStop) {
        mPhase = kFindEds;
        FindEds();
    }
    for (unsigned id = kFirstNode; id <= kLastNode; ++id)
        mNode[id].scan = mNode[id].found && mNode[id].node && !mNode[id].timeout;
    mPhase = kReadNew;
    mPhaseDone = false;
    if (!mStop)
        ReadValues();
    VCOMaster* can = GetCanAccess();
    for (unsigned id = kFirstNode; id <= kLastNode; ++id)
        if (can->GetSdoState(static_cast<uint8_t>(id)) == kSdoBusy)
            can->AbortSdo(static_cast<uint8_t>(id));
    Report();
    mPhaseDone = mStop = true;
    if (onBusy)
        onBusy(false);
}

bool VScanRun::Connect() {
    VCOMaster* can = GetCanAccess();
    can->Connect(true);
    if (!can->IsOnline())
        return false;
    if (registerEvents)
        registerEvents();
    else
        can->SetEventReceiver([this](CoaEvent* record) { OnEvent(record); });
    return true;
}

bool VScanRun::AnyBusy() const {
    VCOMaster* can = GetCanAccess();
    for (unsigned id = kFirstNode; id <= kLastNode; ++id)
        if (can->GetSdoState(static_cast<uint8_t>(id)) == kSdoBusy)
            return true;
    return false;
}

bool VScanRun::StartPending(bool logFailures) {
    VCOMaster* can = GetCanAccess();
    bool pending = false;
    for (unsigned id = kFirstNode; id <= kLastNode && !mPhaseDone; ++id) {
        VNode& n = mNode[id];
        const bool takesPart = mPhase == kIdentify ? n.scan : n.candidates != nullptr;
        if (!takesPart || n.key == 0)
            continue;
        pending = true;
        if (n.key == n.lastKey) {
            // An upload in flight that never ends (a lost event) is given up after the
            // watchdog's time, so that the phase cannot wait for it forever.
            if (!n.watchdog.IsRunning() && can->GetSdoState(static_cast<uint8_t>(id)) == kSdoBusy)
                can->AbortSdo(static_cast<uint8_t>(id));
            continue;
        }
        if (can->GetSdoState(static_cast<uint8_t>(id)) != kSdoIdle)
            continue;
        if (can->StartSdoUpload(static_cast<uint8_t>(id), IndexOf(n.key), SubOf(n.key))) {
            n.lastKey = n.key;
            n.startFailures = 0;
            n.watchdog.Restart();
        } else {
            StartFailed(static_cast<uint8_t>(id), n, logFailures);
        }
    }
    return pending;
}

void VScanRun::StartFailed(uint8_t id, VNode& n, bool logFailures) {
    VCOMaster* can = GetCanAccess();
    const ErrorPair err = can->GetLastError();
    if (err.errClass == kErrClassLibrary && ++n.startFailures < kStartAttempts)
        return; // tried again on a later pass
    if (err.errClass != kErrClassLibrary && logFailures)
        Log("Node " + VNodeId(id).GetText() + " [" + Hex(IndexOf(n.key)) + "," + Hex(SubOf(n.key)) +
            "] " + can->GetErrorPairText(err));
    n.startFailures = 0;
    const uint32_t key = n.key;
    if (mPhase == kIdentify)
        AdvanceIdentify(n, key);
    else
        AdvanceEds(n, key);
}

// ---- phase 0: identification ----

void VScanRun::Identify() {
    VCOMaster* can = GetCanAccess();
    for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
        if (mNode[id].scan)
            can->OpenSdoChannel(static_cast<uint8_t>(id));
        can->AbortSdo(static_cast<uint8_t>(id));
    }
    while (!mPhaseDone && !mStop && can->IsOnline()) {
        can->PumpMessages();
        const bool pending = StartPending(true);
        if (mPhaseDone)
            break;
        can->PumpMessages();
        if (!pending && !AnyBusy()) {
            mPhaseDone = true;
            Log(Res(kResScanPhaseDone));
        }
    }
}

void VScanRun::AdvanceIdentify(VNode& n, uint32_t eventKey) {
    if (eventKey != n.key)
        return;
    switch (n.key) {
    case Key(0x1000):
        n.key = Key(0x1008);
        break;
    case Key(0x1008):
        n.key = Key(0x1009);
        break;
    case Key(0x1009):
        n.key = Key(0x100A);
        break;
    case Key(0x100A):
        n.key = (n.deviceType & 0xFFFF) == 402 ? Key(0x6402) : 0;
        break;
    default:
        n.key = 0;
        break;
    }
}

VNetNode* VScanRun::NodeBoxFor(uint8_t id) {
    if (!gIS->mRoot)
        return nullptr;
    VDisplayableObject* found = gIS->mRoot->FirstThat([id](const VDisplayableObject& o) {
        auto* box = const_cast<VDisplayableObject&>(o).AsNodeBox();
        return box && box->GetNetNode() && box->GetNodeIdNumber() == id;
    });
    if (found)
        return found->AsNodeBox()->GetNetNode();
    VDisplayableObject* group = gIS->mRoot;
    if (mGroupNewNodes) {
        if (!mGroupOpen) {
            gIS->mRoot->AppendGroup();
            mGroupOpen = true;
            mGroupCount = 0;
        }
        group = gIS->mRoot->GetLast();
        if (!group || !group->AsGroup())
            group = gIS->mRoot;
        if (++mGroupCount >= kNodesPerGroup)
            mGroupOpen = false; // the next new node opens another group
    }
    VDisplayableObject* box = AppendNodeToGroup(group);
    if (!box || !box->AsNodeBox() || !box->AsNodeBox()->GetNetNode())
        return nullptr;
    VNetNode* node = box->AsNodeBox()->GetNetNode();
    mNode[id].found = true;
    node->SetNodeId(id);
    node->SetName("Node" + std::to_string(id));
    LayoutNetwork();
    gIS->SetNeedsRedraw();
    return node;
}

void VScanRun::AppendIdentification(VNode& n, CoaEvent& e) {
    VNetNode* node = n.node;
    std::string text = node->GetComment();
    const std::string value = VCOMaster::SdoDataToString(&e);
    switch (e.sdo.index) {
    case 0x1000: {
        n.deviceType = VCOMaster::SdoDataToULong(&e);
        const uint16_t profile = static_cast<uint16_t>(n.deviceType & 0xFFFF);
        const uint16_t info = static_cast<uint16_t>(n.deviceType >> 16);
        text += Res(kResScanProfile) + DeviceProfileName(profile) + "\n" + Res(kResScanAdditional) +
                Hex(info) + "H" + ScanAdditionalInfoText(profile, info) + "\n";
        break;
    }
    case 0x1008:
        if (!value.empty()) {
            text += Res(kResScanDeviceName) + value + "\n";
            n.deviceName = value;
        }
        break;
    case 0x1009:
        if (!value.empty())
            text += Res(kResScanHardware) + value + "\n";
        break;
    case 0x100A:
        if (!value.empty())
            text += Res(kResScanSoftware) + value + "\n";
        break;
    case 0x6402: {
        const std::string motor = ScanMotorTypeName(VCOMaster::SdoDataToULong(&e));
        if (!motor.empty() && e.sdo.length > 0)
            text += " Type(6402H): " + motor + "\n";
        break;
    }
    default:
        break;
    }
    node->SetComment(text);
}

void VScanRun::OnIdentifyEvent(CoaEvent& e) {
    const uint8_t id = e.node <= kLastNode ? static_cast<uint8_t>(e.node) : 0;
    VNode& n = mNode[id];
    if (id == 0 || !n.scan)
        return;
    const uint32_t key = Key(e.sdo.index, e.sdo.subIndex);
    if (e.subCode == kCoaSdoFailed && e.error.code == kErrTimeout) {
        n.scan = false;
        n.timeout = true;
        return;
    }
    if (e.subCode == kCoaSdoFailed || e.subCode == kCoaSdoAborted) {
        Log(FailureLine(e));
        AdvanceIdentify(n, key);
        return;
    }
    if (e.subCode != kCoaSdoUploadDone)
        return;
    n.watchdog.Restart();
    if (key == n.key) {
        VNetNode* node = NodeBoxFor(id);
        if (!node) {
            n.scan = false;
            return;
        }
        n.node = node;
        AppendIdentification(n, e);
    }
    AdvanceIdentify(n, key);
}

std::string VScanRun::FailureLine(const CoaEvent& e) {
    return "Node " + VNodeId(e.node).GetText() + " [" + Hex(e.sdo.index) + "," +
           Hex(e.sdo.subIndex) + "] " + GetCanAccess()->GetErrorPairText(e.error);
}

// ---- phase 1: finding the device descriptions ----

uint32_t VScanRun::NextEdsKey(const VNode& n, uint32_t key) const {
    const uint16_t index = IndexOf(key);
    const uint8_t sub = SubOf(key);
    const uint16_t profile = static_cast<uint16_t>(n.deviceType & 0xFFFF);
    if (key == Key(0x1004)) {
        switch (mPass) {
        case 0:
            return Key(0x1022);
        case 1:
            return Key(0x1F21);
        case 2:
            return Key(0x1F24);
        default:
            return Key(0x1010);
        }
    }
    if (index == 0x1022)
        return Key(0x1021);
    if (index == 0x1F21)
        return Key(0x1F20);
    if (index == 0x1F24)
        return Key(0x1F23);
    if (IsFileObject(index))
        return mPass >= 4 ? Key(0x1010) : 0;
    if (key == Key(0x1010))
        return Key(0x1027);
    if (key == Key(0x1027))
        return Key(0x1018, 0);
    if (index == 0x1018 && sub < 2)
        return Key(0x1018, static_cast<uint8_t>(sub + 1));
    if (key == Key(0x1018, 2))
        return Key(kWalkPdos[0].index);
    if (sub == 0) {
        const VWalk pdos{kWalkPdos, std::size(kWalkPdos)};
        int at = PositionAfter(pdos, index);
        if (at > 0 && static_cast<size_t>(at) < pdos.count)
            return Key(pdos.steps[at].index);
        const VWalk walk = ProfileWalk(profile);
        if (index == 0x1804)
            return walk.count ? Key(walk.steps[0].index) : 0;
        at = PositionAfter(walk, index);
        if (at > 0 && static_cast<size_t>(at) < walk.count)
            return Key(walk.steps[at].index);
    }
    return 0;
}

void VScanRun::AdvanceEds(VNode& n, uint32_t eventKey) {
    if (eventKey != n.key)
        return;
    n.key = NextEdsKey(n, n.key);
    // Values of marked objects narrow the candidates in the last pass only.
    n.checkValue = false;
    if (mPass > 4 && n.key != 0) {
        const uint16_t index = IndexOf(n.key);
        if (index == 0x1018 && SubOf(n.key) <= 2)
            n.checkValue = true;
        const VWalk walk = ProfileWalk(static_cast<uint16_t>(n.deviceType & 0xFFFF));
        for (size_t i = 0; i < walk.count; ++i)
            if (walk.steps[i].index == index && SubOf(n.key) == 0)
                n.checkValue = walk.steps[i].mark;
    }
}

void VScanRun::FindEds() {
    VCOMaster* can = GetCanAccess();
    bool any = false;
    for (unsigned id = kFirstNode; id <= kLastNode; ++id)
        any = any || (mNode[id].found && mNode[id].node && !mNode[id].timeout);
    if (!any || !can->IsOnline())
        return;
    Log(Res(kResScanFindingEds));
    mPhaseDone = false;
    for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
        can->AbortSdo(static_cast<uint8_t>(id));
        VNode& n = mNode[id];
        if (n.found && n.node && !n.timeout)
            n.candidates = std::make_unique<VEdsNodeList>(&mEdsList);
    }
    for (mPass = 0; mPass <= 5 && !mStop; ++mPass) {
        for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
            VNode& n = mNode[id];
            n.store = {kStoreDone, kStoreDone, kStoreDone};
            if (!n.candidates)
                continue;
            n.lastKey = 0;
            if (mPass <= 2) {
                n.key = Key(0x1004);
                n.key = NextEdsKey(n, n.key);
                n.store[mPass == 0   ? kDeviceEds
                        : mPass == 1 ? kManagerDcf
                                     : kManagerEds] = kStoreUnknown;
            }
            if (mPass == 3)
                n.candidates->ShrinkOnValue(0x1000, 0, n.deviceType);
        }
        // The manager's storages of node n are kept in node n's record although the manager
        // answers them; every node with candidates takes part as a manager too.
        mPhaseDone = false;
        while (!mPhaseDone && !mStop && can->IsOnline()) {
            can->PumpMessages();
            const bool pending = StartPending(false);
            if (mPhaseDone)
                break;
            can->PumpMessages();
            if (!pending && !AnyBusy())
                mPhaseDone = true;
        }
        if (mPass >= 3) {
            for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
                VNode& n = mNode[id];
                if (!n.candidates)
                    continue;
                n.candidates->ShrinkOnString(0x1008, n.deviceName, true);
                n.lastKey = 0;
                // One candidate is the answer; none leaves nothing to narrow.
                if (n.candidates->GetCandidateCount() <= 1) {
                    n.key = 0;
                } else {
                    n.key = Key(0x1004);
                    n.checkValue = false;
                }
            }
        }
    }
    for (unsigned id = kFirstNode; id <= kLastNode && can->IsOnline(); ++id) {
        VNode& n = mNode[id];
        if (!n.candidates)
            continue;
        UseCandidate(static_cast<uint8_t>(id), n);
        n.candidates.reset();
    }
}

void VScanRun::UseCandidate(uint8_t id, VNode& n) {
    VCOMaster* can = GetCanAccess();
    std::vector<uint16_t> modules;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (can->SdoUpload(id, 0x1027, 0, &data, &length, false) && length > 0) {
        const uint8_t count = data[0];
        modules.push_back(count);
        for (unsigned k = 1; k <= count; ++k) {
            uint16_t module = 0;
            if (can->SdoUpload(id, 0x1027, static_cast<uint8_t>(k), &data, &length, false) &&
                length > 0)
                module = length > 1 ? static_cast<uint16_t>(data[0] | data[1] << 8) : data[0];
            modules.push_back(module);
        }
    }
    // A device without 0x1027 reports no module: the count 0.
    if (modules.empty())
        modules.push_back(0);
    n.candidates->ShrinkOnModules(modules);
    VMemIniFile* result = n.candidates->GetResult(true);
    if (!result) {
        if (n.candidates->GetCandidateCount() > 1) {
            std::string comment = n.node->GetComment();
            n.candidates->AppendNames(comment);
            n.node->SetComment(comment);
        }
        return;
    }
    const char* edsName = MemIniGetFileName(result);
    const std::string dcf = n.node->GetDcfFileName();
    if (!edsName || !IsPlainFileName(dcf))
        return;
    const std::string kept = n.node->GetComment();
    const std::string project = NodeProjectDirectory();
    if (project.empty())
        return;
    const std::string target = (std::filesystem::path(project) / dcf).string();
    if (!VNetNode::CopyEdsFile(edsName, target))
        return;
    n.node->SetComment("");
    if (!n.node->LoadFile(target)) {
        n.node->SetComment(kept);
        Log("Node " + VNodeId(id).GetText() + ": " + Res(kResScanUnreadableFile) + " " + edsName);
        return;
    }
    n.node->SetLastEDS(std::filesystem::path(edsName).filename().string());
    if (modules.size() > 1 && n.node->HasSupportedModules()) {
        VSelectedNodeModules selection;
        if (selection.SetFromModuleIds(modules, result))
            BuildModuleObjects(*n.node, selection);
    }
    n.node->CommitObjectChanges();
    n.node->SetComment(kept + n.node->GetComment());
}

void VScanRun::NextManagerKey(VNode& manager, uint16_t index, uint8_t sub, int store, int wanted,
                              uint32_t count) {
    const unsigned last = sub == 0 ? std::min<uint32_t>(count, kLastNode) : kLastNode;
    for (unsigned next = sub + 1u; next <= last; ++next) {
        const VNode& other = mNode[next];
        if (other.candidates && other.store[static_cast<size_t>(store)] == wanted) {
            manager.key = Key(index, static_cast<uint8_t>(next));
            return;
        }
    }
    manager.key = NextEdsKey(manager, Key(index, sub));
}

void VScanRun::OnEdsEvent(CoaEvent& e) {
    const uint8_t id = e.node <= kLastNode ? static_cast<uint8_t>(e.node) : 0;
    VNode& n = mNode[id];
    if (id == 0 || !n.candidates)
        return;
    const uint16_t index = e.sdo.index;
    const uint8_t sub = e.sdo.subIndex;
    const uint32_t key = Key(index, sub);
    if (key != n.key)
        return; // an answer to a key the chain has left behind
    n.watchdog.Restart();
    auto skipFile = [&] {
        AdvanceEds(n, key);
        AdvanceEds(n, n.key);
    };
    // A manager without an entry for one node goes on with the next node; it does not end
    // its chain there.
    const bool managerEntry =
        (index == 0x1F20 || index == 0x1F21 || index == 0x1F23 || index == 0x1F24) &&
        sub >= kFirstNode && sub <= kLastNode;
    if (managerEntry && (e.subCode == kCoaSdoAborted ||
                         (e.subCode == kCoaSdoFailed && e.error.code != kErrTimeout))) {
        const int store = index == 0x1F20 || index == 0x1F21 ? kManagerDcf : kManagerEds;
        const bool format = IsFormatObject(index);
        if (format)
            mNode[sub].store[static_cast<size_t>(store)] = kStoreDone;
        NextManagerKey(n, index, sub, store, format ? kStoreUnknown : kStoreReadable, kLastNode);
        if (format && IndexOf(n.key) != index)
            NextManagerKey(n, static_cast<uint16_t>(index - 1), 0, store, kStoreReadable,
                           kLastNode);
        return;
    }
    if (e.subCode == kCoaSdoFailed) {
        if (e.error.code == kErrTimeout) {
            if (IsFileObject(index)) {
                AdvanceEds(n, key);
            } else if (IsFormatObject(index)) {
                skipFile();
            } else {
                n.candidates.reset();
                n.timeout = true;
            }
            return;
        }
        if (IsFormatObject(index))
            skipFile();
        else
            AdvanceEds(n, key);
        return;
    }
    if (e.subCode == kCoaSdoAborted) {
        if (e.error.errClass == kErrClassSdoAbort && !IsFormatObject(index) &&
            !IsFileObject(index)) {
            const uint32_t code = e.error.code;
            bool known = true, exists = false;
            if (code == kAbortNoObject)
                exists = false;
            else if ((code & kAbortExistsMask) == kAbortExistsMask)
                exists = true;
            else if ((code & kAbortMissingMask) == kAbortMissingMask)
                exists = false;
            else
                known = false;
            if (known)
                n.candidates->ShrinkOnExist(index, sub, exists, mPass > 3);
        }
        if (IsFormatObject(index))
            skipFile();
        else
            AdvanceEds(n, key);
        return;
    }
    if (e.subCode != kCoaSdoUploadDone)
        return;
    const uint32_t value = VCOMaster::SdoDataToULong(&e);
    const bool hasData = e.sdo.data && e.sdo.length > 0;
    switch (index) {
    case 0x1022: {
        int& s = n.store[kDeviceEds];
        if (s == kStoreUnknown)
            s = hasData && value == 0 ? kStoreReadable : kStoreDone;
        if (s == kStoreReadable)
            AdvanceEds(n, key);
        else
            skipFile();
        return;
    }
    case 0x1021:
        if (n.store[kDeviceEds] == kStoreReadable && hasData && e.sdo.length > kMinStoredFileSize)
            StoreFile(id, e.sdo.data, e.sdo.length, ">>Scanned from network (Devices Storage)<<");
        if (n.candidates)
            AdvanceEds(n, key);
        return;
    case 0x1F21:
    case 0x1F24: {
        const int store = index == 0x1F21 ? kManagerDcf : kManagerEds;
        if (sub >= 1 && sub <= kLastNode) {
            int& s = mNode[sub].store[static_cast<size_t>(store)];
            if (s == kStoreUnknown)
                s = hasData && value == 0 ? kStoreReadable : kStoreDone;
        }
        if (sub > kLastNode) {
            n.key = NextEdsKey(n, key);
            return;
        }
        NextManagerKey(n, index, sub, store, kStoreUnknown, value);
        if (IndexOf(n.key) != index) // no node left: on to the files themselves
            NextManagerKey(n, static_cast<uint16_t>(index - 1), 0, store, kStoreReadable,
                           kLastNode);
        return;
    }
    case 0x1F20:
    case 0x1F23: {
        const int store = index == 0x1F20 ? kManagerDcf : kManagerEds;
        if (sub >= 1 && sub <= kLastNode) {
            VNode& target = mNode[sub];
            if (target.store[static_cast<size_t>(store)] == kStoreReadable && target.node &&
                hasData && e.sdo.length > kMinStoredFileSize)
                StoreFile(sub, e.sdo.data, e.sdo.length,
                          ">>Scanned from network (Configuration Manager DCF/EDS Storage)<<");
        }
        if (!n.candidates)
            return;
        if (sub > kLastNode) {
            n.key = NextEdsKey(n, key);
            return;
        }
        NextManagerKey(n, index, sub, store, kStoreReadable, sub == 0 ? value : kLastNode);
        return;
    }
    default:
        break;
    }
    n.candidates->ShrinkOnExist(index, sub, true, mPass > 3);
    if (n.checkValue)
        n.candidates->ShrinkOnValue(index, sub, value);
    AdvanceEds(n, key);
}

void VScanRun::StoreFile(uint8_t id, const uint8_t* data, uint32_t length, const char* origin) {
    VNode& n = mNode[id];
    if (!n.node)
        return;
    const std::string dcf = n.node->GetDcfFileName();
    const std::filesystem::path dir(NodeProjectDirectory());
    const std::string path = (dir / dcf).string();
    // Only the node's own DCF in the project directory takes what the device sent.
    if (dir.empty() || !IsPlainFileName(dcf)) {
        Log("Error writing file " + path);
        return;
    }
    if (length > kMaxStoredFileSize) {
        Log("Node " + VNodeId(id).GetText() + ": " + Res(kResScanFileTooLarge));
        return;
    }
    // The file goes beside the DCF first and is read like any device file before it takes
    // the DCF's place; a file that cannot be read leaves the DCF as it was.
    const std::filesystem::path part = dir / (dcf + ".scan");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(part, ec);
            Log("Error writing file " + path);
            return;
        }
    }
    VNetNode probe(id);
    if (!probe.LoadFile(part.string())) {
        std::error_code ec;
        std::filesystem::remove(part, ec);
        std::string why;
        for (const std::string& p : probe.GetLoadProblems())
            why += " " + p;
        Log("Node " + VNodeId(id).GetText() + ": " + Res(kResScanUnreadableFile) + why);
        return;
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        Log("Error writing file " + path);
        return;
    }
    const std::string kept = n.node->GetComment();
    n.node->SetComment("");
    n.node->LoadFile(path);
    n.node->SetLastEDS(origin);
    n.node->CommitObjectChanges();
    n.node->SetComment(kept + n.node->GetComment());
    n.candidates.reset();
    n.store = {kStoreDone, kStoreDone, kStoreDone};
}

// ---- phases 2 and 3: reading values ----

void VScanRun::ReadValues() {
    VCOMaster* can = GetCanAccess();
    Log(Res(kResScanReadingValues));
    std::vector<VNetNode*> remembered;
    for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
        VNode& n = mNode[id];
        if (!n.scan)
            continue;
        can->OpenSdoChannel(static_cast<uint8_t>(id));
        n.watchdog.Restart();
        if (mPhase == kReadProject && n.node)
            MarkModulePdos(*n.node);
        if (!n.node)
            continue;
        n.node->CommitObjectChanges();
        VDynaMappings::CreateDefaultPdos(*n.node);
        remembered.push_back(n.node);
        n.objects = std::make_unique<VScanObjectWalk>(*n.node);
        n.hasCurrent = false;
    }
    while (!mPhaseDone && !mStop && can->IsOnline()) {
        can->PumpMessages();
        bool pending = false;
        for (unsigned id = kFirstNode; id <= kLastNode && !mPhaseDone; ++id) {
            VNode& n = mNode[id];
            if (!n.scan)
                continue;
            if (!n.hasCurrent && !TakeNextObject(n))
                continue;
            pending = true;
            if (can->GetSdoState(static_cast<uint8_t>(id)) == kSdoIdle) {
                n.watchdog.Restart();
                if (can->StartSdoUpload(static_cast<uint8_t>(id), IndexOf(n.currentKey),
                                        SubOf(n.currentKey))) {
                    n.hasCurrent = false;
                    can->PumpMessages();
                } else {
                    const ErrorPair err = can->GetLastError();
                    if (err.errClass != kErrClassLibrary || ++n.startFailures >= kStartAttempts) {
                        if (err.errClass != kErrClassLibrary)
                            Log(can->GetErrorPairText(err));
                        n.hasCurrent = false;
                        n.startFailures = 0;
                    }
                }
            } else if (!n.watchdog.IsRunning()) {
                char line[200];
                std::snprintf(line, sizeof line, "%s (%d)", Res(kResScanNodeSilent).c_str(),
                              static_cast<int>(id));
                Log(line);
                can->AbortSdo(static_cast<uint8_t>(id));
                n.hasCurrent = false;
                n.watchdog.Restart();
            }
        }
        if (!pending && !AnyBusy())
            mPhaseDone = true;
    }
    for (VNode& n : mNode)
        n.objects.reset();
    for (VNetNode* node : remembered)
        VDynaMappings::CheckNodePdos(*node, true);
    Log(Res(kResScanPhaseDone));
}

bool VScanRun::TakeNextObject(VNode& n) {
    if (!n.objects)
        return false;
    uint16_t index = 0;
    uint8_t sub = 0;
    if (!n.objects->Next(index, sub)) {
        n.objects.reset();
        return false;
    }
    n.currentKey = Key(index, sub);
    n.hasCurrent = true;
    return true;
}

void VScanRun::OnValueEvent(CoaEvent& e) {
    const uint8_t id = e.node <= kLastNode ? static_cast<uint8_t>(e.node) : 0;
    VNode& n = mNode[id];
    if (id == 0 || !n.node)
        return;
    if (e.subCode == kCoaSdoFailed) {
        if (mPhase != kReadNew)
            Log(FailureLine(e));
        if (e.error.code == kErrTimeout) {
            n.objects.reset();
            n.hasCurrent = false;
            n.scan = false;
            n.timeout = true;
        }
        return;
    }
    if (e.subCode == kCoaSdoAborted) {
        n.watchdog.Restart();
        if (mPhase != kReadNew && !IsExpectedScanAbort(*n.node, e.sdo.index, e.sdo.subIndex))
            Log(FailureLine(e));
        return;
    }
    if (e.subCode == kCoaSdoUploadDone) {
        StoreScannedValue(*n.node, e.sdo.index, e.sdo.subIndex, e.sdo.data, e.sdo.length);
        n.watchdog.Restart();
    }
}

// ---- report ----

void VScanRun::CompareNode(uint8_t id, VNode& n) {
    VNetNode& node = *n.node;
    gReport.Add(0, "Node" + std::to_string(id) + "  " + node.GetName() + "\n");
    {
        VReportIndent indent(gReport);
        gReport.NewLine();
        ReportScanComparison(node, mOptions.mCompareDynamic);
        gReport.NewLine();
        if (n.timeout && node.IsCANopenDevice())
            gReport.Add(0, "\nTimeout!\n");
    }
    gReport.NewLine();
}

void VScanRun::Report() {
    for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
        VNode& n = mNode[id];
        if (n.found && n.node) {
            gReport.Add(0, "Node" + std::to_string(id) + "\n");
            {
                VReportIndent indent(gReport);
                gReport.Add(0, n.node->GetComment() + "\n");
                if (mOptions.mIdentifyEds && !n.node->GetLastEDS().empty())
                    gReport.Add(0, "EDS: " + n.node->GetLastEDS() + "\n");
                if (n.timeout && n.node->IsCANopenDevice())
                    gReport.Add(0, "\nTimeout!\n");
            }
            gReport.NewLine();
        } else if (mOptions.mReadProjectValues && n.node && !n.found) {
            CompareNode(static_cast<uint8_t>(id), n);
        }
    }
    mReportText = gReport.GetText();
    bool confirmed = false;
    if (!mReportText.empty()) {
        const bool answer = showReport ? showReport(mReportText) : gReport.Show(false);
        confirmed = mOptions.mReadProjectValues && answer;
    } else {
        MessageBoxStr(0, Res(kResScanNothingFound), msgbox::kMbOk);
    }
    gReport.Clear();
    Close(confirmed);
}

void VScanRun::Close(bool confirmed) {
    bool anyFound = false;
    for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
        VNode& n = mNode[id];
        if (!n.node)
            continue;
        if (n.found) {
            anyFound = true;
            n.node->RevertObjectChanges();
        } else if (confirmed) {
            n.node->RevertObjectChanges();
        }
    }
    DetectMasterNode(gGlobalConfiguration->GetNetConfig(), false);
    // The project edition's links follow the nodes' PDO objects as they now are.
    if (!IsNodeEdition())
        gCnxnMgr.RebuildFromNodes();
    LayoutNetwork();
    gIS->SetNeedsRedraw();
    if (const auto& after = OnlineServices().mAfterNetworkScan)
        after(confirmed || anyFound);
}

// ---- events ----

void VScanRun::OnCommonEvent(CoaEvent& e, bool ask) {
    VCOMaster* can = GetCanAccess();
    switch (e.type) {
    case kCoaEvStartQuery:
        if (ask) {
            Log(Res(kResNoMasterAnswered));
            const int answer = MessageBoxStr(0, Res(kResStartQuery),
                                             msgbox::kMbOkCancel | msgbox::kMbIconQuestion);
            coa_AnswerStartQuery(1, answer == msgbox::kIdOk ? 1 : 0);
        } else {
            coa_AnswerStartQuery(1, 1);
        }
        break;
    case kCoaEvOtherMaster:
        Log(Res(kResOtherMasterLog));
        if (ask)
            MessageBoxStr(0, Res(kResOtherMaster), msgbox::kMbOk);
        break;
    case kCoaEvRunning:
        if (ask)
            Log(Res(kResMasterRunning));
        break;
    case kCoaEvError:
        Log(can->GetErrorPairText(e.error));
        break;
    case kCoaEvStopped:
        Log(Res(kResScanNotOnline));
        mPhaseDone = true;
        break;
    case kCoaEvDriverError:
        Log(can->GetErrorPairText(e.error));
        if (e.error.code == kDriverErrorInterfaceGone) {
            can->Disconnect();
            Log(Res(kResScanNotOnline));
            mPhaseDone = true;
        }
        break;
    default:
        break;
    }
}

void VScanRun::OnEvent(CoaEvent* record) {
    if (!record)
        return;
    if (record->type == kCoaEvGuardStatus || record->type == kCoaEvEmergency) {
        GetCanAccess()->ShowEvent(record);
        return; // given back there
    }
    if (record->type == kCoaEvSdoDone) {
        switch (mPhase) {
        case kIdentify:
            OnIdentifyEvent(*record);
            break;
        case kFindEds:
            OnEdsEvent(*record);
            break;
        default:
            OnValueEvent(*record);
            break;
        }
    } else {
        OnCommonEvent(*record, mPhase != kFindEds);
    }
    VCOMaster::ReleaseEvent(record);
}
