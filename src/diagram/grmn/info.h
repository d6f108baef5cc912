#pragma once
// The global drawing information of the network diagram (gIS): the root
// object, the focused object, the device context every object draws through,
// the diagram's font, pen and brush, the source of a pending drag-connect and
// the window mapping; beside it the busy count that locks the diagram while a
// long operation runs, and the lending of a device context to drawing code
// outside a paint.
//
//     VDeviceLease lease; // borrows a device when gIS holds none
//     if (gIS->mDevice) box->DrawSelf();

#include "diagram/grmn/popup_menu.h"
#include "platform/draw/ui_dc.h"

#include <cstdint>
#include <memory>
#include <string>

class VDisplayableObject;
class VDActiveObject;
class VConfigurationRoot;

// What the diagram needs of the network window comes through NetworkWindowServices()
// (base/seams/network_window.h); without a window the diagram computes and draws into
// lent devices only.

/// What creates the objects of a new node or group; installed by the diagram library so
/// that the base operations of the tree can create them without knowing their classes.
class VDiagramFactory {
public:
    virtual ~VDiagramFactory() = default;
    /// A node box with a new node configuration.
    virtual VDisplayableObject* MakeNodeBox() = 0;
    /// A group box with a new group configuration that has the first free group id.
    virtual VDisplayableObject* MakeGroupBox() = 0;
};
void SetDiagramFactory(VDiagramFactory* factory);
VDiagramFactory* GetDiagramFactory();

/// The global drawing information (see the file comment).
class VDOLocalInfoStruct {
public:
    VDOLocalInfoStruct();
    ~VDOLocalInfoStruct();
    VDOLocalInfoStruct(const VDOLocalInfoStruct&) = delete;
    VDOLocalInfoStruct& operator=(const VDOLocalInfoStruct&) = delete;

    /// Forgets the tree (not freed), the focus, the device and a pending drag-connect; a
    /// new font; both extents (1, 0); redraw needed. Before each new network.
    void Reset();
    void SetNeedsRedraw() { mNeedsRedraw = true; }
    /// Refreshes every object once after SetNeedsRedraw; true when it did.
    bool RedrawIfNeeded();
    /// The number the next display object gets.
    int32_t NextSerialNumber() { return ++mObjectCounter; }
    int32_t ObjectCounter() const { return mObjectCounter; }

    VDisplayableObject* mRoot = nullptr;      ///< the root group (owned by the network window)
    VDActiveObject* mFocusedObject = nullptr; ///< the active object, or null
    ui::DeviceContext* mDevice = nullptr;     ///< where drawing goes, null outside drawing
    int32_t mChildIndex = 0;                  ///< the network window's window-manager index
    ui::Font mFont{"Arial", 20, ui::FontWeight::Normal};
    ui::Pen mPen = ui::Pen::Solid(ui::Colour::Black(), 1);
    ui::Brush mBrush = ui::Brush::Solid(ui::Colour::System(ui::SystemColour::Window));
    VConfigurationRoot* mGraphicNodeCnxnSrc = nullptr;    ///< the node that started a drag-connect
    VDisplayableObject* mGraphicNodeCnxnSrcBox = nullptr; ///< its box
    ui::Size mViewportExtent{1, 0};
    ui::Size mWindowExtent{1, 0};

private:
    int32_t mObjectCounter = 0;
    bool mNeedsRedraw = true;
};

/// The one drawing information.
extern VDOLocalInfoStruct* const gIS;

/// Raises the busy count and lets the command enablers run; the new count.
int IncBusyCount();
/// Lowers the busy count (below 0 is reported and set to 0); the new count.
int DecBusyCount();
/// The busy count (0 while the diagram is idle).
int GetBusyCount();

/// The version text of the project file and the DCF header.
const char* GetProgramVersion();

/// Borrows a client device of the network window into info->mDevice and prepares it;
/// false (reported) without a network window.
bool AcquireDrawingDevice(VDOLocalInfoStruct* info);
/// Lays the tree out at (0, 0) and sets the device's mapping, objects and scroller.
void PrepareDevice(VDOLocalInfoStruct* info, bool scroll);
/// Restores and frees a borrowed device.
void ReleaseDrawingDevice(VDOLocalInfoStruct* info);

/// Lends a device for drawing outside a paint: acquires one when gIS holds none and
/// releases only what it acquired.
class VDeviceLease {
public:
    VDeviceLease();
    ~VDeviceLease();
    VDeviceLease(const VDeviceLease&) = delete;
    VDeviceLease& operator=(const VDeviceLease&) = delete;
    /// The device to draw on, or null.
    ui::DeviceContext* Device() const { return gIS->mDevice; }

private:
    bool mAcquired = false;
};

/// Puts a device into gIS->mDevice for its life and restores the previous one (paint and
/// tests).
class VDeviceScope {
public:
    explicit VDeviceScope(ui::DeviceContext* dc) : mPrevious(gIS->mDevice) { gIS->mDevice = dc; }
    ~VDeviceScope() { gIS->mDevice = mPrevious; }
    VDeviceScope(const VDeviceScope&) = delete;
    VDeviceScope& operator=(const VDeviceScope&) = delete;

private:
    ui::DeviceContext* mPrevious;
};

/// Holds one busy count for its life.
class VBusyScope {
public:
    VBusyScope() { IncBusyCount(); }
    ~VBusyScope() { DecBusyCount(); }
    VBusyScope(const VBusyScope&) = delete;
    VBusyScope& operator=(const VBusyScope&) = delete;
};
