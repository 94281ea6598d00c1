/*
 * Turns the selected elements around a point the user picks with one press, drag and release.
 * Start shows a hint, or ends the state at once when nothing is selected. Snapped pointer
 * positions arrive through OnSnappedPointChanged, which keeps the latest in _point; MouseDown
 * freezes that point as the centre, and later positions give the angle. MouseUp records the
 * rotation and completes the state. Points stay in the coordinates of the first selected element's
 * container, and Draw maps them to the window only for display.
 */
#include "ViewStates/RotationVS.h"

#include <cmath>

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Angles.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/PathGeometry.h"
#include "EditActions/RotateElementsEA.h"
#include "IEditArea.h"
#include "ISelection.h"
#include "ViewStates/CreationSupport.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

constexpr float inversePi = 0.31830987f;
constexpr float fullTurn = 360;
constexpr uint32_t rotationArgb = 0xFF1DBBF0;
constexpr float lineWidth = 1;
// These lengths and the offsets below are in window units, because Draw uses them under the
// identity transform; the marks therefore keep their size at any zoom.
constexpr float sectorRadius = 60;
constexpr float crossArm = 80;
const PointF pointTooltipOffset{10, 10};
const PointF angleTooltipOffset{100, 100};

} // namespace

FreeRotation::FreeRotation(const ViewStateContext& context) : StateSnapMouseToGrid(context) {}

// With y growing downwards, atan2 gives 0 to the right and positive angles below; adding 90 moves
// zero to straight up. Floor rounds towards the smaller degree on both sides: a point 10 right and
// 5 down is 26.57, floored to 26, giving 116, while 10 right and 5 up is -26.57, floored to -27,
// giving 63.
float FreeRotation::AngleFromCentre(PointF centre, PointF point)
{
    const float dx = point.x - centre.x, dy = point.y - centre.y;
    return std::floor(std::atan2(dy, dx) * 180 * inversePi) + 90;
}

void FreeRotation::Start(uint32_t modifierFlags)
{
    StateSnapMouseToGrid::Start(modifierFlags);
    // The command is enabled for an empty selection too; there is nothing to turn then.
    ISelection* selection = _area->GetSelection();
    if (selection == nullptr || selection->GetElements().empty()) {
        // This path returns before the hint is shown, yet Complete still asks for its removal, so
        // RemoveHint also runs when there is no hint.
        Complete(true);
        return;
    }
    CreationSupport::ShowHint(_hintManager.Get(), *_area->GetZoomableWindow(), CreationSupport::RotationHintId,
                              u"Click and hold to set rotation point, drag to set rotation angle.");
}

void FreeRotation::Complete(bool cancelled)
{
    // However the state ends, its hint goes with it.
    CreationSupport::RemoveHint(_hintManager.Get(), *_area->GetZoomableWindow(), CreationSupport::RotationHintId);
    StateSnapMouseToGrid::Complete(cancelled);
}

IContainer* FreeRotation::GetActiveContainer()
{
    ISelection* selection = _area->GetSelection();
    if (selection == nullptr || selection->GetElements().empty())
        return nullptr;
    // Only the first element decides: its container sets the coordinates in which _point and
    // _centre are kept and from which Draw maps them.
    return selection->GetElements().front()->GetContainer();
}

void FreeRotation::OnSnappedPointChanged(IContainer*, float x, float y)
{
    _point = {x, y};
    if (_pressed)
        _angle = AngleFromCentre(_centre, _point);
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}

void FreeRotation::MouseDown(uint32_t, int32_t, int32_t, float, float, uint32_t)
{
    // The centre is where the pointer was last snapped; the press itself is not snapped again.
    _pressed = true;
    // _centre stays fixed from here on, while _point goes on following the pointer. The angle is
    // not computed here; it keeps its value until the next snapped point arrives.
    _centre = _point;
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}

void FreeRotation::MouseUp(uint32_t, int32_t, int32_t, float, float, uint32_t)
{
    // The selection is read again because it may have changed since Start; if it is empty now, the
    // state ends as cancelled and records nothing.
    ISelection* selection = _area->GetSelection();
    if (selection == nullptr || selection->GetElements().empty()) {
        Complete(true);
        return;
    }
    _actionList->DoAndRecord(std::make_unique<FreeRotateElements>(u"Rotate Elements", _centre, _angle,
                                                                selection->GetElementPointers()));
    // Done, not cancelled: the rotation is recorded.
    Complete(false);
}

void FreeRotation::DrawRotationArc(PointF centre, float radius, float angle)
{
    if (angle == 0)
        return;
    PathGeometry geometry;
    const PointF top{centre.x, centre.y - radius};
    geometry.BeginFigure(top, false);
    // An arc that ends where it starts has no defined circle, so a full turn is drawn as two half
    // circles, top to bottom and back.
    if (angle <= -fullTurn || angle >= fullTurn) {
        geometry.AddArc({centre.x, centre.y + radius}, radius, radius, 0, true, false);
        geometry.AddArc(top, radius, radius, 0, true, false);
    } else {
        const float radians = angle * RadiansPerDegree;
        // Sine goes to x and minus cosine to y because the angle runs clockwise from the top: at
        // 90 degrees and radius 60 the end lies 60 right of the centre, level with it.
        const PointF end{centre.x + std::sin(radians) * radius, centre.y - std::cos(radians) * radius};
        // The last two arguments choose the direction, clockwise for positive angles, and the
        // larger arc once the turn passes 180 degrees either way: 200 takes the long way round, 90
        // the short one.
        geometry.AddArc(end, radius, radius, 0, angle >= 0, angle < -180 || angle > 180);
        geometry.AddLine(centre);
    }
    // Closing the figure draws the second straight side, from the centre back up to the top point.
    geometry.EndFigure(true);
    _area->GetZoomableWindow()->StrokeGeometry(geometry, BrushDescription::Solid(rotationArgb), lineWidth,
                                               LineStyle::Dashed);
}

void FreeRotation::Draw()
{
    // Nothing to show before the pointer first reaches the canvas.
    IContainer* container = GetActiveContainer();
    if (container == nullptr || _snappedContainer == nullptr)
        return;
    ZoomableWindow* window = _area->GetZoomableWindow();
    Matrix3x2 saved;
    window->GetTransform(&saved);
    const Matrix3x2 identity = Matrix3x2::Identity();
    // ChildToWindow already returns window positions, so the window's own transform must not be
    // applied on top of it. The saved one is put back at the end, and no return may come in
    // between.
    window->SetTransform(&identity);
    // Through the container's own transform too, as the pointer was mapped, so the marks sit on the pointer
    // inside panels as well.
    const PointF point = CreationSupport::ChildToWindow(_area, container, _point);
    PointF crossAt = point;
    if (!_pressed) {
        const StringBuffer text = StringBuffer::Formatted(u"X: %g, Y: %g", _point.x, _point.y);
        window->DrawToolTip(text.GetText(), point.x + pointTooltipOffset.x, point.y + pointTooltipOffset.y, 1.0f);
    } else {
        const PointF centre = CreationSupport::ChildToWindow(_area, container, _centre);
        window->DrawLine(rotationArgb, centre.x, centre.y, point.x, point.y, lineWidth);
        DrawRotationArc(centre, sectorRadius, _angle);
        const StringBuffer text =
            StringBuffer::Formatted(u"Rotation Angle: %g\rX: %g, Y: %g", _angle, _centre.x, _centre.y);
        window->DrawToolTip(text.GetText(), centre.x + angleTooltipOffset.x, centre.y + angleTooltipOffset.y, 1.0f);
        // The cross marks the pointer until the press and the fixed centre afterwards.
        crossAt = centre;
    }
    window->DrawLine(rotationArgb, crossAt.x, crossAt.y - crossArm, crossAt.x, crossAt.y + crossArm, lineWidth);
    window->DrawLine(rotationArgb, crossAt.x - crossArm, crossAt.y, crossAt.x + crossArm, crossAt.y, lineWidth);
    window->SetTransform(&saved);
}
