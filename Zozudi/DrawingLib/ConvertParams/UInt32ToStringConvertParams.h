#pragma once

#include "DrawingLib/ConvertParams/ConversionFormat.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

// A number, or a count of seconds shown as minutes, hours or a clock-like duration, between a prefix and a
// suffix. Only plain numbers are read back.
class UInt32ToStringConvertParams : public TypedConvertParams<UInt32PDTraits, TranslatableStringPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    UInt32ToStringConvertParams* Clone() const override { return new UInt32ToStringConvertParams(*this); }

    StringBuffer Convert(const uint32_t& value) const override;
    void ConvertBack(const StringBuffer& value, uint32_t& source) const override;

    const StringBuffer& GetPrefix() const noexcept { return _prefix; }
    void SetPrefix(const StringBuffer& text);
    const StringBuffer& GetSuffix() const noexcept { return _suffix; }
    void SetSuffix(const StringBuffer& text);
    ConversionFormat GetConversionFormat() const noexcept { return _conversionFormat; }
    void SetConversionFormat(ConversionFormat format);

private:
    friend struct UInt32ToStringConvertParamsDescriptors;

    StringBuffer _prefix;
    StringBuffer _suffix;
    ConversionFormat _conversionFormat = ConversionFormat::Generic;
};

} // namespace Drawing
