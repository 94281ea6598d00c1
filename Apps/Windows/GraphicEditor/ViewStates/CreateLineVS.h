#pragma once

#include <cstdint>

#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/WindowCoordinates.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Line;
}

// The state in which the user draws a straight line by its two ends: press and drag, or click, move and click.
// The line is in the drawing from the first press on and its second end follows the pointer; the second end
// fixed, "Create Line" is recorded and the line selected. Alt places finely (no grid), Control gives the
// second end 5-degree steps and whole lengths; Escape leaves nothing behind.
class CreateLine : public ViewState {
public:
    explicit CreateLine(const ViewStateContext& context);
    ~CreateLine() override;

    void Start(uint32_t modifierFlags) override;
    void Complete(bool cancelled) override;
    Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void Draw() override;
    Drawing::IContainer* GetActiveContainer() override { return _activeContainer; }

private:
    void UpdatePosition();

    bool _finePlacement = false;
    bool _preciseAngles = false;
    Drawing::RefCountedPtr<Drawing::Line> _line;
    Drawing::PixelPoint _pressPixel{};
    Drawing::PointF _mousePoint;
    // Not counted: the drawing keeps it alive.
    Drawing::IContainer* _activeContainer = nullptr;
    Drawing::PointF _snappedPoint;
    bool _dragged = false;
};
