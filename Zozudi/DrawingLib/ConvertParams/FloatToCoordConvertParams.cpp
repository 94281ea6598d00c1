/*
 * Maps a float linearly from an input range onto an output range, and back. The inherited
 * WriteToTarget passes a source value through Convert, and ReadFromTarget passes the target's
 * value through ConvertBack. Both directions read the same four bounds, while the clamp flag acts
 * on Convert alone. The setters change these fields through static descriptors, whose table is
 * also handed to StaticType.
 */
#include "DrawingLib/ConvertParams/FloatToCoordConvertParams.h"

#include <cmath>
#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

// The descriptors hold pointers to private fields, which the friend declaration in the header
// permits. Each default repeats the field's initializer there, so the two must be changed
// together.
struct FloatToCoordConvertParamsDescriptors {
    using C = FloatToCoordConvertParams;
    static inline StaticValuePropertyDescriptor<FloatPDTraits> inRangeLowPD{
        u"InRangeLow",
        u"This property specifies the beginning of the range for the input value. (The input value is converted to a "
        u"coordinate/angle by tranforming the input value to an output coordinate.)",
        nullptr, true, true, -100.0f, {&C::_inRangeLow}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> inRangeHighPD{
        u"InRangeHigh",
        u"This property specifies the end of the range for the input value. (The input value is converted to a "
        u"coordinate/angle by tranforming the input value to an output coordinate.)",
        nullptr, true, true, 100.0f, {&C::_inRangeHigh}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> outRangeLowPD{
        u"OutRangeLow",
        u"This property specifies the beginning of the range for the output value. (The input value is converted to a "
        u"coordinate/angle by tranforming the input value to an output coordinate.)",
        nullptr, true, true, -100.0f, {&C::_outRangeLow}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> outRangeHighPD{
        u"OutRangeHigh",
        u"This property specifies the end of the range for the output value. (The input value is converted to a "
        u"coordinate/angle by tranforming the input value to an output coordinate.)",
        nullptr, true, true, 100.0f, {&C::_outRangeHigh}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> clampPD{
        u"Clamp", u"When this is true, the value is restricted to be within the range.", nullptr, true, true, false,
        {&C::_clamp}};
    static inline PropertyDescriptor* const table[] = {
        &inRangeLowPD, &inRangeHighPD, &outRangeLowPD, &outRangeHighPD, &clampPD};
};

using D = FloatToCoordConvertParamsDescriptors;

// The parent named here is ConvertParams, as the TypedConvertParams template in between declares
// no StaticType.
const Type FloatToCoordConvertParams::StaticType(u"FloatToCoordConvertParams", u"Range Converter (Float to Coord)",
                                                 &ConvertParams::StaticType,
                                                 [] { return static_cast<Object*>(new FloatToCoordConvertParams()); },
                                                 D::table, std::size(D::table));

// Equal input bounds are not guarded: the result follows IEEE arithmetic.
float FloatToCoordConvertParams::Convert(const float& value) const
{
    // NaN returns 0 before any scaling, so neither the output range nor the clamp applies to it.
    if (std::isnan(value))
        return 0.0f;
    const float scale = (_outRangeHigh - _outRangeLow) / (_inRangeHigh - _inRangeLow);
    // With input -100..100 and output 0..50 the scale is 50 / 200 = 0.25, so 20 gives 0.25 * 120 +
    // 0 = 30.
    float result = scale * (value - _inRangeLow) + _outRangeLow;
    if (!_clamp)
        return result;
    // The output range bounds the result whichever way it runs.
    if (_outRangeHigh > _outRangeLow) {
        if (result > _outRangeHigh)
            result = _outRangeHigh;
        else if (result < _outRangeLow)
            result = _outRangeLow;
    } else {
        // Here the output range is reversed or has no width, so High is the lower limit: with Low
        // 100 and High 0, a result of 120 becomes 100 and -5 becomes 0.
        if (result < _outRangeHigh)
            result = _outRangeHigh;
        else if (result > _outRangeLow)
            result = _outRangeLow;
    }
    return result;
}

void FloatToCoordConvertParams::ConvertBack(const float& value, float& source) const
{
    // Inverts the unclamped line: with input -100..100 and output 0..50, 30 gives 30 / 0.25 - 100
    // = 20. A value that Convert clamped comes back as an input bound, not as the original input.
    source = (value - _outRangeLow) / ((_outRangeHigh - _outRangeLow) / (_inRangeHigh - _inRangeLow)) + _inRangeLow;
}

void FloatToCoordConvertParams::SetInRangeLow(float value)
{
    // Goes through the descriptor instead of assigning the field, as do the other setters here.
    D::inRangeLowPD.SetValue(this, value);
}

void FloatToCoordConvertParams::SetInRangeHigh(float value)
{
    D::inRangeHighPD.SetValue(this, value);
}

void FloatToCoordConvertParams::SetOutRangeLow(float value)
{
    D::outRangeLowPD.SetValue(this, value);
}

void FloatToCoordConvertParams::SetOutRangeHigh(float value)
{
    D::outRangeHighPD.SetValue(this, value);
}

void FloatToCoordConvertParams::SetClamp(bool clamp)
{
    D::clampPD.SetValue(this, clamp);
}

} // namespace Drawing
