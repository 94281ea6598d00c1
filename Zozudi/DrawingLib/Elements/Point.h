#pragma once

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/PointF.h"

namespace Drawing {

class PolyLine;

// One vertex of a polyline, a bindable object of its own so that each coordinate can follow live data.
// Saved as its Coord; X and Y are what the property grid shows and bindings target.
class Point : public BindableObject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // X and Y are NaN until the point is placed.
    Point();
    Point(float x, float y) : _x(x), _y(y) {}
    ~Point() override;

    void GetDisplayName(StringBuffer& out) const override;

    float GetX() const noexcept { return _x; }
    float GetY() const noexcept { return _y; }
    PointF GetCoord() const noexcept { return {_x, _y}; }
    void SetX(float x) { SetPosition(x, _y); }
    void SetY(float y) { SetPosition(_x, y); }
    void SetCoord(const PointF& p) { SetPosition(p.x, p.y); }
    // The one setter of the coordinates: the owner repaints before and after, X and Y notify when changed.
    void SetPosition(float x, float y);

    PolyLine* GetOwner() const noexcept { return _owner; }

private:
    friend class PolyLine;
    // Stores the owner; a point already owned is a broken invariant.
    void AttachToOwner(PolyLine* owner);
    void DetachFromOwner(PolyLine* owner);
    // Placement before the point is listed: no notifications.
    void Place(float x, float y)
    {
        _x = x;
        _y = y;
    }

    float _x;
    float _y;
    PolyLine* _owner = nullptr;
};

} // namespace Drawing
