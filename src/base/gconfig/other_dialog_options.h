#pragma once
// Display options kept in the application INI ([Options]).

#include <filesystem>

/// Display options of the editors and the node box menu.
class VOtherDialogOptions {
public:
    static constexpr const char* kSection = "Options";

    VOtherDialogOptions();

    /// The variable-list editor shows only mappable objects.
    bool mVLShowOnlyMappable = true;
    /// The variable-list editor offers Cancel (saving before and reloading after).
    bool mEnableCancelInVarList = false;
    /// The program-wide flag for node ids in hexadecimal (gShowNodeIdHex).
    bool& mShowNodeIdHex;
    /// The node box's context menu offers the variable list.
    bool mShowVarList = false;
    /// The DCF writer may use the compact sub-object form of DS 306.
    bool mAllowDS306 = true;

    /// Writes "VLShowOnlyMappable", "ShowNodeIdHex", "ShowVarList", "AllowDS306" as "1"/"0".
    /// False when the file cannot be written.
    bool Store(const std::filesystem::path& appIni) const;
    /// Reads "EnableCancelInVarList" (default off), "VLShowOnlyMappable", "ShowNodeIdHex",
    /// "ShowVarList", "AllowDS306" (default: the value held); non-zero is on.
    void Load(const std::filesystem::path& appIni);
};
