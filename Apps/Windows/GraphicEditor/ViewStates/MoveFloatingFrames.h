#pragma once

#include <vector>

#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/WindowCoordinates.h"
#include "ISelection.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
class FloatingFrame;
} // namespace Drawing

// Dragging the floating frames that a button opens, in frame design mode: the frames follow the pointer in
// whole drawing units, and the release writes where each frame now opens into its open-frame action's
// offsets, as one "Move floating frame" action. Elements of the selection that are not floating frames stay
// where they are. A cancel puts the frames back where the press found them and records nothing.
class MoveFloatingFrames : public ViewState {
public:
    MoveFloatingFrames(const ViewStateContext& context, Drawing::Element* frameOwner, const ElementList& selected);
    ~MoveFloatingFrames() override;

    void Complete(bool cancelled) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;

private:
    struct DraggedFrame {
        Drawing::RefCountedPtr<Drawing::FloatingFrame> frame;
        float grabX;
        float grabY;
        // Where the press found it, for a cancel.
        Drawing::PointF pressLocation;
    };

    Drawing::RefCountedPtr<Drawing::Element> _frameOwner;
    std::vector<DraggedFrame> _frames;
    bool _pressed = false;
    Drawing::PixelPoint _pressPixel;
    Drawing::PointF _pressDip;
    Drawing::PointF _pressPoint;
    Drawing::PointF _pointer;
};
