#pragma once
// Object indexes and index ranges of the CANopen communication profile that
// the device model, the PDO linking and the master library all name.

#include <cstdint>

namespace canopen {

// ---- data type definitions (also the dummy entries of PDO mappings) ----
constexpr uint16_t kIdxDataTypeFirst = 0x0001;
constexpr uint16_t kIdxDataTypeLast = 0x0FFF;

// ---- communication profile objects ----
constexpr uint16_t kIdxDeviceType = 0x1000;
constexpr uint16_t kIdxErrorRegister = 0x1001;
constexpr uint16_t kIdxStatusRegister = 0x1002;
constexpr uint16_t kIdxPreDefinedError = 0x1003;
constexpr uint16_t kIdxNumberOfPdos = 0x1004; ///< number of PDOs supported (old profile)
constexpr uint16_t kIdxCobIdSync = 0x1005;
constexpr uint16_t kIdxCommCyclePeriod = 0x1006;
constexpr uint16_t kIdxSyncWindowLength = 0x1007;
constexpr uint16_t kIdxDeviceName = 0x1008;
constexpr uint16_t kIdxHardwareVersion = 0x1009;
constexpr uint16_t kIdxSoftwareVersion = 0x100A;
constexpr uint16_t kIdxNodeId = 0x100B; ///< node id (older profiles)
constexpr uint16_t kIdxGuardTime = 0x100C;
constexpr uint16_t kIdxLifeTimeFactor = 0x100D;
constexpr uint16_t kIdxCobIdGuarding = 0x100E;
constexpr uint16_t kIdxSdoCount = 0x100F; ///< number of SDOs supported (older profiles)
constexpr uint16_t kIdxStoreParameters = 0x1010;
constexpr uint16_t kIdxRestoreParameters = 0x1011;
constexpr uint16_t kIdxCobIdTime = 0x1012;
constexpr uint16_t kIdxCobIdEmcy = 0x1014;
constexpr uint16_t kIdxInhibitTimeEmcy = 0x1015;
constexpr uint16_t kIdxConsumerHeartbeat = 0x1016;
constexpr uint16_t kIdxProducerHeartbeat = 0x1017;
constexpr uint16_t kIdxIdentity = 0x1018;
constexpr uint16_t kIdxModuleId = 0x1027; ///< the ids of the modules of a modular device

// ---- SDO parameter objects ----
constexpr uint16_t kIdxSdoServerFirst = 0x1200;
constexpr uint16_t kIdxSdoServerLast = 0x127F;
constexpr uint16_t kIdxSdoClientFirst = 0x1280;
constexpr uint16_t kIdxSdoClientLast = 0x12FF;

// ---- PDO communication and mapping objects ----
constexpr uint16_t kIdxRxPdoCommFirst = 0x1400;
constexpr uint16_t kIdxRxPdoCommLast = 0x15FF;
constexpr uint16_t kIdxRxPdoMapFirst = 0x1600;
constexpr uint16_t kIdxRxPdoMapLast = 0x17FF;
constexpr uint16_t kIdxTxPdoCommFirst = 0x1800;
constexpr uint16_t kIdxTxPdoCommLast = 0x19FF;
constexpr uint16_t kIdxTxPdoMapFirst = 0x1A00;
constexpr uint16_t kIdxTxPdoMapLast = 0x1BFF;
/// All PDO parameter objects: receive and transmit, communication and mapping.
constexpr uint16_t kIdxPdoParamFirst = kIdxRxPdoCommFirst;
constexpr uint16_t kIdxPdoParamLast = kIdxTxPdoMapLast;
/// Distance from a PDO's communication object to its mapping object.
constexpr uint16_t kPdoMapOffset = kIdxRxPdoMapFirst - kIdxRxPdoCommFirst;
/// Number of PDOs of one direction (512).
constexpr uint16_t kPdoCountMax = kIdxRxPdoCommLast - kIdxRxPdoCommFirst + 1;

// ---- objects of a configuration master ----
constexpr uint16_t kIdxMasterClaim = 0x1F10; ///< claim of the master role while a master starts up
/// The tool's own dictionary in the manufacturer area: a file by name and its contents.
constexpr uint16_t kIdxFileName = 0x3000;
constexpr uint16_t kIdxFileData = 0x3001;

// ---- network management objects of a master ----
constexpr uint16_t kIdxSdoManager = 0x1F00; ///< the SDO manager's object
constexpr uint16_t kIdxStoreDcf = 0x1F20;   ///< DCFs of the network's nodes, stored
constexpr uint16_t kIdxConciseDcf = 0x1F22; ///< concise DCFs of the network's nodes
constexpr uint16_t kIdxNmtStartup = 0x1F80;
constexpr uint16_t kIdxSlaveAssignment = 0x1F81;

// ---- the object dictionary's areas ----
constexpr uint16_t kIdxManufacturerFirst = 0x2000;
constexpr uint16_t kIdxManufacturerLast = 0x5FFF;

// ---- objects of the I/O device profile (401) ----
constexpr uint16_t kIdxDigitalInputs = 0x6000;  ///< 8-bit groups of digital inputs
constexpr uint16_t kIdxDigitalOutputs = 0x6200; ///< 8-bit groups of digital outputs

// ---- device profiles (the low 16 bits of the device type, object 0x1000) ----
constexpr uint32_t kDeviceProfileMask = 0xFFFF;
constexpr uint32_t kProfileProgrammable = 302; ///< programmable devices
constexpr uint32_t kProfileIec1131 = 405;      ///< IEC 1131 interface
/// The device profile number of a device type.
constexpr uint32_t DeviceProfileOf(uint32_t deviceType) {
    return deviceType & kDeviceProfileMask;
}

/// True for an index of the given inclusive range.
constexpr bool InRange(uint16_t index, uint16_t first, uint16_t last) {
    return index >= first && index <= last;
}
constexpr bool IsRxPdoComm(uint16_t i) {
    return InRange(i, kIdxRxPdoCommFirst, kIdxRxPdoCommLast);
}
constexpr bool IsRxPdoMap(uint16_t i) {
    return InRange(i, kIdxRxPdoMapFirst, kIdxRxPdoMapLast);
}
constexpr bool IsTxPdoComm(uint16_t i) {
    return InRange(i, kIdxTxPdoCommFirst, kIdxTxPdoCommLast);
}
constexpr bool IsTxPdoMap(uint16_t i) {
    return InRange(i, kIdxTxPdoMapFirst, kIdxTxPdoMapLast);
}
constexpr bool IsPdoComm(uint16_t i) {
    return IsRxPdoComm(i) || IsTxPdoComm(i);
}
constexpr bool IsPdoMap(uint16_t i) {
    return IsRxPdoMap(i) || IsTxPdoMap(i);
}
constexpr bool IsPdoParam(uint16_t i) {
    return InRange(i, kIdxPdoParamFirst, kIdxPdoParamLast);
}

} // namespace canopen
