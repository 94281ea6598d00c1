#include "DrawingLib/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace Drawing {

namespace {

bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The value of an ASCII digit or letter in bases up to 36; 36 for anything else.
int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    return 36;
}

char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool MatchesIgnoringCase(std::u16string_view text, size_t position, std::u16string_view word)
{
    if (text.size() - position < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (LowerAscii(text[position + i]) != word[i])
            return false;
    }
    return true;
}

size_t SkipSpaceAndSign(std::u16string_view text, bool& negative)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    return i;
}

// Blanks, sign, digits of the base; the magnitude saturates above 2^32 so it never overflows.
size_t ScanInteger(std::u16string_view text, int base, bool& negative, uint64_t& magnitude)
{
    magnitude = 0;
    size_t i = SkipSpaceAndSign(text, negative);
    // "0x" is a prefix only where a hexadecimal digit follows; otherwise the '0' alone is the number.
    if (base == 16 && text.size() - i >= 3 && text[i] == u'0' && LowerAscii(text[i + 1]) == u'x' &&
        DigitValue(text[i + 2]) < 16)
        i += 2;
    const size_t start = i;
    constexpr uint64_t saturated = uint64_t(1) << 33;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base)
            break;
        if (magnitude < saturated)
            magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (i == start) {
        negative = false;
        return 0;
    }
    return i;
}

template <typename F>
size_t ScanFloating(std::u16string_view text, F& value)
{
    value = 0;
    bool negative = false;
    size_t i = SkipSpaceAndSign(text, negative);

    // Whole numbers of up to seven digits (a point's coordinates) are exact in any F: no copy for
    // from_chars. Whatever could go on as a fraction, an exponent or a hexadecimal prefix takes the long way.
    {
        size_t j = i;
        uint32_t whole = 0;
        for (; j < text.size() && j - i < 8 && text[j] >= u'0' && text[j] <= u'9'; ++j)
            whole = whole * 10 + static_cast<uint32_t>(text[j] - u'0');
        const size_t digits = j - i;
        const char16_t next = j < text.size() ? LowerAscii(text[j]) : u'\0';
        if (digits > 0 && digits <= 7 && !(next >= u'0' && next <= u'9') && next != u'.' && next != u'e' &&
            next != u'x') {
            value = negative ? -static_cast<F>(whole) : static_cast<F>(whole);
            return j;
        }
    }

    if (MatchesIgnoringCase(text, i, u"inf")) {
        const size_t end = MatchesIgnoringCase(text, i + 3, u"inity") ? i + 8 : i + 3;
        value = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return end;
    }
    if (MatchesIgnoringCase(text, i, u"nan")) {
        size_t end = i + 3;
        if (end < text.size() && text[end] == u'(') {
            size_t j = end + 1;
            while (j < text.size() && (DigitValue(text[j]) < 36 || text[j] == u'_'))
                ++j;
            if (j < text.size() && text[j] == u')')
                end = j + 1;
        }
        value = std::copysign(std::numeric_limits<F>::quiet_NaN(), negative ? F(-1) : F(1));
        return end;
    }

    int base = 10;
    if (text.size() - i >= 3 && text[i] == u'0' && LowerAscii(text[i + 1]) == u'x') {
        const size_t j = i + 2;
        const bool digitFollows = DigitValue(text[j]) < 16;
        const bool pointAndDigitFollow = text[j] == u'.' && j + 1 < text.size() && DigitValue(text[j + 1]) < 16;
        if (digitFollows || pointAndDigitFollow) {
            base = 16;
            i = j;
        }
    }

    // The accepted part is copied as ASCII for from_chars, which is locale-independent and exact.
    std::string number = negative ? "-" : "";
    std::string integerDigits;
    std::string fractionDigits;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i)
        integerDigits.push_back(static_cast<char>(text[i]));
    if (i < text.size() && text[i] == u'.') {
        size_t j = i + 1;
        for (; j < text.size() && DigitValue(text[j]) < base; ++j)
            fractionDigits.push_back(static_cast<char>(text[j]));
        if (!integerDigits.empty() || !fractionDigits.empty())
            i = j;
    }
    if (integerDigits.empty() && fractionDigits.empty())
        return 0;
    number += integerDigits.empty() ? "0" : integerDigits;
    if (!fractionDigits.empty())
        number += "." + fractionDigits;

    // The exponent belongs to the number only when at least one digit follows its letter and sign.
    int64_t exponent = 0;
    const char16_t exponentLetter = base == 16 ? u'p' : u'e';
    if (i < text.size() && LowerAscii(text[i]) == exponentLetter) {
        size_t j = i + 1;
        bool exponentNegative = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
            exponentNegative = text[j] == u'-';
            ++j;
        }
        if (j < text.size() && text[j] >= u'0' && text[j] <= u'9') {
            for (; j < text.size() && text[j] >= u'0' && text[j] <= u'9'; ++j) {
                if (exponent < 1000000000)
                    exponent = exponent * 10 + (text[j] - u'0');
            }
            if (exponentNegative)
                exponent = -exponent;
            number += base == 16 ? "p" : "e";
            number += std::to_string(exponent);
            i = j;
        }
    }

    const auto format = base == 16 ? std::chars_format::hex : std::chars_format::general;
    F converted = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), converted, format);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when the number does not fit: tell overflow from underflow by
        // where the first significant digit stands.
        const size_t leadingIntegerZeros = integerDigits.find_first_not_of('0');
        int64_t position = 0;
        if (leadingIntegerZeros != std::string::npos)
            position = static_cast<int64_t>(integerDigits.size() - leadingIntegerZeros);
        else
            position = -static_cast<int64_t>(std::min(fractionDigits.find_first_not_of('0'), fractionDigits.size()));
        const int64_t magnitude = base == 16 ? position * 4 + exponent : position + exponent;
        converted = magnitude > 0 ? std::numeric_limits<F>::infinity() : F(0);
        if (negative)
            converted = -converted;
    }
    value = converted;
    return i;
}

template <typename F>
bool ParseWholeFloating(std::u16string_view text, F& value)
{
    // Whole numbers of up to six digits, with or without a minus, are most of a drawing: exact in any F.
    if (!text.empty() && text.size() <= 7) {
        const size_t first = text[0] == u'-' ? 1 : 0;
        uint32_t whole = 0;
        size_t i = first;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            whole = whole * 10 + static_cast<uint32_t>(text[i] - u'0');
        if (i == text.size() && i > first) {
            value = first == 1 ? -static_cast<F>(whole) : static_cast<F>(whole);
            return true;
        }
    }
    F parsed = 0;
    if (text.empty() || ScanFloating(text, parsed) != text.size())
        return false;
    value = parsed;
    return true;
}

// Whole numbers below a million are most of a drawing: "%g" writes their digits and nothing else. Their
// digits at out, or null for any other value ("-0" keeps its sign and goes the long way, as NaN does).
template <typename F>
inline char* PutWholeBelowMillion(F value, char* out) noexcept
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    if (!(value > F(-1e6) && value < F(1e6)))
        return nullptr;
    const auto whole = static_cast<int32_t>(value);
    if (static_cast<F>(whole) != value || (whole == 0 && std::signbit(value)))
        return nullptr;
    if (whole < 0)
        *out++ = '-';
    const auto n = static_cast<uint32_t>(whole < 0 ? -whole : whole);
    // The digits in pairs from the left: the leading pair, written without its leading zero, then the others.
    const auto putPair = [](char* at, uint32_t pair) { std::memcpy(at, pairs + 2 * pair, 2); };
    const auto putLeading = [](char* at, uint32_t pair) {
        if (pair < 10) {
            *at = static_cast<char>('0' + pair);
            return at + 1;
        }
        std::memcpy(at, pairs + 2 * pair, 2);
        return at + 2;
    };
    if (n < 100)
        return putLeading(out, n);
    if (n < 10000) {
        out = putLeading(out, n / 100);
        putPair(out, n % 100);
        return out + 2;
    }
    out = putLeading(out, n / 10000);
    putPair(out, n / 100 % 100);
    putPair(out + 2, n % 100);
    return out + 4;
}

// The bytes of FormatFloat and FormatDouble at out, which has room for FormattedNumberRoom bytes; returns the
// end reached. The writers put them straight into a file's bytes, and the StringBuffer forms widen them.
// Callers try PutWholeBelowMillion first.
template <typename F>
char* FormatShortest(F value, char* out, int maxPrecision)
{
    if (!std::isfinite(value)) {
        // The texts the system's C library writes for "%g" of infinities and NaN.
        const std::string_view text = std::isinf(value) ? (std::signbit(value) ? "-inf" : "inf")
                                                        : (std::signbit(value) ? "-nan(ind)" : "nan");
        return std::copy(text.begin(), text.end(), out);
    }
    // to_chars with a precision writes what "%.*g" writes in the C locale. The shortest precision that
    // reads back to the same value, as the reader reads it. No text of fewer digits than the shortest
    // that reads back exactly can read back, so the trials start there: a fractional coordinate took four.
    char shortest[FormattedNumberRoom];
    const char* const shortestBegin = shortest;
    const char* const shortestEnd =
        std::to_chars(shortest, shortest + FormattedNumberRoom, value, std::chars_format::scientific).ptr;
    const int digits = static_cast<int>(
        std::count_if(shortestBegin, std::find(shortestBegin, shortestEnd, 'e'), [](char c) { return c >= '0' && c <= '9'; }));
    for (int precision = std::max(6, digits); precision < maxPrecision; ++precision) {
        char* const end = std::to_chars(out, out + FormattedNumberRoom, value, std::chars_format::general, precision).ptr;
        char16_t units[FormattedNumberRoom];
        std::copy(out, end, units);
        F back = 0;
        if (ParseWholeFloating(std::u16string_view(units, static_cast<size_t>(end - out)), back) && back == value)
            return end;
    }
    return std::to_chars(out, out + FormattedNumberRoom, value, std::chars_format::general, maxPrecision).ptr;
}

template <typename F>
void FormatShortest(F value, StringBuffer& text, int maxPrecision)
{
    char bytes[FormattedNumberRoom];
    const char* end = PutWholeBelowMillion(value, bytes);
    if (end == nullptr)
        end = FormatShortest(value, bytes, maxPrecision);
    char16_t units[FormattedNumberRoom];
    std::copy(static_cast<const char*>(bytes), end, units);
    text.Assign(units, static_cast<uint32_t>(end - bytes));
}

template <typename F>
void WriteWithNaNText(F value, StringBuffer& text, void (*format)(F, StringBuffer&))
{
    if (std::isnan(value))
        text.Assign(NaNText.data(), static_cast<uint32_t>(NaNText.size()));
    else
        format(value, text);
}

template <typename F>
bool ReadWithNaNText(std::u16string_view text, F& value)
{
    if (text == NaNText) {
        value = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    return ParseWholeFloating(text, value);
}

} // namespace

size_t ScanUInt32(std::u16string_view text, uint32_t& value, int base)
{
    bool negative = false;
    uint64_t magnitude = 0;
    const size_t end = ScanInteger(text, base, negative, magnitude);
    if (magnitude > 0xFFFFFFFFu)
        value = 0xFFFFFFFFu;
    else
        value = negative ? static_cast<uint32_t>(0 - magnitude) : static_cast<uint32_t>(magnitude);
    return end;
}

size_t ScanInt32(std::u16string_view text, int32_t& value)
{
    bool negative = false;
    uint64_t magnitude = 0;
    const size_t end = ScanInteger(text, 10, negative, magnitude);
    constexpr uint64_t limit = uint64_t(1) << 31;
    if (negative)
        value = magnitude >= limit ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(magnitude);
    else
        value = magnitude >= limit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
    return end;
}

size_t ScanFloat(std::u16string_view text, float& value)
{
    return ScanFloating(text, value);
}

size_t ScanDouble(std::u16string_view text, double& value)
{
    return ScanFloating(text, value);
}

bool ParseNumber(std::u16string_view text, uint32_t& value)
{
    uint32_t parsed = 0;
    if (text.empty() || ScanUInt32(text, parsed) != text.size())
        return false;
    value = parsed;
    return true;
}

bool ParseNumber(std::u16string_view text, int32_t& value)
{
    int32_t parsed = 0;
    if (text.empty() || ScanInt32(text, parsed) != text.size())
        return false;
    value = parsed;
    return true;
}

bool ParseNumber(std::u16string_view text, float& value)
{
    return ParseWholeFloating(text, value);
}

bool ParseNumber(std::u16string_view text, double& value)
{
    return ParseWholeFloating(text, value);
}

void FormatFloat(float value, StringBuffer& text)
{
    FormatShortest(value, text, 9);
}

// The usual whole number is written here, before the long way's frame is set up.
char* FormatFloat(float value, char* out)
{
    if (char* end = PutWholeBelowMillion(value, out))
        return end;
    return FormatShortest(value, out, 9);
}

char* FormatDouble(double value, char* out)
{
    if (char* end = PutWholeBelowMillion(value, out))
        return end;
    return FormatShortest(value, out, 17);
}

char* FloatToText(float value, char* out)
{
    if (std::isnan(value))
        return std::copy_n("----", NaNText.size(), out);
    return FormatFloat(value, out);
}

char* DoubleToText(double value, char* out)
{
    if (std::isnan(value))
        return std::copy_n("----", NaNText.size(), out);
    return FormatDouble(value, out);
}

void FormatDouble(double value, StringBuffer& text)
{
    FormatShortest(value, text, 17);
}

void FloatToText(float value, StringBuffer& text)
{
    WriteWithNaNText(value, text, &FormatFloat);
}

void DoubleToText(double value, StringBuffer& text)
{
    WriteWithNaNText(value, text, &FormatDouble);
}

bool ParseFloat(std::u16string_view text, float& value)
{
    return ReadWithNaNText(text, value);
}

bool ParseDouble(std::u16string_view text, double& value)
{
    return ReadWithNaNText(text, value);
}

void FloatToShortText(float value, StringBuffer& text)
{
    if (std::isnan(value))
        text = StringBuffer(NaNText.data(), static_cast<uint32_t>(NaNText.size()));
    else
        text.Format(u"%g", static_cast<double>(value));
}

} // namespace Drawing
