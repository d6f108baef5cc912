#pragma once
// Generation options of the concise configuration data ([Concise] of the project INI).

#include <cstdint>

class VMemIniFile;

/// Six option flags of the concise entry list and its exports.
class VConciseOptions {
public:
    static constexpr const char* kSection = "Concise";

    /// The defaults 0, 0, 1, 1, 0, 0.
    VConciseOptions() { SetDefaults(); }

    /// IncludeMapable 0, OnlyDiffToDefault 0, FreeUnusedNodes 1, DiagnosisMessages 1,
    /// TryLocalStorage 0, IncludeMaster 0.
    void SetDefaults();
    /// Copies the six flags.
    void Assign(const VConciseOptions& other) { *this = other; }
    void SetIncludeMaster(bool on) { mIncludeMaster = on ? 1 : 0; }

    /// Writes the six keys in hexadecimal form into [Concise].
    void Write(VMemIniFile& ini) const;
    /// Sets the defaults, then reads the six keys; a missing key keeps its default. A file
    /// without [Concise] is left as it is.
    void Read(VMemIniFile& ini);

    friend bool operator==(const VConciseOptions& a, const VConciseOptions& b) {
        return a.mIncludeMapable == b.mIncludeMapable &&
               a.mOnlyDiffToDefault == b.mOnlyDiffToDefault &&
               a.mFreeUnusedNodes == b.mFreeUnusedNodes &&
               a.mDiagnosisMessages == b.mDiagnosisMessages &&
               a.mTryLocalStorage == b.mTryLocalStorage && a.mIncludeMaster == b.mIncludeMaster;
    }

    uint8_t mIncludeMapable;    ///< mappable objects are admitted to the other objects
    uint8_t mOnlyDiffToDefault; ///< only values that differ from the default
    uint8_t mFreeUnusedNodes;   ///< unused nodes are freed
    uint8_t mDiagnosisMessages; ///< diagnosis messages
    uint8_t mTryLocalStorage;   ///< try the node's local storage
    uint8_t mIncludeMaster;     ///< the master node is exported like the others
};
