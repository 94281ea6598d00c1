#pragma once

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h" // complete for the inline constructors

namespace Drawing {

class RadarChart;

// One corner of a radar chart: its distance from the centre and its direction (degrees clockwise from
// straight up). Both are bindable, so live values can drive the shape.
class RadarChartPoint : public BindableObject {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    RadarChartPoint();

    float GetAmplitude() const noexcept { return _amplitude; }
    void SetAmplitude(float value);
    float GetPolarAngle() const noexcept { return _polarAngle; }
    void SetPolarAngle(float value);
    static float GetDefaultPolarAngle();

    RadarChart* GetParent() const noexcept { return _parent; }

private:
    friend class RadarChart;
    friend struct RadarChartPointDescriptors;

    void InvalidateParent() const;

    RadarChart* _parent = nullptr; // the chart that holds the point; not counted
    float _amplitude;
    float _polarAngle;
};

} // namespace Drawing
