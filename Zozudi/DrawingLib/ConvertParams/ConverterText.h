#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// The text helpers of the number-to-text converters.

// The text behind the prefix when the text starts with it (case-sensitive), else the whole text: a prefix
// is optional when a text is read back.
std::u16string_view SkipPrefix(std::u16string_view text, const StringBuffer& prefix);

// More decimals than this only pad the text; a count read from a file could otherwise ask for gigabytes.
inline constexpr int32_t MaxDecimalPlaces = 100;

// Prefix, the value with a fixed number of decimals, suffix; NaN alone is "----". Counts of 2^31 and
// more are negative as the formatter's precision and give the default six decimals.
void FormatDecimalText(double value, uint32_t decimalPlaces, const StringBuffer& prefix, const StringBuffer& suffix,
                       StringBuffer& text);

// The single-precision number at the start of the text behind the optional prefix; anything after it is
// ignored. NaN when no number starts there.
float ParseDecimalText(std::u16string_view text, const StringBuffer& prefix);

} // namespace Drawing
