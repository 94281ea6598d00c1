#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// Number texts as the system's C library reads and writes them on Windows: always in the C locale,
// whatever setlocale says, and with a 32-bit long. White space is the C locale's: space, tab, LF, VT, FF, CR.

// Each scanner reads the longest number at the start of the text, as wcstoul, wcstol, wcstof and wcstod do,
// and returns how many units it read; 0 when nothing converts (the value is then 0).
// Integers saturate: 0xFFFFFFFF for unsigned, the Int32 limits for signed; a '-' before an unsigned number
// negates it modulo 2^32 ("-1" reads as 0xFFFFFFFF). Base 16 accepts a "0x" prefix.
size_t ScanUInt32(std::u16string_view text, uint32_t& value, int base = 10);
size_t ScanInt32(std::u16string_view text, int32_t& value);
// Decimal and hexadecimal ("0x1.8p3") forms, "inf", "infinity", "nan" and "nan(...)" in any letter case.
// Values beyond the range give an infinity, values too small for it give 0.
size_t ScanFloat(std::u16string_view text, float& value);
size_t ScanDouble(std::u16string_view text, double& value);

// The whole text as one number: at least one unit, every unit read. On failure the value is left as it was.
bool ParseNumber(std::u16string_view text, uint32_t& value);
bool ParseNumber(std::u16string_view text, int32_t& value);
bool ParseNumber(std::u16string_view text, float& value);
bool ParseNumber(std::u16string_view text, double& value);

// "%g", or where "%g" would lose digits the shortest "%.Ng" that reads back to the same value, so that
// saving never changes a number and texts written by older versions are written again byte for byte.
// Infinities and NaN are written as the C library prints them.
void FormatFloat(float value, StringBuffer& text);
void FormatDouble(double value, StringBuffer& text);

// Room for any text of FormatFloat, FormatDouble, FloatToText and DoubleToText in bytes.
inline constexpr size_t FormattedNumberRoom = 32;

// The same texts as ASCII bytes at out, which has room for FormattedNumberRoom; each returns the end reached.
char* FormatFloat(float value, char* out);
char* FormatDouble(double value, char* out);

// A property's number as its text is written: zero of either sign is plain zero. Nothing drawn tells -0 from 0,
// and a value made from others (an arc's end from its begin and length) drops the sign that its neighbour in
// the file keeps, so writing both as "0" gives every file one form on its first round trip.
template <typename F>
constexpr F WithoutSignOfZero(F value) noexcept
{
    return value == F(0) ? F(0) : value;
}

// The NaN text of Float and Double values, and of channels without a value.
inline constexpr std::u16string_view NaNText = u"----";

// As FormatFloat and FormatDouble, but NaN is written as "----".
void FloatToText(float value, StringBuffer& text);
void DoubleToText(double value, StringBuffer& text);
char* FloatToText(float value, char* out);
char* DoubleToText(double value, char* out);

// Plain "%g" (six significant digits) with NaN as "----": the text of a value handed to a variable or shown,
// where a file would keep every digit.
void FloatToShortText(float value, StringBuffer& text);

// As ParseNumber, and exactly "----" gives NaN.
bool ParseFloat(std::u16string_view text, float& value);
bool ParseDouble(std::u16string_view text, double& value);

} // namespace Drawing
