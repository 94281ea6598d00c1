#pragma once

#include <cstdint>

// The rectangle round a press inside which the pointer may wander before a drag begins: the platform's drag
// distance of 4 pixels each way (the Windows default), not Qt's start-drag distance, so that drags begin
// where the stored drawings' users expect them.
struct DragThreshold {
    static constexpr int32_t DragDistanceX = 4;
    static constexpr int32_t DragDistanceY = 4;

    DragThreshold() = default;
    DragThreshold(int32_t pressX, int32_t pressY)
        : left(pressX - DragDistanceX),
          top(pressY - DragDistanceY),
          right(pressX + DragDistanceX),
          bottom(pressY + DragDistanceY)
    {
    }

    // Right and bottom edges are outside, as a Windows rectangle has them.
    bool Contains(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }

    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
