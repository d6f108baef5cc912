#pragma once
// The PDO service of the master library: up to 512 PDOs by COB-ID, each a
// receive PDO (filled from the bus), a transmit PDO (sent on request), a
// receive PDO asked for by a remote frame, or a transmit PDO answered on a
// remote frame. Received frames come through queue 2; the waits for requested
// PDOs are counted down by pdo_Tick. Warnings are class 300, errors 400.
//
//     uint8_t value[2];
//     int slot = pdo_Register(0x181, kPdoReceive, value, sizeof value);
//     pdo_Receive();                       // from the frame receiver's queue

#include "master/frames/errorpair.h"

#include <cstdint>

/// Kinds of PDO.
constexpr int kPdoReceive = 1;
constexpr int kPdoTransmit = 2;
constexpr int kPdoRequested = 3; ///< receive PDO asked for with a remote frame
constexpr int kPdoOnRequest = 4; ///< transmit PDO sent when a remote frame asks
constexpr int kPdoSlots = 512;
constexpr int kPdoWaits = 8;
constexpr uint32_t kPdoMaxCobId = 1792;

// Codes of the PDO service.
constexpr uint32_t kPdoErrTickPeriod = 10;
constexpr uint32_t kPdoErrOtherValues = 401; ///< registered before with other values (400)
constexpr uint32_t kPdoErrSameValues = 402;  ///< registered before with these values (300)
constexpr uint32_t kPdoErrTooLong = 403;
constexpr uint32_t kPdoErrNotTransmit = 404;
constexpr uint32_t kPdoErrUnexpected = 405;
constexpr uint32_t kPdoErrNoWait = 406;
constexpr uint32_t kPdoErrTimeout = 407;
constexpr uint32_t kPdoErrWaiting = 408;
constexpr uint32_t kPdoErrBadSlot = 409;
constexpr uint32_t kPdoErrBadArgument = 410;
constexpr uint32_t kPdoErrFull = 411;

/// Called with a slot whose requested PDO did not come in time.
using PdoNotifyFn = void (*)(int slot);

/// Clears every slot and wait, sets the notify function and the tick period in
/// milliseconds (at least `timerPeriodMs`, else 300/10 and the timer's period).
int pdo_Init(PdoNotifyFn notify, uint32_t tickMs, uint32_t timerPeriodMs);
/// Clears the slots and their filter entries.
int pdo_Exit();
/// Enters a PDO; the slot (0..511), or -1 with the error in pdo_Error().
int pdo_Register(uint32_t cobId, int kind, uint8_t* data, uint16_t length);
/// Removes a PDO and its filter entry.
int pdo_Unregister(int slot);
/// Sends a transmit PDO with its data (kinds 2 and 4, at most 8 bytes).
int pdo_Send(int slot);
/// Asks for a requested PDO with a remote frame and waits `ticks` ticks for it.
int pdo_Request(int slot, uint16_t ticks);
/// Takes every frame of queue 2 and serves it.
int pdo_Receive();
/// Counts the waits down; a wait that ends notifies with its slot (300/407 on the slot).
void pdo_Tick();
/// The service's last pair, and that of a slot.
ErrorPair pdo_Error();
ErrorPair pdo_SlotError(int slot);
