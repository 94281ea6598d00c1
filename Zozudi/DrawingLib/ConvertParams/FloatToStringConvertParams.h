#pragma once

#include "DrawingLib/ConvertParams/DecimalToStringConvertParams.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"

namespace Drawing {

// A float, widened exactly to double, with a fixed number of decimals.
class FloatToStringConvertParams : public DecimalToStringConvertParams<FloatPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    FloatToStringConvertParams* Clone() const override { return new FloatToStringConvertParams(*this); }
};

} // namespace Drawing
