// Start-up of the master core on the bus: boot-up, probe, start query, claim.

#include "master/coa/coa_startup.h"

#include "master/coa/coa_events.h"
#include "master/coa/coa_internal.h"
#include "master/coa/coalss.h"
#include "master/coa/coatimer.h"
#include "master/coa/nodemast.h"

using namespace canopen;
using namespace coacore;

namespace {

struct VCoaStartup {
    int probeTimer = 0;
    int probeFrames = 0;
    int stopTimer = 0;
};

VCoaStartup gStartup;

/// Kinds of claim in bits 1-2 of the value written to 0x1F10.
enum class VClaimKind : uint32_t { None = 0, Refused = 1, Granted = 2, Invalid = 3 };
/// Bit 0 of the claim value: another master takes the role.
constexpr uint32_t kClaimOtherMaster = 0x01;
constexpr unsigned kClaimKindShift = 1;
constexpr uint32_t kClaimKindMask = 0x03;

VClaimKind KindOf(uint32_t claim) {
    return static_cast<VClaimKind>((claim >> kClaimKindShift) & kClaimKindMask);
}

void ProbeStep(uint32_t);

void SendProbe() {
    SendL2(kCoaProbeId, 0, 0, nullptr);
    ++gStartup.probeFrames;
    gStartup.probeTimer = coatimer_Set(kCoaProbeIntervalMs, ProbeStep, 0);
}

/// Timer step of the probe: the next frame, or after the last one the start query.
void ProbeStep(uint32_t) {
    gStartup.probeTimer = 0;
    if (gStartup.probeFrames < kCoaProbeFrames) {
        SendProbe();
        return;
    }
    gCoa.masterState = kCoaMasterNone;
    coa_PostEvent(0, kCoaEvStartQuery, 0);
}

void DelayedStop(uint32_t) {
    gStartup.stopTimer = 0;
    coa_Stop();
}

/// Another device keeps the master role: event 2, and the tool stops a little later.
void OtherMaster() {
    coa_PostEvent(0, kCoaEvOtherMaster, 0);
    if (!gStartup.stopTimer)
        gStartup.stopTimer = coatimer_Set(kCoaClaimStopDelayMs, DelayedStop, 0);
}

/// Runs as master after the user's consent or a granted claim: event 3, then the requested SDO
/// channels open.
void RunAsMaster(int state) {
    gCoa.masterState = state;
    coa_PostEvent(0, kCoaEvRunning, 0);
    coa_OpenRequestedSdoChannels();
}

} // namespace

namespace coacore {

void SendBootUp() {
    uint8_t b = kNmtStateBootUp;
    gCoa.ownToggle = 0;
    gCoa.ownState = kNmtStatePreOperational;
    SendL2(kCobErrCtlBase + OwnId(), 0, kErrCtlFrameLength, &b);
}

bool ProbeRunning() {
    return gStartup.probeTimer != 0;
}

uint32_t Claim(uint32_t value) {
    if (!ProbeRunning())
        return kAbortStoreState;
    coatimer_Cancel(&gStartup.probeTimer);
    if (value & kClaimOtherMaster) {
        OtherMaster();
        return 0;
    }
    VClaimKind kind = KindOf(value);
    if (kind == VClaimKind::Granted) {
        RunAsMaster(kCoaMasterClaimed);
        return 0;
    }
    OtherMaster();
    return kind == VClaimKind::Refused ? kAbortStoreState : kAbortParamIncompatible;
}

void CancelStartupTimers() {
    coatimer_Cancel(&gStartup.probeTimer);
    coatimer_Cancel(&gStartup.stopTimer);
    gStartup.probeTimer = gStartup.stopTimer = 0;
}

void ResetStartup() {
    gStartup = VCoaStartup{};
}

} // namespace coacore

int coa_Start() {
    if (!nm_MeasureStart(gCoa.handle))
        return LibraryError();
    gCoa.masterState = kCoaMasterNone;
    if (!OwnId())
        return CoreError(kCoaErrNoNodeId);
    SendBootUp();
    coatimer_Cancel(&gStartup.probeTimer);
    gStartup.probeFrames = 0;
    SendProbe();
    return 1;
}

int coa_Stop() {
    CancelStartupTimers();
    coalss_Reset();
    int ok = 1;
    if (gCoa.handle) {
        if (!nm_MeasureStop(gCoa.handle))
            ok = LibraryError();
        nm_Unlock(gCoa.handle);
    }
    gCoa.handle = 0;
    gCoa.masterState = kCoaMasterNone;
    coa_PostEvent(0, kCoaEvStopped, 0);
    return ok;
}

int coa_IsRunning() {
    return gCoa.masterState == kCoaMasterConsent || gCoa.masterState == kCoaMasterClaimed;
}

int coa_AnswerStartQuery(int what, int proceed) {
    if (what != static_cast<int>(kCoaEvStartQuery))
        return 1;
    if (!proceed)
        return coa_Stop();
    RunAsMaster(kCoaMasterConsent);
    return 1;
}

int coa_MasterState() {
    return gCoa.masterState;
}
