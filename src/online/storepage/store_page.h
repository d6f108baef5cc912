#pragma once
// The store and restore page of the network-management sheet: makes the live
// device store its parameters (object 0x1010) or restore its defaults (0x1011),
// optionally followed by a reset of the node, and lists the device's store and
// restore capabilities in the report window.

#include "toolkit/ui/ui_sheet.h"

class VNetNode;

class VNodeStoreDia : public ui::PropertyPage {
public:
    VNodeStoreDia(ui::PropertySheet& sheet, VNetNode& node);

    void SetupWindow() override;
    void Help() override;

private:
    void Store();
    void Restore();
    void ShowCapabilities();

    VNetNode& mNode;
};
