#pragma once

#include <memory>
#include <vector>

#include "DrawingLib/PointF.h"
#include "DrawingLib/StringBuffer.h"
#include "ViewStates/GrabHandleRef.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class RectangularElement;
class ValuePropertyDescriptor;
} // namespace Drawing
class UndoRedoAction;

// Drags one grab handle of each of several elements together (handles that lie on one spot), snapped to the
// grid of their container. Insert and Delete add or remove a point under the pointer while dragging; Escape
// puts everything back. The release records one "Resize Elements".
class MoveGrabHandles : public StateSnapMouseToGrid {
public:
    // Every grabbed element must have the same container.
    MoveGrabHandles(const ViewStateContext& context, std::vector<GrabHandleRef> grabHandles);

    void Start(uint32_t modifierFlags) override;
    void Complete(bool cancelled) override;
    Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    Drawing::IContainer* GetActiveContainer() override;

protected:
    // A press on a handle moves nothing until the pointer leaves the drag rectangle, as a line's end does: a
    // click lands near the handle, not on it, and the grid would snap it further.
    bool HasPointerMoved() const noexcept { return _pointerMoved; }

    void OnSnappedPointChanged(Drawing::IContainer* container, float x, float y) override;
    // Shows the resize hint unless one with its id is shown already.
    void ShowResizeHint(const char16_t* text);

    std::vector<GrabHandleRef> _grabHandles;
    // Each grabbed handle's position when the drag began, or where the last Insert or Delete left it.
    std::vector<Drawing::PointF> _startPositions;

private:
    // Every handle of one grabbed element when the drag began, so that the points an Insert or Delete adds or
    // removes go back with the resize.
    // One saved value of an element, in the text the file holds.
    struct SavedValue {
        Drawing::ValuePropertyDescriptor* descriptor;
        Drawing::StringBuffer text;
    };
    struct Outline {
        Drawing::Element* element;
        std::vector<Drawing::PointF> handles;
        // The element's saved values when the drag began: Undo gives back exactly these.
        std::vector<SavedValue> values;
        bool reshaped = false;
    };
    static std::vector<SavedValue> ReadSavedValues(Drawing::Element* element);
    Outline* FindOutline(Drawing::Element* element);
    // What the release records: the change from the drag's start to now; null when nothing changed.
    std::unique_ptr<UndoRedoAction> MakeResizeAction();

    std::vector<Outline> _outlines;
    int32_t _pressPixelX = 0;
    int32_t _pressPixelY = 0;
    bool _pointerMoved = false;
    // Where each grabbed handle was when the drag began, whatever Insert and Delete did since.
    std::vector<GrabHandleRef> _firstHandles;
    std::vector<Drawing::PointF> _firstPositions;
};

// Drags one handle of one rectangular element; Shift keeps the aspect ratio when a corner is dragged.
class MoveRectEleGrabHandles : public MoveGrabHandles {
public:
    MoveRectEleGrabHandles(const ViewStateContext& context, std::vector<GrabHandleRef> grabHandles);

    void Start(uint32_t modifierFlags) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void Draw() override;

    static bool IsCornerHandle(uint32_t handle) { return handle % 2 == 0; }

protected:
    void OnSnappedPointChanged(Drawing::IContainer* container, float x, float y) override;

private:
    // The diagonal through the grabbed corner and its opposite corner of the bounds.
    void ComputeDiagonal(const Drawing::Rect& bounds);

    Drawing::RectangularElement* _rectangle;
    float _aspectSlope = 0;
    float _aspectIntercept = 0;
    bool _keepAspect = false;
};
