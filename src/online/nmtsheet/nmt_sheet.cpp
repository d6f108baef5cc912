#include "online/nmtsheet/nmt_sheet.h"

#include "base/edition/edition.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "include/canopen/object_index.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/cfgmgrpage/cfgmgr_page.h"
#include "online/nmtsheet/state_page.h"
#include "online/odbrowser/od_browser.h"
#include "online/objeditors/object_editors.h"
#include "online/storepage/store_page.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"

#include <wx/utils.h>

bool IsConfigurationManager(const VNetNode& node) {
    if (IsNodeEdition())
        return false;
    const uint32_t profile = canopen::DeviceProfileOf(node.GetDeviceProfile());
    if (profile != canopen::kProfileIec1131 && profile != canopen::kProfileProgrammable)
        return false;
    const VChannel* startup = node.FindObject(canopen::kIdxNmtStartup, 0, false);
    if (!startup || startup->FindElementBySubIndex(1))
        return false;
    return node.FindObject(canopen::kIdxSlaveAssignment, 0, true) != nullptr;
}

void AddNodeManagementPages(ui::PropertySheet& sheet, VNetNode& node) {
    // The object-dictionary browser is the sheet's first page; the others find it through
    // gCurrentBrowserPage.
    AddObjectBrowserPage(sheet, node);
    new VNodeStateDia(sheet, node);
    new VNodeStoreDia(sheet, node);
    if (IsConfigurationManager(node))
        new VNodeCOManager(sheet, node);
}

void RunNodeManagementSheet(VNetNode& node) {
    const std::string caption = std::string(VResStr(kResNodeManagementCaption).GetText()) + "ID " +
                                node.GetNodeId().GetText() + " " + node.GetName();
    // The pages edit the device values; they become the configured values only on OK.
    node.CommitObjectChanges();
    bool ok = false;
    {
        ui::Application* app = ui::TheApplication();
        ui::PropertySheet sheet(app ? app->MainWindow() : nullptr, caption, {.hasHelp = true});
        AddNodeManagementPages(sheet, node);
        ok = sheet.ShowModal() == ui::kIdOk;
    }
    if (!ok) {
        node.CommitObjectChanges();
        return;
    }
    node.RevertObjectChanges();
    node.ArrangeNetVars();
    if (wxGetKeyState(WXK_CONTROL) && wxGetKeyState(WXK_SHIFT) && node.HasNetVars()) {
        gReport.Clear();
        node.ReportProcessImage();
        gReport.Show(false);
    }
}

void InstallNodeManagementSheet() {
    BrowserHooks().mRunSpecialEditor = [](VNodeMan& page, VChannel& object) {
        VNetNode* node = object.GetNode();
        return node && RunObjectEditor(&page, *node, object.GetIndex(), object.GetSubIndex(),
                                       !object.IsWritable());
    };
    BrowserHooks().mAfterEvent = [] {
        if (gCurrentStatePage)
            gCurrentStatePage->RefreshState();
    };
}

void RunNodeManagementSheetOf(uint16_t nodeId) {
    VNetNode* found = nullptr;
    ForEachNetNode([&](VNetNode* node) {
        if (!found && node && node->GetNodeId().GetId() == nodeId)
            found = node;
    });
    if (found)
        RunNodeManagementSheet(*found);
}
