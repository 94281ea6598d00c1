/*
 * Resizes elements by dragging their grab handles, changing them live and turning the whole drag
 * into one undoable action. Moves of the snapped pointer arrive in OnSnappedPointChanged, which
 * moves the handles once the pointer has left the drag rectangle of the press. The constructor
 * takes a snapshot of the grabbed elements, and MakeResizeAction compares it with their present
 * state, both to record on release and to restore on cancel. The rectangle variant takes a single
 * handle and can hold a corner to the diagonal of the bounds.
 */
#include "ViewStates/MoveGrabHandlesVS.h"

#include <algorithm>
#include <cmath>

#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "EditActions/EditActions.h"
#include "HintManager.h"
#include "ViewStates/DragThreshold.h"
#include "IEditArea.h"
#include "UndoRedo.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::VirtualKeyCodes;

DRAWING_ASSERT_SOURCE(u"ViewStates\\MoveGrabHandlesVS");

namespace {

constexpr uint32_t resizeHintId = 6;
// No element becomes smaller than this while dragged.
constexpr float minimumSize = 1.0f;
constexpr float tooltipOffset = 10;

std::vector<PointF> HandlePositions(Element* element)
{
    std::vector<PointF> positions;
    for (uint32_t i = 0; i < element->GetGrabHandleCount(); ++i)
        positions.push_back(element->GetGrabHandlePosition(i));
    return positions;
}

} // namespace

// MoveGrabHandles -------------------------------------------------------------------------------------------------

MoveGrabHandles::MoveGrabHandles(const ViewStateContext& context, std::vector<GrabHandleRef> grabHandles)
    : StateSnapMouseToGrid(context), _grabHandles(std::move(grabHandles))
{
    // GetActiveContainer asks only the first element, so a handle with another parent would be
    // moved by coordinates that are not its own.
    const bool allHaveSameParent =
        std::all_of(_grabHandles.begin(), _grabHandles.end(), [this](const GrabHandleRef& ref) {
            return ref.element->GetContainer() == _grabHandles.front().element->GetContainer();
        });
    DRAWING_ASSERT(allHaveSameParent, u"allHaveSameParent");
    for (const GrabHandleRef& ref : _grabHandles) {
        _startPositions.push_back(ref.element->GetGrabHandlePosition(ref.handle));
        // An element grabbed by several handles gets one outline; a second would put its change
        // into the action twice.
        if (FindOutline(ref.element.Get()) == nullptr)
            _outlines.push_back(
                {ref.element.Get(), HandlePositions(ref.element.Get()), ReadSavedValues(ref.element.Get())});
    }
    // Insert and Delete shift the indices in _grabHandles and overwrite _startPositions. These
    // copies stay untouched, so that MakeResizeAction still compares with the real start.
    _firstHandles = _grabHandles;
    _firstPositions = _startPositions;
}

// Keeps the text of each property that holds a serializable value and skips the rest. A later call
// on the same element gives the list that MakeResizeAction compares with this one, entry by entry.
std::vector<MoveGrabHandles::SavedValue> MoveGrabHandles::ReadSavedValues(Element* element)
{
    std::vector<PropertyDescriptor*> descriptors;
    element->GetPropertyDescriptors(descriptors);
    std::vector<SavedValue> values;
    for (PropertyDescriptor* descriptor : descriptors) {
        ValuePropertyDescriptor* value = descriptor->AsValuePD();
        if (value == nullptr || !value->IsSerializable())
            continue;
        values.push_back({value, {}});
        value->GetValueText(element, values.back().text);
    }
    return values;
}

// Once the constructor is done, each grabbed element has an outline, so KeyDown and
// MakeResizeAction use the result without a null check. The pointer leads into _outlines and would
// dangle if that vector grew.
MoveGrabHandles::Outline* MoveGrabHandles::FindOutline(Element* element)
{
    for (Outline& outline : _outlines)
        if (outline.element == element)
            return &outline;
    return nullptr;
}

void MoveGrabHandles::ShowResizeHint(const char16_t* text)
{
    if (_hintManager)
        _hintManager->ShowHint(*_area->GetZoomableWindow(), resizeHintId, StringBuffer(text), false);
}

void MoveGrabHandles::Start(uint32_t modifierFlags)
{
    StateSnapMouseToGrid::Start(modifierFlags);
    ShowResizeHint(u"Drag mouse to resize elements. Press Alt for fine placement, Escape to cancel. (You can "
                   u"pre-select multiple elements to resize them at the same time.");
}

void MoveGrabHandles::Complete(bool cancelled)
{
    if (_hintManager)
        _hintManager->HideHint(*_area->GetZoomableWindow(), resizeHintId);
    // Cancelling gives back what the release's undo would: the saved texts, not handles moved back through
    // float arithmetic.
    if (cancelled)
        if (std::unique_ptr<UndoRedoAction> resize = MakeResizeAction())
            resize->Undo();
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
    StateSnapMouseToGrid::Complete(cancelled);
}

void MoveGrabHandles::MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers)
{
    _pressPixelX = pixelX;
    _pressPixelY = pixelY;
    StateSnapMouseToGrid::MouseDown(button, pixelX, pixelY, x, y, modifiers);
}

void MoveGrabHandles::MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags)
{
    // Set before the base handles the move, so that a snapped point reported during that call
    // already moves the handles. It does not go back to false: a pointer that returns to the press
    // point still drags.
    if (!DragThreshold(_pressPixelX, _pressPixelY).Contains(pixelX, pixelY))
        _pointerMoved = true;
    StateSnapMouseToGrid::MouseMove(pixelX, pixelY, x, y, keyFlags);
}

Qt::CursorShape MoveGrabHandles::GetCursor(int32_t, int32_t, float, float)
{
    return Qt::BlankCursor;
}

void MoveGrabHandles::MouseUp(uint32_t, int32_t, int32_t, float, float, uint32_t)
{
    // An added or removed point counts as a change even when the dragged handle is back at its
    // start; otherwise one handle off its start position is enough. A plain click finds neither
    // and records nothing.
    bool changed = false;
    for (const Outline& outline : _outlines)
        changed = changed || outline.reshaped;
    for (size_t i = 0; i < _grabHandles.size() && !changed; ++i) {
        const PointF now = _grabHandles[i].element->GetGrabHandlePosition(_grabHandles[i].handle);
        changed = now.x != _startPositions[i].x || now.y != _startPositions[i].y;
    }
    if (changed && _actionList)
        if (std::unique_ptr<UndoRedoAction> resize = MakeResizeAction())
            _actionList->RecordDone(std::move(resize));
    Complete(false);
}

// Builds one composite from the difference between the drag's start and now, without altering the
// elements. Take three elements: one gained a point, one had a saved width go from 40 to 55, and
// one keeps its points outside its saved values. The parts are then a whole handle list, a value
// change and a single handle move.
std::unique_ptr<UndoRedoAction> MoveGrabHandles::MakeResizeAction()
{
    // The elements whose points changed go back and forth as whole outlines; the others by their handles.
    // A handle moved back recomputes the far side from the near one, so that a top edge at 3.3 came back at
    // 3.2999992: the saved values that the resize changed go back as they were, as a move's do. Each
    // element is reached by one kind of part only, so the parts' order does not matter.
    constexpr const char16_t* name = u"Resize Elements";
    std::vector<std::unique_ptr<UndoRedoAction>> parts;
    std::vector<const Element*> valuesChanged;
    for (const Outline& outline : _outlines) {
        if (outline.reshaped) {
            parts.push_back(std::make_unique<UndoRedoSetHandles>(name, outline.element, outline.handles,
                                                                 HandlePositions(outline.element)));
            continue;
        }
        // Both lists come from ReadSavedValues, so equal indices normally mean the same property;
        // the descriptor test drops a pair that does not match.
        const std::vector<SavedValue> now = ReadSavedValues(outline.element);
        auto changes = std::make_unique<UndoRedoSetValueTexts>(name, outline.element);
        for (size_t i = 0; i < now.size() && i < outline.values.size(); ++i)
            if (now[i].descriptor == outline.values[i].descriptor && now[i].text != outline.values[i].text)
                changes->Add(now[i].descriptor, outline.values[i].text, now[i].text);
        if (!changes->IsEmpty()) {
            valuesChanged.push_back(outline.element);
            parts.push_back(std::move(changes));
        }
    }
    for (size_t i = 0; i < _firstHandles.size(); ++i) {
        const GrabHandleRef& ref = _firstHandles[i];
        // Points kept in a list rather than in values go back by their handles; a handle where it began stays.
        const PointF now = ref.element->GetGrabHandlePosition(ref.handle);
        if (!FindOutline(ref.element.Get())->reshaped &&
            std::find(valuesChanged.begin(), valuesChanged.end(), ref.element.Get()) == valuesChanged.end() &&
            (now.x != _firstPositions[i].x || now.y != _firstPositions[i].y))
            parts.push_back(
                std::make_unique<UndoRedoMoveGrabHandle>(name, ref.element.Get(), ref.handle, _firstPositions[i], now));
    }
    if (parts.empty())
        return nullptr;
    return std::make_unique<CompositeUndoRedoAction>(name, std::move(parts));
}

void MoveGrabHandles::KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled)
{
    if (virtualKey == VK_INSERT || virtualKey == VK_DELETE) {
        for (size_t i = 0; i < _grabHandles.size(); ++i) {
            GrabHandleRef& ref = _grabHandles[i];
            Element* element = ref.element.Get();
            const uint32_t count = element->GetGrabHandleCount();
            if (virtualKey == VK_INSERT)
                element->InsertGrabHandle(ref.handle, _snappedPoint.x, _snappedPoint.y);
            else
                element->RemoveGrabHandle(ref.handle);
            // An unchanged count means that the element did not take or give up a point, so its
            // index and outline stay as they are.
            if (element->GetGrabHandleCount() == count)
                continue;
            FindOutline(element)->reshaped = true;
            // The drag goes on with the next handle after an insert and with the previous one
            // after a delete: handle 2 becomes 3 or 1, while a deleted handle 0 stays 0.
            if (virtualKey == VK_INSERT)
                ++ref.handle;
            else if (ref.handle > 0)
                --ref.handle;
            _startPositions[i] = element->GetGrabHandlePosition(ref.handle);
        }
        return;
    }
    StateSnapMouseToGrid::KeyDown(virtualKey, modifiers, handled);
}

IContainer* MoveGrabHandles::GetActiveContainer()
{
    Element* first = _grabHandles.front().element.Get();
    if (first->AsRootElement() != nullptr)
        return first->AsContainer();
    return first->GetContainer();
}

void MoveGrabHandles::OnSnappedPointChanged(IContainer*, float x, float y)
{
    if (!HasPointerMoved())
        return;
    for (const GrabHandleRef& ref : _grabHandles)
        ref.element->MoveGrabHandle(ref.handle, x, y, minimumSize, minimumSize);
}

// MoveRectEleGrabHandles ------------------------------------------------------------------------------------------

MoveRectEleGrabHandles::MoveRectEleGrabHandles(const ViewStateContext& context, std::vector<GrabHandleRef> grabHandles)
    : MoveGrabHandles(context, std::move(grabHandles))
{
    DRAWING_ASSERT(_grabHandles.size() == 1, u"grabHandles.size() == 1");
    _rectangle = dynamic_cast<RectangularElement*>(_grabHandles.front().element.Get());
    DRAWING_ASSERT(_rectangle != nullptr, u"rectEle != nullptr");
    ComputeDiagonal(_rectangle->GetBounds());
}

void MoveRectEleGrabHandles::Start(uint32_t modifierFlags)
{
    // Shown before the base's Start, whose shorter text has the same id and therefore does not
    // replace this one.
    ShowResizeHint(u"Drag mouse to resize elements. Press Alt for fine placement, Shift to resize according to "
                   u"scale from corners, Escape to cancel. (You can pre-select multiple elements to resize them at "
                   u"the same time.");
    _keepAspect = modifierFlags == ShiftKeyFlag;
    MoveGrabHandles::Start(modifierFlags);
}

void MoveRectEleGrabHandles::KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled)
{
    if (virtualKey == VK_SHIFT) {
        // The flag has to change before the snapped point is recomputed, so that a move this
        // causes already follows the new mode.
        _keepAspect = true;
        handled = true;
        UpdateSnappedPoint();
        return;
    }
    MoveGrabHandles::KeyDown(virtualKey, modifiers, handled);
}

void MoveRectEleGrabHandles::KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled)
{
    if (virtualKey == VK_SHIFT) {
        _keepAspect = false;
        handled = true;
        UpdateSnappedPoint();
        return;
    }
    MoveGrabHandles::KeyUp(virtualKey, modifiers, handled);
}

void MoveRectEleGrabHandles::Draw()
{
    MoveGrabHandles::Draw();
    if (!IsPending())
        return;
    ZoomableWindow* window = _area->GetZoomableWindow();
    window->DrawToolTip(IsCornerHandle(_grabHandles.front().handle) ? u"Hold Shift for Aspect ratio, Alt for fine "
                                                                       u"placement"
                                                                     : u"Hold Alt for fine placement",
                        _mousePoint.x + tooltipOffset, _mousePoint.y + tooltipOffset, 1.0f);
}

// Stores the line y = slope * x + intercept through the grabbed corner and the opposite one.
// Handles 0 and 4 lie on the diagonal whose y grows with x, handles 2 and 6 on the other. For
// bounds at (10, 20), 200 wide and 100 high, handle 4 gives slope 0.5 and, from the corner (210,
// 120), intercept 15; the corner (10, 20) yields the same 15. A zero width would mean a division
// by zero and gets slope 1 instead. An edge handle leaves the old values.
void MoveRectEleGrabHandles::ComputeDiagonal(const Rect& b)
{
    const uint32_t handle = _grabHandles.front().handle;
    if (!IsCornerHandle(handle))
        return;
    const bool falling = handle == 0 || handle == 4;
    if (b.height == 0)
        _aspectSlope = 0;
    else if (b.width == 0)
        _aspectSlope = 1.0f;
    else
        _aspectSlope = falling ? b.height / b.width : -b.height / b.width;
    const PointF corner = RectangularElement::GetAnchorPoint(b, handle);
    _aspectIntercept = corner.y - _aspectSlope * corner.x;
}

void MoveRectEleGrabHandles::OnSnappedPointChanged(IContainer*, float x, float y)
{
    if (!HasPointerMoved())
        return;
    const uint32_t handle = _grabHandles.front().handle;
    // The handle moves in the element's own coordinates, so the point goes through the inverse
    // transform. That can leave fractions of a unit, hence the rounding: 12.5 becomes 13 and -2.5
    // becomes -2. A transform without an inverse leaves the point as it came.
    Matrix3x2 toElement = _rectangle->GetLocalTransform();
    if (!toElement.IsIdentity() && toElement.Invert()) {
        const PointF p = toElement.TransformPoint({x, y});
        x = std::floor(p.x + 0.5f);
        y = std::floor(p.y + 0.5f);
    }
    const Rect b = _rectangle->GetBounds();
    // A diagonal of slope 0 cannot be met from off the line; that drag stays unconstrained.
    if (!_keepAspect || !IsCornerHandle(handle) || (b.width == 0 && b.height == 0) || _aspectSlope == 0 ||
        !std::isfinite(_aspectSlope) || !std::isfinite(_aspectIntercept)) {
        _rectangle->MoveGrabHandle(handle, x, y, minimumSize, minimumSize);
        // Refreshed after each free move, so that pressing Shift keeps the ratio the rectangle has
        // at that moment. The constrained path below leaves the line alone, which stops rounding
        // errors from adding up.
        ComputeDiagonal(_rectangle->GetBounds());
        return;
    }
    // Of the two points on the diagonal that share the pointer's x or y, the one farther out is
    // taken, so that the rectangle reaches the pointer in both directions. With slope 0.5,
    // intercept 15, handle 4 and the pointer at (110, 60), the line is at y 70, which gives (110,
    // 70). At (110, 90) the line falls short, so x becomes (90 - 15) / 0.5 = 150 and the corner
    // goes to (150, 90).
    const float yLine = _aspectSlope * x + _aspectIntercept;
    const bool bottom = handle == 4 || handle == 6;
    PointF p;
    if (bottom ? yLine >= y : y >= yLine)
        p = {x, yLine};
    else
        p = {(y - _aspectIntercept) / _aspectSlope, y};
    _rectangle->MoveGrabHandle(handle, p.x, p.y, minimumSize, minimumSize);
}
