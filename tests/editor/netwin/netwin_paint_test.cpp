// The network window's picture: a loaded project of several groups and nodes
// painted at three zoom levels into an off-screen canvas, the node boxes found
// by the colour of their shadows and compared with the layout.

#include "netwin_fixture.h"

#include "base/memini/memini.h"
#include "toolkit/ui/ui_dc_wx.h"

#include <algorithm>

using zeltest::NetworkWindowTest;

namespace {

/// Two groups: three node boxes on the root's bus, two on the second group's.
constexpr const char* kProject = "[STATISTICS]\nGroups=2\n"
                                 "[GROUP_1]\nNodes=3\nName=Line\n"
                                 "[NODE_1_1]\n[NODE_1_2]\n[NODE_1_3]\n"
                                 "[GROUP_2]\nNodes=2\nName=Axes\n"
                                 "[NODE_2_1]\n[NODE_2_2]\n";

/// The bounding rectangles (right and bottom excluded) of the 4-connected areas of one
/// colour at least `minSize` pixels wide and high, ordered by left, then top.
std::vector<ui::Rect> AreasOf(const wxImage& image, ui::Colour colour, int minSize) {
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    std::vector<uint8_t> seen(size_t(w) * h, 0);
    auto is = [&](int x, int y) {
        return ui::PixelColour(image, {x, y}) ==
               ui::Colour::Rgb(colour.red, colour.green, colour.blue);
    };
    std::vector<ui::Rect> areas;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[size_t(y) * w + x] || !is(x, y))
                continue;
            ui::Rect r{x, y, x + 1, y + 1};
            std::vector<ui::Point> stack{{x, y}};
            seen[size_t(y) * w + x] = 1;
            while (!stack.empty()) {
                const ui::Point p = stack.back();
                stack.pop_back();
                r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x + 1),
                     std::max(r.bottom, p.y + 1)};
                const ui::Point next[4] = {
                    {p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
                for (const ui::Point& n : next)
                    if (n.x >= 0 && n.y >= 0 && n.x < w && n.y < h &&
                        !seen[size_t(n.y) * w + n.x] && is(n.x, n.y)) {
                        seen[size_t(n.y) * w + n.x] = 1;
                        stack.push_back(n);
                    }
            }
            if (r.right - r.left >= minSize && r.bottom - r.top >= minSize)
                areas.push_back(r);
        }
    std::sort(areas.begin(), areas.end(), [](const ui::Rect& a, const ui::Rect& b) {
        return a.left != b.left ? a.left < b.left : a.top < b.top;
    });
    return areas;
}

class NetworkWindowPicture : public NetworkWindowTest {
protected:
    /// The mapping the layout gives at a zoom, computed here from the diagram's extent.
    static ui::Mapping LayoutMapping(int32_t zoom) {
        const ui::Rect e = gIS->mRoot->GetExtent();
        const VZoomExtents z = ZoomExtents({e.right - e.left, e.bottom - e.top}, zoom);
        ui::Mapping m;
        m.SetMode(ui::MapMode::Isotropic);
        m.SetWindowOrigin({e.left - kDiagramBorder, e.top - kDiagramBorder});
        m.SetWindowExtent(z.window);
        m.SetViewportExtent(z.viewport);
        return m;
    }
    /// Where each node box's shadow lies in device pixels: 3 units right of and below its
    /// frame, as wide and high as the frame.
    static std::vector<ui::Rect> ExpectedShadows(const ui::Mapping& m, ui::Size canvas) {
        std::vector<ui::Rect> rects;
        for (VDAOGBFunctionBlock* box : NodeBoxes()) {
            const ui::Point c = box->GetPosition() + box->GetCentre();
            const int32_t w = box->GetHalfWidth();
            const int32_t h = box->GetHalfHeight();
            const ui::Rect r{m.ToDevice(ui::Point{c.x - w + 3, c.y - h + 3}).x,
                             m.ToDevice(ui::Point{c.x - w + 3, c.y - h + 3}).y,
                             m.ToDevice(ui::Point{c.x + w + 3, c.y + h + 3}).x,
                             m.ToDevice(ui::Point{c.x + w + 3, c.y + h + 3}).y};
            if (r.right < canvas.width && r.bottom < canvas.height)
                rects.push_back(r);
        }
        std::sort(rects.begin(), rects.end(), [](const ui::Rect& a, const ui::Rect& b) {
            return a.left != b.left ? a.left < b.left : a.top < b.top;
        });
        return rects;
    }
};

TEST_F(NetworkWindowPicture, LoadedProjectShowsEveryNodeBoxWhereTheLayoutPutsItAtThreeZooms) {
    VMemIniFile project;
    project.LoadFromText(kProject);
    LoadNetwork(project);
    ASSERT_EQ(NodeBoxes().size(), 5u);
    // No box is focused, so only the shadows have the shadow colour.
    gIS->mFocusedObject->Deactivate(false);
    const wxSize client = mWindow->GetClientSize();
    const ui::Size size{client.x, client.y};
    // Below the standard view the frame covers the three units of shadow.
    for (int32_t zoom : {100, 150, 200}) {
        mWindow->SetZoomFactor(zoom);
        mWindow->ScrollTo(0, 0);
        ui::OffscreenCanvas canvas(size, ui::Colour::White());
        const ui::Colour shadow =
            canvas.Dc().ResolveColour(ui::Colour::System(ui::SystemColour::ButtonShadow));
        ASSERT_NE(shadow, canvas.Dc().ResolveColour(ui::Colour::System(ui::SystemColour::Window)));
        mWindow->PaintDiagram(canvas.Dc(), {0, 0, size.width, size.height});
        const wxImage picture = canvas.Snapshot();

        const ui::Mapping m = LayoutMapping(zoom);
        EXPECT_EQ(m.WindowExtent(), gIS->mWindowExtent) << zoom;
        const std::vector<ui::Rect> expected = ExpectedShadows(m, size);
        // Boxes cut by the canvas's edge are left out.
        std::vector<ui::Rect> found = AreasOf(picture, shadow, 8);
        std::erase_if(found, [&](const ui::Rect& r) {
            return r.right >= size.width || r.bottom >= size.height;
        });
        ASSERT_GE(expected.size(), 2u) << zoom;
        ASSERT_EQ(found.size(), expected.size()) << zoom;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].left, expected[i].left, 1) << zoom << " box " << i;
            EXPECT_NEAR(found[i].top, expected[i].top, 1) << zoom << " box " << i;
            EXPECT_NEAR(found[i].right, expected[i].right, 1) << zoom << " box " << i;
            EXPECT_NEAR(found[i].bottom, expected[i].bottom, 1) << zoom << " box " << i;
        }
        // The box size in pixels follows the zoom: 80 units wide at the standard view.
        const VDAOGBFunctionBlock* box = NodeBoxes()[0];
        EXPECT_NEAR(found[0].right - found[0].left, 2 * box->GetHalfWidth() * zoom / 100, 2)
            << zoom;
    }
}

TEST_F(NetworkWindowPicture, ZoomRectangleIsDrawnByTheNextPaint) {
    NewDefaultNetwork();
    gIS->mFocusedObject->Deactivate(false);
    Command(kCmZoomPlus);
    Mouse(wxEVT_LEFT_DOWN, {300, 200});
    Mouse(wxEVT_MOTION, {400, 300});
    ui::OffscreenCanvas canvas({640, 480}, ui::Colour::White());
    mWindow->PaintDiagram(canvas.Dc(), {0, 0, 640, 480});
    const wxImage picture = canvas.Snapshot();
    // The outline from corner to corner, nothing inside it.
    EXPECT_EQ(ui::PixelColour(picture, {350, 200}), ui::Colour::Black());
    EXPECT_EQ(ui::PixelColour(picture, {300, 250}), ui::Colour::Black());
    EXPECT_EQ(ui::PixelColour(picture, {350, 250}), ui::Colour::White());
    Key(WXK_ESCAPE);
    ui::OffscreenCanvas after({640, 480}, ui::Colour::White());
    mWindow->PaintDiagram(after.Dc(), {0, 0, 640, 480});
    EXPECT_EQ(ui::PixelColour(after.Snapshot(), {350, 200}), ui::Colour::White());
}

TEST_F(NetworkWindowPicture, ScrollingMovesThePictureByWholeUnits) {
    VMemIniFile project;
    project.LoadFromText(kProject);
    LoadNetwork(project);
    gIS->mFocusedObject->Deactivate(false);
    mWindow->SetZoomFactor(400);
    ASSERT_EQ(mWindow->GetScroller().unit.width, kScrollUnit);
    mWindow->ScrollTo(1, 0);
    EXPECT_EQ(mWindow->GetScrollPosition(), (ui::Point{1, 0}));
    const VDAOGBFunctionBlock* box = NodeBoxes()[0];
    const ui::Point logical = box->GetPosition() + box->GetCentre();
    const ui::Point unscrolled = LayoutMapping(400).ToDevice(logical);
    EXPECT_EQ(mWindow->CurrentMapping().ToDevice(logical),
              (unscrolled - ui::Point{kScrollUnit, 0}));
}

} // namespace
