#pragma once

#include <cstdint>

#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {

// The coordinate mapping of a zoomable view: view point = drawing point × zoom + origin, the same zoom on
// both axes. The editor canvas hands it to hit tests as the mapping from root coordinates to the
// coordinates of the point being tested.
class IZoomable {
public:
    virtual void DrawingToScreenPoints(const PointF* in, PointF* out, uint32_t count) const = 0;
    virtual PointF DrawingToScreen(float x, float y) const = 0;
    virtual SizeF ScaleSize(float width, float height) const = 0;
    // A length such as a line width.
    virtual float ScaleLength(float length) const = 0;
    virtual PointF ScreenToDrawing(float x, float y) const = 0;
    // Fits the drawing rectangle into the view, centred, with a margin; maxZoom > 0 limits the zoom.
    // Non-zero when the view took the new zoom.
    virtual int32_t ZoomToRect(const Rect* rect, float margin, float maxZoom, bool animate) = 0;
    // {zoom, 0, 0, zoom, origin x, origin y}.
    virtual Matrix3x2 GetDrawingTransform() const = 0;

protected:
    ~IZoomable() = default;
};

} // namespace Drawing
