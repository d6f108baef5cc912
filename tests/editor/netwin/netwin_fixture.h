#pragma once
// A network window in a frame under the display: the diagram installed, the
// source tree's texts, every message and popup menu recorded, and synthetic
// mouse and key events sent through the window's event table.

#include "base/seams/msgbox.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/group/group.h"
#include "diagram/netdoc/netdoc.h"
#include "editor/netwin/grmnbox.h"
#include "diagram/network/network.h"
#include "base/lang/resstr.h"
#include "toolkit/ui/ui_ids.h"
#include "diagram/nodecfg/nodecfg.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "source_texts.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace zeltest {

class NetworkWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mOldMessageBox = MessageBoxServices();
        MessageBoxServices().mShow = [this](const VMessage& m) {
            mMessages.push_back(m.text);
            return msgbox::kIdYes;
        };
        InstallDiagram();
        DeleteNetwork();
        gCnxnMgr.RemoveAll();
        VGrMnWindow::SetPopupShower(
            [this](const VPopupMenu& menu, ui::Point) { mMenus.push_back(menu); });
        mFrame = new wxFrame(nullptr, wxID_ANY, "network");
        mWindow = new VGrMnWindow(mFrame);
        mFrame->SetClientSize(640, 480);
        mFrame->Show();
        Pump();
    }
    void TearDown() override {
        mFrame->Destroy();
        Pump();
        VGrMnWindow::SetPopupShower({});
        gCnxnMgr.RemoveAll();
        UninstallDiagram();
        while (GetBusyCount() > 0)
            DecBusyCount();
        MessageBoxServices() = mOldMessageBox;
    }
    static void Pump() {
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }

    // --- synthetic events
    void Mouse(wxEventType type, ui::Point device) {
        wxMouseEvent e(type);
        e.SetEventObject(mWindow);
        e.SetPosition(wxPoint(device.x, device.y));
        mWindow->GetEventHandler()->ProcessEvent(e);
    }
    void Key(int toolkitKey, bool shift = false) {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.SetEventObject(mWindow);
        e.m_keyCode = toolkitKey;
        e.m_shiftDown = shift;
        mWindow->GetEventHandler()->ProcessEvent(e);
    }
    void Command(int id) {
        wxCommandEvent e(wxEVT_MENU, ui::WxId(id));
        e.SetEventObject(mWindow);
        mWindow->GetEventHandler()->ProcessEvent(e);
    }
    /// A left press, a move to `to` and the release there.
    void Drag(ui::Point from, ui::Point to) {
        Mouse(wxEVT_LEFT_DOWN, from);
        Mouse(wxEVT_MOTION, to);
        Mouse(wxEVT_LEFT_UP, to);
    }

    // --- the diagram
    /// The device point of a box's centre at the current zoom and scroll position.
    ui::Point CentreOf(VDAOGeneralBox* box) {
        return mWindow->CurrentMapping().ToDevice(box->GetPosition() + box->GetCentre());
    }
    static std::vector<VDAOGBFunctionBlock*> NodeBoxes() {
        std::vector<VDAOGBFunctionBlock*> boxes;
        if (gIS->mRoot)
            gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
                if (auto* b = o.AsNodeBox())
                    boxes.push_back(b);
                return 0;
            });
        return boxes;
    }
    static std::vector<uint16_t> Ids() {
        std::vector<uint16_t> ids;
        for (auto* b : NodeBoxes())
            ids.push_back(b->GetNodeIdNumber());
        return ids;
    }
    static VNodeConfiguration& ConfigOf(VDAOGBFunctionBlock* box) {
        return *dynamic_cast<VNodeConfiguration*>(box->GetConfiguration());
    }
    /// The default network with `count` node boxes numbered 1, 2, ... on the root's bus.
    void Bus(int count) {
        NewDefaultNetwork();
        for (int i = 1; i < count; ++i)
            gIS->mRoot->AppendNode();
        int id = 1;
        for (auto* b : NodeBoxes()) {
            ConfigOf(b).GetNetNode().SetNodeId(id++);
            b->UpdateFromConfiguration();
        }
        gIS->mRoot->Activate();
        mWindow->SetZoomFactor(kStandardZoom);
    }

    SourceTexts mTexts;
    wxFrame* mFrame = nullptr;
    VGrMnWindow* mWindow = nullptr;
    std::vector<std::string> mMessages;
    std::vector<VPopupMenu> mMenus;
    VMessageBoxServices mOldMessageBox;
};

} // namespace zeltest
