#pragma once
// How many PDOs of each kind a node has, and the names of the device profiles.

#include <cstdint>
#include <string>

class VNetNode;

/// PDO counts of a node: totals, synchronous and asynchronous, per direction.
class VPDONumber {
public:
    /// Without object 0x1004 every count of a direction is the header's NrOfRxPdo or
    /// NrOfTxPdo; with it the totals come from sub-index 0 and the synchronous counts from
    /// sub-index 1 (high 16 bits receive, low 16 bits transmit), the asynchronous counts
    /// are the totals again. A missing sub-object gives 0; an unreadable value 511 each.
    void ReadFromNode(const VNetNode& node);

    int32_t mRxTotal = 0;
    int32_t mTxTotal = 0;
    int32_t mRxSync = 0;
    int32_t mTxSync = 0;
    int32_t mRxAsync = 0;
    int32_t mTxAsync = 0;
};

/// The name of a device profile ("401 I/O Modules", or "I/O Modules" without the
/// number); an unknown profile gives its number, or "" without the number.
std::string GetProfileName(int profile, bool withoutNumber);

/// Object indexes and ranges the communication rules use.
namespace commidx {
constexpr uint16_t kDeviceType = 0x1000;
constexpr uint16_t kMaxPdoNumber = 0x1004;
constexpr uint16_t kCommCyclePeriod = 0x1006;
constexpr uint16_t kSyncWindowLength = 0x1007;
constexpr uint16_t kGuardingCobId = 0x100E;
constexpr uint16_t kEmcyCobId = 0x1014;
constexpr uint16_t kManagerObject = 0x1F00;
constexpr uint16_t kDcfStore = 0x1F20;
constexpr uint16_t kDcfConcise = 0x1F22;
constexpr uint16_t kRxPdoCommFirst = 0x1400;
constexpr uint16_t kRxPdoCommLast = 0x15FF;
constexpr uint16_t kRxPdoMapFirst = 0x1600;
constexpr uint16_t kRxPdoMapLast = 0x17FF;
constexpr uint16_t kTxPdoCommFirst = 0x1800;
constexpr uint16_t kTxPdoCommLast = 0x19FF;
constexpr uint16_t kTxPdoMapFirst = 0x1A00;
constexpr uint16_t kTxPdoMapLast = 0x1BFF;
constexpr uint16_t kCommToMapping = 0x200;
constexpr uint32_t kGuardingBase = 0x700;
constexpr uint32_t kEmcyBase = 0x80;

inline bool IsRxComm(uint16_t i) {
    return i >= kRxPdoCommFirst && i <= kRxPdoCommLast;
}
inline bool IsTxComm(uint16_t i) {
    return i >= kTxPdoCommFirst && i <= kTxPdoCommLast;
}
inline bool IsPdoComm(uint16_t i) {
    return IsRxComm(i) || IsTxComm(i);
}
inline bool IsPdoMapping(uint16_t i) {
    return (i >= kRxPdoMapFirst && i <= kRxPdoMapLast) ||
           (i >= kTxPdoMapFirst && i <= kTxPdoMapLast);
}
} // namespace commidx

/// Dummy mapping values (index 1..7, sub-index 0, bit length).
namespace dummymap {
constexpr uint32_t kBool = 0x00010001;
constexpr uint32_t kInt8 = 0x00020008;
constexpr uint32_t kInt16 = 0x00030010;
constexpr uint32_t kInt32 = 0x00040020;
constexpr uint32_t kUnsigned8 = 0x00050008;
constexpr uint32_t kUnsigned16 = 0x00060010;
constexpr uint32_t kUnsigned32 = 0x00070020;
} // namespace dummymap
