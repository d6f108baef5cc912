#pragma once
// The window-manager registry: every live box of the window manager is known
// by its id, and the exported notification functions reach all of them.

#include <cstdint>
#include <vector>

class wxWindow;

/// What a window-manager notification tells.
enum VWinManNotification : int32_t {
    kWinManChildDestroyed = 1, ///< a child window was destroyed
    kWinManBoxDestroyed = 2,   ///< a box was destroyed
};

/// A box of the window manager: registered while it lives, asked for every
/// notification.
class VBoxRoot {
public:
    explicit VBoxRoot(int32_t id);
    /// Leaves the registry, then tells every other box (BoxDestroy).
    virtual ~VBoxRoot();
    VBoxRoot(const VBoxRoot&) = delete;
    VBoxRoot& operator=(const VBoxRoot&) = delete;

    /// Answers non-zero when the box takes notification `code` with `data`.
    virtual int32_t Notify(int32_t code, void* data) { return 0; }
    /// Spare hook of boxes; does nothing by default.
    virtual void Spare() {}

    int32_t GetId() const { return mId; }

private:
    int32_t mId;
};

/// Ids that no caller may look up (they name boxes of another program part).
inline constexpr int32_t kRefusedBoxIds[] = {1004, 1009, 1011, 1013};

/// The first registered box with `id`, or null. A refused id ends the program
/// with a fatal assertion.
VBoxRoot* gBox(int32_t id);
/// The network window; the index is not used.
wxWindow* gChild(int32_t index);
/// Notification of child windows: there are none to tell.
void gNotifyChilds(int32_t code, void* data);
/// Tells every registered box in registry order; answers null.
VBoxRoot* gNotifyBoxs(int32_t code, void* data);
/// gNotifyChilds, then gNotifyBoxs; answers what gNotifyBoxs answers.
VBoxRoot* gNotify(int32_t code, void* data);
/// Offers the notification to the boxes in order until one takes it; answers
/// that box, or null when none does.
VBoxRoot* gBoxReceipt(int32_t code, void* data);
/// Tells every box that `box` was destroyed (code 2).
void BoxDestroy(VBoxRoot* box);
/// Tells every box that child window `child` was destroyed (code 1).
void ChildDestroy(void* child);

/// The registered boxes in registry order (tests and diagnostics).
const std::vector<VBoxRoot*>& RegisteredBoxes();
