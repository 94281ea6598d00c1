#pragma once

#include "DrawingLib/PointF.h"
#include "ViewStates/DragThreshold.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
}

// Drags one end of a line (or one handle of an element with at least two, against its neighbour). The end
// stays put until the pointer leaves the drag rectangle of the press; Ctrl keeps the line's direction with a
// whole length, Alt places finely. The release records one "Resize line.".
class MoveLineGrabHandle : public ViewState {
public:
    MoveLineGrabHandle(const ViewStateContext& context, Drawing::Element* line, uint32_t handleIndex);

    void Start(uint32_t modifierFlags) override;
    void Complete(bool cancelled) override;
    Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void Draw() override;
    Drawing::IContainer* GetActiveContainer() override;

private:
    void Update();

    Drawing::Element* _line;
    bool _insideDragRect = true;
    DragThreshold _dragRect;
    uint32_t _handleIndex;
    Drawing::PointF _anchor;
    Drawing::PointF _start;
    float _startAngle;
    bool _finePlacement = false;
    bool _keepDirection = false;
    Drawing::PointF _pointer;
};
