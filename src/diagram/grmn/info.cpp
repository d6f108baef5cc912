// The global drawing information, the busy count and the lending of devices.

#include "diagram/grmn/info.h"

#include "base/diag/assertion.h"
#include "base/seams/network_window.h"
#include "diagram/grmn/dispobj.h"

namespace {

VDiagramFactory* gFactory = nullptr;
int gBusyCount = 0;
VDOLocalInfoStruct gInfo;
std::unique_ptr<ui::DeviceContext> gLentDevice;

/// The window origin keeps this margin around the diagram's extent.
constexpr int32_t kDiagramMargin = 6;

} // namespace

VDOLocalInfoStruct* const gIS = &gInfo;

void SetDiagramFactory(VDiagramFactory* factory) {
    gFactory = factory;
}
VDiagramFactory* GetDiagramFactory() {
    return gFactory;
}

VDOLocalInfoStruct::VDOLocalInfoStruct() {
    Reset();
}

VDOLocalInfoStruct::~VDOLocalInfoStruct() = default;

void VDOLocalInfoStruct::Reset() {
    mRoot = nullptr;
    mObjectCounter = 0;
    mFocusedObject = nullptr;
    mDevice = nullptr;
    mFont = ui::Font{"Arial", 20, ui::FontWeight::Normal};
    mGraphicNodeCnxnSrc = nullptr;
    mGraphicNodeCnxnSrcBox = nullptr;
    mViewportExtent = {1, 0};
    mWindowExtent = {1, 0};
    mNeedsRedraw = true;
}

bool VDOLocalInfoStruct::RedrawIfNeeded() {
    if (!mNeedsRedraw)
        return false;
    mNeedsRedraw = false;
    if (mRoot)
        mRoot->RefreshAll();
    return true;
}

int IncBusyCount() {
    ++gBusyCount;
    netwindow::IdleAction();
    return gBusyCount;
}

int DecBusyCount() {
    --gBusyCount;
    if (gBusyCount < 0) {
        ReportAssertion("busy count below 0", __FILE__, __LINE__);
        gBusyCount = 0;
    }
    netwindow::IdleAction();
    return gBusyCount;
}

int GetBusyCount() {
    return gBusyCount;
}

const char* GetProgramVersion() {
    return "3.1";
}

bool AcquireDrawingDevice(VDOLocalInfoStruct* info) {
    V_ASSERT_FATAL(info);
    std::unique_ptr<ui::DeviceContext> dc;
    if (netwindow::HasClientDevice())
        dc = netwindow::CreateClientDevice();
    if (!dc) {
        info->mDevice = nullptr;
        ReportAssertion("no network window to draw in", __FILE__, __LINE__);
        return false;
    }
    gLentDevice = std::move(dc);
    info->mDevice = gLentDevice.get();
    if (info->mRoot)
        PrepareDevice(info, true);
    return true;
}

void PrepareDevice(VDOLocalInfoStruct* info, bool scroll) {
    V_ASSERT_FATAL(info && info->mDevice && info->mRoot);
    ui::DeviceContext& dc = *info->mDevice;
    info->mRoot->CalcExtent();
    info->mRoot->SetPosition(0, 0);
    dc.SaveState();
    dc.SetMapMode(ui::MapMode::Isotropic);
    const ui::Rect& extent = info->mRoot->GetExtent();
    dc.SetWindowOrigin({extent.left - kDiagramMargin, extent.top - kDiagramMargin});
    // The device ignores zero extents, so a window that has not been sized yet keeps
    // the previous mapping instead of dividing by zero.
    dc.SetWindowExtent(info->mWindowExtent);
    dc.SetViewportExtent(info->mViewportExtent);
    dc.SelectPen(info->mPen);
    dc.SelectBrush(info->mBrush);
    dc.SelectFont(info->mFont);
    dc.SetBackgroundColour(ui::Colour::System(ui::SystemColour::Window));
    netwindow::PrepareScroller(dc, scroll);
}

void ReleaseDrawingDevice(VDOLocalInfoStruct* info) {
    if (!info->mDevice)
        return;
    if (info->mDevice == gLentDevice.get()) {
        info->mDevice->RestoreState();
        gLentDevice.reset();
    }
    info->mDevice = nullptr;
}

VDeviceLease::VDeviceLease() {
    if (gIS->mDevice == nullptr && netwindow::HasClientDevice())
        mAcquired = AcquireDrawingDevice(gIS);
}

VDeviceLease::~VDeviceLease() {
    if (mAcquired)
        ReleaseDrawingDevice(gIS);
}
