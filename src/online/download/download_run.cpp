// The configuration download into the live nodes.

#include "online/download/download_run.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "base/typetables/typetables.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "master/coa/coa.h"
#include "master/coa/coaevent.h"
#include "model/defpdo/dyna_mappings.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"

#include <cstdio>

namespace {

constexpr uint8_t kFirstNode = 1;
constexpr uint8_t kLastNode = 127;
constexpr int kSdoIdle = 1;
constexpr int kSdoBusy = 2;
constexpr uint32_t kFileUnreadable1 = kCoaErrFileOpen;
constexpr uint32_t kFileUnreadable2 = kCoaErrFileIo;
/// The driver error after which the interface is gone.
constexpr uint32_t kDriverErrorInterfaceGone = 102;
constexpr const char* kBlankLine = "             ";
constexpr const char* kDashLine = "-------------";

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

std::string Res(int id) {
    return VResStr(id).GetText();
}

/// A failed write's PDO stays disabled: the mapping or the disable did not reach the node.
bool BreaksPdo(VConciseRole role) {
    return role == VConciseRole::PdoDisable || role == VConciseRole::MapCountZero ||
           role == VConciseRole::MapEntry || role == VConciseRole::MapCount;
}

} // namespace

VDownloadRun::VDownloadRun(const NodeSelection* selection, bool broadcastNmt, LogFn log)
    : mSelection(selection), mBroadcastNmt(broadcastNmt), mLog(std::move(log)) {
    if (selection) {
        for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
            const NodeSelection::Entry& e = selection->entries[id];
            mSlot[id].node = e.node;
            mSlot[id].selected = e.node && e.selected;
        }
        return;
    }
    VNodeIdIterator it;
    while (VNetNode* n = it.Next()) {
        uint16_t id = n->GetNodeId().GetId();
        if (id >= kFirstNode && id <= kLastNode) {
            mSlot[id].node = n;
            mSlot[id].selected = true;
        }
    }
}

VDownloadRun::~VDownloadRun() {
    VCOMaster* can = GetCanAccess();
    can->SetEventReceiver(nullptr);
    if (mStarted)
        for (unsigned id = kFirstNode; id <= kLastNode; ++id)
            if (can->GetSdoState(static_cast<uint8_t>(id)) == kSdoBusy)
                can->AbortSdo(static_cast<uint8_t>(id));
}

void VDownloadRun::Log(const std::string& line) {
    if (mLog)
        mLog(line);
}

void VDownloadRun::LogFailure(const std::string& line) {
    if (logEntryFailures)
        Log(line);
}

std::array<VNetNode*, 128> VDownloadRun::Nodes() const {
    std::array<VNetNode*, 128> nodes{};
    for (size_t id = 0; id < mSlot.size(); ++id)
        nodes[id] = mSlot[id].node;
    return nodes;
}

std::string VDownloadRun::NodeText(uint8_t id) const {
    return VNodeId(id).GetText();
}

void VDownloadRun::Run() {
    if (mStarted)
        return;
    mStarted = true;
    if (onBusy)
        onBusy(true);
    // Lists of every node taking part, with its dynamic mappings trimmed first.
    VDownloadOptions options(gGlobalConfiguration->GetConciseOptions());
    for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
        VSlot& s = mSlot[id];
        if (!s.selected || !s.node)
            continue;
        VDynaMappings::CheckNodePdos(*s.node, false);
        s.iterator = std::make_unique<VNetNodeSortedDownloadIterator>(*s.node, options, false);
    }
    if (Connect()) {
        Loop();
        if (afterLoop && GetCanAccess()->IsOnline() && !mEndedOffline)
            afterLoop();
    }
    Finish();
}

bool VDownloadRun::Connect() {
    VCOMaster* can = GetCanAccess();
    Log(Res(kResDownloadConnecting));
    can->Connect(true);
    if (!can->IsOnline()) {
        mDone = true;
        Log(Res(kResDownloadNotOnline));
        return false;
    }
    if (registerEvents)
        registerEvents();
    else
        can->SetEventReceiver([this](CoaEvent* record) { OnEvent(record); });
    // Every node's channel opened and left idle.
    for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
        can->OpenSdoChannel(static_cast<uint8_t>(id));
        can->AbortSdo(static_cast<uint8_t>(id));
    }
    if (beforePreOperational)
        beforePreOperational();
    NetSendNmtToSelection(mBroadcastNmt ? nullptr : mSelection, kNmtEnterPreOperational);
    return true;
}

void VDownloadRun::Loop() {
    VCOMaster* can = GetCanAccess();
    while (!mDone) {
        if (!can->IsOnline()) {
            EndOffline();
            break;
        }
        can->PumpMessages();
        if (mDone)
            break;
        bool pending = false;
        for (unsigned id = kFirstNode; id <= kLastNode; ++id) {
            VSlot& s = mSlot[id];
            if (!s.selected)
                continue;
            pending = true;
            Advance(static_cast<uint8_t>(id), s);
        }
        if (pending)
            continue;
        bool busy = false;
        for (unsigned id = kFirstNode; id <= kLastNode && !busy; ++id)
            busy = can->GetSdoState(static_cast<uint8_t>(id)) == kSdoBusy;
        if (busy)
            continue;
        mDone = true;
        Log(kBlankLine);
        Log(kDashLine);
        Log(Res(kResDownloadFinished));
        LogSummary();
    }
}

void VDownloadRun::LogSummary() {
    char line[200];
    std::snprintf(line, sizeof line, Res(kResDownloadSummary).c_str(), mSummary.written,
                  mSummary.failed, mSummary.nodesDropped);
    Log(line);
}

void VDownloadRun::EndOffline() {
    // A run that has ended already (finished, or stopped by the user) has said so.
    if (mDone || mEndedOffline) {
        mDone = true;
        return;
    }
    mDone = true;
    mEndedOffline = true;
    Log(Res(kResDownloadNotOnline));
    for (VSlot& s : mSlot) {
        if (!s.selected)
            continue;
        if (s.current)
            ++mSummary.failed;
        s.current = nullptr;
        if (s.iterator)
            while (s.iterator->Next())
                ++mSummary.failed;
        s.iterator.reset();
        s.selected = false;
    }
    Log(kBlankLine);
    Log(kDashLine);
    LogSummary();
}

void VDownloadRun::Advance(uint8_t id, VSlot& s) {
    VCOMaster* can = GetCanAccess();
    if (can->GetSdoState(id) != kSdoIdle)
        return;
    if (!s.current) {
        if (!s.iterator) {
            s.selected = false; // finished
            return;
        }
        s.current = s.iterator->Next();
        s.startAttempts = 0;
        if (!s.current) {
            s.iterator.reset();
            return;
        }
        // The last write of a PDO whose mapping did not reach the node is left out: the PDO
        // stays disabled rather than run with a wrong mapping.
        if (s.current->GetRole() == VConciseRole::PdoEnable &&
            s.brokenPdos.count(s.current->GetPdo())) {
            Log("Node " + NodeText(id) + " [" + Hex(s.current->GetIndex()) + ",1] " +
                Res(kResPdoLeftDisabled));
            ++mSummary.failed;
            s.current = nullptr;
            return;
        }
    }
    bool ok = false;
    if (s.current->Download(id, false, true, ok))
        return; // the end arrives as event 8
    StartFailed(id, s, ok);
}

void VDownloadRun::StartFailed(uint8_t id, VSlot& s, bool convertible) {
    VCOMaster* can = GetCanAccess();
    const VConciseEntry& e = *s.current;
    if (!convertible) {
        std::string value = e.GetValueText(false);
        LogFailure("Node " + NodeText(id) + " " + Hex(e.GetIndex()) + "H," + Hex(e.GetSubIndex()) +
                   "H: " + GetDataTypeName(static_cast<int32_t>(e.GetDataType())) + "?: <" +
                   (value.empty() ? Res(kResDownloadEmptyValue) : value) + ">");
        EntryFailed(s);
        return;
    }
    // A transfer that could not start is tried again on later passes, then reported.
    if (++s.startAttempts < kStartAttempts)
        return;
    ErrorPair err = can->GetLastError();
    if (err.errClass != kErrClassLibrary) {
        std::string line = can->GetErrorPairText(err);
        if (err.errClass == kErrClassCore &&
            (err.code == kFileUnreadable1 || err.code == kFileUnreadable2))
            line += ": " + e.GetValueText(false);
        LogFailure(line);
    }
    EntryFailed(s);
}

void VDownloadRun::EntryFailed(VSlot& s) {
    ++mSummary.failed;
    if (s.current && BreaksPdo(s.current->GetRole()))
        s.brokenPdos.insert(s.current->GetPdo());
    s.current = nullptr;
}

void VDownloadRun::Drop(VSlot& s) {
    // The entries the node will not get count as failed.
    if (s.iterator)
        while (s.iterator->Next())
            ++mSummary.failed;
    s.iterator.reset();
    s.current = nullptr;
    s.selected = false;
    ++mSummary.nodesDropped;
}

void VDownloadRun::Stop() {
    if (mDone)
        return;
    mDone = true;
    if (!mStopLogged) {
        mStopLogged = true;
        Log(Res(kResDownloadStopped));
    }
}

void VDownloadRun::Finish() {
    VCOMaster* can = GetCanAccess();
    if (mStarted && can->IsOnline())
        for (unsigned id = kFirstNode; id <= kLastNode; ++id)
            if (can->GetSdoState(static_cast<uint8_t>(id)) == kSdoBusy)
                can->AbortSdo(static_cast<uint8_t>(id));
    mDone = true;
    if (onBusy)
        onBusy(false);
}

void VDownloadRun::OnSdoDone(CoaEvent& e) {
    VCOMaster* can = GetCanAccess();
    const uint8_t id = e.node <= kLastNode ? static_cast<uint8_t>(e.node) : 0;
    VSlot& s = mSlot[id];
    const bool mine = id != 0 && s.current && s.current->GetIndex() == e.sdo.index &&
                      s.current->GetSubIndex() == e.sdo.subIndex;
    if (e.subCode == kCoaSdoFailed || e.subCode == kCoaSdoAborted) {
        std::string line = "Node " + NodeText(id) + " [" + Hex(e.sdo.index) + "," +
                           Hex(e.sdo.subIndex) + "] " + can->GetErrorPairText(e.error);
        if (e.subCode == kCoaSdoFailed && e.error.code == kErrTimeout) {
            if (s.node && s.node->IsCANopenDevice())
                LogFailure(line);
            if (mine)
                ++mSummary.failed;
            if (id != 0 && s.selected)
                Drop(s);
            return;
        }
        LogFailure(line);
        if (mine)
            EntryFailed(s);
        return;
    }
    if (e.subCode == kCoaSdoDownloadDone && mine) {
        ++mSummary.written;
        s.current = nullptr;
    }
}

void VDownloadRun::OnEvent(CoaEvent* record) {
    if (!record)
        return;
    VCOMaster* can = GetCanAccess();
    switch (record->type) {
    case kCoaEvStartQuery: {
        Log(Res(kResNoMasterAnswered));
        int answer =
            MessageBoxStr(0, Res(kResStartQuery), msgbox::kMbOkCancel | msgbox::kMbIconQuestion);
        coa_AnswerStartQuery(1, answer == msgbox::kIdOk ? 1 : 0);
        break;
    }
    case kCoaEvOtherMaster:
        Log(Res(kResOtherMasterLog));
        MessageBoxStr(0, Res(kResOtherMaster), msgbox::kMbOk);
        break;
    case kCoaEvRunning:
        Log(Res(kResMasterRunning));
        break;
    case kCoaEvError:
        Log(can->GetErrorPairText(record->error));
        break;
    case kCoaEvGuardStatus:
    case kCoaEvEmergency:
        can->ShowEvent(record);
        return; // given back there
    case kCoaEvStopped:
        EndOffline();
        break;
    case kCoaEvSdoDone:
        OnSdoDone(*record);
        break;
    case kCoaEvDriverError:
        Log(can->GetErrorPairText(record->error));
        if (record->error.code == kDriverErrorInterfaceGone) {
            can->Disconnect();
            EndOffline();
        }
        break;
    default:
        break;
    }
    VCOMaster::ReleaseEvent(record);
}
