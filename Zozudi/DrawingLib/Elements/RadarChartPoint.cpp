/*
 * Stores a corner's distance and direction and tells the chart that holds it to repaint when
 * either changes. Each setter returns early on an unchanged value, stores through its property
 * descriptor and invalidates the chart after the store, and before it too where the old shape may
 * cover area the new one leaves. The constructor takes its defaults from the same descriptors, so
 * each default is kept in one place.
 */
#include "DrawingLib/Elements/RadarChartPoint.h"

#include "DrawingLib/Elements/RadarChart.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct RadarChartPointDescriptors {
    using E = RadarChartPoint;
    using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;

    static inline FloatPD amplitudePD{
        u"Amplitude", nullptr, nullptr, true, true, 100.0f, Members<&E::GetAmplitude, &E::SetAmplitude>{}};
    static inline FloatPD polarAnglePD{
        u"PolarAngle", nullptr, nullptr, true, true, 0.0f, Members<&E::GetPolarAngle, &E::SetPolarAngle>{}};
    static inline PropertyDescriptor* const table[] = {&amplitudePD, &polarAnglePD};
};

using D = RadarChartPointDescriptors;

static Object* CreateRadarChartPoint()
{
    return new RadarChartPoint();
}

const Type RadarChartPoint::StaticType(u"RadarChartPoint", nullptr, &BindableObject::StaticType,
                                       &CreateRadarChartPoint, D::table, std::size(D::table));

RadarChartPoint::RadarChartPoint()
    : _amplitude(D::amplitudePD.GetDefaultValue()),
      _polarAngle(D::polarAnglePD.GetDefaultValue())
{
}

float RadarChartPoint::GetDefaultPolarAngle()
{
    return D::polarAnglePD.GetDefaultValue();
}

void RadarChartPoint::InvalidateParent() const
{
    // A point outside a chart has no parent, and its setters then only store the value.
    if (_parent != nullptr)
        _parent->Invalidate();
}

void RadarChartPoint::SetAmplitude(float value)
{
    if (value == _amplitude)
        return;
    // A shrinking corner must repaint the area it leaves.
    if (value < _amplitude)
        InvalidateParent();
    D::amplitudePD.SetIfChanged(this, _amplitude, value);
    InvalidateParent();
}

void RadarChartPoint::SetPolarAngle(float value)
{
    if (value == _polarAngle)
        return;
    // A turning corner leaves area behind whichever way it goes, so the old shape is invalidated
    // before the store and the new one after it.
    InvalidateParent();
    D::polarAnglePD.SetIfChanged(this, _polarAngle, value);
    InvalidateParent();
}

} // namespace Drawing
