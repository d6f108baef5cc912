#pragma once
// The junction of the bus that holds a node box below it (and, never filled
// by the editor, an object above it): it draws the arms of the bus to its
// neighbours and to its box, and the connection marks of its box's node.

#include "diagram/grmn/dispobj.h"

/// A crossing of the bus.
class VDOCrossing : public VDisplayableObject {
public:
    /// Length of each arm of a crossing without a box.
    static constexpr int32_t kArmLength = 15;
    /// Half the height of a crossing's rectangle where the bus goes on without a box.
    static constexpr int32_t kBusMargin = 5;
    /// Size of a connection-mark triangle.
    static constexpr int32_t kMarkSize = 5;

    explicit VDOCrossing(int32_t kind = 0);

    void CalcExtent() override;
    void SetPosition(int32_t x, int32_t y) override;
    void Draw(const ui::Rect& paintRect) override;
    void DrawSelf() override;
    void DeleteChain() override;
    VDisplayableObject* GetLastDeep() override;
    void ForEach(const Action& action) override;
    int ForEachUntil(const Action& action) override;
    VDisplayableObject* FirstThat(const Test& test) override;
    bool IsActiveGroup() override;
    int ShowConnectionMarks(const uint8_t* flags) override;

    /// The objects hung above and below; setting one makes its prev the crossing.
    void SetUpper(VDisplayableObject* obj);
    void SetLower(VDisplayableObject* obj);
    VDisplayableObject* GetUpper() const { return mUpper; }
    VDisplayableObject* GetLower() const { return mLower; }
    int32_t GetLeftArm() const { return mLeftArm; }
    int32_t GetRightArm() const { return mRightArm; }
    int32_t GetUpArm() const { return mUpArm; }
    int32_t GetDownArm() const { return mDownArm; }
    ui::Point GetCrossPoint() const { return mCrossPoint; }

    /// Draws or erases the marks: `send` a triangle with its apex at the bus, `receive`
    /// one with its apex at the box; the marks drawn before are erased first.
    void DrawMarks(bool send, bool receive);

private:
    VDisplayableObject* mUpper = nullptr;
    VDisplayableObject* mLower = nullptr;
    ui::Point mCrossPoint;
    int32_t mLeftArm = kArmLength;
    int32_t mRightArm = kArmLength;
    int32_t mUpArm = kArmLength;
    int32_t mDownArm = kArmLength;
};
