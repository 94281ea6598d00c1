/*
 * Gives converters from floating-point values to text their shared properties and both
 * conversions. Formatting and parsing are left to the ConverterText helpers, to which the stored
 * decimals, prefix and suffix are passed. A derived class adds its own static type, for which it
 * can use the protected descriptor table.
 */
#pragma once

#include <iterator>

#include "DrawingLib/ConvertParams/ConverterText.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

// The common part of the converters that show a floating-point value of the traits S with a fixed number
// of decimals between a prefix and a suffix, and read such a text back.
template <typename S>
class DecimalToStringConvertParams : public TypedConvertParams<S, TranslatableStringPDTraits> {
public:
    using SourceType = typename S::ValueType;

    StringBuffer Convert(const SourceType& value) const override
    {
        StringBuffer text;
        // With two decimals, prefix "T=" and suffix " C", 3.14159 becomes "T=3.14 C". Reading that
        // back gives 3.14, so the dropped decimals are lost.
        FormatDecimalText(value, _decimalPlaces, _prefix, _suffix, text);
        return text;
    }

    // Read in single precision, also into a double.
    void ConvertBack(const StringBuffer& value, SourceType& source) const override
    {
        // The suffix is not passed, as anything behind the number is ignored. A double source gets
        // the widened float: "0.1" becomes about 0.10000000149.
        source = ParseDecimalText(value.View(), _prefix);
    }

    uint32_t GetDecimalPlaces() const noexcept { return _decimalPlaces; }
    void SetDecimalPlaces(uint32_t count) { decimalPlacesPD.SetValue(this, count); }
    const StringBuffer& GetPrefix() const noexcept { return _prefix; }
    void SetPrefix(const StringBuffer& text) { prefixPD.SetValue(this, text); }
    const StringBuffer& GetSuffix() const noexcept { return _suffix; }
    void SetSuffix(const StringBuffer& text) { suffixPD.SetValue(this, text); }

protected:
    // Protected, so that only derived converters can be created or copied; a derived Clone relies
    // on the copy constructor.
    DecimalToStringConvertParams() = default;
    DecimalToStringConvertParams(const DecimalToStringConvertParams&) = default;

    // Static members of a template exist once for each S, so every source type has descriptors of
    // its own, pointing at the fields of its own instantiation.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> decimalPlacesPD{
        u"DecimalPlaces", nullptr, nullptr, true, true, 0u, {&DecimalToStringConvertParams::_decimalPlaces}};
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> prefixPD{
        u"Prefix", nullptr, nullptr, true, true, StringBuffer(), {&DecimalToStringConvertParams::_prefix}};
    static inline StaticValuePropertyDescriptor<TranslatableStringPDTraits> suffixPD{
        u"Suffix", nullptr, nullptr, true, true, StringBuffer(), {&DecimalToStringConvertParams::_suffix}};
    static inline PropertyDescriptor* const table[3] = {&decimalPlacesPD, &prefixPD, &suffixPD};

private:
    // The starting values match the descriptor defaults above: no decimals, so 2.7 is shown as
    // "3".
    uint32_t _decimalPlaces = 0;
    StringBuffer _prefix;
    StringBuffer _suffix;
};

} // namespace Drawing
