#pragma once
// One PDO's mapping and communication parameters as the map holds them, and
// the table of mappings of one direction, made on first use.

#include "base/diag/checkobj.h"
#include "base/types/index_sub_index.h"
#include "base/types/pdo_cob_id.h"
#include "include/canopen/object_index.h"

#include <array>
#include <cstdint>
#include <memory>

/// Most entries of a PDO mapping.
constexpr uint32_t kMaxPdoMapEntries = 64;
/// Most bits a PDO carries.
constexpr uint32_t kMaxPdoBits = 64;

/// The mapping of one PDO: count and packed entries (index << 16 | sub << 8 | bits).
class VPDOMapping : public VCheckObj {
public:
    /// Not defined, no entries.
    VPDOMapping() = default;

    /// True when the mapping is to be written into the node.
    bool IsDefined() const { return mDefined != 0; }
    void SetDefined(bool defined) { mDefined = defined ? 1 : 0; }
    /// Number of entries (at most 64).
    uint32_t GetCount() const { return mCount < kMaxPdoMapEntries ? mCount : kMaxPdoMapEntries; }
    /// Sets the count (at most 64, fatal otherwise) and the defined flag.
    void SetCount(uint32_t n);
    /// Count 0, defined.
    void Clear() { SetCount(0); }
    /// Entry i (0..63; fatal otherwise).
    VIndexSubIndex& GetEntry(int i);
    const VIndexSubIndex& GetEntry(int i) const;
    /// Checks both markers.
    bool Check() const { return VCheckObj::Check() && mMark2.Check(); }

private:
    VCheckObj mMark2;
    uint8_t mDefined = 0;
    uint32_t mCount = 0;
    std::array<VIndexSubIndex, kMaxPdoMapEntries + 1> mEntries{};
};

/// The mappings of one direction; a mapping is made on first access.
class VPDOMappings {
public:
    VPDOMappings() = default;
    VPDOMappings(const VPDOMappings&) = delete;
    VPDOMappings& operator=(const VPDOMappings&) = delete;
    /// Mapping i (0..511, fatal otherwise), made when missing.
    VPDOMapping& At(int i);
    VPDOMapping& operator[](int i) { return At(i); }
    /// The mapping when it was made already, else null (also for i out of range).
    VPDOMapping* Peek(int i) const;
    /// 0 <= i < 512, made and defined.
    bool IsDefined(int i) const;

private:
    std::array<std::unique_ptr<VPDOMapping>, canopen::kPdoCountMax> mArray;
};

/// Communication parameters of one PDO in the map: during a recalculation first the PDO's
/// key, after the resolution its identifier, with the transmission type and event timer. The
/// PDO is in use when mCobId is valid.
class VPDOCommPar : public VCheckObj {
public:
    VPDOCobId mCobId;
};
