#pragma once
// The network diagram is a tree of display objects: a root group holding a
// horizontal bus of line segments and crossings, a node box hanging below each
// crossing, and further groups chained below the root by vertical lines. This
// is the common base with the chain and tree operations and the walks that run
// over the whole tree. Positions are absolute logical units (y downward), set
// by the layout walk; the own rectangle, the extent and the hit rectangle of an
// object are relative to its position.
//
//     root->CalcExtent();
//     root->SetPosition(0, 0);
//     root->Draw(paintRect);

#include "platform/draw/ui_dc.h"
#include "platform/draw/ui_geometry.h"

#include <climits>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VConfigurationRoot;
class VDActiveObject;
class VDAOGBFunctionBlock;
class VDAOGroup;
class VDisplayableObject;
class VChannel;
class VChannelOwner;
class VLinkQuery;
class VMemIniFile;

/// What a box's project section is written with and read from, in walk order.
struct VDOStoreParam {
    VMemIniFile* mFile = nullptr;          ///< the project file
    int32_t mMemberCounter = 0;            ///< node boxes written in the current group
    int32_t mGroupNumber = 0;              ///< groups written so far (1 for the first)
    const std::string* mDcfPath = nullptr; ///< where nodes store their DCF; null: their own
};

/// {best, smallest, point}: the closest object to a point (distance walks).
struct VDistanceRecord {
    VDisplayableObject* mBest = nullptr;
    int64_t mSmallest = INT64_MAX;
    ui::Point mPoint;
};

/// {best, smallest, direction}: the keyboard neighbour search (0 right, 1 down, 2 left, 3 up).
struct VDirectionRecord {
    VDActiveObject* mFocused = nullptr;
    VDActiveObject* mBest = nullptr;
    int64_t mSmallest = INT64_MAX;
    int32_t mDirection = 0;
};

/// Mouse message kinds passed to the diagram's mouse walk.
enum VMouseMessage : int32_t {
    kMouseLButton = 0,
    kMouseLButtonDbl = 1,
    kMouseRButton = 2,
    kMouseRButtonDbl = 3,
    kMouseMove = 4,
};

/// {logical point, kind}: one mouse message on the diagram.
struct VMouseRecord {
    ui::Point mPoint;
    int32_t mKind = kMouseLButton;
};

/// {output file, with objects}: what the report walks write into.
struct VReportRecord {
    std::FILE* mFile = nullptr;
    bool mWithObjects = false;
};

/// One entry of a combo box as the diagram fills it: its text and its 32-bit item data.
struct VComboItem {
    std::string mText;
    int32_t mData = 0;
    friend bool operator==(const VComboItem&, const VComboItem&) = default;
};

/// {source node, id texts, names, channel, links}: the nodes a graphic connection from
/// the source may reach with that channel.
struct VConnectionFilterRecord {
    const VChannelOwner* mSource = nullptr;
    std::vector<std::string>* mIds = nullptr;
    std::vector<std::string>* mNames = nullptr;
    const VChannel* mChannel = nullptr;
    const VLinkQuery* mLinks = nullptr;
};

/// Number of entries of a connection-mark table: one per node id 0..128.
constexpr int kConnectionMarkEntries = 129;

/// One display object of the diagram (see the file comment).
class VDisplayableObject {
public:
    /// A walk action; the low byte of a non-zero result stops ForEachUntil.
    using Action = std::function<int(VDisplayableObject&)>;
    /// A test for FirstThat.
    using Test = std::function<bool(const VDisplayableObject&)>;

    /// An object of that kind (orientation code of the subclass). Takes the next serial
    /// number of the drawing information; number 1 becomes the root.
    explicit VDisplayableObject(int32_t kind);
    /// Frees the icon; the chain is freed by DeleteChain.
    virtual ~VDisplayableObject();
    VDisplayableObject(const VDisplayableObject&) = delete;
    VDisplayableObject& operator=(const VDisplayableObject&) = delete;

    // --- layout and drawing
    /// Computes the extent of the object and of everything reachable from it.
    virtual void CalcExtent() = 0;
    /// Draws the object alone through gIS->mDevice.
    virtual void DrawSelf() = 0;
    /// Draws the object and its chain.
    virtual void Draw(const ui::Rect& paintRect) = 0;
    /// Destroys everything reachable through next and the objects held.
    virtual void DeleteChain() = 0;
    /// Positions the object and passes the follow-on position down the chain.
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    /// The last object of the chain, visiting held objects first.
    virtual VDisplayableObject* GetLastDeep();
    /// Sets the own rectangle.
    virtual void InitSize() {}
    /// Brings the hit rectangle up to date (groups measure their title).
    virtual void UpdateHitRect() {}

    // --- chain
    /// Stores next and makes this object its prev.
    virtual void SetNext(VDisplayableObject* obj);
    VDisplayableObject* GetNext() const { return mNext; }
    virtual void SetPrev(VDisplayableObject* obj) { mPrev = obj; }
    VDisplayableObject* GetPrev() const { return mPrev; }

    // --- walks (an object, then what it holds, then its next)
    /// Calls the action on every object of the chain.
    virtual void ForEach(const Action& action);
    /// Calls the action until the low byte of its result is non-zero; that result, else
    /// the last one.
    virtual int ForEachUntil(const Action& action);
    /// The first object of the chain that passes the test, or null.
    virtual VDisplayableObject* FirstThat(const Test& test);

    // --- structure edits
    /// Appends a node at the end of the active group (the root when none is active).
    virtual void AppendNode();
    /// Inserts a new node after this object (boxes and groups).
    virtual void InsertNodeAfter() {}
    /// Appends a group at the end of the top-level chain.
    virtual void AppendGroup();
    /// Inserts a new group after this one (groups).
    virtual void InsertGroupAfter() {}
    /// Moves obj behind / before this object (boxes and groups).
    virtual void MoveAfter(VDisplayableObject* obj) {}
    virtual void MoveBefore(VDisplayableObject* obj) {}
    virtual void MoveRight() {}
    virtual void MoveLeft() {}
    virtual void MoveUp() {}
    virtual void MoveDown() {}

    /// The last object of the chain (next null).
    VDisplayableObject* GetLast();
    bool IsLast() const { return mNext == nullptr; }
    /// The group that is active or holds the active object, or null.
    VDisplayableObject* GetActiveGroup();
    virtual bool IsActiveGroup() { return false; }
    /// The active object of the chain, or null.
    VDisplayableObject* GetActive();
    bool IsActive() const { return mActive != 0; }

    // --- kinds (the tree's classes answer for themselves)
    virtual VDActiveObject* AsActive() { return nullptr; }
    virtual VDAOGroup* AsGroup() { return nullptr; }
    virtual VDAOGBFunctionBlock* AsNodeBox() { return nullptr; }
    /// The configuration behind a box, or null.
    virtual VConfigurationRoot* GetConfiguration() const { return nullptr; }
    /// Groups: the first object of the group's bus (null for an empty group, and for
    /// anything that is no group); SetMemberChain makes obj's prev the group.
    virtual VDisplayableObject* GetMemberChain() const { return nullptr; }
    virtual void SetMemberChain(VDisplayableObject* obj) {}

    // --- questions asked during walks
    /// Draws the connection marks from a table of kConnectionMarkEntries flags (crossings).
    virtual int ShowConnectionMarks(const uint8_t* flags) { return 0; }
    /// Keeps the object in the record when it lies closest to the point (active objects).
    virtual int MeasureDistance(VDistanceRecord& record) { return 0; }
    /// Keeps the group in the record when it lies above the point and closest (groups).
    virtual int IsGroupAt(VDistanceRecord& record) { return 0; }
    /// True when obj is this group or one of its members (groups).
    virtual bool HoldsObject(const VDisplayableObject* obj) { return false; }
    /// True when obj is this object.
    bool IsObject(const VDisplayableObject* obj) const;
    /// Keyboard neighbour search (active objects).
    virtual int CompareDirection(VDirectionRecord& record) { return 0; }
    /// Mouse dispatch: non-zero when this object took the message (active objects).
    virtual int OnMouseMessage(const VMouseRecord& record) { return 0; }
    /// Activates the object (active objects).
    virtual void Activate() {}
    /// Node boxes: node id / name equal.
    virtual bool HasNodeId(uint16_t id) const { return false; }
    virtual bool HasNodeName(const std::string& name) const { return false; }
    /// Node boxes: DCF file name equal, ignoring case.
    virtual bool HasDcfName(const std::string& name) const { return false; }
    /// Groups: group id equal.
    virtual bool HasGroupId(int32_t id) const { return false; }
    /// Project sections (group and node boxes); non-zero when written or read.
    virtual int WriteGroupSection(VDOStoreParam& param) { return 0; }
    virtual int WriteNodeSection(VDOStoreParam& param) { return 0; }
    virtual int ReadSection(VDOStoreParam& param) { return 0; }
    /// Node boxes add their name with the node id, groups their name with the group id.
    virtual int AddToComboBox(std::vector<VComboItem>& combo) { return 0; }
    virtual int AddGroupToComboBox(std::vector<VComboItem>& combo) { return 0; }
    /// Node boxes other than the source that pass the connection dialog's node filter add
    /// their id text and name.
    virtual int FilterForConnection(VConnectionFilterRecord& record) { return 0; }
    /// Adds one to the counter for every node box.
    virtual int CountNode(int32_t& counter) { return 0; }
    /// Node boxes: PDO links to the active box's node.
    virtual bool HasReceiveCnxnToActive() const { return false; }
    virtual bool HasSendCnxnToActive() const { return false; }
    /// True when an object of the chain holds a PDO link.
    bool AnyConnected();
    virtual bool IsConnected() const { return false; }
    /// Node boxes run their node's Make tools (the project's make step walks the diagram
    /// with FirstThat and this test): true when one of them left a report.
    virtual bool HasToolFlag() { return false; }
    /// Report lines: the group's name and node ids (groups); the node's id, one line, its
    /// details and its tools (node boxes).
    virtual int ReportGroupName(VReportRecord& record) { return 0; }
    virtual int ReportNodeIdList(VReportRecord& record) { return 0; }
    virtual int ReportNodeLine(VReportRecord& record) { return 0; }
    virtual int ReportNodeDetails(VReportRecord& record) { return 0; }
    virtual int ReportNodeTools(VReportRecord& record) { return 0; }
    /// Active objects bring their hit rectangle up to date.
    virtual void Refresh() {}

    // --- icon
    /// Loads the icon from a file, or from a file of the same name in the project
    /// directory; false (no icon) when neither exists or it is no picture.
    bool LoadIcon(const std::string& fileName);
    const ui::Bitmap* GetIcon() const { return mIcon.get(); }

    // --- plain data
    ui::Point GetPosition() const { return mPosition; }
    int32_t GetSerialNumber() const { return mSerialNumber; }
    /// Stores n; number 1 also makes this object the root.
    void SetSerialNumber(int32_t n);
    int32_t GetKind() const { return mKind; }
    const ui::Rect& GetOwnRect() const { return mOwnRect; }
    const ui::Rect& GetExtent() const { return mExtent; }

    // --- walks over the tree from this object (normally the root)
    int CountNodesWithId(uint16_t id, const VConfigurationRoot* skip);
    int CountNodesWithName(const std::string& name, const VConfigurationRoot* skip);
    int CountNodesWithDcf(const std::string& name, const VConfigurationRoot* skip);
    /// The report walks: each box of the tree writes its part into the file.
    void WriteReportGroups(std::FILE* file);
    void WriteReportNodeDetails(std::FILE* file, bool withObjects);
    void WriteReportNodeList(std::FILE* file);
    void WriteReportNodeTools(std::FILE* file);
    /// Lets every crossing draw its marks from the table.
    void ShowAllConnectionMarks(const uint8_t* flags);
    /// Refresh on every object.
    void RefreshAll();
    /// The closest group above the point, or (wantGroup false) the closest of that group
    /// and its members; null when no group lies above the point.
    VDisplayableObject* FindTargetAt(ui::Point point, bool wantGroup);
    /// The group that holds obj, or null.
    VDisplayableObject* FindHolder(const VDisplayableObject* obj);

protected:
    /// Layout and drawing with held objects call these on the parts they hold.
    void SetOwnRect(const ui::Rect& r) { mOwnRect = r; }
    void SetExtent(const ui::Rect& r) { mExtent = r; }
    void StorePosition(int32_t x, int32_t y) { mPosition = {x, y}; }
    void SetActiveFlag(bool on) { mActive = on ? 1 : 0; }
    /// Sets next without touching obj's prev.
    void StoreNext(VDisplayableObject* obj) { mNext = obj; }

private:
    ui::Point mPosition;
    int32_t mSerialNumber = 0;
    int32_t mKind;
    ui::Rect mOwnRect;
    ui::Rect mExtent;
    VDisplayableObject* mPrev = nullptr;
    VDisplayableObject* mNext = nullptr;
    uint8_t mActive = 0;
    std::unique_ptr<ui::Bitmap> mIcon;
};

/// Calls function(object, data) for every object of the tree under gIS->mRoot until it
/// answers non-zero; that answer, or 0.
int DisplayObjectsFirstThat(int (*function)(VDisplayableObject*, void*), void* data);

/// Asks the network window to repaint itself wholly.
void InvalidateNetworkWindow();

// LoadIcon loads its picture through BitmapServices() (base/seams/bitmaps.h): the
// application installs the ui layer's loader, tests a fake; without one no icon.
