/*
 * Declares the converter that stands between a bool source and a float property, holding one float
 * for each state.
 */
#pragma once

#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"

namespace Drawing {

// One float for each state of a Bool.
class BoolToFloatConvertParams : public TypedConvertParams<BoolPDTraits, FloatPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // Both floats are copied, but the clone belongs to no binding until one takes it.
    BoolToFloatConvertParams* Clone() const override { return new BoolToFloatConvertParams(*this); }

    float Convert(const bool& value) const override;
    void ConvertBack(const float& value, bool& source) const override;

    float GetFloatValueWhenFalse() const noexcept { return _floatValueWhenFalse; }
    void SetFloatValueWhenFalse(float value);
    float GetFloatValueWhenTrue() const noexcept { return _floatValueWhenTrue; }
    void SetFloatValueWhenTrue(float value);

private:
    friend struct BoolToFloatConvertParamsDescriptors;

    // The descriptors in the .cpp name the same two defaults, 0 and 1, so a change here has to be
    // made there too.
    float _floatValueWhenFalse = 0.0f;
    float _floatValueWhenTrue = 1.0f;
};

} // namespace Drawing
