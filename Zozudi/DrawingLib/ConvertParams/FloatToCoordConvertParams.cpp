#include "DrawingLib/ConvertParams/FloatToCoordConvertParams.h"

#include <cmath>
#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct FloatToCoordConvertParams::PropertyTable {
    using C = FloatToCoordConvertParams;
    static inline StaticValuePropertyDescriptor<FloatPDTraits> inRangeLow{
        u"InRangeLow",
        u"This property specifies the beginning of the range for the input value. (The input value is converted to a "
        u"coordinate/angle by tranforming the input value to an output coordinate.)",
        nullptr, true, true, -100.0f, {&C::_inRangeLow}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> inRangeHigh{
        u"InRangeHigh",
        u"This property specifies the end of the range for the input value. (The input value is converted to a "
        u"coordinate/angle by tranforming the input value to an output coordinate.)",
        nullptr, true, true, 100.0f, {&C::_inRangeHigh}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> outRangeLow{
        u"OutRangeLow",
        u"This property specifies the beginning of the range for the output value. (The input value is converted to a "
        u"coordinate/angle by tranforming the input value to an output coordinate.)",
        nullptr, true, true, -100.0f, {&C::_outRangeLow}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> outRangeHigh{
        u"OutRangeHigh",
        u"This property specifies the end of the range for the output value. (The input value is converted to a "
        u"coordinate/angle by tranforming the input value to an output coordinate.)",
        nullptr, true, true, 100.0f, {&C::_outRangeHigh}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> clamp{
        u"Clamp", u"When this is true, the value is restricted to be within the range.", nullptr, true, true, false,
        {&C::_clamp}};
    static inline PropertyDescriptor* const rows[] = {&inRangeLow, &inRangeHigh, &outRangeLow, &outRangeHigh, &clamp};
};

const Type FloatToCoordConvertParams::StaticType(u"FloatToCoordConvertParams", u"Range Converter (Float to Coord)",
                                                 &ConvertParams::StaticType,
                                                 [] { return static_cast<Object*>(new FloatToCoordConvertParams()); },
                                                 PropertyTable::rows, std::size(PropertyTable::rows));

// Equal input bounds are not guarded: the result follows IEEE arithmetic.
float FloatToCoordConvertParams::Convert(const float& value) const
{
    if (std::isnan(value))
        return 0.0f;
    const float scale = (_outRangeHigh - _outRangeLow) / (_inRangeHigh - _inRangeLow);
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
        if (result < _outRangeHigh)
            result = _outRangeHigh;
        else if (result > _outRangeLow)
            result = _outRangeLow;
    }
    return result;
}

void FloatToCoordConvertParams::ConvertBack(const float& value, float& source) const
{
    source = (value - _outRangeLow) / ((_outRangeHigh - _outRangeLow) / (_inRangeHigh - _inRangeLow)) + _inRangeLow;
}

void FloatToCoordConvertParams::SetInRangeLow(float value)
{
    PropertyTable::inRangeLow.SetValue(this, value);
}

void FloatToCoordConvertParams::SetInRangeHigh(float value)
{
    PropertyTable::inRangeHigh.SetValue(this, value);
}

void FloatToCoordConvertParams::SetOutRangeLow(float value)
{
    PropertyTable::outRangeLow.SetValue(this, value);
}

void FloatToCoordConvertParams::SetOutRangeHigh(float value)
{
    PropertyTable::outRangeHigh.SetValue(this, value);
}

void FloatToCoordConvertParams::SetClamp(bool clamp)
{
    PropertyTable::clamp.SetValue(this, clamp);
}

} // namespace Drawing
