// Layout of lines, crossings and boxes, the drawing information and the busy count.

#include "diagram_fixture.h"

#include "base/seams/bitmaps.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"

#include <filesystem>
#include <fstream>

using zeltest::DiagramTest;

namespace {

class GeometryTest : public DiagramTest {};

/// Objects made on the stack leave no root behind them.
struct ForgetRoot {
    ~ForgetRoot() { gIS->Reset(); }
};

struct LineCase {
    int32_t kind;
    int32_t length;
    ui::Rect own;
    ui::Point nextAt; ///< where the next object goes for a line at (10, 20)
};

TEST_F(GeometryTest, LinesRunRightOrDownByTheirLength) {
    ForgetRoot forget;
    const LineCase cases[] = {
        {VDOLine::kHorizontal, 20, {0, 0, 20, 0}, {30, 20}},
        {VDOLine::kVertical, 20, {0, 0, 0, 20}, {10, 40}},
        {VDOLine::kHorizontal, 7, {0, 0, 7, 0}, {17, 20}},
    };
    for (const LineCase& c : cases) {
        VDOLine line(c.kind, c.length);
        VDOLine next(VDOLine::kHorizontal, 5);
        line.SetNext(&next);
        line.CalcExtent();
        line.SetPosition(10, 20);
        EXPECT_EQ(line.GetOwnRect(), c.own) << c.kind;
        EXPECT_EQ(next.GetPosition(), c.nextAt) << c.kind;
        EXPECT_EQ(next.GetPrev(), &line);
        line.SetNext(nullptr);
    }
}

TEST_F(GeometryTest, LineExtentJoinsItsFollowers) {
    ForgetRoot forget;
    VDOLine a(VDOLine::kHorizontal);
    VDOLine b(VDOLine::kHorizontal);
    a.SetNext(&b);
    a.CalcExtent();
    EXPECT_EQ(a.GetExtent(), (ui::Rect{0, 0, 40, 0}));
    a.SetNext(nullptr);
    a.CalcExtent();
    EXPECT_EQ(a.GetExtent(), (ui::Rect{0, 0, 20, 0}));
}

TEST_F(GeometryTest, CrossingWithoutBoxKeepsArmsOf15) {
    ForgetRoot forget;
    VDOCrossing last;
    last.CalcExtent();
    EXPECT_EQ(last.GetLeftArm(), 15);
    EXPECT_EQ(last.GetOwnRect(), (ui::Rect{0, 0, 20, 0}));

    VDOCrossing followed;
    VDOLine line(VDOLine::kHorizontal);
    followed.SetNext(&line);
    followed.CalcExtent();
    EXPECT_EQ(followed.GetOwnRect(), (ui::Rect{0, -5, 30, 5}));
    followed.SetPosition(0, 0);
    EXPECT_EQ(line.GetPosition(), (ui::Point{30, 0}));
    followed.SetNext(nullptr);
}

TEST_F(GeometryTest, NodeBoxWithoutBitmapHasTheDocumentedRectangles) {
    VDAOGroupBox* root = DefaultNetwork();
    ASSERT_NE(root, nullptr);
    auto boxes = NodeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    VDAOGBFunctionBlock* box = boxes[0];
    EXPECT_EQ(box->GetOwnRect(), (ui::Rect{-46, 0, 46, 99}));
    EXPECT_EQ(box->GetCentre(), (ui::Point{0, 30}));
    box->Refresh();
    EXPECT_EQ(box->GetHitRect(), (ui::Rect{-45, 0, 48, 63}));
    auto* crossing = dynamic_cast<VDOCrossing*>(box->GetPrev());
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->GetLeftArm(), 46);
    EXPECT_EQ(crossing->GetRightArm(), 46);
}

TEST_F(GeometryTest, NeighbouringNodeBoxesStand112Apart) {
    DefaultNetwork();
    gIS->mRoot->AppendNode();
    gIS->mRoot->AppendNode();
    UseDevice();
    LayoutNetwork();
    auto boxes = NodeBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1]->GetPosition().x - boxes[0]->GetPosition().x, 112);
    EXPECT_EQ(boxes[2]->GetPosition().x - boxes[1]->GetPosition().x, 112);
    // The root's joint: member chain at (15, 15), first box below its crossing.
    EXPECT_EQ(boxes[0]->GetPosition(), (ui::Point{15 + 20 + 46, 15 + 15}));
}

struct BitmapCase {
    ui::Size bitmap;
    std::string type; ///< the first line
    std::string name; ///< the node name (first extra text)
    ui::Rect own;
};

TEST_F(GeometryTest, BoxWithBitmapTakesItsSizeAndWidensForWideTexts) {
    // Characters of the diagram font (height 20) are 10 wide on the recording device.
    const BitmapCase cases[] = {
        {{64, 32}, "", "", {-38, 0, 38, 81}},      // ", ID ?" is 60 wide
        {{64, 32}, "", "Short", {-38, 0, 38, 81}}, // 50 wide
        {{64, 32}, "IO", "", {-40, 0, 40, 81}},    // "IO, ID ?" is 80 wide
        {{64, 32}, "", "A rather long node name", {-115, 0, 115, 81}},
        {{20, 10}, "Node", "Pump", {-50, 0, 50, 59}}, // "Node, ID ?" is 100 wide
    };
    for (const BitmapCase& c : cases) {
        BitmapServices().mLoad = [&](const std::string&) {
            return std::make_unique<zeltest::FakeBitmap>(c.bitmap);
        };
        DefaultNetwork();
        VDAOGBFunctionBlock* box = NodeBoxes()[0];
        ConfigOf(box).GetNetNode().SetName(c.name);
        ConfigOf(box).SetTypeText(c.type);
        ASSERT_TRUE(box->LoadIcon("/bin/sh"));
        box->UpdateFromConfiguration();
        box->CalcExtent();
        EXPECT_EQ(box->GetHalfWidth(), c.bitmap.width / 2);
        EXPECT_EQ(box->GetHalfHeight(), c.bitmap.height / 2);
        EXPECT_EQ(box->GetOwnRect(), c.own) << c.name;
    }
    BitmapServices().mLoad = nullptr;
}

TEST_F(GeometryTest, EmptyGroupHasDownArm15AndItsLineStarts30Below) {
    DefaultNetwork();
    VDAOGroupBox* root = Groups()[0];
    root->AppendGroup();
    UseDevice();
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    VDAOGroupBox* second = groups[1];
    second->AppendGroup();
    LayoutNetwork();
    EXPECT_EQ(second->GetDownArm(), 15);
    EXPECT_EQ(second->GetOwnRect(), (ui::Rect{0, 0, 15, 30}));
    ASSERT_NE(second->GetNext(), nullptr);
    EXPECT_EQ(second->GetNext()->GetPosition().y - second->GetPosition().y, 30);
}

TEST_F(GeometryTest, FirstObjectAfterResetIsTheRoot) {
    gIS->Reset();
    VDOLine first(VDOLine::kHorizontal);
    VDOLine second(VDOLine::kHorizontal);
    EXPECT_EQ(gIS->mRoot, &first);
    EXPECT_EQ(first.GetSerialNumber(), 1);
    EXPECT_EQ(second.GetSerialNumber(), 2);
    second.SetSerialNumber(1);
    EXPECT_EQ(gIS->mRoot, &second);
    gIS->Reset();
}

TEST_F(GeometryTest, BusyCountNeverGoesBelowZero) {
    EXPECT_EQ(IncBusyCount(), 1);
    EXPECT_EQ(DecBusyCount(), 0);
    EXPECT_EQ(DecBusyCount(), 0);
    ASSERT_FALSE(mMessages.empty()); // the fall below 0 is reported
    {
        VBusyScope busy;
        EXPECT_EQ(GetBusyCount(), 1);
    }
    EXPECT_EQ(GetBusyCount(), 0);
}

TEST_F(GeometryTest, LeaseBorrowsADeviceOnlyWhenNoneIsSetAndReleasesWhatItTook) {
    DefaultNetwork();
    zeltest::RecordingHost host;
    host.Install();
    {
        VDeviceLease lease; // gIS already holds the test's device
        EXPECT_EQ(lease.Device(), &mDc);
    }
    EXPECT_EQ(host.mDevicesCreated, 0);
    gIS->mDevice = nullptr;
    {
        VDeviceLease lease;
        EXPECT_NE(lease.Device(), nullptr);
        EXPECT_EQ(host.mDevicesCreated, 1);
        // Prepared: isotropic mapping with the origin 6 units beyond the extent.
        EXPECT_EQ(lease.Device()->GetMapMode(), ui::MapMode::Isotropic);
        EXPECT_EQ(lease.Device()->WindowOrigin(),
                  (ui::Point{gIS->mRoot->GetExtent().left - 6, gIS->mRoot->GetExtent().top - 6}));
    }
    EXPECT_EQ(gIS->mDevice, nullptr);
    host.mGiveDevice = false;
    mMessages.clear();
    EXPECT_FALSE(AcquireDrawingDevice(gIS));
    EXPECT_EQ(mMessages.size(), 1u); // reported, nothing lent
}

TEST_F(GeometryTest, ZeroExtentsAreIgnoredWhenTheDeviceIsPrepared) {
    DefaultNetwork();
    gIS->mWindowExtent = {0, 0};
    gIS->mViewportExtent = {100, 0};
    PrepareDevice(gIS, false);
    EXPECT_NE(mDc.WindowExtent().width, 0);
    EXPECT_NE(mDc.ViewportExtent().height, 0);
    const ui::Point p = mDc.LogicalToDevice(ui::Point{10, 10});
    (void)p; // no division by zero
    mDc.RestoreState();
}

TEST_F(GeometryTest, RedrawIfNeededRefreshesOnce) {
    DefaultNetwork();
    gIS->SetNeedsRedraw();
    EXPECT_TRUE(gIS->RedrawIfNeeded());
    EXPECT_FALSE(gIS->RedrawIfNeeded());
}

TEST_F(GeometryTest, IconFoundInTheProjectDirectoryWhenItsOwnDirectoryIsGone) {
    ForgetRoot forget;
    const std::string dir = ::testing::TempDir() + "/iconproject";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir + "/pump.bmp") << "x"; }
    NodeServices().mProjectDirectory = [&] { return dir; };
    BitmapServices().mLoad = [](const std::string&) {
        return std::make_unique<zeltest::FakeBitmap>(ui::Size{8, 8});
    };
    VDOLine obj(VDOLine::kHorizontal);
    EXPECT_TRUE(obj.LoadIcon("/no/such/dir/pump.bmp"));
    EXPECT_FALSE(obj.LoadIcon("/no/such/dir/other.bmp"));
    EXPECT_FALSE(obj.LoadIcon(""));
    EXPECT_EQ(obj.GetIcon(), nullptr);
    BitmapServices().mLoad = nullptr;
    NodeServices() = {};
}

} // namespace
