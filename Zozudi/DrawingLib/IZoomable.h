#pragma once

#include <cstdint>

#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {

// A view of a drawing: the editor canvas hands it to hit tests as the mapping from root coordinates to the
// coordinates of the point being tested.
class IZoomable {
public:
    virtual void DrawingToScreenPoints(const PointF* in, PointF* out, uint32_t count) const = 0;
    virtual PointF DrawingToScreen(float x, float y) const = 0;
    virtual SizeF ScaleSize(SizeF size) const = 0;
    // A length (a line width) by the view's scale.
    virtual float ScaleLength(float length) const = 0;
    virtual PointF ScreenToDrawing(float x, float y) const = 0;
    virtual void ZoomToRect(const Rect& rect) = 0;
    virtual Matrix3x2 GetDrawingTransform() const = 0;

protected:
    ~IZoomable() = default;
};

} // namespace Drawing
