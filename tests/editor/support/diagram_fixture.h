#pragma once
// A fixture for the diagram's tests: the source tree's texts, the diagram
// installed, a recording device lent to the drawing information, every
// message recorded (and answered), and a host that records what the network
// window would be asked.

#include "base/seams/msgbox.h"
#include "diagram/grmn/cross.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "diagram/grmn/line.h"
#include "diagram/group/group.h"
#include "diagram/group/groupcfg.h"
#include "diagram/network/network.h"
#include "diagram/nodecfg/nodecfg.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "recording_dc.h"
#include "source_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zeltest {

/// Records what the diagram asks of the network window.
class RecordingHost : public VDiagramHost {
public:
    bool mGiveDevice = true;
    int mDevicesCreated = 0;
    int mInvalidations = 0;
    std::vector<VPopupMenu> mMenus;
    std::map<int, bool> mEnabled;
    std::vector<int> mBeeps;
    bool mCaptured = false;
    int mCursor = 0;
    int mHelpIdTaken = -1; ///< help mode takes this help id

    std::unique_ptr<ui::DeviceContext> CreateClientDevice() override {
        if (!mGiveDevice)
            return nullptr;
        ++mDevicesCreated;
        return std::make_unique<RecordingDC>();
    }
    void InvalidateAll() override { ++mInvalidations; }
    void InvalidateRect(const ui::Rect&) override { ++mInvalidations; }
    void TrackPopupMenu(const VPopupMenu& menu, ui::Point) override { mMenus.push_back(menu); }
    void SetCommandEnabled(int index, bool enabled) override { mEnabled[index] = enabled; }
    void SetMouseCapture(bool capture, int cursor) override {
        mCaptured = capture;
        mCursor = cursor;
    }
    void Beep(int kind) override { mBeeps.push_back(kind); }
    bool IsHelpModeCommand(int helpId) override { return helpId == mHelpIdTaken; }
};

/// The diagram installed over a recording device (see the file comment).
class DiagramTest : public ::testing::Test {
protected:
    void SetUp() override {
        mOldMessageBox = MessageBoxServices();
        MessageBoxServices().mShow = [this](const VMessage& m) {
            mMessages.push_back(m.text);
            return mAnswer;
        };
        InstallDiagram();
        DeleteNetwork();
        gCnxnMgr.RemoveAll();
        UseDevice();
    }
    /// Lends the recording device to the drawing information (a reset takes it away).
    void UseDevice() { gIS->mDevice = &mDc; }
    void TearDown() override {
        SetDiagramHost(nullptr);
        DeleteNetwork();
        gIS->mDevice = nullptr;
        gCnxnMgr.RemoveAll();
        UninstallDiagram();
        while (GetBusyCount() > 0)
            DecBusyCount();
        MessageBoxServices() = mOldMessageBox;
    }

    /// The root group of a new default network, laid out.
    VDAOGroupBox* DefaultNetwork() {
        CreateDefaultNetwork();
        UseDevice();
        LayoutNetwork();
        return dynamic_cast<VDAOGroupBox*>(gIS->mRoot);
    }
    /// The node boxes of the tree in walk order.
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
    /// The group boxes of the tree in walk order.
    static std::vector<VDAOGroupBox*> Groups() {
        std::vector<VDAOGroupBox*> groups;
        if (gIS->mRoot)
            gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
                if (auto* g = dynamic_cast<VDAOGroupBox*>(&o))
                    groups.push_back(g);
                return 0;
            });
        return groups;
    }
    static VNodeConfiguration& ConfigOf(VDAOGBFunctionBlock* box) {
        return *dynamic_cast<VNodeConfiguration*>(box->GetConfiguration());
    }

    SourceTexts mTexts;
    RecordingDC mDc;
    std::vector<std::string> mMessages;
    int mAnswer = msgbox::kIdYes;
    VMessageBoxServices mOldMessageBox;
};

} // namespace zeltest
