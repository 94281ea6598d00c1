/*
 * Builds a polyline whose last point is always a provisional one that follows the pointer. A
 * release fixes that point by adding a new one on top of it, and changes of the snapped point then
 * move the new last point. The base class handles double clicks and giving up points through the
 * point count and the removal defined here. With Control held, each snapped point is turned to a
 * precise angle around the point added last and written back, so that label, crosshair and the
 * next release agree on it.
 */
#include "ViewStates/CreatePolyLineVS.h"

#include <cmath>

#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Elements/Point.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "IEditArea.h"
#include "ViewStates/CreationSupport.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::VirtualKeyCodes;

namespace {

// 180 / (5 pi): the label counts 5-degree steps, with a tenth of a step of slack for the rounded-down point.
constexpr float stepsPerRadian = 11.459156f;
// Without it, an angle that falls just short of a step after rounding down would be labelled 5
// degrees too low.
constexpr float labelSlack = 0.1f;
// Compared with a count that includes the moving point, so closing takes three fixed points plus
// the moving one.
constexpr uint32_t closingPointCount = 3;

// There is no tolerance: a point that misses another by a fraction counts as a separate one.
bool Coincide(PointF a, PointF b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

CreatePolyLine::CreatePolyLine(const ViewStateContext& context)
    : CreatePointsState(context, PolyLine::StaticType, u"Create Polyline")
{
}

Drawing::PolyLine* CreatePolyLine::PolyLine() const
{
    // The cast holds because the release handler stores only polylines in _element. Callers that
    // use the result must first make sure that an element exists.
    return static_cast<Drawing::PolyLine*>(_element.Get());
}

uint32_t CreatePolyLine::GetPointCount() const
{
    return PolyLine()->GetPointCount();
}

void CreatePolyLine::RemoveLastPoint()
{
    // The point before it becomes the moving one. Callers check the count first, so at least two
    // points remain.
    PolyLine()->RemovePoint(GetPointCount() - 1);
}

bool CreatePolyLine::MovingPointIsOnEarlierPoint() const
{
    // The moving point itself is left out of the search, otherwise it would always match.
    const uint32_t last = GetPointCount() - 1;
    const PointF moving = PolyLine()->GetPoint(last)->GetCoord();
    for (uint32_t i = 0; i < last; ++i)
        if (Coincide(PolyLine()->GetPoint(i)->GetCoord(), moving))
            return true;
    return false;
}

void CreatePolyLine::Start(uint32_t modifierFlags)
{
    CreatePointsState::Start(modifierFlags);
    _preciseAngles = (modifierFlags & ControlKeyFlag) != 0;
    CreationSupport::ShowHint(_hintManager.Get(), *_area->GetZoomableWindow(), CreationSupport::LineHintId,
                              u"Click to set points. Double click to finalise. Press Alt for fine placement, Control "
                              u"for drawing precise angles, Escape to cancel.");
}

void CreatePolyLine::MouseUp(uint32_t, int32_t, int32_t, float x, float y, uint32_t)
{
    EnsureSnappedPoint(x, y);
    if (!_element) {
        auto polyLine = MakeRefCounted<Drawing::PolyLine>();
        // The first fixed point and the moving point.
        polyLine->AddPoint(_snappedPoint.x, _snappedPoint.y);
        // Two coinciding points give the polyline its minimum from the start and leave the second
        // free to move.
        polyLine->AddPoint(_snappedPoint.x, _snappedPoint.y);
        _lastPoint = _snappedPoint;
        _element = polyLine;
        AppendElement(polyLine.Get());
        return;
    }
    const uint32_t count = GetPointCount();
    const PointF moving = PolyLine()->GetPoint(count - 1)->GetCoord();
    // With A, B and C fixed and the moving point on A the count is 4, so the moving point is
    // dropped and the three others are closed. With only A and B fixed the count is 3, and the
    // click is ignored below as a repeated point.
    if (count > closingPointCount && Coincide(moving, PolyLine()->GetPoint(0)->GetCoord())) {
        RemoveLastPoint();
        PolyLine()->SetClosedOutline(true);
        Complete(false);
        return;
    }
    // No point twice: repeated clicks on one spot make no zero-length segments.
    if (MovingPointIsOnEarlierPoint())
        return;
    // The old moving point is now fixed where it stands, and the added one takes over following
    // the pointer.
    PolyLine()->AddPoint(_snappedPoint.x, _snappedPoint.y);
    _lastPoint = _snappedPoint;
}

void CreatePolyLine::OnSnappedPointChanged(IContainer*, float x, float y)
{
    if (!_element)
        return;
    PointF point{x, y};
    if (_preciseAngles) {
        point = CreationSupport::SnapToPreciseAngle(_lastPoint, point);
        // Rounding down gives whole coordinates, at the price of a slight deviation from the exact
        // angle and length.
        point = {std::floor(point.x), std::floor(point.y)};
        // Written back because the release handler and the label read the snapped point, not the
        // polyline.
        _snappedPoint = point;
    }
    PolyLine()->SetPoint(GetPointCount() - 1, point.x, point.y);
}

void CreatePolyLine::KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled)
{
    if (virtualKey == VK_ESCAPE) {
        // The point before the moving one follows the pointer from its next change on; _lastPoint stays.
        GiveUpPoint(handled);
        return;
    }
    if (virtualKey == VK_CONTROL) {
        // Key repeat while Control is held must not trigger the recomputation again.
        if (!_preciseAngles) {
            // So that the recomputation counts as a change.
            _snappedPoint = {0, 0};
            // Set before the update, because the change handler reads the flag to choose between
            // grid and angle.
            _preciseAngles = true;
            UpdateSnappedPoint();
        }
        handled = true;
        return;
    }
    // Alt is the only other key passed on; the rest stay unhandled.
    if (virtualKey == VK_MENU)
        CreatePointsState::KeyDown(virtualKey, modifiers, handled);
}

void CreatePolyLine::KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled)
{
    if (handled)
        return;
    if (virtualKey == VK_CONTROL) {
        _snappedPoint = {0, 0};
        _preciseAngles = false;
        UpdateSnappedPoint();
        handled = true;
        return;
    }
    CreatePointsState::KeyUp(virtualKey, modifiers, handled);
}

void CreatePolyLine::Draw()
{
    // Before the first click there is no reference point and thus no angle to show.
    if (_preciseAngles && _element) {
        // From 0;0, a direction of 50 degrees and length 100 is rounded down to 64;76, which is
        // about 49.9 degrees or 9.98 steps. The slack lifts it to 10.08, floor gives 10, and the
        // label reads 50 instead of 45.
        const float steps =
            std::floor(std::atan2(_snappedPoint.y - _lastPoint.y, _snappedPoint.x - _lastPoint.x) * stepsPerRadian +
                       labelSlack);
        DrawWithTooltip(StringBuffer::Formatted(u"%g; %g\r\n%d degrees", _snappedPoint.x, _snappedPoint.y,
                                                int32_t(steps) * 5));
    } else {
        DrawWithTooltip(StringBuffer::Formatted(u"%g; %g", _snappedPoint.x, _snappedPoint.y));
    }
}
