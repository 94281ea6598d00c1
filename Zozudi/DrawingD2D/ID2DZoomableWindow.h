#pragma once

#include "DrawingLib/Event.h"
#include "DrawingLib/IZoomable.h"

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

protected:
    ~ID2DZoomableWindow() = default;
};

// Raised with the window's ID2DZoomableWindow as source whenever its zoom or origin changes: on every
// request, every animation step that changes the zoom and every pan step.
struct ZoomOrOriginChangedEvent {
    using Sender = ID2DZoomableWindow;
    using Argument = NoEventArgument;
};

} // namespace Drawing::Windows
