#pragma once
// A framed box with two text lines, a shadow and connector stubs, hanging
// from a crossing or line; node boxes derive from it. The structure edits of
// boxes (insert after, moves along the bus and between groups) live here too.

#include "diagram/grmn/active.h"
#include "res/res_ids.h"

#include <string>

/// Longest text line of a box.
constexpr size_t kBoxMaxTextLength = 32;

/// A framed box of the diagram.
class VDAOGeneralBox : public VDActiveObject {
public:
    /// The box continues its chain: 0 to the right, 1 below, 2 to the left, 3 above.
    static constexpr int32_t kBelow = 1;

    /// A box of that kind and half size, with connector stubs on the front (towards what
    /// it hangs from) and back; texts are cut to 31 characters, null gives "".
    VDAOGeneralBox(int32_t kind, int32_t halfWidth, int32_t halfHeight, bool front, bool back,
                   const char* text1, const char* text2);

    void InitSize() override;
    void CalcExtent() override;
    void SetPosition(int32_t x, int32_t y) override;
    void Draw(const ui::Rect& paintRect) override;
    void DrawSelf() override;
    void DeleteChain() override;

    void InsertNodeAfter() override;
    void MoveAfter(VDisplayableObject* obj) override;
    void MoveBefore(VDisplayableObject* obj) override;
    void MoveRight() override;
    void MoveLeft() override;
    void MoveUp() override;
    void MoveDown() override;

    const std::string& GetText1() const { return mText1; }
    const std::string& GetText2() const { return mText2; }
    int32_t GetHalfWidth() const { return mHalfWidth; }
    int32_t GetHalfHeight() const { return mHalfHeight; }
    ui::Point GetCentre() const { return mCentre; }

protected:
    void SetTexts(const std::string& text1, const std::string& text2);
    void SetHalfSize(int32_t w, int32_t h) {
        mHalfWidth = w;
        mHalfHeight = h;
    }
    void SetConnectors(bool front, bool back) {
        mFront = front;
        mBack = back;
    }
    /// Draws shadow, frame, stubs and (without icon) the text.
    void DrawBox(bool withText);

private:
    std::string mText1;
    std::string mText2;
    int32_t mHalfWidth;
    int32_t mHalfHeight;
    bool mFront;
    bool mBack;
    ui::Point mCentre;
};

/// The crossing a node box hangs from and the line before it.
struct VNodeLinks {
    VDisplayableObject* mLine = nullptr;
    VDisplayableObject* mCrossing = nullptr;
};
/// The line and crossing of a node box (null parts when the box is not on a bus).
VNodeLinks NodeLinksOf(VDisplayableObject* box);
/// Takes a node box's line and crossing out of their bus; the line stays joined to the
/// crossing and the crossing to the box.
void UnlinkNode(VDisplayableObject* box);
/// Makes `line` follow `before`: as the head of its member chain when `before` is the
/// group the old line was the head of, else as its next.
void LinkAfter(VDisplayableObject* before, VDisplayableObject* oldFollower,
               VDisplayableObject* line);
/// A new line, crossing and node box (from the factory) joined together; null without a
/// factory.
VNodeLinks MakeNodeLinks(VDisplayableObject** box);
/// Appends a new node box at the end of a group's bus; the box, or null without a factory.
VDisplayableObject* AppendNodeToGroup(VDisplayableObject* group);
