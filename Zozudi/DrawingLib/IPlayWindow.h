#pragma once

#include <cstdint>

#include "DrawingLib/PointF.h"

namespace Drawing {

// A pan gesture as the play window receives it; elements only pass it on to their children.
struct GestureArgs {
    uint32_t id = 0;
    uint32_t flags = 0;
    uint64_t arguments = 0;
};

// A window that shows a playing drawing. Elements reach it only through this interface.
class IPlayWindow {
public:
    // Repaints the polygon, enlarged by the line width, given in the coordinates of the drawing the window
    // shows; no points repaints the whole window.
    virtual void InvalidateArea(const PointF* points, uint32_t count, float lineWidth) = 0;

protected:
    ~IPlayWindow() = default;
};

} // namespace Drawing
