#pragma once

#include "DrawingLib/ConvertParams/TextInputType.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing {

// A float that carries a packed date (day in bits 0-4, month in bits 5-8, year from bit 9) or, for the time
// format, a number of seconds, shown as a date or a duration. Texts are not read back.
class FloatToDateTimeStringConvertParams : public TypedConvertParams<FloatPDTraits, TranslatableStringPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    FloatToDateTimeStringConvertParams* Clone() const override
    {
        return new FloatToDateTimeStringConvertParams(*this);
    }

    StringBuffer Convert(const float& value) const override;
    void ConvertBack(const StringBuffer& value, float& source) const override;

    TextInputType GetDateTimeFormat() const noexcept { return _dateTimeFormat; }
    void SetDateTimeFormat(TextInputType format);

private:
    friend struct FloatToDateTimeStringConvertParamsDescriptors;

    TextInputType _dateTimeFormat = TextInputType::DateDayMonthYear;
};

} // namespace Drawing
