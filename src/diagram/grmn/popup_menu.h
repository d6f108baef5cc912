#pragma once
// A context menu as the diagram builds it: a plain list of items that the
// network window shows with the toolkit.

#include <cstdint>
#include <string>
#include <vector>

/// One item of a context menu.
struct VPopupItem {
    static constexpr uint32_t kSeparator = 0x1; ///< a separator line (no id, no text)
    static constexpr uint32_t kGrayed = 0x2;    ///< shown but not selectable

    int mId = 0;
    std::string mText;
    uint32_t mFlags = 0;

    bool IsSeparator() const { return (mFlags & kSeparator) != 0; }
    bool IsGrayed() const { return (mFlags & kGrayed) != 0; }
    friend bool operator==(const VPopupItem&, const VPopupItem&) = default;
};

/// A context menu: its items in order.
struct VPopupMenu {
    std::vector<VPopupItem> mItems;

    void AppendSeparator() { mItems.push_back({0, "", VPopupItem::kSeparator}); }
    void Append(int id, const std::string& text, bool grayed) {
        mItems.push_back({id, text, grayed ? VPopupItem::kGrayed : 0u});
    }
};
