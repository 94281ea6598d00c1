#pragma once

#include <vector>

#include "DrawingLib/Event.h"
#include "DrawingLib/IZoomable.h"
#include "DrawingLib/Rect.h"

namespace Drawing::Windows {

class ZoomableWindow;

// What elements and the in-place editors ask of the zoomable window beyond the mapping. All of it uses the
// current zoom and origin, not the target of a running zoom animation.
class ID2DZoomableWindow : public IZoomable {
public:
    // The drawing area that the window shows.
    virtual Rect GetVisibleDrawingRect() = 0;
    virtual ZoomableWindow* GetWindowObject() = 0;
    // A rectangle of the drawing, or the whole window for null.
    virtual void InvalidateDrawingRect(const Rect* rect) = 0;
    // Wheel zoom and middle-button panning; on at first.
    virtual void EnableMouseZoomAndPan(bool enable) = 0;
    // The window rectangles (the window's own coordinates) of the pop-ups it paints over its drawing, bottom to
    // top, as of its last paint. A native view over the drawing stays above everything painted, so it leaves
    // these parts out.
    virtual std::vector<Rect> GetPopUpWindowRects() const { return {}; }

protected:
    ~ID2DZoomableWindow() = default;
};

// Raised with the window's ID2DZoomableWindow as source whenever its zoom or origin changes: on every
// request, every animation step that changes the zoom and every pan step.
struct ZoomOrOriginChangedEvent {
    using Sender = ID2DZoomableWindow;
    using Argument = NoEventArgument;
};

// The box in the window (its own coordinates) of the drawing points, rounded outwards to whole DIPs.
Rect WindowBoundsOf(const ID2DZoomableWindow& window, const PointF* points, uint32_t count);

// Raised with the window's ID2DZoomableWindow as source after a paint that changed its pop-ups' rectangles.
struct PopUpRectsChangedEvent {
    using Sender = ID2DZoomableWindow;
    using Argument = NoEventArgument;
};

} // namespace Drawing::Windows
