#pragma once
// The identifier table from which a recalculation hands out the CAN identifiers
// of the PDOs: one slot per identifier 0..2031, the keys under which PDOs ask for
// identifiers, the reserved identifiers of DBT.INI, the predefined connection set
// and the choice by priority class.

#include "linking/cobid/pdo_assign.h"
#include "base/types/pdo_cob_id.h"
#include "base/types/pdo_transmission_type.h"
#include "include/canopen/canopen_defs.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>

class VChannel;
class VReport;

/// Number of identifier-table slots (identifiers 0..2031).
constexpr int kMaxPDO = 2032;
/// The allocatable identifiers.
constexpr uint32_t kFirstAllocId = 0x181; ///< 385
constexpr uint32_t kLastAllocId = 0x528;  ///< 1320
/// Identifiers per priority class block: class p owns p * 220 + 1 .. p * 220 + 220.
constexpr uint32_t kClassBlockSize = 220;
constexpr int kLowestClass = 2;
constexpr int kHighestClass = 5;
/// Fallback block of the classes above 2 (661..1320).
constexpr uint32_t kAsyncBlockFirst = 661;
/// The result of AllocPredefinedCobId when no identifier is left (2047, not valid).
constexpr uint32_t kNoFreeCobId = canopen::kCobMaxStandard;

/// A COB-ID set from identifier and flags (VPDOCobId::Set) with the transmission type.
VPDOCobId MakePdoCobId(uint32_t id, bool remoteAllowed, bool extended,
                       const VPDOTransmissionType& type);

/// Predefined connection set: identifier base of the communication object (node id is
/// added), 0 for a PDO without one (only the first four of each direction have one).
uint32_t PredefinedCobIdBase(uint16_t commIndex);

/// Identifier table with its key counter.
class VCobIdTable {
public:
    /// Every slot free, counter 0.
    VCobIdTable();

    /// Frees every slot.
    void Clear();
    /// Sets the key counter back to 0 (start of a recalculation).
    void ResetKeyCounter() { mKeyCounter = 0; }
    uint32_t GetKeyCounter() const { return mKeyCounter; }

    /// Slot i (0..2031); asking for another index is a fatal assertion.
    const VPDOAssign& GetSlot(int i) const;
    /// True when slot i holds an identifier (false outside the table).
    bool IsUsed(uint32_t i) const { return i < kMaxPDO && mSlots[i].IsUsed(); }
    /// True when slot i holds an identifier that no PDO owns (reserved or predefined).
    bool IsReserved(uint32_t i) const { return IsUsed(i) && !mSlots[i].mKey.IsValid(); }

    /// A fresh key: the counter is raised until it is 2032 or more or its slot has no valid
    /// key; 11-bit form below 2032, 29-bit form from there on.
    VPDOCobId NewKey(const VPDOTransmissionType& type);

    /// Reserves identifier id (1..2031) as no PDO's; false when id lies outside or is used.
    bool Reserve(uint32_t id);
    /// Fills the table from the reserved identifiers of DBT.INI in `projectDir` (after
    /// freeing every slot). Identifiers above 2031 are shown (text 3881 and the value) and
    /// ignored. A missing file leaves the table empty.
    void LoadReservedIds(const std::filesystem::path& projectDir);

    /// Keeps an identifier that a node already uses: slot cobId's identifier becomes cobId and
    /// its key `key`. Refused (false) for an identifier that is not valid, lies outside the
    /// table, is reserved, or belongs to another key.
    bool KeepCobId(const VPDOCobId& cobId, const VPDOCobId& key);

    /// Places a key: keeps the identifier that `cobIdEntry` (sub 1 of a PDO communication
    /// object, or null) asks for when allowed and free, else the first free identifier of
    /// the priority class block, then of 661..1320 (classes above 2), then of 385..1320.
    /// Warnings and internal errors go to `report`.
    void AllocateCobId(const VChannel* cobIdEntry, const VPDOCobId& key, int priority,
                       const VPDOTransmissionType& type, VReport& report);
    /// Replaces `cobId` (a key) by the identifier of the first slot holding that key; sets
    /// bit 31 of it when none does.
    void LookupCobId(VPDOCobId& cobId) const;
    /// The slot holding the key, or -1.
    int FindKey(const VPDOCobId& key) const;

    /// Reserves an identifier for an unused PDO without enabling it: the predefined one of
    /// node 1..126 when free, else `wanted` when allocatable and free, else the highest free
    /// allocatable one; 2047 when none is free. The result always has bit 31 set.
    VPDOCobId AllocPredefinedCobId(uint32_t wanted, int nodeId, uint16_t commIndex);

private:
    void SetSlot(uint32_t i, const VPDOCobId& key, const VPDOCobId& cobId);
    int FindFreeUp(uint32_t first, uint32_t last) const;
    /// True when a slot holds the key already (a key is placed once).
    bool IsPlaced(const VPDOCobId& key, VReport& report) const;
    /// Places the key at the wanted identifier when that is valid, inside the table and free.
    bool PlaceWanted(const VPDOCobId& wanted, const VPDOCobId& key,
                     const VPDOTransmissionType& type);
    /// Places the key at the first free identifier of its priority class's block, then of the
    /// asynchronous block (classes above 2), then of all allocatable ones.
    void PlaceInClassBlock(const VPDOCobId& key, int prio, const VPDOTransmissionType& type,
                           VReport& report);

    std::array<VPDOAssign, kMaxPDO> mSlots;
    uint32_t mKeyCounter = 0;
    std::map<uint32_t, std::set<uint16_t>> mKeyIndex; ///< valid key value -> slots holding it
};
