#include "uikit/dialogs/dialog_placement.h"

#include "base/gconfig/global_configuration.h"
#include "platform/system/sys_profile.h"

#include <cstdio>

void VDialogPlacement::SetNormalRect(const wxRect& r) {
    left = r.x;
    top = r.y;
    right = r.x + r.width;
    bottom = r.y + r.height;
}

std::string VDialogPlacement::Format() const {
    char text[256];
    std::snprintf(text, sizeof text, "%lu %lu %lu %ld %ld %ld %ld %ld %ld %ld %ld",
                  static_cast<unsigned long>(length), static_cast<unsigned long>(flags),
                  static_cast<unsigned long>(showCmd), static_cast<long>(minX),
                  static_cast<long>(minY), static_cast<long>(maxX), static_cast<long>(maxY),
                  static_cast<long>(left), static_cast<long>(top), static_cast<long>(right),
                  static_cast<long>(bottom));
    return text;
}

std::optional<VDialogPlacement> VDialogPlacement::Parse(const std::string& text) {
    VDialogPlacement p;
    unsigned len = 0, flags = 0, show = 0;
    int v[8] = {};
    if (std::sscanf(text.c_str(), "%u %u %u %d %d %d %d %d %d %d %d\n", &len, &flags, &show, &v[0],
                    &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) != 11)
        return std::nullopt;
    p.length = kLength;
    p.flags = flags;
    p.showCmd = show;
    p.minX = v[0];
    p.minY = v[1];
    p.maxX = v[2];
    p.maxY = v[3];
    p.left = v[4];
    p.top = v[5];
    p.right = v[6];
    p.bottom = v[7];
    return p;
}

std::string PlacementKey(int resourceId) {
    char key[16];
    std::snprintf(key, sizeof key, "%u", static_cast<unsigned>(resourceId) & 0xFFFFu);
    return key;
}

std::filesystem::path PlacementIniFile() {
    return gGlobalConfiguration->GetApplicationIni();
}

std::optional<VDialogPlacement> LoadPlacement(const std::string& key) {
    if (key.empty())
        return std::nullopt;
    std::string text =
        sys::ProfileGetString(VDialogPlacement::kSection, key, "", PlacementIniFile());
    if (text.empty())
        return std::nullopt;
    return VDialogPlacement::Parse(text);
}

bool StorePlacement(const std::string& key, const VDialogPlacement& placement) {
    if (key.empty())
        return false;
    return sys::ProfileWriteString(VDialogPlacement::kSection, key, placement.Format(),
                                   PlacementIniFile());
}

bool PlacementFits(const wxRect& stored, const wxSize& desktop, const wxSize& initial) {
    return desktop.x >= stored.width && desktop.y >= stored.height && stored.width >= initial.x &&
           stored.height >= initial.y;
}
