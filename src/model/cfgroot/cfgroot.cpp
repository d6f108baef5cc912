// Defaults of the diagram box configuration and the context menu it yields.

#include "model/cfgroot/cfgroot.h"

#include "base/diag/assertion.h"

bool VConfigurationRoot::ConnectGraphically(VDActiveObject*) {
    vFail();
    return true;
}

#define ZEL_ROOT_MENU_COMMAND(k)                                                                   \
    bool VConfigurationRoot::OnMenuCommand##k() {                                                  \
        vFail();                                                                                   \
        return false;                                                                              \
    }
ZEL_ROOT_MENU_COMMAND(0)
ZEL_ROOT_MENU_COMMAND(1)
ZEL_ROOT_MENU_COMMAND(2)
ZEL_ROOT_MENU_COMMAND(3)
ZEL_ROOT_MENU_COMMAND(4)
ZEL_ROOT_MENU_COMMAND(5)
ZEL_ROOT_MENU_COMMAND(6)
ZEL_ROOT_MENU_COMMAND(7)
ZEL_ROOT_MENU_COMMAND(8)
ZEL_ROOT_MENU_COMMAND(9)
ZEL_ROOT_MENU_COMMAND(10)
#undef ZEL_ROOT_MENU_COMMAND

bool VConfigurationRoot::OnMenuCommand(int k) {
    switch (k) {
    case 0:
        return OnMenuCommand0();
    case 1:
        return OnMenuCommand1();
    case 2:
        return OnMenuCommand2();
    case 3:
        return OnMenuCommand3();
    case 4:
        return OnMenuCommand4();
    case 5:
        return OnMenuCommand5();
    case 6:
        return OnMenuCommand6();
    case 7:
        return OnMenuCommand7();
    case 8:
        return OnMenuCommand8();
    case 9:
        return OnMenuCommand9();
    case 10:
        return OnMenuCommand10();
    default:
        vFail();
        return false;
    }
}

std::vector<VContextMenuEntry> BuildContextMenu(VConfigurationRoot& configuration, bool busy,
                                                const std::string& deleteText) {
    // A configuration that never ends its enumeration cannot hang the menu.
    constexpr int kMaxEntries = 64;
    std::vector<VContextMenuEntry> menu;
    VConfigurationRoot::VMenuItem item;
    configuration.FirstMenuItem();
    for (int n = 0; n < kMaxEntries && configuration.NextMenuItem(item); ++n) {
        VContextMenuEntry e;
        if (item.IsSeparator()) {
            e.mSeparator = true;
        } else {
            const int k = item.GetCommand();
            if (k > VConfigurationRoot::kMaxMenuCommand) {
                vFail();
                continue;
            }
            e.mId = kCmContextCommand0 + k;
            e.mText = item.GetText();
            e.mEnabled = !item.IsDisabled() && !busy;
        }
        menu.push_back(e);
        item = VConfigurationRoot::VMenuItem();
    }
    if (configuration.IsDeletable()) {
        if (!menu.empty())
            menu.push_back(VContextMenuEntry{true, 0, {}, true});
        menu.push_back(VContextMenuEntry{false, kCmContextDelete, deleteText, true});
    }
    return menu;
}
