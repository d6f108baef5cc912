#pragma once
// Where a dialog stood: the placement record stored in the application INI,
// section "DialogSize", one key per dialog resource, as eleven numbers.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <wx/gdicmn.h>

/// Show commands of a placement.
constexpr uint32_t kShowNormal = 1;
constexpr uint32_t kShowMinimized = 2;
constexpr uint32_t kShowMaximized = 3;

/// One placement: length, flags, show command, minimised and maximised
/// positions and the normal rectangle (left, top, right, bottom).
struct VDialogPlacement {
    /// Length of the record, forced when read back.
    static constexpr uint32_t kLength = 44;
    static constexpr const char* kSection = "DialogSize";

    uint32_t length = kLength;
    uint32_t flags = 0;
    uint32_t showCmd = kShowNormal;
    int32_t minX = -1, minY = -1;
    int32_t maxX = -1, maxY = -1;
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    wxRect NormalRect() const { return wxRect(left, top, right - left, bottom - top); }
    void SetNormalRect(const wxRect& r);

    /// The stored text ("%lu %lu %lu %ld %ld %ld %ld %ld %ld %ld %ld").
    std::string Format() const;
    /// Reads the stored text; nullopt unless all eleven numbers are there.
    static std::optional<VDialogPlacement> Parse(const std::string& text);
};

/// The placement key of a dialog resource: its number as decimal text.
std::string PlacementKey(int resourceId);

/// The application INI the placements live in.
std::filesystem::path PlacementIniFile();

/// The stored placement of `key`; nullopt when missing or unreadable.
std::optional<VDialogPlacement> LoadPlacement(const std::string& key);
/// Stores the placement of `key`; false when the INI cannot be written.
bool StorePlacement(const std::string& key, const VDialogPlacement& placement);

/// Whether a stored normal rectangle may be used: it fits the desktop and is at
/// least as large as the dialog's resource size (its position is not checked).
bool PlacementFits(const wxRect& stored, const wxSize& desktop, const wxSize& initial);
