// The network window driven by synthetic mouse and key events: dragging,
// drag-connect, the zoom rectangle, Escape, keyboard navigation and menus.

#include "netwin_fixture.h"

#include "diagram/grmn/active.h"
#include "model/node/netnode.h"

#include <wx/event.h>

using zeltest::NetworkWindowTest;

namespace {

class NetworkWindowInput : public NetworkWindowTest {};

TEST_F(NetworkWindowInput, DefaultNetworkAtStandardViewScrolledToTheOrigin) {
    NewDefaultNetwork();
    EXPECT_EQ(mWindow->GetZoomFactor(), 100);
    EXPECT_EQ(mWindow->GetScrollPosition(), (ui::Point{0, 0}));
    EXPECT_EQ(NodeBoxes().size(), 1u);
    EXPECT_EQ(gIS->mFocusedObject, gIS->mRoot->AsActive());
}

TEST_F(NetworkWindowInput, EmptyNetworkActivatesTheRootAtTheFirstKey) {
    NewEmptyNetwork();
    EXPECT_EQ(gIS->mFocusedObject, nullptr);
    Key('A');
    EXPECT_EQ(gIS->mFocusedObject, gIS->mRoot->AsActive());
}

TEST_F(NetworkWindowInput, DraggingABoxBehindAnotherMovesItThere) {
    Bus(3);
    auto boxes = NodeBoxes();
    const ui::Point from = CentreOf(boxes[0]);
    // Right of the third box's x: the dragged box follows it.
    const ui::Point to = CentreOf(boxes[2]) + ui::Point{10, 0};
    Mouse(wxEVT_LEFT_DOWN, from);
    EXPECT_TRUE(mWindow->IsDragPending());
    Mouse(wxEVT_MOTION, from + ui::Point{1, 0}); // still on the box: no drag yet
    EXPECT_FALSE(mWindow->IsDragging());
    Mouse(wxEVT_MOTION, to);
    EXPECT_TRUE(mWindow->IsDragging());
    EXPECT_EQ(GetBusyCount(), 1);
    EXPECT_EQ(mWindow->CursorResource(), kCursorDragNode);
    EXPECT_TRUE(mWindow->HasMouseCaptured());
    Mouse(wxEVT_LEFT_UP, to);
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{2, 3, 1}));
    EXPECT_EQ(GetBusyCount(), 0);
    EXPECT_FALSE(mWindow->IsDragPending());
    EXPECT_FALSE(mWindow->IsDragging());
    EXPECT_FALSE(mWindow->HasMouseCaptured());
}

TEST_F(NetworkWindowInput, DroppingLeftOfABoxInsertsBeforeIt) {
    Bus(3);
    auto boxes = NodeBoxes();
    Drag(CentreOf(boxes[2]), CentreOf(boxes[0]) - ui::Point{10, 0});
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{3, 1, 2}));
}

TEST_F(NetworkWindowInput, EscapeEndsAPendingDragWithoutTouchingTheBusyCount) {
    Bus(2);
    Mouse(wxEVT_LEFT_DOWN, CentreOf(NodeBoxes()[0]));
    ASSERT_TRUE(mWindow->IsDragPending());
    Key(WXK_ESCAPE);
    EXPECT_FALSE(mWindow->IsDragPending());
    EXPECT_EQ(GetBusyCount(), 0);
    // A running drag gives its busy count back.
    Mouse(wxEVT_LEFT_DOWN, CentreOf(NodeBoxes()[0]));
    Mouse(wxEVT_MOTION, CentreOf(NodeBoxes()[1]));
    ASSERT_EQ(GetBusyCount(), 1);
    Key(WXK_ESCAPE);
    EXPECT_EQ(GetBusyCount(), 0);
    EXPECT_FALSE(mWindow->IsDragging());
    EXPECT_FALSE(mWindow->HasMouseCaptured());
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{1, 2}));
}

TEST_F(NetworkWindowInput, DragConnectFromTheContextCommandToAClickOnAnotherBox) {
    Bus(2);
    std::vector<std::pair<int, int>> connected;
    NodeConfigurationServices().mGraphicConnection = [&](VNetNode& s, VNetNode& t) {
        connected.push_back({s.GetNodeId().GetId(), t.GetNodeId().GetId()});
    };
    auto boxes = NodeBoxes();
    boxes[0]->Activate();
    Command(kCmContextCommand0 + 1); // "Connect graphically"
    EXPECT_NE(gIS->mGraphicNodeCnxnSrc, nullptr);
    EXPECT_EQ(GetBusyCount(), 1);
    Mouse(wxEVT_LEFT_DOWN, CentreOf(boxes[1]));
    Mouse(wxEVT_LEFT_UP, CentreOf(boxes[1]));
    NodeConfigurationServices().mGraphicConnection = nullptr;
    EXPECT_EQ(connected, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(gIS->mGraphicNodeCnxnSrc, nullptr);
    EXPECT_EQ(GetBusyCount(), 0);
    EXPECT_FALSE(mWindow->IsDragPending()); // the click was the drop, not a drag
}

TEST_F(NetworkWindowInput, EscapeCancelsAPendingDragConnect) {
    Bus(2);
    NodeBoxes()[0]->Activate();
    Command(kCmContextCommand0 + 1);
    ASSERT_EQ(GetBusyCount(), 1);
    Key(WXK_ESCAPE);
    EXPECT_EQ(gIS->mGraphicNodeCnxnSrc, nullptr);
    EXPECT_EQ(GetBusyCount(), 0);
    EXPECT_FALSE(mWindow->HasMouseCaptured());
}

TEST_F(NetworkWindowInput, ZoomRectangleZoomsToWhatItEncloses) {
    Bus(3);
    Command(kCmZoomPlus);
    EXPECT_TRUE(mWindow->IsZoomArmed());
    EXPECT_EQ(GetBusyCount(), 1);
    EXPECT_EQ(mWindow->CursorResource(), kCursorZoom);
    EXPECT_TRUE(mWindow->HasMouseCaptured());
    const ui::Point a{20, 20};
    const ui::Point b{180, 120};
    Mouse(wxEVT_LEFT_DOWN, a);
    EXPECT_TRUE(mWindow->IsZoomStarted());
    EXPECT_TRUE(mWindow->IsZoomRectShown());
    Mouse(wxEVT_MOTION, b);
    const ui::Rect r = mWindow->ZoomRect();
    const wxSize client = mWindow->GetClientSize();
    const int32_t expected = FitZoom({client.x, client.y}, {r.right - r.left, r.bottom - r.top});
    Mouse(wxEVT_LEFT_UP, b);
    EXPECT_EQ(mWindow->GetZoomFactor(), expected);
    EXPECT_GT(expected, 100);
    EXPECT_FALSE(mWindow->IsZoomArmed());
    EXPECT_FALSE(mWindow->IsZoomRectShown());
    EXPECT_EQ(GetBusyCount(), 0);
    EXPECT_FALSE(mWindow->HasMouseCaptured());
    EXPECT_EQ(mWindow->CursorResource(), 0);
}

TEST_F(NetworkWindowInput, ZoomRectangleUnder30UnitsIsRefused) {
    Bus(2);
    Command(kCmZoomPlus);
    // At the standard view one unit is one pixel: 29 × 200.
    Drag({50, 20}, {79, 220});
    EXPECT_EQ(mWindow->GetZoomFactor(), 100);
    ASSERT_FALSE(mMessages.empty());
    EXPECT_EQ(mMessages.back(), VResStr(kResZoomRectTooSmall).GetText());
    EXPECT_EQ(GetBusyCount(), 0);
}

TEST_F(NetworkWindowInput, EscapeCancelsAnArmedZoomAndGivesBackBusyCountAndMouse) {
    Bus(2);
    for (bool started : {false, true}) {
        Command(kCmZoomPlus);
        if (started)
            Mouse(wxEVT_LEFT_DOWN, {20, 20});
        Key(WXK_ESCAPE);
        EXPECT_FALSE(mWindow->IsZoomArmed()) << started;
        EXPECT_FALSE(mWindow->IsZoomStarted()) << started;
        EXPECT_FALSE(mWindow->IsZoomRectShown()) << started;
        EXPECT_EQ(GetBusyCount(), 0) << started;
        EXPECT_FALSE(mWindow->HasMouseCaptured()) << started;
        EXPECT_EQ(mWindow->GetZoomFactor(), 100) << started;
    }
    // A later click is an ordinary one again.
    Mouse(wxEVT_LEFT_DOWN, CentreOf(NodeBoxes()[1]));
    EXPECT_EQ(gIS->mFocusedObject, NodeBoxes()[1]->AsActive());
}

TEST_F(NetworkWindowInput, ZoomOutHalvesDownToOnePercentAndStandardViewGoesBack) {
    Bus(1);
    const std::pair<int32_t, int32_t> cases[] = {{200, 100}, {3, 1}, {1, 1}};
    for (const auto& [from, to] : cases) {
        mWindow->SetZoomFactor(from);
        Command(kCmZoomMinus);
        EXPECT_EQ(mWindow->GetZoomFactor(), to) << from;
    }
    Command(kCmStandardView);
    EXPECT_EQ(mWindow->GetZoomFactor(), 100);
}

TEST_F(NetworkWindowInput, FitInAMinimisedWindowKeepsAZoomOfAtLeastOne) {
    Bus(4);
    Command(kCmZoomFit);
    const wxSize client = mWindow->GetClientSize();
    const ui::Rect e = gIS->mRoot->GetExtent();
    EXPECT_EQ(mWindow->GetZoomFactor(),
              FitZoom({client.x, client.y}, {e.right - e.left, e.bottom - e.top}));
    mFrame->Iconize(true);
    mWindow->SetSize(0, 0, 0, 0);
    Pump();
    Command(kCmZoomFit);
    EXPECT_GE(mWindow->GetZoomFactor(), 1);
    EXPECT_LE(mWindow->GetZoomFactor(), 100);
    EXPECT_GE(gIS->mWindowExtent.width, 1);
    EXPECT_GE(gIS->mWindowExtent.height, 1);
}

TEST_F(NetworkWindowInput, ArrowKeysFocusTheNeighbourAndShiftArrowsMoveTheBox) {
    Bus(3);
    auto boxes = NodeBoxes();
    boxes[0]->Activate();
    Key(WXK_RIGHT);
    EXPECT_EQ(gIS->mFocusedObject, boxes[1]->AsActive());
    Key(WXK_RIGHT);
    Key(WXK_RIGHT); // nothing lies further right: the focus stays
    EXPECT_EQ(gIS->mFocusedObject, boxes[2]->AsActive());
    Key(WXK_LEFT, true);
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{1, 3, 2}));
    EXPECT_EQ(gIS->mFocusedObject, boxes[2]->AsActive());
    // While busy the arrows do nothing.
    IncBusyCount();
    Key(WXK_LEFT);
    EXPECT_EQ(gIS->mFocusedObject, boxes[2]->AsActive());
    DecBusyCount();
}

TEST_F(NetworkWindowInput, RightClickOpensTheWindowMenuOnEmptySpaceAndTheBoxMenuOnABox) {
    Bus(2);
    for (int k = 0; k < kContextCommands; ++k)
        EXPECT_FALSE(IsContextCommandEnabled(k)) << k; // until a box's menu was built
    const wxSize client = mWindow->GetClientSize();
    Mouse(wxEVT_RIGHT_DOWN, {client.x - 5, client.y - 5});
    ASSERT_EQ(mMenus.size(), 1u);
    std::vector<int> ids;
    std::vector<std::string> texts;
    for (const VPopupItem& item : mMenus[0].mItems) {
        ids.push_back(item.mId);
        texts.push_back(item.mText);
    }
    EXPECT_EQ(ids, (std::vector<int>{9920, 9921, 9922, 9923}));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Zoom in", "Zoom out", "Zoom to fit", "Standard view"}));
    Mouse(wxEVT_RIGHT_DOWN, CentreOf(NodeBoxes()[1]));
    ASSERT_EQ(mMenus.size(), 2u);
    ASSERT_FALSE(mMenus[1].mItems.empty());
    EXPECT_EQ(mMenus[1].mItems.front().mId, kCmContextCommand0);
    EXPECT_TRUE(IsContextCommandEnabled(0));
}

TEST_F(NetworkWindowInput, F10AndTheMenuKeyOpenTheFocusedBoxsMenu) {
    Bus(2);
    NodeBoxes()[1]->Activate();
    for (int key : {int(WXK_F10), int(WXK_WINDOWS_MENU)}) {
        mMenus.clear();
        Key(key);
        ASSERT_EQ(mMenus.size(), 1u) << key;
        EXPECT_EQ(mMenus[0].mItems.front().mId, kCmContextCommand0) << key;
    }
}

TEST_F(NetworkWindowInput, ZoomInTwiceHoldsOneBusyCount) {
    Bus(1);
    mWindow->ZoomPlus();
    mWindow->ZoomPlus();
    EXPECT_EQ(GetBusyCount(), 1);
    Key(WXK_ESCAPE);
    EXPECT_EQ(GetBusyCount(), 0);
}

TEST_F(NetworkWindowInput, ZoomAndDeleteCommandsAreDisabledWhileBusy) {
    Bus(1);
    auto enabled = [this](int id) {
        wxUpdateUIEvent e(ui::WxId(id));
        e.SetEventObject(mWindow);
        mWindow->GetEventHandler()->ProcessEvent(e);
        return e.GetEnabled();
    };
    for (int id : {kCmZoomPlus, kCmZoomMinus, kCmZoomFit, kCmStandardView, kCmContextDelete})
        EXPECT_TRUE(enabled(id)) << id;
    IncBusyCount();
    for (int id : {kCmZoomPlus, kCmZoomMinus, kCmZoomFit, kCmStandardView, kCmContextDelete})
        EXPECT_FALSE(enabled(id)) << id;
    DecBusyCount();
}

} // namespace

namespace {

/// A network window whose help mode takes the zoom commands.
class HelpModeWindow : public VGrMnWindow {
public:
    using VGrMnWindow::VGrMnWindow;
    std::vector<int> mAsked;
    bool IsHelpModeCommand(int helpId) override {
        mAsked.push_back(helpId);
        return true;
    }
};

TEST_F(NetworkWindowInput, HelpModeTakesTheZoomCommandsInsteadOfRunningThem) {
    mWindow->Destroy();
    auto* window = new HelpModeWindow(mFrame);
    mWindow = window;
    Bus(2);
    mWindow->SetZoomFactor(200);
    for (int id : {kCmZoomPlus, kCmZoomMinus, kCmZoomFit, kCmStandardView})
        Command(id);
    EXPECT_EQ(window->mAsked,
              (std::vector<int>{kHelpZoomPlus, kHelpZoomMinus, kHelpZoomFit, kHelpStandardView}));
    EXPECT_EQ(mWindow->GetZoomFactor(), 200);
    EXPECT_FALSE(mWindow->IsZoomArmed());
    EXPECT_EQ(GetBusyCount(), 0);
}

TEST_F(NetworkWindowInput, ScrollBarEventsMoveByUnitsWithinTheRange) {
    Bus(4);
    mWindow->SetZoomFactor(400);
    const int range = mWindow->GetScroller().range.width;
    ASSERT_GT(range, 1);
    auto scroll = [this](wxEventType type, int pos = 0) {
        wxScrollWinEvent e(type, pos, wxHORIZONTAL);
        e.SetEventObject(mWindow);
        mWindow->GetEventHandler()->ProcessEvent(e);
        return mWindow->GetScrollPosition().x;
    };
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_LINEDOWN), 1);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_LINEUP), 0);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_LINEUP), 0);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_BOTTOM), range);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_THUMBTRACK, range + 5), range);
    EXPECT_EQ(scroll(wxEVT_SCROLLWIN_TOP), 0);
}

} // namespace
