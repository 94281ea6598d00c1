/*
 * Creates an ellipse, or an arc of one, in a series of clicks. _subState runs from
 * WaitingFirstMouseEvent through SettingCenter and SettingSize, and for an arc on through
 * SettingArcStart and SettingArcSize. UpdatePosition turns the last pointer position into a marker
 * and, once the ellipse exists, into its radii or angles; MouseUp accepts these values and moves
 * to the next step. The ellipse stands in its container from the first click, and Complete either
 * records it or takes it out again.
 */
#include "ViewStates/CreateEllipseOrArcVS.h"

#include <cmath>

#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Elements/IContainer.h"
#include "IEditArea.h"
#include "ISelection.h"
#include "UndoRedo.h"
#include "ViewStates/CreationSupport.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::VirtualKeyCodes;

DRAWING_ASSERT_SOURCE(u"ViewStates\\CreateEllipseOrArcVS");

namespace {

constexpr float inversePi = 0.31830987f;
// The arc's length while its start is being chosen.
constexpr float previewArcLength = 110;
constexpr uint32_t guideLineArgb = 0xFFFFA500;
constexpr float guideLineWidth = 2;
const PointF tooltipOffset{10, 10};

// Degrees between -180 and 180, counted from the positive x axis towards positive y: a pointer
// straight along +y from the centre gives 90. On the centre itself atan2 gives 0.
float PointerAngle(PointF q, PointF centre)
{
    return std::atan2(q.y - centre.y, q.x - centre.x) * 180 * inversePi;
}

// To the nearest 5 degrees, halves up.
float StepAngle(float degrees)
{
    // 13 becomes floor(2.6 + 0.5) * 5 = 15, and -12.5 becomes floor(-2.5 + 0.5) * 5 = -10.
    return std::floor(degrees * 0.2f + 0.5f) * 5;
}

// The point at the distance from the centre in the direction.
PointF OnCircle(PointF centre, float degrees, float distance)
{
    return {centre.x + std::cos(degrees * RadiansPerDegree) * distance,
            centre.y + std::sin(degrees * RadiansPerDegree) * distance};
}

// Whole degrees in 0 ... 359 of a length, truncated first; the remainder keeps the dividend's sign.
float WrappedDegrees(float degrees)
{
    // -90.5 is cut to -90 and gives 270; 450 gives 90.
    return std::fabs(std::fmod(std::trunc(degrees) + 360, 360.0f));
}

} // namespace

CreateEllipseOrArc::CreateEllipseOrArc(const ViewStateContext& context, bool arc) : ViewState(context), _arc(arc) {}

CreateEllipseOrArc::~CreateEllipseOrArc() = default;

void CreateEllipseOrArc::ShowHint(uint32_t id, const char16_t* text)
{
    CreationSupport::ShowHint(_hintManager.Get(), *_area->GetZoomableWindow(), id, text);
}

void CreateEllipseOrArc::RemoveHint(uint32_t id)
{
    CreationSupport::RemoveHint(_hintManager.Get(), *_area->GetZoomableWindow(), id);
}

void CreateEllipseOrArc::Start(uint32_t modifierFlags)
{
    ViewState::Start(modifierFlags);
    _subState = WaitingFirstMouseEvent;
    // Alt may be down already when the state starts, and then no KeyDown need follow to report it.
    _finePlacement = (modifierFlags & AltKeyFlag) != 0;
    ShowHint(CreationSupport::EllipseCenterHintId,
             u"Click to set the ellipse center, press Alt for fine placement, press Esc to cancel.");
}

void CreateEllipseOrArc::Complete(bool cancelled)
{
    // The state can end at any step, so all four hints are removed without asking which one is
    // showing.
    RemoveHint(CreationSupport::EllipseCenterHintId);
    RemoveHint(CreationSupport::EllipseSizeHintId);
    RemoveHint(CreationSupport::ArcStartHintId);
    RemoveHint(CreationSupport::ArcLengthHintId);
    if (!cancelled && _ellipse) {
        // The ellipse is in its container by now, so only the record and the selection are left to
        // do. An arc is recorded under the same name.
        CreationSupport::RecordCreation(*_actionList, u"Create Ellipse", _ellipse.Get());
        if (ISelection* selection = _area->GetSelection()) {
            selection->Clear();
            selection->Add(_ellipse.Get());
        }
    } else if (cancelled && _ellipse) {
        // Cancelling after the first click has to undo the AppendChild made in MouseUp. _ellipse
        // keeps its reference until the element is out of the container.
        _ellipse->GetContainer()->RemoveChildElement(_ellipse.Get());
        _ellipse.Reset();
    }
    ViewState::Complete(cancelled);
}

Qt::CursorShape CreateEllipseOrArc::GetCursor(int32_t, int32_t, float, float)
{
    // The crosshair stands in for the pointer.
    return Qt::BlankCursor;
}

// Works from _mousePoint, so it can also be rerun when only _finePlacement has changed. Callers
// must have left WaitingFirstMouseEvent. The marker is in the coordinates of the active container.
void CreateEllipseOrArc::UpdatePosition()
{
    DRAWING_ASSERT(_subState != WaitingFirstMouseEvent, u"_subState != WaitingFirstMouseEvent");
    const PointF p = CreationSupport::PointerToDrawing(_area, _mousePoint);
    IContainer* container = _activeContainer;
    PointF marker;
    switch (_subState) {
    case SettingCenter: {
        PointF q;
        // The container is chosen in this step only; later steps keep the one that received the
        // ellipse, even when the pointer leaves it.
        container = FindContainerAt(CreationSupport::GetRootContainer(_area),
                                    CreationSupport::Accepting(Ellipse::StaticType), p, &q);
        marker = CreationSupport::SnapToContainerGrid(container, q, _finePlacement);
        break;
    }
    case SettingSize: {
        marker = CreationSupport::SnapToContainerGrid(container, CreationSupport::DrawingToChild(container, p),
                                                      _finePlacement);
        // The absolute distance lets the user drag to any side of the centre: centre (10, 20) and
        // marker (4, 50) give radii 6 and 30.
        _ellipse->SetRadiusX(std::fabs(marker.x - _ellipse->GetCenterX()));
        _ellipse->SetRadiusY(std::fabs(marker.y - _ellipse->GetCenterY()));
        break;
    }
    case SettingArcStart: {
        const PointF q = CreationSupport::DrawingToChild(container, p);
        const PointF centre = _ellipse->GetCenter();
        float angle = PointerAngle(q, centre);
        if (!_finePlacement) {
            angle = StepAngle(angle);
            const float dx = q.x - centre.x, dy = q.y - centre.y;
            // The marker takes the stepped direction but keeps the pointer's distance, so the
            // guide line shows the angle that is really set.
            marker = OnCircle(centre, angle, std::sqrt(dx * dx + dy * dy));
        } else {
            marker = q;
        }
        _ellipse->SetArcBegin(angle);
        // This also becomes the first current length in the next step, so the sign comparison
        // there starts from a positive value.
        _ellipse->SetArcLength(previewArcLength);
        break;
    }
    case SettingArcSize: {
        const PointF q = CreationSupport::DrawingToChild(container, p);
        const PointF centre = _ellipse->GetCenter();
        const float angle = PointerAngle(q, centre);
        float length = angle - _ellipse->GetArcBegin();
        if (!_finePlacement)
            length = StepAngle(length);
        // The length goes on past a half turn instead of jumping to the other side.
        const float current = _ellipse->GetArcLength();
        // PointerAngle jumps by 360 at the half turn, and a whole turn is added or taken off to
        // make up for it. With current 170 and a new length of -175, 170 - 185 is below 90 and the
        // signs differ, so the length becomes 185. With current 300 and -170, 300 - 190 = 110, and
        // -170 stands. From a current length of 0 neither branch applies, so the pointer's side
        // decides the sign. A whole turn is a multiple of 5, so a stepped length stays on its
        // step.
        if (WrappedDegrees(current) - WrappedDegrees(length) < 90) {
            if (current < 0 && length > 0)
                length -= 360;
            else if (current > 0 && length < 0)
                length += 360;
        }
        _ellipse->SetArcLength(length);
        const float dx = q.x - centre.x, dy = q.y - centre.y;
        // Only the length was stepped, not this angle, so the marker stays under the pointer.
        marker = OnCircle(centre, angle, std::sqrt(dx * dx + dy * dy));
        break;
    }
    default:
        DRAWING_ASSERT(false, u"false");
        return;
    }
    // A move that stays within the same grid cell ends here without a repaint request.
    if (container == _activeContainer && marker.x == _markerPoint.x && marker.y == _markerPoint.y)
        return;
    _activeContainer = container;
    _markerPoint = marker;
    // Kept apart from _markerPoint, which moves on in SettingArcSize while the first guide line
    // must stay where the start was set.
    if (_subState == SettingArcStart)
        _arcStartPoint = marker;
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}

void CreateEllipseOrArc::TakePointer(float x, float y)
{
    // The first event always goes through, since _mousePoint holds no pointer position yet. After
    // that, a button event at the place of the last move needs no new calculation.
    if (_subState == WaitingFirstMouseEvent)
        _subState = SettingCenter;
    else if (x == _mousePoint.x && y == _mousePoint.y)
        return;
    _mousePoint = {x, y};
    UpdatePosition();
}

void CreateEllipseOrArc::MouseDown(uint32_t, int32_t, int32_t, float x, float y, uint32_t)
{
    TakePointer(x, y);
}

void CreateEllipseOrArc::MouseMove(int32_t, int32_t, float x, float y, uint32_t)
{
    if (_subState == WaitingFirstMouseEvent)
        _subState = SettingCenter;
    _mousePoint = {x, y};
    UpdatePosition();
}

void CreateEllipseOrArc::MouseUp(uint32_t, int32_t, int32_t, float x, float y, uint32_t)
{
    TakePointer(x, y);
    switch (_subState) {
    case SettingCenter:
        RemoveHint(CreationSupport::EllipseCenterHintId);
        // The ellipse starts with zero radii and joins the container at once, so that the moves in
        // SettingSize can change it in place.
        _ellipse = MakeRefCounted<Ellipse>();
        _ellipse->SetCenterX(_markerPoint.x);
        _ellipse->SetCenterY(_markerPoint.y);
        _ellipse->SetRadiusX(0);
        _ellipse->SetRadiusY(0);
        _activeContainer->AppendChild(_ellipse.Get());
        _subState = SettingSize;
        ShowHint(CreationSupport::EllipseSizeHintId,
                 u"Click to set the ellipse size, press Alt for fine placement, press Esc to cancel.");
        break;
    case SettingSize:
        RemoveHint(CreationSupport::EllipseSizeHintId);
        // A full ellipse is finished with this second click; an arc gets an open outline and needs
        // two more clicks, for its start and its length.
        if (_arc) {
            _ellipse->SetOutlineClosed(false);
            _subState = SettingArcStart;
            ShowHint(CreationSupport::ArcStartHintId, u"Click ");
        } else {
            Complete(false);
        }
        break;
    case SettingArcStart:
        RemoveHint(CreationSupport::ArcStartHintId);
        _subState = SettingArcSize;
        ShowHint(CreationSupport::ArcLengthHintId, u"Click ");
        break;
    case SettingArcSize:
        RemoveHint(CreationSupport::ArcLengthHintId);
        Complete(false);
        break;
    default:
        DRAWING_ASSERT(false, u"false");
        return;
    }
    // Also reached after Complete(false), so this object has to survive that call.
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}

void CreateEllipseOrArc::KeyDown(uint32_t virtualKey, uint32_t, bool& handled)
{
    if (virtualKey == VK_ESCAPE) {
        Complete(true);
        handled = true;
    } else if (virtualKey == VK_MENU) {
        // A held key sends repeated key-downs; only the first one recalculates. It does so at the
        // last pointer position, so the marker leaves the grid without a mouse move, and KeyUp
        // brings it back the same way.
        if (!_finePlacement) {
            _finePlacement = true;
            if (_subState != WaitingFirstMouseEvent)
                UpdatePosition();
        }
        handled = true;
    }
}

void CreateEllipseOrArc::KeyUp(uint32_t virtualKey, uint32_t, bool& handled)
{
    if (virtualKey != VK_MENU)
        return;
    if (_finePlacement) {
        _finePlacement = false;
        if (_subState != WaitingFirstMouseEvent)
            UpdatePosition();
    }
    handled = true;
}

void CreateEllipseOrArc::DrawGuideLines()
{
    ZoomableWindow* window = _area->GetZoomableWindow();
    // All three points are converted to window coordinates in one go, and the lines are then drawn
    // under the identity transform, so their width does not change with the zoom.
    PointF points[3] = {_ellipse->GetCenter(), _arcStartPoint, _markerPoint};
    _ellipse->TransformPointsToRoot(points, 3);
    window->DrawingToScreenPoints(points, points, 3);
    Matrix3x2 saved;
    window->GetTransform(&saved);
    const Matrix3x2 identity = Matrix3x2::Identity();
    window->SetTransform(&identity);
    window->DrawLine(guideLineArgb, points[0].x, points[0].y, points[1].x, points[1].y, guideLineWidth);
    if (_subState == SettingArcSize)
        window->DrawLine(guideLineArgb, points[0].x, points[0].y, points[2].x, points[2].y, guideLineWidth);
    window->SetTransform(&saved);
}

void CreateEllipseOrArc::Draw()
{
    if (_subState == WaitingFirstMouseEvent || _activeContainer == nullptr)
        return;
    DrawCrosshair(CreationSupport::ChildToDrawing(_activeContainer, _markerPoint));
    DrawContainerHighlight(_activeContainer, CreationSupport::HighlightCaption(_area, _activeContainer));
    StringBuffer text;
    switch (_subState) {
    case SettingCenter:
        text = StringBuffer::Formatted(u"Center: %g; %g", _markerPoint.x, _markerPoint.y);
        break;
    case SettingSize:
        text = StringBuffer::Formatted(u"RadiusX = %g; RadiusY = %g", _ellipse->GetRadiusX(), _ellipse->GetRadiusY());
        break;
    case SettingArcStart:
        text = StringBuffer::Formatted(u"Angle Start = %g\u00B0", _ellipse->GetArcBegin());
        break;
    // Only SettingArcSize gets here, as WaitingFirstMouseEvent has returned above.
    default:
        text = StringBuffer::Formatted(u"Angle Size = %g\u00B0", _ellipse->GetArcLength());
        break;
    }
    if (_subState == SettingArcStart || _subState == SettingArcSize)
        DrawGuideLines();
    const PointF at = CreationSupport::ChildToWindow(_area, _activeContainer, _markerPoint);
    _area->GetZoomableWindow()->DrawToolTip(text.GetText(), at.x + tooltipOffset.x, at.y + tooltipOffset.y, 1.0f);
}
