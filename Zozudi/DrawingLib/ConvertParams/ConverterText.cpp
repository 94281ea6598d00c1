/*
 * Builds and reads the texts of the number converters; prefix and suffix are added when
 * formatting, but only the prefix has to be skipped when parsing.
 */
#include "DrawingLib/ConvertParams/ConverterText.h"

#include <cmath>
#include <limits>

#include "DrawingLib/NumberText.h"

namespace Drawing {

std::u16string_view SkipPrefix(std::u16string_view text, const StringBuffer& prefix)
{
    if (text.starts_with(prefix.View()))
        text.remove_prefix(prefix.GetLength());
    return text;
}

void FormatDecimalText(double value, uint32_t decimalPlaces, const StringBuffer& prefix, const StringBuffer& suffix,
                       StringBuffer& text)
{
    if (std::isnan(value)) {
        text = StringBuffer(NaNText);
        return;
    }
    int32_t precision = static_cast<int32_t>(decimalPlaces);
    // Only the upper end is limited: 250 becomes 100, while a negative precision passes through to
    // the formatter.
    if (precision > MaxDecimalPlaces)
        precision = MaxDecimalPlaces;
    text.Format(u"%s%.*f%s", prefix, precision, value, suffix);
}

float ParseDecimalText(std::u16string_view text, const StringBuffer& prefix)
{
    float value = 0.0f;
    // A result of 0 means that no number was found. With the prefix "T=", both "T=12.5 C" and
    // "12.5 C" give 12.5.
    if (ScanFloat(SkipPrefix(text, prefix), value) == 0)
        return std::numeric_limits<float>::quiet_NaN();
    return value;
}

} // namespace Drawing
