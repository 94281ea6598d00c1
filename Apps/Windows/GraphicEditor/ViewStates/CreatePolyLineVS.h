#pragma once

#include "ViewStates/CreatePointsVS.h"

namespace Drawing {
class PolyLine;
}

// The state in which the user draws a polyline point by point. Control gives the moving point 5-degree steps
// and whole lengths from the point added last; a click on the first point of three or more closes the outline
// and finishes. Records "Create Polyline".
class CreatePolyLine : public CreatePointsState {
public:
    explicit CreatePolyLine(const ViewStateContext& context);

    void Start(uint32_t modifierFlags) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void Draw() override;

protected:
    void OnSnappedPointChanged(Drawing::IContainer* container, float x, float y) override;
    uint32_t GetPointCount() const override;
    void RemoveLastPoint() override;

private:
    Drawing::PolyLine* PolyLine() const;
    // Whether the moving point lies on one of the points before it.
    bool MovingPointIsOnEarlierPoint() const;

    bool _preciseAngles = false;
    // Where the last point was added: the reference of the precise angles.
    Drawing::PointF _lastPoint;
};
