#pragma once

#include "DrawingLib/PointF.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
}

// The rubber band: the elements whose grab handles lie inside the dragged rectangle become the selection, live.
// The first element caught decides the container; from then on the band selects among its siblings. The
// selection is not part of the undo history, so nothing is recorded.
class AreaSelection : public ViewState {
public:
    explicit AreaSelection(const ViewStateContext& context);

    void Start(uint32_t modifierFlags) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;
    void Draw() override;

private:
    // Whether one of the element's grab handles lies inside the band, as shown in the window.
    bool IsCaught(Drawing::Element* element) const;
    // The topmost, innermost visible element caught, children before their container.
    Drawing::Element* FindFirstCaught(Drawing::Element* element) const;
    void UpdateSelection();

    Drawing::PointF _bandStart;
    Drawing::PointF _bandEnd;
};
