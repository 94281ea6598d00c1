#pragma once

#include "ViewStates/CreatePointsVS.h"

namespace Drawing {
class Bezier;
}

// The state in which the user draws a Bézier curve point by point. The first click makes the curve with its
// first point and a moving point one unit down and right, transparent inside and selected at once. Records
// "Create Bezier".
class CreateBezier : public CreatePointsState {
public:
    explicit CreateBezier(const ViewStateContext& context);

    void Start(uint32_t modifierFlags) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void Draw() override;

protected:
    void OnSnappedPointChanged(Drawing::IContainer* container, float x, float y) override;
    uint32_t GetPointCount() const override;
    void RemoveLastPoint() override;

private:
    Drawing::Bezier* Bezier() const;
};
