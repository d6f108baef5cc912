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
