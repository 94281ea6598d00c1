#pragma once

#include <cstdint>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
class Type;
} // namespace Drawing

// The base of the states that draw an element point by point (polylines and Bézier curves): each click fixes a
// point, the element's last point follows the pointer, a double click finishes without that moving point,
// Escape gives up the last point and cancels once only two are left. The element keeps at least two points.
class CreatePointsState : public StateSnapMouseToGrid {
public:
    CreatePointsState(const ViewStateContext& context, const Drawing::Type& elementType, const char16_t* actionName);
    ~CreatePointsState() override;

    void Complete(bool cancelled) override;
    Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y) override;
    void DblClick(uint32_t modifiers, int32_t pixelX, int32_t pixelY) override;
    Drawing::IContainer* GetActiveContainer() override;

protected:
    virtual uint32_t GetPointCount() const = 0;
    virtual void RemoveLastPoint() = 0;
    // Puts the new element into the container of the snapped point.
    void AppendElement(Drawing::Element* element);
    // Escape: the moving point goes while more than two are left, else the creation is cancelled.
    void GiveUpPoint(bool& handled);
    // A release before any pointer event finds the point first.
    void EnsureSnappedPoint(float x, float y);
    // The crosshair, then the text beside the snapped point.
    void DrawWithTooltip(const Drawing::StringBuffer& text);

    Drawing::RefCountedPtr<Drawing::Element> _element;

private:
    const Drawing::Type& _elementType;
    const char16_t* _actionName;
};
