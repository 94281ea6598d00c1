#pragma once

#include <cstdint>

#include "DrawingLib/PointF.h"
#include "ViewStates/ViewState.h"

// The state that turns the selection freely: the press picks the centre (snapped to the grid of the first
// selected element's container unless Alt is held), the drag sets the angle while a dashed sector and a line
// show it, the release records "Rotate Elements". Escape turns nothing. With nothing selected it ends at once.
class FreeRotation : public StateSnapMouseToGrid {
public:
    explicit FreeRotation(const ViewStateContext& context);

    void Start(uint32_t modifierFlags) override;
    void Complete(bool cancelled) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void Draw() override;
    Drawing::IContainer* GetActiveContainer() override;

    // Whole degrees clockwise from straight up: 0 up, 90 right, 180 down, 270 left, -90 to -1 above the left.
    static float AngleFromCentre(Drawing::PointF centre, Drawing::PointF point);

protected:
    void OnSnappedPointChanged(Drawing::IContainer* container, float x, float y) override;

private:
    // The dashed sector from straight up to the angle, a whole dashed circle from a full turn on.
    void DrawRotationArc(Drawing::PointF centre, float radius, float angle);

    bool _pressed = false;
    Drawing::PointF _centre;
    float _angle = 0;
    Drawing::PointF _point;
};
