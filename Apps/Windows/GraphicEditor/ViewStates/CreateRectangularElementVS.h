#pragma once

#include <cstdint>

#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/WindowCoordinates.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class MovableSizableRectangularElement;
class Type;
} // namespace Drawing

// The state in which the user creates one rectangular element of a given kind (rectangle, panel, map, text
// box, input box, fill bar, button, slider): a click places it at its default size with its top-left corner
// at the snapped press point; press, drag and release size it to the rectangle between the two points. The
// release records "Create new <type> from {x;y} to {x;y}." and selects the element; a drag of zero width or
// height creates nothing.
class CreateRectangularElement : public StateSnapMouseToGrid {
public:
    CreateRectangularElement(const ViewStateContext& context, const Drawing::Type& elementType, float defaultWidth,
                             float defaultHeight);
    ~CreateRectangularElement() override;

    void Start(uint32_t modifierFlags) override;
    void Complete(bool cancelled) override;
    Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void Draw() override;
    Drawing::IContainer* GetActiveContainer() override;

protected:
    void OnSnappedPointChanged(Drawing::IContainer* container, float x, float y) override;

private:
    const Drawing::Type& _elementType;
    Drawing::SizeF _defaultSize;
    Drawing::RefCountedPtr<Drawing::MovableSizableRectangularElement> _element;
    // The snapped press point: the fixed corner of the drag rectangle.
    Drawing::PointF _anchor;
    // Off from the press until the pointer reaches another snapped point.
    bool _showCoordinates = true;
};
