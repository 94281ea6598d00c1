#pragma once

#include "DrawingLib/Elements/SizableRectangularElement.h"

namespace Drawing {

// A sizable rectangle with a position: (X, Y, Width, Height). It is moved, resized from all eight
// handles, flipped, rotated by 90 degrees and aligned.
class MovableSizableRectangularElement : public SizableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    MovableSizableRectangularElement();

    // Live positions start a new pair of updates.
    void AttachDataProvider(IDataProvider* provider) override;

    Rect GetBounds() const override { return {_x, _y, GetWidth(), GetHeight()}; }
    using Element::SetLocation;
    void SetLocation(float x, float y) override { SetLocation(true, x, y); }
    bool IsGrabHandleEnabled(uint32_t) const override { return true; }
    void MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight) override;
    bool CanFlip() const override { return true; }
    bool CanRotate90() const override { return true; }
    // The rectangle is mirrored as a whole; its content is not.
    void FlipHorizontal(float axisX) override;
    void FlipVertical(float axisY) override;
    // The bottom-left corner becomes the top-left one, width and height swap; Rotation is not changed.
    void Rotate90(float centerX, float centerY) override;
    bool IsMovable() const override { return true; }
    void SetVerticalEdge(uint32_t which, float value) override;
    void SetHorizontalEdge(uint32_t which, float value) override;
    float GetVerticalEdge(uint32_t which) const override;
    float GetHorizontalEdge(uint32_t which) const override;

    // One step of the snail trail; only rotatable elements keep one.
    virtual void AdvanceTrail() {}

    float GetX() const noexcept { return _x; }
    float GetY() const noexcept { return _y; }
    // The one way the position changes. Every second notified change advances the trail, so that X and Y
    // bound separately make one step per live position.
    void SetLocation(bool notify, float x, float y);

private:
    friend struct MovableSizableRectangularElementDescriptors;
    void SetX(float x) { SetLocation(true, x, _y); }
    void SetY(float y) { SetLocation(true, _x, y); }

    float _x;
    float _y;
    bool _trailToggle = true;
};

} // namespace Drawing
