#pragma once
// A segment of the diagram: horizontal (a bus segment, kind 0, running to the
// right of its position) or vertical (joining groups, kind 1, running down).

#include "diagram/grmn/dispobj.h"

/// Length of every line the editor creates.
constexpr int32_t kLineLength = 20;

/// A line segment of the diagram.
class VDOLine : public VDisplayableObject {
public:
    static constexpr int32_t kHorizontal = 0;
    static constexpr int32_t kVertical = 1;

    /// A line of that kind and length, drawn only when `visible` is 1.
    VDOLine(int32_t kind, int32_t length = kLineLength, int32_t visible = 1);

    void InitSize() override;
    void CalcExtent() override;
    void SetPosition(int32_t x, int32_t y) override;
    void Draw(const ui::Rect& paintRect) override;
    void DrawSelf() override;
    void DeleteChain() override;

    int32_t GetLength() const { return mLength; }

private:
    int32_t mLength;
    int32_t mVisible;
};
