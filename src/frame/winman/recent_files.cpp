#include "frame/winman/recent_files.h"

#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/menu.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// The position of command `id` among the direct items of `menu`, or -1.
int PositionOf(wxMenu* menu, int id) {
    int pos = 0;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->GetId() == ui::WxId(id))
            return pos;
        ++pos;
    }
    return -1;
}

} // namespace

VRecentFiles::VRecentFiles(const std::filesystem::path& iniName, int maxEntries)
    : mIniFile(iniName), mMaxEntries(std::max(1, maxEntries)) {}

void VRecentFiles::SetProfile(const std::string& section, const std::filesystem::path& iniFile) {
    mSection = section;
    mIniFile = iniFile;
}

std::string VRecentFiles::EntryKey(int index) const {
    char key[64];
    std::snprintf(key, sizeof key, "%s%d", kEntryKeyPrefix, index);
    return key;
}

std::string VRecentFiles::ReadEntry(int index) const {
    std::string text = sys::ProfileGetString(mSection, EntryKey(index), "", mIniFile);
    if (text.size() > kMaxEntryText)
        text.resize(kMaxEntryText);
    if (text == kEmptyMarker)
        text.clear();
    return text;
}

std::vector<std::string> VRecentFiles::Entries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < mMaxEntries; ++i)
        entries.push_back(ReadEntry(i));
    return entries;
}

bool VRecentFiles::SaveMenuChoice(const std::string& text) {
    if (text.empty())
        return true;
    std::vector<std::string> entries = Entries();
    auto same = std::find_if(entries.begin(), entries.end(),
                             [&](const std::string& e) { return SameText(e, text); });
    if (same != entries.end())
        entries.erase(same);
    else
        entries.pop_back();
    entries.insert(entries.begin(), text);
    bool ok = true;
    for (int i = 0; i < mMaxEntries; ++i) {
        const std::string& value = entries[i].empty() ? std::string(kEmptyMarker) : entries[i];
        ok = sys::ProfileWriteString(mSection, EntryKey(i), value, mIniFile) && ok;
    }
    return ok;
}

bool VRecentFiles::GetMenuText(int id, std::string& text) const {
    text.clear();
    if (!IsListCommand(id))
        return false;
    text = ReadEntry(id - kCmRecentFileFirst);
    return !text.empty();
}

void VRecentFiles::RefreshMenu(wxMenuBar* bar, bool busy) {
    if (!bar)
        return;
    wxMenu* menu = nullptr;
    if (!bar->FindItem(ui::WxId(kCmExit), &menu) || !menu)
        return;
    RefreshMenu(menu, busy);
}

void VRecentFiles::RefreshMenu(wxMenu* menu, bool busy) {
    if (!menu)
        return;
    for (int i = 0; i < mMaxEntries; ++i)
        while (wxMenuItem* old = menu->FindChildItem(ui::WxId(kCmRecentFileFirst + i)))
            menu->Destroy(old);
    int exitPos = PositionOf(menu, kCmExit);
    if (exitPos < 0)
        return;
    // The separator inserted before stays between the entries and Exit.
    bool haveSeparator = false;
    if (mSeparatorMenu == menu && exitPos > 0) {
        wxMenuItem* before = menu->FindItemByPosition(exitPos - 1);
        haveSeparator = before && before->IsSeparator();
    }
    if (!haveSeparator)
        mSeparatorMenu = nullptr;
    int base = haveSeparator ? exitPos - 1 : exitPos;
    int inserted = 0;
    for (int i = 0; i < mMaxEntries; ++i) {
        std::string text = ReadEntry(i);
        if (text.empty())
            continue;
        char label[kMaxEntryText + 16];
        std::snprintf(label, sizeof label, "&%d %s", i + 1, text.c_str());
        wxMenuItem* item = menu->Insert(base + inserted, ui::WxId(kCmRecentFileFirst + i),
                                        wxString::FromUTF8(label));
        item->Enable(!busy);
        ++inserted;
    }
    if (inserted > 0 && !haveSeparator) {
        menu->InsertSeparator(base + inserted);
        mSeparatorMenu = menu;
    }
}
