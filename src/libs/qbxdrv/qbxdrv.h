#pragma once
// CAN driver-access library: one CAN channel of one interface per process,
// reached through plain C functions. The interface is chosen by a text:
//   "socketcan:<ifname>"  raw SocketCAN socket (real interfaces and vcan),
//   "virtual:<n>"         virtual bus 0..15 shared by the processes of this machine (default),
//   "inproc:<n>"          in-process bus 0..15 owned by a test (see qbx_local.h).
// Results are non-zero for success; qbxError tells why a call failed.

#include <cstddef>
#include <cstdint>

extern "C" {

/// One CAN frame as the library hands it over (16 bytes, little-endian fields).
struct QbxFrame {
    uint32_t id;     ///< 11- or 29-bit identifier
    uint16_t flags;  ///< kQbxFlagRemote, kQbxFlag29Bit
    uint16_t length; ///< data length 0..8
    uint8_t data[8];
};
static_assert(sizeof(QbxFrame) == 16, "frame record is 16 bytes");

constexpr uint16_t kQbxFlagRemote = 0x0001; ///< remote transmission request
constexpr uint16_t kQbxFlag29Bit = 0x0002;  ///< extended (29-bit) identifier
constexpr uint16_t kQbxMaxLength = 8;

constexpr unsigned kQbxMaxInterfaces = 10;
constexpr unsigned kQbxTextLength = 24;

#pragma pack(push, 4)
/// What qbxTestDriver reports: versions, serial number, two texts and the interfaces found.
/// The record is packed (the list stands at byte 68): read the list by index, not by reference.
struct QbxTestResult {
    uint32_t size; ///< set to sizeof(QbxTestResult) by the caller
    uint32_t versionMajor;
    uint32_t versionMinor;
    uint32_t versionBuild;
    uint32_t serial;
    char text1[kQbxTextLength];                ///< driver description
    char text2[kQbxTextLength];                ///< interface kind of the tested name
    const char* interfaces[kQbxMaxInterfaces]; ///< names found, null when unused
};
#pragma pack(pop)
static_assert(offsetof(QbxTestResult, interfaces) == 68, "interface list at byte 68");

/// Size of the interface text at the start of the parameter block of qbxSetInterface.
constexpr size_t kQbxInterfaceTextSize = 1000;

/// Driver types answered by qbxDriverType.
constexpr uint32_t kQbxDriverTypeSocketCan = 1;
constexpr uint32_t kQbxDriverTypeVirtual = 2;
constexpr uint32_t kQbxDriverTypeInProcess = 4;

/// Error codes of qbxError. 1 and 2 are no errors: the channel is busy or has nothing to read.
constexpr uint32_t kQbxOk = 0;
constexpr uint32_t kQbxErrBusy = 1;
constexpr uint32_t kQbxErrEmpty = 2;
constexpr uint32_t kQbxErrNotInitialised = 3;
constexpr uint32_t kQbxErrBadInterface = 4;  ///< interface text not understood
constexpr uint32_t kQbxErrLocked = 5;        ///< channel already locked
constexpr uint32_t kQbxErrBadHandle = 6;     ///< handle is not the locked channel
constexpr uint32_t kQbxErrNotStarted = 8;    ///< no bit rate set or traffic not started
constexpr uint32_t kQbxErrBadFrame = 9;      ///< frame length or identifier invalid
constexpr uint32_t kQbxErrNoInterface = 10;  ///< interface does not exist
constexpr uint32_t kQbxErrSocket = 4006;     ///< socket could not be created or bound
constexpr uint32_t kQbxErrRxOverflow = 4009; ///< received frames were lost
constexpr uint32_t kQbxErrBusError = 4011;   ///< CAN bus error reported by the interface

/// Chooses the interface: `block` starts with the interface text (kQbxInterfaceTextSize bytes,
/// zero-terminated; empty means "virtual:0"). Takes effect at the next qbxBoardInit.
int32_t qbxSetInterface(const void* block, const char* appName, uint32_t flag);
/// Opens the chosen interface.
int32_t qbxBoardInit();
/// Takes the channel for exclusive use; returns its handle, 0 when it is taken already.
int32_t qbxLock();
/// Releases the channel.
int32_t qbxUnlock(int32_t handle);
/// Prepares traffic at the given bit rate in bit/s.
int32_t qbxMeasureInit(int32_t handle, uint32_t bitRate);
/// Notification events are not offered; always fails.
int32_t qbxSetNotification(int32_t handle, void* event);
/// Starts bus traffic: frames are sent and received from now on.
int32_t qbxMeasureStart(int32_t handle);
/// Stops bus traffic; frames received meanwhile are discarded.
int32_t qbxMeasureStop(int32_t handle);
/// Sends one frame; fails with kQbxErrBusy when the interface cannot take it now.
int32_t qbxSendMessage(int32_t handle, const QbxFrame* frame);
/// Fetches the oldest received frame; fails with kQbxErrEmpty when there is none.
int32_t qbxGetMessage(int32_t handle, QbxFrame* frame);
/// Waits at most `timeoutMs` for a received frame on an interface that can be waited on: 1
/// when one may be read, 0 after the time-out, -1 when the interface offers no wait (the
/// in-process bus) or the channel is not started; the caller then sleeps instead.
int32_t qbxWaitForMessage(int32_t handle, uint32_t timeoutMs);
/// Last error code of the channel (or of the board when handle is 0).
uint32_t qbxError(int32_t handle);
/// Closes the interface.
int32_t qbxShutDown();
/// Name of the driver of the chosen interface.
const char* qbxDriverName();
/// Type of the chosen interface (kQbxDriverType...), 0 before any was chosen.
uint32_t qbxDriverType();
/// Tests whether the named interface can be opened and lists the interfaces found.
int32_t qbxTestDriver(const char* interfaceName, const char* appName, uint32_t flag,
                      QbxTestResult* result);
}
