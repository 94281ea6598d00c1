/*
 * Holds the behaviour of one polyline vertex: its reflected properties, its change notifications
 * and its link to the polyline that lists it. The X, Y and Coord setters end in SetPosition, which
 * wraps the store in owner repaints and property events. The owner is a plain pointer that holds
 * no reference; PolyLine sets it on insertion and clears it on removal or destruction.
 */
#include "DrawingLib/Elements/Point.h"

#include <limits>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Point");

struct PointDescriptors {
    using P = Point;
    static inline StaticValuePropertyDescriptor<CoordPDTraits> xPD{u"X", nullptr, nullptr, true, false, std::nullopt,
                                                                   Members<&P::GetX, &P::SetX>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> yPD{u"Y", nullptr, nullptr, true, false, std::nullopt,
                                                                   Members<&P::GetY, &P::SetY>{}};
    static inline StaticValuePropertyDescriptor<VectorPDTraits> coordPD{
        u"Coord", nullptr, nullptr, false, true, std::nullopt, Members<&P::GetCoord, &P::SetCoord>{}};
    static inline PropertyDescriptor* const table[] = {&xPD, &yPD, &coordPD};
};

using D = PointDescriptors;

const Type Point::StaticType(u"Point", u"Point", &BindableObject::StaticType,
                             [] { return static_cast<Object*>(new Point()); }, D::table, std::size(D::table));

Point::Point() : _x(std::numeric_limits<float>::quiet_NaN()), _y(std::numeric_limits<float>::quiet_NaN()) {}

Point::~Point() = default;

void Point::GetDisplayName(StringBuffer& out) const
{
    out.Format(u"X:%g Y:%g", static_cast<double>(_x), static_cast<double>(_y));
}

void Point::SetPosition(float x, float y)
{
    // NaN equals nothing, itself included, so a first position given to an unplaced point counts
    // as a change.
    const bool xChanged = !(x == _x);
    const bool yChanged = !(y == _y);
    if (!xChanged && !yChanged)
        return;
    if (_owner != nullptr)
        _owner->Invalidate();
    if (xChanged) {
        OnPropertyChanging(EventArgs{&D::xPD, -1, -1});
        _x = x;
        OnPropertyChanged(EventArgs{&D::xPD, -1, -1});
    }
    if (yChanged) {
        // X is already stored when Y's events fire, so a listener to Y sees the new X, while a
        // listener to X still sees the old Y.
        OnPropertyChanging(EventArgs{&D::yPD, -1, -1});
        _y = y;
        OnPropertyChanged(EventArgs{&D::yPD, -1, -1});
    }
    if (_owner != nullptr)
        _owner->Invalidate();
}

void Point::AttachToOwner(PolyLine* owner)
{
    DRAWING_ASSERT(_owner == nullptr, u"_owner == nullptr");
    _owner = owner;
}

// Undoes both steps of PolyLine::InsertPoint, the owner link and the data provider. The provider
// is asked of the owner, so the owner must still have it at this point.
void Point::DetachFromOwner(PolyLine* owner)
{
    DRAWING_ASSERT(_owner != nullptr, u"_owner != nullptr");
    DRAWING_ASSERT(_owner == owner, u"_owner == owner");
    if (IDataProvider* provider = owner->GetDataProvider())
        DetachDataProvider(provider);
    _owner = nullptr;
}

} // namespace Drawing
