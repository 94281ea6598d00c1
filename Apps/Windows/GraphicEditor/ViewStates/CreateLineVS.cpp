/*
 * Builds a line from two ends, putting it in the drawing at the first press so that the user sees
 * the real element while it is being placed. Presses and moves store the pointer and go through
 * one position update, which picks the container, snaps the point and moves the second end. A flag
 * separates the first click's release from the release that finishes, so dragging and
 * click-move-click share the same handlers. Completion either leaves the recorded line in place or
 * takes it out of its container again.
 */
#include "ViewStates/CreateLineVS.h"

#include <cmath>

#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Line.h"
#include "IEditArea.h"
#include "ISelection.h"
#include "UndoRedo.h"
#include "ViewStates/CreationSupport.h"
#include "ViewStates/DragThreshold.h"
#include "ViewStates/ModifierKeys.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::VirtualKeyCodes;

DRAWING_ASSERT_SOURCE(u"ViewStates\\CreateLineVS");

namespace {

// Added after the conversion to window coordinates, so zooming the drawing does not change the gap
// between point and tooltip.
const PointF tooltipOffset{10, 10};

} // namespace

CreateLine::CreateLine(const ViewStateContext& context) : ViewState(context) {}

CreateLine::~CreateLine() = default;

void CreateLine::Start(uint32_t modifierFlags)
{
    ViewState::Start(modifierFlags);
    // Modifier keys already held when the state starts count from the first point on, without a
    // new key press.
    _finePlacement = (modifierFlags & AltKeyFlag) != 0;
    _preciseAngles = (modifierFlags & ControlKeyFlag) != 0;
    CreationSupport::ShowHint(_hintManager.Get(), *_area->GetZoomableWindow(), CreationSupport::LineHintId,
                              u"Click to set the line ends. Press Alt for fine placement, Control for drawing precise "
                              u"angles, Escape to cancel.");
}

void CreateLine::Complete(bool cancelled)
{
    CreationSupport::RemoveHint(_hintManager.Get(), *_area->GetZoomableWindow(), CreationSupport::LineHintId);
    // The line has been in its container since the first press, so cancelling must take it out;
    // before that press there is nothing to undo.
    if (cancelled && _line)
        _line->GetContainer()->RemoveChildElement(_line.Get());
    ViewState::Complete(cancelled);
}

Qt::CursorShape CreateLine::GetCursor(int32_t, int32_t, float, float)
{
    // The crosshair stands in for the pointer.
    return Qt::BlankCursor;
}

void CreateLine::UpdatePosition()
{
    // Works from the stored pointer position rather than from arguments, so key handlers can rerun
    // it while the mouse stands still.
    const PointF p = CreationSupport::PointerToDrawing(_area, _mousePoint);
    IContainer* target;
    PointF q;
    if (!_line) {
        // Until the line exists the container follows the pointer, and q receives the point in
        // that container's coordinates.
        target = FindContainerAt(CreationSupport::GetRootContainer(_area), CreationSupport::Accepting(Line::StaticType),
                                 p, &q);
    } else {
        // From the press on the container is fixed: the line stays in it even when the pointer
        // moves over another one.
        DRAWING_ASSERT(_activeContainer == _line->GetContainer(), u"_activeContainer == _line->GetContainer()");
        target = _activeContainer;
        q = _line->TransformPointFromRoot(p.x, p.y);
    }
    PointF r;
    // Precise angles need the first end as reference, so Control has no effect on where the first
    // end goes. For the second end they replace the grid.
    if (_line && _preciseAngles)
        r = CreationSupport::SnapToPreciseAngle(_line->GetP0(), q);
    else
        r = CreationSupport::SnapToContainerGrid(target, q, _finePlacement);
    // Skips the redraw when nothing visible changes. The container is compared too, because the
    // same coordinates in another container mean another place and another highlight.
    if (target == _activeContainer && r.x == _snappedPoint.x && r.y == _snappedPoint.y)
        return;
    _activeContainer = target;
    _snappedPoint = r;
    if (_line)
        _line->SetEndPoints(_line->GetX0(), _line->GetY0(), r.x, r.y);
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}

void CreateLine::MouseDown(uint32_t, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t)
{
    // The position must be updated before the line is made, since both its ends and its container
    // come from that result.
    _mousePoint = {x, y};
    UpdatePosition();
    // This is the second click of click-move-click: the update above has already set the end, and
    // the release finishes the line.
    if (_line)
        return;
    _line = MakeRefCounted<Line>();
    // Both ends start at the same point; later updates move only the second.
    _line->SetEndPoints(_snappedPoint.x, _snappedPoint.y, _snappedPoint.x, _snappedPoint.y);
    _activeContainer->AppendChild(_line.Get());
    _pressPixel = {pixelX, pixelY};
}

void CreateLine::MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t)
{
    _mousePoint = {x, y};
    UpdatePosition();
    if (!_line || _dragged)
        return;
    // Small movements within the threshold around the press still count as a click. Once the
    // pointer has left it, the press is a drag for good, even if the pointer returns.
    if (!DragThreshold(_pressPixel.x, _pressPixel.y).Contains(pixelX, pixelY))
        _dragged = true;
}

void CreateLine::MouseUp(uint32_t, int32_t, int32_t, float x, float y, uint32_t)
{
    if (!_line)
        return;
    _mousePoint = {x, y};
    if (!_dragged) {
        // Released where it was pressed: the second end follows the pointer until the next click.
        _dragged = true;
        _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
        return;
    }
    // Both ends snapped to one point give no line. Pressing at 10;10, dragging away and coming
    // back to 10;10 removes the line and records nothing.
    if (_line->GetX0() == _line->GetX1() && _line->GetY0() == _line->GetY1()) {
        Complete(true);
        return;
    }
    // Recorded only here, when both ends are final, so the moves on the way never become actions
    // of their own.
    CreationSupport::RecordCreation(*_actionList, u"Create Line", _line.Get());
    if (ISelection* selection = _area->GetSelection())
        selection->SetElement(_line.Get());
    Complete(false);
}

void CreateLine::KeyDown(uint32_t virtualKey, uint32_t, bool& handled)
{
    if (virtualKey == VK_ESCAPE) {
        Complete(true);
        handled = true;
        return;
    }
    // The callback lets a changed modifier take effect on the point at once, without waiting for
    // the next mouse move.
    if (!handled && PressModifier(virtualKey, _finePlacement, _preciseAngles, [this] { UpdatePosition(); }))
        handled = true;
}

void CreateLine::KeyUp(uint32_t virtualKey, uint32_t, bool& handled)
{
    if (!handled && ReleaseModifier(virtualKey, _finePlacement, _preciseAngles, [this] { UpdatePosition(); }))
        handled = true;
}

void CreateLine::Draw()
{
    // No container has been found yet, so there is no coordinate system in which to place the
    // crosshair or the label.
    if (_activeContainer == nullptr)
        return;
    if (!_line)
        DrawContainerHighlight(_activeContainer, CreationSupport::HighlightCaption(_area, _activeContainer));
    StringBuffer text;
    if (_line && _preciseAngles) {
        const float dx = _line->GetX1() - _line->GetX0(), dy = _line->GetY1() - _line->GetY0();
        const float length = std::sqrt(dx * dx + dy * dy);
        // Adding a half before floor rounds to the nearest degree for negative angles as well:
        // dx=10, dy=-10 gives -45, then -44.5, then -45, where plain truncation would give -44.
        const int32_t degrees = int32_t(std::floor(std::atan2(dy, dx) * DegreesPerRadian + 0.5f));
        text = StringBuffer::Formatted(u"length=%.2f\r\n%d degrees", length, degrees);
    } else {
        // The label names the first end until the press has become a drag or its release has made
        // it a click; from then on it names the second.
        text = StringBuffer::Formatted(u"%s: %g; %g", _dragged ? u"P1" : u"P0", _snappedPoint.x, _snappedPoint.y);
    }
    // The snapped point is in the container's coordinates. The tooltip needs it in window
    // coordinates, the crosshair below in drawing coordinates.
    const PointF at = CreationSupport::ChildToWindow(_area, _activeContainer, _snappedPoint);
    _area->GetZoomableWindow()->DrawToolTip(text.GetText(), at.x + tooltipOffset.x, at.y + tooltipOffset.y, 1.0f);
    DrawCrosshair(CreationSupport::ChildToDrawing(_activeContainer, _snappedPoint));
}
