#pragma once
// The recent-files list of the File menu: the last projects chosen, kept in a
// section of the application INI, shown as numbered items above the Exit item.

#include "res/res_ids.h"

#include <filesystem>
#include <string>
#include <vector>

class wxMenu;
class wxMenuBar;

/// Recent-files list with its menu items (command ids kCmRecentFileFirst + entry index),
/// above the File menu's Exit item (kCmExit).
class VRecentFiles {
public:
    /// Prefix of the entries' keys ("File0", "File1", ...).
    static constexpr const char* kEntryKeyPrefix = "File";
    /// What an unused entry holds.
    static constexpr const char* kEmptyMarker = "-";
    /// Longest entry text read back.
    static constexpr size_t kMaxEntryText = 254;
    /// Section used until the application names its own.
    static constexpr const char* kDefaultSection = "Recent File List";

    /// The list on `iniName` (section kDefaultSection) with `maxEntries` entries.
    VRecentFiles(const std::filesystem::path& iniName, int maxEntries);
    virtual ~VRecentFiles() = default;

    /// Replaces where the list is kept: `section` of `iniFile`.
    void SetProfile(const std::string& section, const std::filesystem::path& iniFile);
    const std::filesystem::path& GetIniFile() const { return mIniFile; }
    const std::string& GetSection() const { return mSection; }
    int GetMaxEntries() const { return mMaxEntries; }

    /// Puts `text` first; an equal entry (case-insensitive) moves up instead of
    /// appearing twice; entries beyond the maximum drop off. False when the INI
    /// could not be written.
    bool SaveMenuChoice(const std::string& text);
    /// Text of the entry behind command `id`; false (and `text` empty) when the
    /// id is not one of the list's or the entry is unused.
    bool GetMenuText(int id, std::string& text) const;
    /// All entries in index order, unused ones as "".
    std::vector<std::string> Entries() const;

    /// True when `id` is one of the list's command ids.
    bool IsListCommand(int id) const {
        return id >= kCmRecentFileFirst && id < kCmRecentFileFirst + mMaxEntries;
    }

    /// Puts the stored entries into the menu that holds the Exit item: the
    /// list's old items go, each used entry comes back as "&<n> <text>" above
    /// Exit (greyed while `busy`), and a separator parts them from Exit.
    void RefreshMenu(wxMenuBar* bar, bool busy);
    void RefreshMenu(wxMenu* menu, bool busy);

private:
    std::string EntryKey(int index) const;
    std::string ReadEntry(int index) const;

    std::filesystem::path mIniFile;
    std::string mSection = kDefaultSection;
    int mMaxEntries;
    wxMenu* mSeparatorMenu = nullptr;
};
