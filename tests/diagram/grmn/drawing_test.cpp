// What the diagram draws for a small network, asserted on the recording device.

#include "diagram_fixture.h"

#include "base/seams/bitmaps.h"
#include "model/node/netnode.h"

using zeltest::DiagramTest;
using zeltest::DrawCall;

namespace {

class DrawingTest : public DiagramTest {};

TEST_F(DrawingTest, OneNodeOnTheRootBus) {
    DefaultNetwork();
    auto boxes = NodeBoxes();
    ConfigOf(boxes[0]).GetNetNode().SetNodeId(3);
    ConfigOf(boxes[0]).GetNetNode().SetName("Drive");
    boxes[0]->UpdateFromConfiguration();
    gIS->mRoot->GetActive(); // nothing focused draws no frame
    LayoutNetwork();
    mDc.Clear();
    gIS->mRoot->Draw(gIS->mRoot->GetExtent());

    // Box at (81, 30): frame 5..55 below it, 80 wide; root joint at (0, 15); the bus
    // with its box is 115 high.
    const std::vector<std::string> expected = {
        "FillRectangle (121, 38, 124, 88)", // shadow right
        "FillRectangle (44, 85, 124, 88)",  // shadow below
        "Polyline (41, 35) (121, 35) (121, 85) (41, 85) (41, 35)",
        "Line (81, 35) (81, 30)", // stub to the crossing
        "TextInRect (45, 39, 117, 81) \"Node\\r\\nID 3\"",
        "TextInRect (35, 86, 128, 100) \"Drive\"", // the name below the box
        "Line (81, 15) (34, 15)",                  // crossing: left arm
        "Line (81, 15) (81, 31)",                  // down arm
        "Line (15, 15) (35, 15)",                  // the bus segment, after what follows it
        "Line (0, 15) (0, 0)",                     // root: up arm
        "Line (0, 15) (0, 130)",                   // down arm: the bus's height
        "Line (0, 15) (15, 15)",                   // right arm
        "TextAt (4, -6) \"Group: \"",              // title
    };
    EXPECT_EQ(mDc.Describe(), expected);
}

TEST_F(DrawingTest, ActivationDrawsTheFocusFrameAroundTheHitRectangle) {
    DefaultNetwork();
    VDAOGBFunctionBlock* box = NodeBoxes()[0];
    gIS->mRoot->Activate(); // the root group first
    mDc.Clear();
    box->Activate();
    const auto frames = mDc.RecordsOf(DrawCall::Polyline);
    ASSERT_EQ(frames.size(), 1u);
    const ui::Rect hit = box->GetHitRect().Moved(box->GetPosition());
    EXPECT_EQ(frames[0].points.front(), hit.TopLeft());
    EXPECT_EQ(frames[0].points[2], hit.BottomRight());
    EXPECT_EQ(frames[0].state.pen.style, ui::PenStyle::InsideFrame);
}

TEST_F(DrawingTest, BoxWithIconDrawsTheBitmapAndAThirdTextLine) {
    BitmapServices().mLoad = [](const std::string&) {
        return std::make_unique<zeltest::FakeBitmap>(ui::Size{64, 32});
    };
    DefaultNetwork();
    VDAOGBFunctionBlock* box = NodeBoxes()[0];
    ConfigOf(box).GetNetNode().SetNodeId(7);
    ASSERT_TRUE(box->LoadIcon("/bin/sh"));
    box->UpdateFromConfiguration();
    LayoutNetwork();
    mDc.Clear();
    box->DrawSelf();
    ASSERT_EQ(mDc.Count(DrawCall::Bitmap), 1u);
    const auto texts = mDc.RecordsOf(DrawCall::TextInRect);
    ASSERT_EQ(texts.size(), 2u); // no text inside the box; the name line and "Node, ID 7"
    EXPECT_EQ(texts[1].text, "Node, ID 7");
    BitmapServices().mLoad = nullptr;
}

} // namespace
