#pragma once
// CANopen protocol constants shared by the master library, the online tools and
// the simulated nodes of the tests: identifiers and COB-ID bits, NMT commands
// and states, object indexes, SDO command specifiers and abort codes.

#include "include/canopen/cob_id.h"
#include "include/canopen/object_index.h"

#include <cstdint>

namespace canopen {

// ---- identifiers (11-bit COB-IDs of the predefined connection set) ----
constexpr uint16_t kCobNmt = 0x000;         ///< NMT command from the master
constexpr uint16_t kCobSync = 0x080;        ///< SYNC
constexpr uint16_t kCobEmcyBase = 0x080;    ///< emergency: 0x80 + node id
constexpr uint16_t kCobSdoTxBase = 0x580;   ///< SDO server to client: 0x580 + node id
constexpr uint16_t kCobSdoRxBase = 0x600;   ///< SDO client to server: 0x600 + node id
constexpr uint16_t kCobErrCtlBase = 0x700;  ///< boot-up, guarding, heartbeat: 0x700 + node id
constexpr uint16_t kCobLssSlave = 0x7E4;    ///< LSS slave to master
constexpr uint16_t kCobLssMaster = 0x7E5;   ///< LSS master to slave
constexpr uint16_t kCobMaxStandard = 0x7FF; ///< highest 11-bit identifier

constexpr uint8_t kMinNodeId = 1;
constexpr uint8_t kMaxNodeId = 127;

// ---- NMT ----
constexpr uint16_t kNmtFrameLength = 2; ///< byte 0 command, byte 1 node id
constexpr uint8_t kNmtAllNodes = 0;     ///< node id of an NMT command to every node
constexpr uint8_t kNmtStart = 0x01;
constexpr uint8_t kNmtStop = 0x02;
constexpr uint8_t kNmtEnterPreOperational = 0x80;
constexpr uint8_t kNmtResetNode = 0x81;
constexpr uint8_t kNmtResetCommunication = 0x82;

/// NMT states as reported in guarding and heartbeat frames (low 7 bits).
constexpr uint8_t kNmtStateBootUp = 0x00;
constexpr uint8_t kNmtStateStopped = 0x04;
constexpr uint8_t kNmtStateOperational = 0x05;
constexpr uint8_t kNmtStatePreOperational = 0x7F;
constexpr uint8_t kNmtStateMask = 0x7F; ///< state bits of a guarding answer
constexpr uint8_t kGuardToggleBit = 0x80;
/// Data length of boot-up, guarding answer and heartbeat frames: the state byte. A guarding
/// request is a remote frame of the same length.
constexpr uint16_t kErrCtlFrameLength = 1;

// ---- object dictionary (indexes in object_index.h) ----
constexpr uint8_t kSubCount = 0;          ///< sub-index 0 of a record: its number of entries
constexpr uint8_t kSubIdentityVendor = 1; ///< vendor id of kIdxIdentity
constexpr uint8_t kSubSdoCobIdRx = 1;     ///< SDO parameter: COB-ID client to server
constexpr uint8_t kSubSdoCobIdTx = 2;     ///< SDO parameter: COB-ID server to client

// ---- SDO ----
constexpr unsigned kSdoFrameLength = 8;
constexpr unsigned kSdoSegmentData = 7;   ///< data bytes of one segment
constexpr unsigned kSdoExpeditedData = 4; ///< data bytes of an expedited transfer
// Byte positions of initiate and abort frames: command, index (2 bytes), sub-index, data.
constexpr unsigned kSdoIndexByte = 1;
constexpr unsigned kSdoSubIndexByte = 3;
constexpr unsigned kSdoDataByte = 4;        ///< expedited data, indicated size or abort code
constexpr unsigned kSdoSegmentDataByte = 1; ///< first data byte of a segment frame

constexpr uint8_t kSdoCommandMask = 0xE0; ///< command specifier bits of byte 0
// client command specifiers (ccs << 5)
constexpr uint8_t kSdoCcsDownloadSegment = 0x00;
constexpr uint8_t kSdoCcsInitDownload = 0x20;
constexpr uint8_t kSdoCcsInitUpload = 0x40;
constexpr uint8_t kSdoCcsUploadSegment = 0x60;
constexpr uint8_t kSdoCsAbort = 0x80;
constexpr uint8_t kSdoCcsBlockUpload = 0xA0;
constexpr uint8_t kSdoCcsBlockDownload = 0xC0;
// server command specifiers (scs << 5)
constexpr uint8_t kSdoScsUploadSegment = 0x00;
constexpr uint8_t kSdoScsDownloadSegment = 0x20;
constexpr uint8_t kSdoScsInitUpload = 0x40;
constexpr uint8_t kSdoScsInitDownload = 0x60;

constexpr uint8_t kSdoToggleBit = 0x10;     ///< toggle of segment frames
constexpr uint8_t kSdoExpeditedBit = 0x02;  ///< e: expedited transfer
constexpr uint8_t kSdoSizeBit = 0x01;       ///< s: size indicated (initiate frames)
constexpr uint8_t kSdoLastBit = 0x01;       ///< c: last segment (segment frames)
constexpr unsigned kSdoInitUnusedShift = 2; ///< n of initiate frames: bits 2-3
constexpr unsigned kSdoSegUnusedShift = 1;  ///< n of segment frames: bits 1-3
constexpr uint8_t kSdoInitUnusedMask = 0x03;
constexpr uint8_t kSdoSegUnusedMask = 0x07;

// ---- SDO abort codes ----
constexpr uint32_t kAbortToggle = 0x05030000;
constexpr uint32_t kAbortTimeout = 0x05040000;
constexpr uint32_t kAbortCommand = 0x05040001;
constexpr uint32_t kAbortBlockSize = 0x05040002;
constexpr uint32_t kAbortSequence = 0x05040003;
constexpr uint32_t kAbortCrc = 0x05040004;
constexpr uint32_t kAbortOutOfMemory = 0x05040005;
constexpr uint32_t kAbortUnsupportedAccess = 0x06010000;
constexpr uint32_t kAbortWriteOnly = 0x06010001;
constexpr uint32_t kAbortReadOnly = 0x06010002;
constexpr uint32_t kAbortNoObject = 0x06020000;
constexpr uint32_t kAbortNoMap = 0x06040041;
constexpr uint32_t kAbortMapLength = 0x06040042;
constexpr uint32_t kAbortParamIncompatible = 0x06040043;
constexpr uint32_t kAbortIncompatible = 0x06040047;
constexpr uint32_t kAbortHardware = 0x06060000;
constexpr uint32_t kAbortTypeLength = 0x06070010;
constexpr uint32_t kAbortLengthHigh = 0x06070012;
constexpr uint32_t kAbortLengthLow = 0x06070013;
constexpr uint32_t kAbortNoSubIndex = 0x06090011;
constexpr uint32_t kAbortValueRange = 0x06090030;
constexpr uint32_t kAbortValueHigh = 0x06090031;
constexpr uint32_t kAbortValueLow = 0x06090032;
constexpr uint32_t kAbortValueMinMax = 0x06090036;
constexpr uint32_t kAbortResource = 0x060A0023;
constexpr uint32_t kAbortGeneral = 0x08000000;
constexpr uint32_t kAbortStore = 0x08000020;
constexpr uint32_t kAbortStoreLocal = 0x08000021;
constexpr uint32_t kAbortStoreState = 0x08000022;
constexpr uint32_t kAbortNoDictionary = 0x08000023;
constexpr uint32_t kAbortNoData = 0x08000024;

} // namespace canopen
