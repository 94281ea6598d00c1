#pragma once

#include <cstdint>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/NetChangeWatch.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {

// An element whose area is the rectangle GetBounds gives: the rectangle's hit test, eight grab handles
// (numbered clockwise from the top-left corner), the lock overlay, and the fill and hit routines that the
// concrete elements call.
class RectangularElement : public Element {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    void DrawLockOverlay(IRenderer* renderer, const DrawContext& context) override;
    // 2 inside the bounds, otherwise 0; the tolerance plays no part.
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    PointF GetLocation() const override;
    void SetLocation(float x, float y) override;
    uint32_t GetGrabHandleCount() const override { return 8; }
    PointF GetGrabHandlePosition(uint32_t handle) const override;
    bool IsGrabHandleEnabled(uint32_t handle) const override;
    void MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight) override;
    PointF GetCenter() const override;
    bool IsMovable() const override { return false; }
    void SetVerticalEdge(uint32_t which, float value) override;
    void SetHorizontalEdge(uint32_t which, float value) override;
    float GetVerticalEdge(uint32_t which) const override;
    float GetHorizontalEdge(uint32_t which) const override;

    // Around a notified change of the rectangle.
    virtual void OnBoundsChanging() {}
    virtual void OnBoundsChanged() {}
    virtual Rect GetBounds() const = 0;
    // The size of what the element shows, when it has one of its own (a frame's drawing).
    virtual bool GetContentSize(SizeF* size) const;

    // Handle i of the rectangle; (0, 0) for an index outside 0 to 7.
    static PointF GetAnchorPoint(const Rect& rect, uint32_t handle);
    // Puts handle i at (x, y), the opposite side staying put; a minimum of 0 or less imposes nothing.
    static void MoveAnchor(Rect& rect, uint32_t handle, float x, float y, float minWidth, float minHeight);

    bool HitTestOutline(const IZoomable* hitTransform, const DrawContext& context, ColorId lineColor, float lineWidth,
                        float x, float y, float tolerance) const;
    bool HitTestFill(const IZoomable* hitTransform, const DrawContext& context, float lineWidth, ColorId fillColor,
                     FillPattern pattern, ColorId patternColor, float x, float y) const;
    void DrawFill(IRenderer* renderer, const DrawContext& context, float lineWidth, ColorId fillColor,
                  FillPattern pattern, ColorId patternColor, LightingStyle lighting, float cornerRadius) const;

protected:
    // Changes one pair of coordinates (X and Y, or Width and Height): with notify, one pair of repaints and
    // bounds hooks around the changing notifications (first, second) and the changed ones (second, first).
    // True when a notified change was made. Inline in its two setters: a drawing being read sets its
    // coordinates through it one at a time.
    // A watch of the work sees each bound set, changed or not.
    void NoteBoundsSet(PropertyDescriptor* descriptor)
    {
        if (!NetChangeWatch::IsWatching())
            return;
        if (ValuePropertyDescriptor* value = descriptor != nullptr ? descriptor->AsValuePD() : nullptr)
            NetChangeWatch::NoteValueSet(this, *value);
    }
    bool ChangeBoundsPair(bool notify, float& first, float& second, float newFirst, float newSecond,
                          PropertyDescriptor* firstPD, PropertyDescriptor* secondPD)
    {
        NoteBoundsSet(firstPD);
        NoteBoundsSet(secondPD);
        // A NaN counts as a change.
        const bool firstChanged = !(newFirst == first);
        const bool secondChanged = !(newSecond == second);
        if (!firstChanged && !secondChanged)
            return false;
        if (!notify) {
            first = newFirst;
            second = newSecond;
            return false;
        }
        Invalidate();
        OnBoundsChanging();
        if (firstChanged)
            OnPropertyChanging(EventArgs{firstPD, -1, -1});
        if (secondChanged)
            OnPropertyChanging(EventArgs{secondPD, -1, -1});
        first = newFirst;
        second = newSecond;
        if (secondChanged)
            OnPropertyChanged(EventArgs{secondPD, -1, -1});
        if (firstChanged)
            OnPropertyChanged(EventArgs{firstPD, -1, -1});
        OnBoundsChanged();
        Invalidate();
        return true;
    }

    // The corners of the rectangle (top-left, top-right, bottom-right, bottom-left) in root coordinates.
    void GetRootCorners(const Rect& rect, PointF corners[4]) const;
};

} // namespace Drawing
