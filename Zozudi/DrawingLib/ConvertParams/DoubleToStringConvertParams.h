#pragma once

#include "DrawingLib/ConvertParams/DecimalToStringConvertParams.h"
#include "DrawingLib/PropertyDescriptors/DoublePDTraits.h"

namespace Drawing {

// A double with a fixed number of decimals: "T=21.46 C".
class DoubleToStringConvertParams : public DecimalToStringConvertParams<DoublePDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    DoubleToStringConvertParams* Clone() const override { return new DoubleToStringConvertParams(*this); }
};

} // namespace Drawing
