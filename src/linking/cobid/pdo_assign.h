#pragma once
// One slot of the identifier table: the key of the PDO that owns the identifier
// and the identifier itself.

#include "base/types/pdo_cob_id.h"

/// Identifier-table slot. Used when mCobId is valid; then mCobId holds the slot's own
/// identifier and mKey the key of its PDO (not valid for a reserved identifier).
class VPDOAssign {
public:
    /// Both COB-IDs not valid.
    VPDOAssign() { Clear(); }
    /// Free: mKey a default (not valid) COB-ID, mCobId a copy of it.
    void Clear() {
        mKey = VPDOCobId();
        mCobId = mKey;
    }
    /// True when an identifier is held.
    bool IsUsed() const { return mCobId.IsValid(); }

    VPDOCobId mKey;   ///< key of the PDO that owns the identifier, or the kept identifier
    VPDOCobId mCobId; ///< the identifier given to the key; not valid when free
};
