/*
 * Drags one handle of a line while a neighbouring handle serves as the fixed anchor. Mouse moves
 * and modifier keys both lead to Update, which turns the last pointer position into a point in the
 * line's own coordinates and moves the handle there at once. The release therefore only records a
 * change already made, and a cancel moves the handle back to the position read in the constructor.
 * Draw shows either the end's coordinates or the length and angle.
 */
#include "ViewStates/MoveLineGrabHandleVS.h"

#include <cmath>

#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Line.h"
#include "EditActions/MoveLineGrabHandleEA.h"
#include "HintManager.h"
#include "IEditArea.h"
#include "ViewStates/ModifierKeys.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::VirtualKeyCodes;

DRAWING_ASSERT_SOURCE(u"ViewStates\\MoveLineGrabHandleVS");

namespace {

constexpr uint32_t lineEndHintId = 11;
constexpr float tooltipOffset = 10;

// Picks the handle that the dragged one is measured against. With two handles it is the other one,
// 0 for 1 and 1 for 0; with more it is the previous one, so 3 gives 2, and handle 0 takes 1.
uint32_t AnchorIndex(Element* line, uint32_t handle)
{
    if (dynamic_cast<Line*>(line) != nullptr || line->GetGrabHandleCount() == 2)
        return 1 - handle;
    return handle == 0 ? 1 : handle - 1;
}

} // namespace

MoveLineGrabHandle::MoveLineGrabHandle(const ViewStateContext& context, Element* line, uint32_t handleIndex)
    : ViewState(context), _line(line), _handleIndex(handleIndex)
{
    const uint32_t grabHandleCount = line->GetGrabHandleCount();
    DRAWING_ASSERT(grabHandleCount >= 2, u"grabHandleCount >= 2");
    _anchor = line->GetGrabHandlePosition(AnchorIndex(line, handleIndex));
    _start = line->GetGrabHandlePosition(handleIndex);
    // The direction that Control keeps, in radians from the anchor to the dragged end. If both lie
    // on the same spot, atan2 gives 0 and the kept direction is along the x axis.
    _startAngle = std::atan2(_start.y - _anchor.y, _start.x - _anchor.x);
}

void MoveLineGrabHandle::Start(uint32_t modifierFlags)
{
    ViewState::Start(modifierFlags);
    _keepDirection = (modifierFlags & ControlKeyFlag) != 0;
    _finePlacement = (modifierFlags & AltKeyFlag) != 0;
    if (_hintManager)
        _hintManager->ShowHint(*_area->GetZoomableWindow(), lineEndHintId,
                               StringBuffer(u"Press Alt for fine placement, Control to keep the line direction, "
                                            u"Escape to cancel."),
                               false);
}

void MoveLineGrabHandle::Complete(bool cancelled)
{
    if (_hintManager)
        _hintManager->HideHint(*_area->GetZoomableWindow(), lineEndHintId);
    if (cancelled)
        _line->MoveGrabHandle(_handleIndex, _start.x, _start.y, 0, 0);
    ViewState::Complete(cancelled);
}

Qt::CursorShape MoveLineGrabHandle::GetCursor(int32_t, int32_t, float, float)
{
    return Qt::BlankCursor;
}

void MoveLineGrabHandle::MouseDown(uint32_t, int32_t pixelX, int32_t pixelY, float, float, uint32_t)
{
    _dragRect = DragThreshold(pixelX, pixelY);
}

void MoveLineGrabHandle::MouseUp(uint32_t, int32_t, int32_t, float, float, uint32_t)
{
    const PointF end = _line->GetGrabHandlePosition(_handleIndex);
    // RecordDone gets an action whose effect is already visible. A click that never left the drag
    // rectangle has equal positions and adds nothing to the undo list.
    if ((end.x != _start.x || end.y != _start.y) && _actionList)
        _actionList->RecordDone(std::make_unique<UndoRedoMoveLineGrabHandle>(_line, _handleIndex, _start, end));
    Complete(false);
}

void MoveLineGrabHandle::MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t)
{
    // Works one way only: once the pointer has left the rectangle, coming back to it still moves
    // the end, so small corrections near the start are possible.
    if (_insideDragRect) {
        if (_dragRect.Contains(pixelX, pixelY))
            return;
        _insideDragRect = false;
    }
    _pointer = {x, y};
    Update();
}

void MoveLineGrabHandle::KeyDown(uint32_t virtualKey, uint32_t, bool& handled)
{
    // Tested before the handled flag, so Escape ends the drag even when the key was already marked
    // as handled.
    if (virtualKey == VK_ESCAPE) {
        Complete(true);
        handled = true;
        return;
    }
    if (!handled && PressModifier(virtualKey, _finePlacement, _keepDirection, [this] { Update(); }))
        handled = true;
}

void MoveLineGrabHandle::KeyUp(uint32_t virtualKey, uint32_t, bool& handled)
{
    if (!handled && ReleaseModifier(virtualKey, _finePlacement, _keepDirection, [this] { Update(); }))
        handled = true;
}

void MoveLineGrabHandle::Update()
{
    // Nothing moves before the pointer has left the drag rectangle of the press.
    if (_insideDragRect || !IsPending())
        return;
    ZoomableWindow* window = _area->GetZoomableWindow();
    PointF q = window->ScreenToDrawing(_pointer.x, _pointer.y);
    q = _line->TransformPointFromRoot(q.x, q.y);
    // Control wins over Alt when both are held. The pointer is projected onto the starting
    // direction and the length rounded to a whole number. With the anchor at (0, 0), the start at
    // (30, 40) and the pointer at (41, 40), the projection is 56.6, the length 57 and the end
    // (34.2, 45.6). A pointer behind the anchor gives a negative length, which carries the end
    // through the anchor along the same line.
    if (_keepDirection) {
        const PointF d{q.x - _anchor.x, q.y - _anchor.y};
        const float length =
            std::floor(std::cos(std::atan2(d.y, d.x) - _startAngle) * std::sqrt(d.x * d.x + d.y * d.y) + 0.5f);
        q = {_anchor.x + length * std::cos(_startAngle), _anchor.y + length * std::sin(_startAngle)};
    } else if (!_finePlacement) {
        // A line without a container has no grid spacing to snap to, so its end follows the
        // pointer exactly.
        if (IContainer* container = _line->GetContainer()) {
            const float spacing = container->GetContainerElement().GetGridSpacing();
            q = {StateSnapMouseToGrid::SnapToGrid(q.x, spacing), StateSnapMouseToGrid::SnapToGrid(q.y, spacing)};
        }
    }
    const PointF current = _line->GetGrabHandlePosition(_handleIndex);
    if (current.x == q.x && current.y == q.y)
        return;
    _line->MoveGrabHandle(_handleIndex, q.x, q.y, 0, 0);
    window->InvalidateDrawingRect(nullptr);
}

void MoveLineGrabHandle::Draw()
{
    if (!IsPending())
        return;
    ZoomableWindow* window = _area->GetZoomableWindow();
    const PointF end = _line->GetGrabHandlePosition(_handleIndex);
    StringBuffer text;
    PointF at;
    if (!_keepDirection) {
        text = StringBuffer::Formatted(u"%g; %g", end.x, end.y);
        at = end;
        _line->TransformPointsToRoot(&at, 1);
    } else {
        // The angle runs from the lower handle index to the higher one, whichever end is dragged,
        // so the same line shows the same degrees. From (0, 0) to (30, 40) it reads length 50.00
        // and 53.13 degrees.
        const PointF a = _line->GetGrabHandlePosition(AnchorIndex(_line, _handleIndex));
        const PointF p0 = _handleIndex == 0 ? end : a, p1 = _handleIndex == 0 ? a : end;
        const float dx = p1.x - p0.x, dy = p1.y - p0.y;
        text = StringBuffer::Formatted(u"length=%.2f\r\n%.2f degrees", std::sqrt(dx * dx + dy * dy),
                                       std::atan2(dy, dx) * DegreesPerRadian);
        at = window->ScreenToDrawing(_pointer.x, _pointer.y);
    }
    const PointF screen = window->DrawingToScreen(at.x, at.y);
    window->DrawToolTip(text.GetText(), screen.x + tooltipOffset, screen.y + tooltipOffset, 1.0f);
    DrawCrosshair(at);
}

IContainer* MoveLineGrabHandle::GetActiveContainer()
{
    return _line->GetContainer();
}
