#pragma once

#include "DrawingLib/Elements/RectangularElement.h"

namespace Drawing {

// A rectangular element with a size of its own: (0, 0, Width, Height) in its container's coordinates,
// resized from its right and bottom handles only.
class SizableRectangularElement : public RectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SizableRectangularElement();

    Rect GetBounds() const override { return {0, 0, _width, _height}; }
    bool IsGrabHandleEnabled(uint32_t handle) const override;
    // The point is in the container's coordinates; the minimum sizes are not applied.
    void MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight) override;

    float GetWidth() const noexcept { return _width; }
    float GetHeight() const noexcept { return _height; }
    // The one way the size changes. Without notify (while an element is built) nothing is notified or
    // repainted.
    void SetSize(bool notify, float width, float height);

private:
    void SetWidth(float width) { SetSize(true, width, _height); }
    void SetHeight(float height) { SetSize(true, _width, height); }

    friend struct SizableRectangularElementDescriptors;

    float _width;
    float _height;
};

} // namespace Drawing
