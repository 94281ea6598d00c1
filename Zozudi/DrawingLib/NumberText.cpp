#include "DrawingLib/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>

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

// Powers of ten: as integers, and exact in double.
constexpr uint64_t wholePowersOfTen[] = {1u,
                                         10u,
                                         100u,
                                         1000u,
                                         10000u,
                                         100000u,
                                         1000000u,
                                         10000000u,
                                         100000000u,
                                         1000000000u,
                                         10000000000u,
                                         100000000000u};
constexpr double doublePowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The F nearest to digits / 10^decimals, as from_chars gives it, where one division finds it: both operands
// exact, so the quotient is rounded once. False where that does not hold.
// A float divides in double too, though one division in float would do below 2^24: which of the two a
// coordinate needs varies from number to number, and a branch on that is mispredicted. (Below 2^24 with at
// most ten decimals the double quotient never lies halfway between two floats: checked for all of them.)
template <typename F>
bool DivideExactly(uint64_t digits, int decimals, F& value) noexcept
{
    if (digits > (uint64_t(1) << 53) || decimals > 22)
        return false;
    const double quotient = static_cast<double>(digits) / doublePowersOfTen[decimals];
    if constexpr (std::is_same_v<F, float>) {
        // Rounded a second time to float: the same as once, unless the double lies halfway between two floats,
        // where the 29 bits below a float's precision are a one and zeros. The quotient is a normal float here.
        constexpr uint64_t belowFloat = (uint64_t(1) << 29) - 1;
        if ((std::bit_cast<uint64_t>(quotient) & belowFloat) == uint64_t(1) << 28)
            return false;
        value = static_cast<float>(quotient);
    } else {
        value = quotient;
    }
    return true;
}

// Decimal digits with or without a point and no exponent, from p after the sign: true with p moved past them,
// or false where the general conversion must decide (no digit, an exponent, a hexadecimal prefix, more than 19
// digits, a rounding that one division does not settle). Every number the reader scans or parses tries this
// first: most numbers of a drawing are such. WholeText: false unless the digits run to the end, as a parse
// of the whole text needs. A flag rather than a pointer the caller tests again, and one unsigned test of the
// count: the path runs for nearly every number read.
template <bool WholeText, typename F>
inline bool ScanPlainDecimal(const char16_t*& p, const char16_t* end, bool negative, F& value) noexcept
{
    const char16_t* const start = p;
    uint64_t digits = 0;
    for (unsigned digit; p != end && (digit = static_cast<unsigned>(*p) - u'0') < 10; ++p)
        digits = digits * 10 + digit;
    auto count = p - start;
    int decimals = 0;
    if (p != end && *p == u'.') {
        const char16_t* const fraction = ++p;
        for (unsigned digit; p != end && (digit = static_cast<unsigned>(*p) - u'0') < 10; ++p)
            digits = digits * 10 + digit;
        decimals = static_cast<int>(p - fraction);
        count += p - fraction;
    }
    if constexpr (WholeText) {
        if (p != end)
            return false;
    } else if (p != end && (*p == u'e' || *p == u'E' || *p == u'x' || *p == u'X')) {
        return false;
    }
    F converted = 0;
    // 1 to 19 digits.
    if (static_cast<uint64_t>(count) - 1 >= 19 || !DivideExactly(digits, decimals, converted))
        return false;
    value = negative ? -converted : converted;
    return true;
}

// Everything but a plain decimal: blanks, a plus, infinity, NaN, hexadecimal, exponents, long digit strings.
// Kept out of line, so that the plain path takes no stack buffer and saves no registers for it.
template <typename F>
[[gnu::noinline]] size_t ScanFloatingInGeneral(std::u16string_view text, F& value)
{
    value = 0;
    bool negative = false;
    size_t i = SkipSpaceAndSign(text, negative);
    if (const char16_t* p = text.data() + i; ScanPlainDecimal<false>(p, text.data() + text.size(), negative, value))
        return static_cast<size_t>(p - text.data());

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

    // The accepted part: digits, a point and more digits, an exponent only when a digit follows its letter
    // and sign. Each unit of it is ASCII.
    const size_t integerStart = i;
    while (i < text.size() && DigitValue(text[i]) < base)
        ++i;
    const std::u16string_view integerDigits = text.substr(integerStart, i - integerStart);
    std::u16string_view fractionDigits;
    if (i < text.size() && text[i] == u'.') {
        size_t j = i + 1;
        while (j < text.size() && DigitValue(text[j]) < base)
            ++j;
        fractionDigits = text.substr(i + 1, j - i - 1);
        if (!integerDigits.empty() || !fractionDigits.empty())
            i = j;
    }
    if (integerDigits.empty() && fractionDigits.empty())
        return 0;

    int64_t exponent = 0;
    bool hasExponent = false;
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
            hasExponent = true;
            i = j;
        }
    }

    // Copied as ASCII for one from_chars, which is locale-independent and exact: into a buffer on the stack,
    // or for a number longer than it, on the heap. Sign, digits, point, digits, letter and exponent.
    char stackBytes[128];
    std::string heapBytes;
    const size_t room = integerDigits.size() + fractionDigits.size() + 32;
    char* const number = room <= sizeof stackBytes ? stackBytes : (heapBytes.resize(room), heapBytes.data());
    char* end = number;
    if (negative)
        *end++ = '-';
    const auto copyAscii = [&end](std::u16string_view digits) {
        for (const char16_t unit : digits)
            *end++ = static_cast<char>(unit);
    };
    if (integerDigits.empty())
        *end++ = '0';
    copyAscii(integerDigits);
    if (!fractionDigits.empty()) {
        *end++ = '.';
        copyAscii(fractionDigits);
    }
    if (hasExponent) {
        *end++ = base == 16 ? 'p' : 'e';
        end = std::to_chars(end, number + room, exponent).ptr;
    }

    const auto format = base == 16 ? std::chars_format::hex : std::chars_format::general;
    F converted = 0;
    const auto result = std::from_chars(number, end, converted, format);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when the number does not fit: tell overflow from underflow by
        // where the first significant digit stands.
        const size_t leadingIntegerZeros = integerDigits.find_first_not_of(u'0');
        int64_t position = 0;
        if (leadingIntegerZeros != std::u16string_view::npos)
            position = static_cast<int64_t>(integerDigits.size() - leadingIntegerZeros);
        else
            position = -static_cast<int64_t>(std::min(fractionDigits.find_first_not_of(u'0'), fractionDigits.size()));
        const int64_t magnitude = base == 16 ? position * 4 + exponent : position + exponent;
        converted = magnitude > 0 ? std::numeric_limits<F>::infinity() : F(0);
        if (negative)
            converted = -converted;
    }
    value = converted;
    return i;
}

// Out of line: inlined into the parse of a whole text, it made that function save registers for its slow path
// on every number.
template <typename F>
[[gnu::noinline]] size_t ScanFloating(std::u16string_view text, F& value)
{
    // Most numbers start with a digit: no blanks or sign to skip.
    if (!text.empty() && static_cast<unsigned>(text[0]) - u'0' < 10) {
        if (const char16_t* p = text.data(); ScanPlainDecimal<false>(p, text.data() + text.size(), false, value))
            return static_cast<size_t>(p - text.data());
    }
    return ScanFloatingInGeneral(text, value);
}

// Out of line, so that the plain path below keeps nothing across a call and takes no stack room for the
// number this reads: it ends in a jump here.
template <typename F>
[[gnu::noinline]] bool ParseWholeInGeneral(std::u16string_view text, F& value)
{
    F parsed = 0;
    if (text.empty() || ScanFloating(text, parsed) != text.size())
        return false;
    value = parsed;
    return true;
}

template <typename F>
bool ParseWholeFloating(std::u16string_view text, F& value)
{
    // Most numbers of a drawing: a minus or none, then a plain decimal that makes the whole text.
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    const bool negative = p != end && *p == u'-';
    p += negative ? 1 : 0;
    if (ScanPlainDecimal<true>(p, end, negative, value))
        return true;
    return ParseWholeInGeneral(text, value);
}

// The eight decimal digits of a number below 10^8, one a byte from the first at the lowest address (0 to 9,
// not yet ASCII): the two halves, their hundreds and their tens split in parallel within the word.
inline uint64_t EightDigits(uint32_t number) noexcept
{
    static_assert(std::endian::native == std::endian::little, "the digits are stored from the word's low byte");
    const uint64_t halves = (number / 10000) | (uint64_t(number % 10000) << 32);
    const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Fu; // each half / 100
    const uint64_t pairs = hundreds | ((halves - 100 * hundreds) << 16);
    const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu; // each pair / 10
    return tens | ((pairs - 10 * tens) << 8);
}

// "00" to "99", for writing two digits at a time.
constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";

// Whole numbers below a million are most of a drawing: "%g" writes their digits and nothing else. Their
// digits at out, which has room for nine bytes, or null for any other value ("-0" keeps its sign and goes the
// long way, as NaN does).
template <typename F>
inline char* PutWholeBelowMillion(F value, char* out) noexcept
{
    if (!(value > F(-1e6) && value < F(1e6)))
        return nullptr;
    const auto whole = static_cast<int32_t>(value);
    if (static_cast<F>(whole) != value || (whole == 0 && std::signbit(value)))
        return nullptr;
    *out = '-';
    out += whole < 0 ? 1 : 0;
    // Six digits as three pairs in one word, which is then shifted so that the first digit that counts comes
    // first: no branch on the number's length, which varies from one number to the next.
    const auto number = static_cast<uint32_t>(whole < 0 ? -whole : whole);
    const uint32_t high = number / 10000, low = number % 10000;
    uint16_t pairs[3];
    std::memcpy(&pairs[0], digitPairs + 2 * high, 2);
    std::memcpy(&pairs[1], digitPairs + 2 * (low / 100), 2);
    std::memcpy(&pairs[2], digitPairs + 2 * (low % 100), 2);
    const uint64_t ascii = pairs[0] | uint64_t(pairs[1]) << 16 | uint64_t(pairs[2]) << 32;
    // The leading zeros, all but the last where the number is 0: the bit above the digits stops the count.
    const int zeros = std::countr_zero((ascii - 0x303030303030u) | uint64_t(1) << 40) / 8;
    const uint64_t shifted = ascii >> (8 * zeros);
    std::memcpy(out, &shifted, 8);
    return out + (6 - zeros);
}

// Whether 10^ten > 2^two, for ten from -4 to 7 and two from -10 to 20.
constexpr bool PowerOfTenAbove(int ten, int two)
{
    if (ten >= 0 && two >= 0)
        return wholePowersOfTen[ten] > (uint64_t(1) << two);
    if (ten < 0 && two < 0)
        return (uint64_t(1) << -two) > wholePowersOfTen[-ten];
    return ten >= 0;
}

constexpr uint64_t powersOfFive[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625, 48828125};

// Per binary exponent from -10 to 19: where the first digit of the binade's smallest value stands (1 for units,
// 0 for tenths, down to -3 for ten-thousandths), and the mantissa (with its leading bit) from which it stands
// one place higher, where a power of ten lies inside the binade. For each of the two places, the factor that
// takes the mantissa to the value with nine digits before the point and 24 bits after it:
// 10^(9 - leading) * 2^(exponent - 23) * 2^24 = 5^(9 - leading) * 2^(exponent + 10 - leading), exact.
struct BinadeDigits {
    int leading = 0;
    uint32_t higherFrom = uint32_t(1) << 24;
    uint64_t scales[2] = {};
};
constexpr auto binadeDigits = [] {
    std::array<BinadeDigits, 30> table{};
    for (int exponent = -10; exponent <= 19; ++exponent) {
        BinadeDigits& binade = table[static_cast<size_t>(exponent + 10)];
        binade.leading = -3;
        while (!PowerOfTenAbove(binade.leading, exponent))
            ++binade.leading;
        for (int higher = 0; higher < 2; ++higher) {
            const int decimals = 9 - binade.leading - higher;
            if (decimals <= 11) // not below a thousandth
                binade.scales[higher] = powersOfFive[decimals] << (exponent + decimals + 1);
        }
        if (PowerOfTenAbove(binade.leading, exponent + 1))
            continue;
        // 10^leading / 2^(exponent - 23), rounded up.
        const int shift = 23 - exponent;
        binade.higherFrom = static_cast<uint32_t>(
            binade.leading >= 0 ? wholePowersOfTen[binade.leading] << shift
                                : ((uint64_t(1) << shift) + wholePowersOfTen[-binade.leading] - 1) /
                                      wholePowersOfTen[-binade.leading]);
    }
    return table;
}();

// Division by 1, 10, 100 and 1000 of a number below 2^30 as (number * factor) >> shift.
struct DivisionByUnit {
    uint64_t factor;
    uint32_t shift;
};
constexpr DivisionByUnit divisionsByUnit[] = {{1, 0}, {0xCCCCCCCDu, 35}, {0x51EB851Fu, 37}, {0x10624DD3u, 38}};

// A float from a thousandth up to a million, most of them fractions in a drawing: the text of the search from
// precision 6, found in integer arithmetic. The value is scaled to nine digits before the point and 24 bits
// after it, exact; each precision rounds that as "%.*g" rounds (to nearest, ties to even) and is kept where
// the rounded digits lie within half a float step of the value, where the reader's correct rounding reads them
// back (a tie reads back to an even mantissa; a power of two has its nearer neighbour below). Laid out as
// "%.*g" lays it out, never with an exponent in this range. Null outside that range. Inline where it is called:
// a drawing's writer formats nearly every fraction through FormatFloat.
[[gnu::always_inline]] inline char* PutSearchedFloat(float value, char* out) noexcept
{
    const uint32_t bits = std::bit_cast<uint32_t>(value) & 0x7FFFFFFFu;
    if (bits < std::bit_cast<uint32_t>(0.001f) || bits >= std::bit_cast<uint32_t>(1e6f))
        return nullptr; // 0.001f lies above a thousandth, its neighbour below under it
    const int exponent = static_cast<int>(bits >> 23) - 127; // -10 to 19
    const uint32_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
    const BinadeDigits& binade = binadeDigits[static_cast<size_t>(exponent + 10)];
    const int higher = mantissa >= binade.higherFrom ? 1 : 0;
    int leading = binade.leading + higher;
    // The value scaled below 2^54; so are its distances to the rounded digits, and half a float step.
    const uint64_t scale = binade.scales[higher];
    const uint64_t scaled = mantissa * scale;
    const uint64_t halfStep = scale / 2;
    const uint64_t halfStepBelow = (bits & 0x7FFFFFu) == 0 ? halfStep / 2 : halfStep;
    const bool tiesReadBack = (mantissa & 1) == 0;

    // A precision reads back where a multiple of its unit lies within the float's rounding interval (half a
    // step above, half a step or, for a power of two, a quarter below; the ends only where ties read back),
    // and the value rounded to that unit is then such a multiple (for the powers of two of this range too).
    // Each precision's test is one quotient; all four are made and the first kept, without branches: which
    // precision first reads back, and which way the digits round, are as good as random from one number to
    // the next, and a missed guess costs more than the arithmetic.
    const uint64_t inward = tiesReadBack ? 0 : 1;
    const uint64_t low = scaled - halfStepBelow + inward;
    const auto high = static_cast<uint32_t>((scaled + halfStep - inward) >> 24);
    const auto within = [&](uint32_t unit) noexcept -> uint32_t {
        return (uint64_t(high / unit * unit) << 24) >= low ? 1 : 0;
    };
    // Nine digits always read back: the rounding interval spans more than four units of the ninth digit here
    // (a float step is more than 10^8 / 2^24 of them). Read back at one precision, read back at every finer
    // one: the count of coarser ones that do is the place of the first one's unit.
    const auto place = static_cast<size_t>(within(1000) + within(100) + within(10));
    const int precision = 9 - static_cast<int>(place);
    const auto unit = static_cast<uint32_t>(wholePowersOfTen[place]);
    // Rounded to the unit, to nearest: half a unit added, then one division, as a product and a shift from a
    // table (exact below 2^30, and the sum stays below 10^9 + 500). A tie, where the sum is a whole multiple
    // of the unit, goes to the even one below where the digits came out odd.
    const uint64_t halfUp = scaled + (uint64_t(unit) << 23);
    const auto halfUpWhole = static_cast<uint32_t>(halfUp >> 24);
    const DivisionByUnit& division = divisionsByUnit[place];
    auto digits = static_cast<uint32_t>((uint64_t(halfUpWhole) * division.factor) >> division.shift);
    const uint32_t tie =
        static_cast<uint32_t>((halfUp & 0xFFFFFFu) == 0) & static_cast<uint32_t>(digits * unit == halfUpWhole);
    digits -= tie & digits;
    // The nine digits of the value rounded to that precision, or 10^9 where rounding carried into a new digit:
    // then one digit fewer, one place higher.
    uint32_t nine = digits * unit;
    if (nine == 1000000000u) {
        nine = 100000000u;
        ++leading;
    }
    if (leading > precision)
        return nullptr; // "%.*g" would write an exponent: never a value of this range that reads back
    const auto first = static_cast<char>('0' + nine / 100000000u);
    const uint64_t last8 = EightDigits(nine % 100000000u);
    const uint64_t ascii = last8 + 0x3030303030303030u;
    // "%g" drops trailing zeros, and the point where no decimal is left. The last digit is the word's top byte.
    const int zeros = last8 == 0 ? 8 : std::countl_zero(last8) / 8;
    const int fractionDigits = 9 - zeros - leading;
    *out = '-';
    out += std::bit_cast<uint32_t>(value) >> 31;
    if (leading <= 0) {
        // "0.", the zeros after the point, the digits.
        char text[16];
        text[0] = first;
        std::memcpy(text + 1, &ascii, 8);
        std::memcpy(out, "0.00", 4);
        std::memcpy(out + 2 - leading, text, 9);
        return out + 2 + fractionDigits;
    }
    // The whole part's digits, the point and the rest, stored and never loaded again: bytes loaded across
    // stores of other sizes cannot be forwarded, and stall a number each. The text has room for the words.
    const uint64_t head = ascii << 8 | static_cast<unsigned char>(first);
    std::memcpy(out, &head, 8);
    out[leading] = '.';
    const uint64_t fraction = ascii >> (8 * (leading - 1));
    std::memcpy(out + leading + 1, &fraction, 8);
    return fractionDigits <= 0 ? out + leading : out + leading + 1 + fractionDigits;
}

// Whether the value is a power of two: its neighbour below is then nearer than the one above.
template <typename F>
bool IsPowerOfTwo(F value) noexcept
{
    if constexpr (std::is_same_v<F, float>)
        return (std::bit_cast<uint32_t>(value) & 0x7FFFFFu) == 0;
    else
        return (std::bit_cast<uint64_t>(value) & 0xFFFFFFFFFFFFFull) == 0;
}

// The shortest digits that read back (to_chars without a precision finds them) laid out as "%.*g" lays them
// out at the precision max(6, their count): the text the search from precision 6 upwards finds, without
// formatting and reading back at each precision. Rounding the value to fewer digits never reads back, and
// rounding it to that many gives these digits: at six digits or fewer the value lies nearer to them than half
// a unit of the last digit, and at more the digits are the nearest of their length that read back. Null where
// that does not hold, for the search to decide: subnormal values and zero, powers of two with more than six
// digits (the nearest digits may lie below the value, outside what reads back), three-digit exponents.
template <typename F>
char* PutShortestGeneral(F value, char* out) noexcept
{
    if (!std::isnormal(value))
        return nullptr;
    char scientific[FormattedNumberRoom];
    const char* const end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific).ptr;
    // "-d.ddde+XX": sign, the digits without their point, the exponent's sign and digits.
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[20];
    int count = 0;
    digits[count++] = *p++;
    if (*p == '.') {
        for (++p; *p != 'e'; ++p)
            digits[count++] = *p;
    }
    const char exponentSign = p[1];
    const char* const exponentDigits = p + 2;
    if (end - exponentDigits != 2 || (count > 6 && IsPowerOfTwo(value)))
        return nullptr;
    const int exponentSize = (exponentDigits[0] - '0') * 10 + (exponentDigits[1] - '0');
    const int exponent = exponentSign == '-' ? -exponentSize : exponentSize;
    const int precision = std::max(6, count);

    if (negative)
        *out++ = '-';
    if (exponent < -4 || exponent >= precision) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + count, out);
        }
        *out++ = 'e';
        *out++ = exponentSign;
        return std::copy(exponentDigits, exponentDigits + 2, out);
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy(digits, digits + count, out);
    }
    // The whole part, with zeros where the digits end before the point.
    for (int i = 0; i <= exponent; ++i)
        *out++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
        *out++ = '.';
        out = std::copy(digits + exponent + 1, digits + count, out);
    }
    return out;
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
    if constexpr (std::is_same_v<F, float>) {
        if (char* const end = PutSearchedFloat(value, out))
            return end;
    }
    if (char* const end = PutShortestGeneral(value, out))
        return end;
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

// The usual whole number and fraction are written here, before the long way's frame is set up.
char* FormatFloat(float value, char* out)
{
    if (char* end = PutWholeBelowMillion(value, out))
        return end;
    if (char* end = PutSearchedFloat(value, out))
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
