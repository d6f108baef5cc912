#pragma once
// A project node of five kinds of values, its simulated twin on the in-process
// bus and the browser run in its sheet under the ui test hook.

#include "online/odbrowser/od_browser.h"
#include "online/odbrowser/od_items.h"

#include "access_rig.h"
#include "base/gconfig/global_configuration.h"
#include "base/reports/report.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "node_builder.h"
#include "od_support.h"
#include "online/access/co_master.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <functional>

namespace zelsim {

constexpr uint8_t kNodeId = 3;

class BrowserFixture : public ::testing::Test {
protected:
    zeltest::ScriptedHook hook;
    VAccessRig rig;
    VNetNode node;
    VSimNode* sim = nullptr;

    void SetUp() override {
        zeltest::OpenBuiltResources();
        // A program has a main window all along; the access object stops the master once
        // the last window of a program that had one is gone.
        static wxFrame* mainWindow = new wxFrame(nullptr, wxID_ANY, "browser tests");
        (void)mainWindow;
        gObjectViewStyle = kViewByRelation;
        gReport.Clear();
        node.SetNodeId(kNodeId);
        node.SetName("drive");
        using zeltest::AddVar;
        AddVar(node, 0x1000, -1, "0x191", 7, kAccessRO, "DeviceType");
        AddVar(node, 0x1008, -1, "dev", 9, kAccessConst, "DeviceName");
        AddVar(node, 0x1017, -1, "1000", 6, kAccessRW, "ProducerHeartbeat");
        zeltest::AddRecord(node, 0x2000, "Table");
        AddVar(node, 0x2000, 0, "2", 5, kAccessRO, "Count");
        AddVar(node, 0x2000, 1, "5", 7, kAccessRW, "First");
        AddVar(node, 0x2000, 2, "-3", 21, kAccessRW, "Second");
        AddVar(node, 0x2100, -1, "1.5", 8, kAccessRW, "Gain");
        AddVar(node, 0x2101, -1, "2.25", 17, kAccessRW, "Precise");
        AddVar(node, 0x2102, -1, "0x123456789a", 24, kAccessRW, "Counter40");
        AddVar(node, 0x6000, -1, "0", 5, 4, "Input", 1);
        sim = &rig.AddNode(kNodeId);
        FillDictionaryFromNode(sim->Dictionary(), node);
        // What the live node holds differs from the project.
        sim->Dictionary().AddNumber(0x1017, 0, VSimAccess::ReadWrite, 2, 2000);
        sim->Dictionary().AddNumber(0x2000, 1, VSimAccess::ReadWrite, 4, 0x12345678);
        std::vector<uint8_t> big = {0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        sim->Dictionary().Add(0x2000, 2, VSimAccess::ReadWrite, big);
        std::vector<uint8_t> b40 = {1, 2, 3, 4, 0xff};
        sim->Dictionary().Add(0x2102, 0, VSimAccess::ReadWrite, b40);
        ASSERT_TRUE(rig.GoOnline());
    }

    void TearDown() override { rig.Can().Disconnect(); }

    /// Runs the browser's sheet; the script drives the page and answers the sheet's button.
    int Run(const std::function<int(ui::PropertySheet&, VNodeMan&)>& script) {
        hook.AnswerNextSheet([&](ui::PropertySheet& s) {
            auto* page = dynamic_cast<VNodeMan*>(s.Page(0));
            EXPECT_NE(nullptr, page);
            if (!page)
                return ui::kIdCancel;
            zeltest::PumpEvents();
            return script(s, *page);
        });
        return RunObjectBrowserSheet(node);
    }

    /// The text of the last message the user saw ("" when none).
    std::string LastMessage() const { return rig.messages.empty() ? "" : rig.messages.back().text; }

    static std::string Value(VNodeMan& page) { return page.ControlText(kCtlObjectValue); }

    /// Presses a page button, then pumps until the SDO channel is idle again.
    void Press(VNodeMan& page, int id) {
        page.PressButton(id);
        for (int i = 0; i < 2000 && rig.Can().GetSdoState(kNodeId) == 2; ++i)
            rig.Can().PumpMessages();
        zeltest::PumpEvents();
    }

    std::string Device(uint16_t index, int sub = -1) {
        VChannel* c = node.FindObject(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
        return c ? c->GetValue().GetDeviceValue() : "<missing>";
    }

    /// The text of the entry's parent ("" for the root or a missing entry).
    static std::string ParentOf(VNodeMan& page, const std::string& text) {
        wxTreeCtrl* tree = page.Tree();
        std::function<wxTreeItemId(wxTreeItemId)> find = [&](wxTreeItemId from) -> wxTreeItemId {
            if (tree->GetItemText(from).utf8_string() == text)
                return from;
            wxTreeItemIdValue cookie;
            for (auto c = tree->GetFirstChild(from, cookie); c.IsOk();
                 c = tree->GetNextChild(from, cookie))
                if (auto f = find(c); f.IsOk())
                    return f;
            return {};
        };
        const wxTreeItemId id = find(tree->GetRootItem());
        if (!id.IsOk())
            return "<missing>";
        const wxTreeItemId parent = tree->GetItemParent(id);
        return parent.IsOk() ? tree->GetItemText(parent).utf8_string() : "";
    }
};

} // namespace zelsim
