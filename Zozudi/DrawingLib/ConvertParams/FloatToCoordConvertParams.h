/*
 * Declares a converter whose four bounds define a straight line from float to coordinate, with a
 * flag that limits the result. The getters read the fields directly, while the setters are defined
 * out of line and go through the property descriptors.
 */
#pragma once

#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"

namespace Drawing {

// "Range Converter (Float to Coord)": maps the input range linearly onto the output range, in single
// precision, optionally clamped to the output range.
class FloatToCoordConvertParams : public TypedConvertParams<FloatPDTraits, CoordPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // Copies the bounds and the flag; the caller receives a raw pointer to a new heap object.
    FloatToCoordConvertParams* Clone() const override { return new FloatToCoordConvertParams(*this); }

    float Convert(const float& value) const override;
    void ConvertBack(const float& value, float& source) const override;

    float GetInRangeLow() const noexcept { return _inRangeLow; }
    void SetInRangeLow(float value);
    float GetInRangeHigh() const noexcept { return _inRangeHigh; }
    void SetInRangeHigh(float value);
    float GetOutRangeLow() const noexcept { return _outRangeLow; }
    void SetOutRangeLow(float value);
    float GetOutRangeHigh() const noexcept { return _outRangeHigh; }
    void SetOutRangeHigh(float value);
    bool GetClamp() const noexcept { return _clamp; }
    void SetClamp(bool clamp);

private:
    // Lets the descriptors take pointers to the private fields below.
    friend struct FloatToCoordConvertParamsDescriptors;

    // With these defaults the scale is 200 / 200 = 1, so an input passes through unchanged apart
    // from rounding.
    float _inRangeLow = -100.0f;
    float _inRangeHigh = 100.0f;
    float _outRangeLow = -100.0f;
    float _outRangeHigh = 100.0f;
    bool _clamp = false;
};

} // namespace Drawing
