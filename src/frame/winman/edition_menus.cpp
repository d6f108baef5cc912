#include "frame/winman/edition_menus.h"

#include "base/edition/edition.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/menu.h>

namespace {

/// Deletes the first separator that stands first or right after another one;
/// true when one went.
bool DeleteStraySeparator(wxMenu* menu) {
    bool previousWasSeparator = true; // a separator in the first place goes
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            if (previousWasSeparator) {
                menu->Destroy(item);
                return true;
            }
            previousWasSeparator = true;
        } else {
            previousWasSeparator = false;
        }
    }
    return false;
}

/// Trims every popup of `menu`; deletes the first one left empty (or carrying
/// the id); true when one went.
bool DeleteEmptyPopup(wxMenu* menu, int id) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        wxMenu* sub = item->GetSubMenu();
        if (!sub)
            continue;
        RemoveMenuItems(sub, id);
        if (sub->GetMenuItemCount() == 0 || item->GetId() == ui::WxId(id)) {
            menu->Destroy(item);
            return true;
        }
    }
    return false;
}

} // namespace

void RemoveMenuItems(wxMenu* menu, int id) {
    if (!menu)
        return;
    wxMenu* owner = nullptr;
    if (wxMenuItem* item = menu->FindItem(ui::WxId(id), &owner); item && owner)
        owner->Destroy(item);
    while (DeleteEmptyPopup(menu, id)) {
    }
    while (DeleteStraySeparator(menu)) {
    }
    size_t count = menu->GetMenuItemCount();
    if (count > 0) {
        wxMenuItem* last = menu->FindItemByPosition(count - 1);
        if (last && last->IsSeparator())
            menu->Destroy(last);
    }
}

void RemoveMenuItems(wxMenuBar* bar, int id) {
    if (!bar)
        return;
    wxMenu* owner = nullptr;
    if (wxMenuItem* item = bar->FindItem(ui::WxId(id), &owner); item && owner)
        owner->Destroy(item);
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t pos = 0; pos < bar->GetMenuCount(); ++pos) {
            wxMenu* menu = bar->GetMenu(pos);
            RemoveMenuItems(menu, id);
            if (menu->GetMenuItemCount() == 0) {
                delete bar->Remove(pos);
                changed = true;
                break;
            }
        }
    }
}

void TrimMenusForEdition(wxMenuBar* bar) {
    if (!IsNodeEdition())
        return;
    for (int id : kNodeEditionRemovedCommands)
        RemoveMenuItems(bar, id);
}
