/*
 * Turns a 32-bit number into text between a prefix and a suffix, either as it stands or as a
 * duration in seconds, and reads plain numbers back. The conversion format chooses the layout in
 * Convert and decides in ConvertBack whether the text is parsed at all. Prefix, suffix and format
 * are registered as properties through the descriptor table, and their setters write through those
 * descriptors.
 */
#include "DrawingLib/ConvertParams/UInt32ToStringConvertParams.h"

#include <iterator>

#include "DrawingLib/ConvertParams/ConverterText.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct UInt32ToStringConvertParamsDescriptors {
    using C = UInt32ToStringConvertParams;
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> prefixPD{
        u"Prefix", nullptr, nullptr, true, true, StringBuffer(), {&C::_prefix}};
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> suffixPD{
        u"Suffix", nullptr, nullptr, true, true, StringBuffer(), {&C::_suffix}};
    // Unlike the two texts, the format is bound to its getter and setter, not to the member.
    static inline StaticValuePropertyDescriptor<ConversionFormatPDTraits> conversionFormatPD{
        u"ConversionFormat", nullptr, nullptr, true, true, ConversionFormat::Generic,
        Members<&C::GetConversionFormat, &C::SetConversionFormat>{}};
    static inline PropertyDescriptor* const table[] = {&prefixPD, &suffixPD, &conversionFormatPD};
};

using D = UInt32ToStringConvertParamsDescriptors;

const Type UInt32ToStringConvertParams::StaticType(u"UInt32ToStringConvertParams", u"UInt32ToStringConvertParams",
                                                   &ConvertParams::StaticType,
                                                   [] { return static_cast<Object*>(new UInt32ToStringConvertParams()); },
                                                   D::table, std::size(D::table));

// Only "mm" rounds; the composite formats truncate and do not limit their leading number.
StringBuffer UInt32ToStringConvertParams::Convert(const uint32_t& value) const
{
    StringBuffer text;
    switch (_conversionFormat) {
    case ConversionFormat::Generic:
        text.Format(u"%s%u%s", _prefix, value, _suffix);
        break;
    case ConversionFormat::Minutes:
        // Adding half a minute before the division rounds to the nearest minute: 89 gives 1 and 90
        // gives 2.
        text.Format(u"%s%u%s", _prefix, static_cast<uint32_t>(value + 30u) / 60u, _suffix);
        break;
    case ConversionFormat::MinutesSeconds:
        // Minutes run past 59 here: 3725 gives 62:05.
        text.Format(u"%s%u:%02u%s", _prefix, value / 60u, value % 60u, _suffix);
        break;
    case ConversionFormat::Hours:
        text.Format(u"%s%u%s", _prefix, value / 3600u, _suffix);
        break;
    case ConversionFormat::HoursMinutes:
        // The inner division drops the seconds, and the remainder drops whole hours: 3725 gives 62
        // minutes in all, so 1:02.
        text.Format(u"%s%u:%02u%s", _prefix, value / 3600u, value / 60u % 60u, _suffix);
        break;
    case ConversionFormat::HoursMinutesSeconds:
        // 3725 gives 1:02:05; the two-digit fields keep their leading zeros.
        text.Format(u"%s%u:%02u:%02u%s", _prefix, value / 3600u, value / 60u % 60u, value % 60u, _suffix);
        break;
    }
    return text;
}

// Durations are not read back; a text without a number reads as 999.
void UInt32ToStringConvertParams::ConvertBack(const StringBuffer& value, uint32_t& source) const
{
    // Only the prefix is taken off; the suffix is still in the text that is scanned.
    const std::u16string_view text = SkipPrefix(value.View(), _prefix);
    if (_conversionFormat != ConversionFormat::Generic) {
        source = 0;
        return;
    }
    uint32_t number = 0;
    source = ScanUInt32(text, number) == 0 ? 999u : number;
}

void UInt32ToStringConvertParams::SetPrefix(const StringBuffer& text)
{
    D::prefixPD.SetValue(this, text);
}

void UInt32ToStringConvertParams::SetSuffix(const StringBuffer& text)
{
    D::suffixPD.SetValue(this, text);
}

void UInt32ToStringConvertParams::SetConversionFormat(ConversionFormat format)
{
    // Passes the current format along with the new one, so the descriptor can compare them.
    D::conversionFormatPD.SetIfChanged(this, _conversionFormat, format);
}

} // namespace Drawing
