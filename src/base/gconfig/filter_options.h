#pragma once
// The channel filter: which objects may be linked, with its two status-bar fields.

#include "base/gconfig/status_fields.h"

#include <cstdint>

class VMemIniFile;

/// Channel filter of the project ([Filter] of the project INI).
class VFilterOptions {
public:
    static constexpr int32_t kDefaultMode = 1;
    static constexpr int32_t kSpaceNone = 0;  ///< no node filter
    static constexpr int32_t kSpaceGroup = 1; ///< one group
    static constexpr int32_t kSpaceNode = 2;  ///< one node
    static constexpr int kModeFieldWidth = 17;
    static constexpr int kMatchFieldWidth = 18;
    static constexpr const char* kSection = "Filter";

    VFilterOptions();
    virtual ~VFilterOptions() = default;

    int32_t GetMode() const { return mMode; }
    int32_t GetSpace() const { return mSpace; }
    int32_t GetId() const { return mId; }
    bool GetMatchSize() const { return mMatchSize; }
    void SetMode(int32_t mode) { mMode = mode; }
    void SetSpace(int32_t space) { mSpace = space; }
    void SetId(int32_t id) { mId = id; }
    void SetMatchSize(bool on) { mMatchSize = on; }

    /// Writes "Mode", "Space", "Id", "MatchSize" in the form "0x%lx".
    void Store(VMemIniFile& ini) const;
    /// Reads the four keys; a missing or unparsable key keeps the value held. Then the
    /// status texts are refreshed.
    void Load(VMemIniFile& ini);

    /// Sets the texts of the two fields from the mode and the match-size flag.
    void UpdateStatusTexts();
    /// Places the two fields in the status bar.
    void InsertStatusFields();
    const VStatusTextField& ModeField() const { return mModeField; }
    const VStatusTextField& MatchField() const { return mMatchField; }

private:
    int32_t mMode = kDefaultMode;
    int32_t mSpace = kSpaceNone;
    int32_t mId = 0;
    bool mMatchSize = true;
    VStatusTextField mModeField{kModeFieldWidth};
    VStatusTextField mMatchField{kMatchFieldWidth};
};
