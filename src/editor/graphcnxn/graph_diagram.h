#pragma once
// The diagram of the graphic connection dialog: the first node's objects in a
// left column, the second node's in a right column, a straight line for every
// link of the dialog's own manager, and the mouse work on them: a click on an
// object starts a link and a click on its partner makes it; the right button
// offers editing and deleting the links of an object.
//
//     diagram.ClickObject(kLeft, 3);    // as a left click on row 3 of the left column
//     diagram.ClickObject(kRight, 0);   // the link is made

#include "linking/cnxn/cnxn_mgr.h"
#include "linking/cnxnedit/predef_set.h"

#include <array>
#include <utility>
#include <vector>

#include <wx/scrolwin.h>

class VChannel;
class VNetNode;

/// The two nodes of the dialog, its own manager and what the dialog changed in the nodes.
struct VGraphCnxnTransfer {
    VGraphCnxnTransfer(VNetNode& first, VNetNode& second) : mFirst(first), mSecond(second) {}
    VNetNode& mFirst;               ///< the node where the drag started (left column)
    VNetNode& mSecond;              ///< the drop target (right column)
    VCnxnMgr mLinks;                ///< the dialog's own links, handed back on OK
    VPredefinedSetChanges mChanges; ///< variables made and removed, entries written
};

/// The columns of the diagram.
enum VGraphSide : int { kLeft = 0, kRight = 1 };

/// What the diagram is doing with the mouse.
enum class VGraphMode : int {
    kIdle = 0,       ///< nothing selected
    kLinking = 1,    ///< a link is being drawn from the selected object
    kMenu = 2,       ///< the selected object's popup menu is open
    kDeleteWait = 3, ///< waiting for the partner whose link is deleted
    kEditWait = 4,   ///< waiting for the partner whose link is edited
};

/// The most objects of one column and the most links drawn.
constexpr size_t kGraphMaxObjects = 5000;
constexpr size_t kGraphMaxLinks = 5000;

/// The owner-drawn two-column diagram.
class VODListBox : public wxScrolledWindow {
public:
    VODListBox(wxWindow* parent, const wxRect& place, VGraphCnxnTransfer& transfer);

    /// Builds the columns and links again from the nodes, the filters and the manager.
    void Rebuild();
    /// Finds the links again after a change of the manager alone.
    void RebuildLinks();
    /// Sets the filters (bit length 0: any; direction 0 any, 1 senders left, 2 senders right)
    /// and rebuilds.
    void SetFilters(int bitLength, int direction);

    // --- what a user does
    /// A left click on a row of a column.
    void ClickObject(VGraphSide side, int row);
    /// A left click beside every object.
    void ClickBeside();
    /// A right click on a row: selects the object for the popup menu (mode 2); the popup
    /// itself is opened by the mouse handler.
    void SelectForMenu(VGraphSide side, int row);
    /// The popup menu's commands (kCmGraphLinkEdit, kCmGraphLinkDelete).
    void MenuCommand(int command);
    /// Escape: ends the mode.
    void EndMode();
    /// The dialog's buttons forwarded. While a link is drawn from an object of the other
    /// node: a counterpart of it made in the first (or second) node, named by the user and
    /// linked with it.
    void CreateCounterpart(bool inFirst);
    /// A new pair of linked network variables, one in each node, asked for by name, data
    /// type and the node that produces it.
    void NewPair();
    /// The predefined set either way, and the removal of unlinked variables.
    void PredefinedSet(bool firstToSecond);
    void RemoveUnlinkedNetVars();

    // --- what is shown
    const std::vector<VChannel*>& Column(VGraphSide side) const { return mColumns[side]; }
    const std::vector<std::pair<int, int>>& Links() const { return mLinks; }
    VGraphMode Mode() const { return mMode; }
    VChannel* Selected() const { return mSelected; }
    /// The text of a row ("NV a000-1:Name" for a network variable).
    static std::string RowText(const VChannel& object);
    /// The rectangle of a row's text in client coordinates (unscrolled).
    wxRect RowRect(VGraphSide side, int row) const;
    /// The two ends of a link line in client coordinates (unscrolled).
    std::pair<wxPoint, wxPoint> LinkLine(size_t link) const;
    /// The row under a point in client coordinates; false beside every row.
    bool HitTest(const wxPoint& point, VGraphSide& side, int& row) const;

    /// Paints the whole diagram (unscrolled coordinates) into the device.
    void Draw(wxDC& dc);
    /// The size of the whole diagram.
    wxSize DiagramSize() const { return GetVirtualSize(); }

    /// True when a new link may start from the object (filter mode 2, a producer, or an
    /// object that consumes no link yet).
    bool MayStartLink(const VChannel* object) const;

private:
    void Metrics(wxDC& dc);
    void FindLinks();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMenu(wxCommandEvent& event);
    void MakeLink(VChannel* selected, VChannel* clicked);
    void DeleteLink(VCnxn* link);
    void EditLink(VCnxn* link, VChannel* selected);
    /// The links of the manager between the two nodes at the object.
    std::vector<VCnxn*> LinksBetweenNodesAt(const VChannel* object) const;
    void SetMode(VGraphMode mode);
    /// Enables the dialog's create and pair buttons for the mode.
    void UpdateButtons();
    void DrawArrow(wxDC& dc, VGraphSide side, int row, int32_t access);

    VGraphCnxnTransfer& mTransfer;
    std::array<std::vector<VChannel*>, 2> mColumns;
    std::vector<std::pair<int, int>> mLinks;
    VGraphMode mMode = VGraphMode::kIdle;
    VChannel* mSelected = nullptr;
    int mBitFilter = 0;
    int mDirectionFilter = 0;
    // layout
    int mLineHeight = 16;
    int mCharWidth = 10;
    int mTopMargin = 8;
    int mLeftMargin = 5;
    std::array<int, 2> mColumnWidth{150, 150};
    std::array<int, 2> mWidest{-1, -1}; ///< the widest name of each column (-1: not measured)
    int mRightStart = 300;
    wxFont mFont;

    wxDECLARE_EVENT_TABLE();
};
