#pragma once

#include "DrawingLib/ConvertParams/DateTimeFormat.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/DateTimePDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing {

// A date and time value shown as the local time of day or date of the computer's time zone. Texts are not
// read back.
class DateTimeToStringConvertParams : public TypedConvertParams<DateTimePDTraits, TranslatableStringPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    DateTimeToStringConvertParams* Clone() const override { return new DateTimeToStringConvertParams(*this); }

    StringBuffer Convert(const int64_t& value) const override;
    void ConvertBack(const StringBuffer& value, int64_t& source) const override;

    DateTimeFormat GetFormat() const noexcept { return _format; }
    void SetFormat(DateTimeFormat format);

private:
    friend struct DateTimeToStringConvertParamsDescriptors;

    DateTimeFormat _format = DateTimeFormat::Time;
};

} // namespace Drawing
