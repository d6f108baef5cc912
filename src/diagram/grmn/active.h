#pragma once
// The selectable objects of the diagram: focus and its frame, hit testing,
// mouse and key dispatch, the keyboard neighbour search and the context
// commands. Boxes and groups derive from it.

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/popup_menu.h"
#include "res/res_ids.h"

/// Virtual keys the diagram handles.
constexpr int kKeyReturn = 13;
constexpr int kKeyDelete = 46;

/// A selectable display object.
class VDActiveObject : public VDisplayableObject {
public:
    explicit VDActiveObject(int32_t kind);
    /// A focused object that goes away leaves no focus behind.
    ~VDActiveObject() override;

    VDActiveObject* AsActive() override { return this; }

    /// Makes this the focused object: deactivates the previous one, updates the
    /// connection marks and draws the focus frame.
    void Activate() override;
    /// Clears the focus; with `redraw` the frame's place is repainted.
    virtual void Deactivate(bool redraw);
    /// Shows what the object is in the status bar.
    virtual void OnActivated();
    /// True when the point lies in the hit rectangle at the position.
    virtual bool HitTest(ui::Point point) const;
    /// Return opens the dialog, Delete deletes; true when the key was taken.
    virtual bool OnKey(int virtualKey);
    virtual bool OnLButton();
    virtual bool OnLButtonDbl();
    virtual bool OnRButton();
    virtual bool OnRButtonDbl() { return false; }
    virtual bool OnMouseMove() { return false; }
    /// Shows the context menu at a screen point.
    virtual void PopupMenu(ui::Point screen);
    /// Opens the object's dialog.
    virtual void OpenDialog(ui::Point screen) {}
    /// Takes the drop of a pending drag-connect.
    virtual bool Drop() { return true; }
    /// Context command k (0..10).
    virtual void OnCommand(int k) {}
    /// Deletes the object (with `force` without asking).
    virtual void Delete(bool force) {}

    int CompareDirection(VDirectionRecord& record) override;
    int OnMouseMessage(const VMouseRecord& record) override;
    int MeasureDistance(VDistanceRecord& record) override;
    void Refresh() override { UpdateHitRect(); }

    const ui::Rect& GetHitRect() const { return mHitRect; }

    /// The screen point of the object's position (where dialogs and menus open).
    ui::Point ScreenPosition() const;
    /// Draws the focus frame around the hit rectangle (the window's paint draws it too).
    void DrawFocusFrame();

protected:
    void SetHitRect(const ui::Rect& r) { mHitRect = r; }

private:
    ui::Rect mHitRect;
};

/// The context menu of a box's configuration: its items (command k as id 9900 + k, its
/// enable state recorded with the network window), then a separator and the delete
/// command (greyed while busy) when the configuration is deletable. With `byGroup` the
/// separator before delete follows only a non-empty group of items and the menu is empty
/// unless a command follows the last separator; else the separator follows any item and
/// the menu is empty only without any.
VPopupMenu BuildBoxMenu(VConfigurationRoot& configuration, const std::string& deleteText,
                        bool byGroup);

/// The keyboard neighbour of the focused object in a direction (0 right, 1 down, 2 left,
/// 3 up) among the objects of the tree under root, or null.
VDActiveObject* FindNeighbour(VDisplayableObject& root, VDActiveObject& focused, int32_t direction);

/// Fills a table of kConnectionMarkEntries flags from the PDO links: with a new node the
/// ends of its links get 2 (the producing end) or 4; else the ends of the previous node's
/// links get 1. Ends whose node id lies outside the table are left out.
void FillConnectionMarks(const VDisplayableObject* newBox, const VDisplayableObject* previousBox,
                         uint8_t* flags);
