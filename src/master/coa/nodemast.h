#pragma once
// Entry layer of the master library: the driver channel, the library's last
// error, the main timer that drives all timed work, where frames are received,
// and the module wrappers through which the master core reaches the protocol
// modules. Every function returns 1 for success and 0 for failure (or a
// handle or slot) and leaves an ErrorPair behind.

#include "master/frames/errorpair.h"
#include "master/services/l2.h"
#include "master/services/sdo.h"
#include "master/timers/tmr.h"

#include <cstdint>

/// Main timer types of nm_SetMainTimer.
constexpr int kNmTimerWindows = 1;  ///< the program's periodic timer calls nm_MainTimerProc
constexpr int kNmTimerPollOnly = 2; ///< only the idle tick polls the service timer

/// Poll modes: where frames are received.
constexpr int kNmPollPump = 1;  ///< from the idle pump only
constexpr int kNmPollTimer = 2; ///< from the main timer only
constexpr int kNmPollBoth = 3;  ///< from both (the master's mode)

/// Driver version record of nm_GetDriverVersion.
struct NmDriverVersion {
    uint32_t version[4];
    const char* name;
};

/// Called on every SDO channel event with the channel's status and the channel number;
/// returns 1 to accept, 0 to refuse.
using NmSdoCallback = int (*)(uint32_t status, uint16_t channel);

/// Called on every change of a node's guard status with the status and the slot.
using NmGuardCallback = void (*)(uint32_t status, int slot);
/// Called for every frame put into the layer-2 queue, with the channel handle.
using NmL2Callback = void (*)(int32_t handle);

/// Guarding state of a slot as nm_GuardGetState reports it.
struct NmGuardState {
    uint32_t expected;
    uint32_t reported;
    uint32_t status;
};

/// Hooks through which the program runs its periodic timer (a GUI timer calling
/// nm_MainTimerProc). Without them the caller drives nm_MainTimerProc itself.
using NmTimerStartFn = int (*)(uint32_t periodMs);
using NmTimerStopFn = void (*)();
void nm_SetTimerService(NmTimerStartFn start, NmTimerStopFn stop);

// ---- driver and channel ----
/// Chooses the interface from the parameter block and opens the board.
int nm_BoardInit(uint32_t flag, const void* block, const char* appName);
int nm_ShutDown();
/// Takes the channel; returns the handle (0 on failure, also while one is held: 1200/801).
int32_t nm_Lock();
/// Releases the held channel (another handle: 1200/801).
int nm_Unlock(int32_t handle);
/// Prepares traffic at `kbit` kbit/s and resets the frame queues onto the handle.
int nm_MeasureInit(void** event, uint32_t kbit, int32_t handle);
int nm_MeasureStart(int32_t handle);
int nm_MeasureStop(int32_t handle);
/// Stop, new bit rate, start; filter and queues stay.
int nm_MeasureRestart(uint32_t kbit, int32_t handle);
/// {0, 0, 0, 5, driver name}.
int nm_GetDriverVersion(NmDriverVersion* record);
/// {1, 1} and 1 when no error is stored; else the error, which is then reset, and 0.
int nm_GetLastError(ErrorPair* out);
/// The held channel handle, 0 when none.
int32_t nm_Handle();

// ---- timer and reception ----
/// (Re)starts the main timer of `type` with `periodMs` and registers `callback` as cyclic
/// service-timer slot.
int nm_SetMainTimer(TmrCallback callback, uint16_t periodMs, int type);
/// Stops the main timer and removes the main callback.
int nm_KillMainTimer();
/// True while a main timer of type kNmTimerWindows runs.
bool nm_MainTimerRunning();
/// Chooses where frames are received (kNmPoll...).
int nm_SelectPollMode(int mode);
/// The periodic timer entry: receives frames, then polls the service timer.
void nm_MainTimerProc();
/// The idle pump's reception.
void nm_PollReceive();
/// Waits at most `ms` for a received frame on the channel's descriptor, or sleeps `ms` when
/// the interface offers no wait.
void nm_WaitForReceive(uint32_t ms);
/// The idle pump's timer: polls the service timer across gaps of more than one period.
/// `clock` gives the time to use, null reads the tick count.
void nm_IdleTick(const uint32_t* clock);

// ---- SDO ----
int nm_SdoInit(NmSdoCallback callback, uint16_t timeoutMs, uint16_t periodMs);
int nm_SdoExit();
/// Opens an SDO channel for `node`; returns the channel number, 0 on failure.
int nm_SdoOpen(SdoData* buffer, int server, int32_t handle, uint8_t node);
int nm_SdoClose(uint16_t channel);
int nm_SdoAbort(uint16_t channel);
int nm_SdoState(uint16_t channel);
int nm_SdoDownload(uint16_t channel);
int nm_SdoUpload(uint16_t channel);
/// The channel's SDO error code.
uint32_t nm_SdoResult(uint16_t channel);

// ---- guarding ----
/// Sets the guard period and initialises guarding; `callback` gets every status change.
int nm_GuardInit(NmGuardCallback callback, uint16_t periodMs);
/// Ends guarding and forgets the callback.
int nm_GuardExit();
/// Adds a node; returns its slot, 0 on failure (a node already present counts as failure).
int nm_GuardAddNode(uint8_t node);
/// Frees a slot, or all with 0.
int nm_GuardRemoveNode(int slot);
/// Starts guarding a slot (the handle must be the held one).
int nm_GuardStart(uint8_t factor, uint16_t guardTimeMs, int32_t handle, int slot);
/// Stops guarding a slot, or all with 0.
int nm_GuardStop(int slot);
/// Expected state, reported state and guard status of a slot; fails for a slot without state.
int nm_GuardGetState(NmGuardState* record, int slot);
/// NMT command (4, 5, 6, 7, 127) to a slot's node or, with 0, to all nodes.
int nm_Nmt(uint32_t command, int32_t handle, int slot);

// ---- layer 2 ----
/// Layer-2 access: `callback` hears of every frame put into the layer-2 queue.
int nm_L2Init(NmL2Callback callback);
int nm_L2Exit();
/// Sends one raw frame.
int nm_L2Send(const L2Frame* frame);
/// Takes the oldest layer-2 frame (see l2_Receive).
int nm_L2Receive(L2Frame* frame);

// ---- frames ----
int nm_SetReceiveMode(int mode);
int nm_TestDriver(const char* interfaceName, const char* appName, uint32_t flag, void* result);
