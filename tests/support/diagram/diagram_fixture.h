#pragma once
// A fixture for the diagram's tests: the source tree's texts, the diagram
// installed, a recording device lent to the drawing information, every
// message recorded (and answered), and a host that records what the network
// window would be asked.

#include "base/seams/msgbox.h"
#include "base/seams/network_window.h"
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
class RecordingHost {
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

    /// Makes the recorder the diagram's network window; its other calls do nothing. The
    /// zoom and scroll position of the network documents stay where they go.
    void Install() {
        Uninstall();
        VNetworkWindowServices& s = NetworkWindowServices();
        s.mCreateClientDevice = [this]() -> std::unique_ptr<ui::DeviceContext> {
            if (!mGiveDevice)
                return nullptr;
            ++mDevicesCreated;
            return std::make_unique<RecordingDC>();
        };
        s.mInvalidateAll = [this] { ++mInvalidations; };
        s.mInvalidateRect = [this](const ui::Rect&) { ++mInvalidations; };
        s.mTrackPopupMenu = [this](const VPopupMenu& menu, ui::Point) { mMenus.push_back(menu); };
        s.mSetCommandEnabled = [this](int index, bool enabled) { mEnabled[index] = enabled; };
        s.mSetMouseCapture = [this](bool capture, int cursor) {
            mCaptured = capture;
            mCursor = cursor;
        };
        s.mBeep = [this](int kind) { mBeeps.push_back(kind); };
        s.mIsHelpModeCommand = [this](int helpId) { return helpId == mHelpIdTaken; };
    }
    /// Takes the window's calls away again (the zoom and scroll position stay).
    static void Uninstall() {
        VNetworkWindowServices& s = NetworkWindowServices();
        const VNetworkWindowServices kept = s;
        s = {};
        s.mSetZoomFactor = kept.mSetZoomFactor;
        s.mSetupScroller = kept.mSetupScroller;
        s.mScrollTo = kept.mScrollTo;
    }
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
        RecordingHost::Uninstall();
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
