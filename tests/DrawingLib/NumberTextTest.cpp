#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/Utf.h"

using namespace Drawing;

TEST(NumberText, ScannersStopWhereTheCLibraryStops)
{
    struct Case {
        std::u16string text;
        int base;
        size_t consumed;
        uint32_t value;
    };
    const Case cases[] = {
        {u"  42 rest", 10, 4, 42},
        {u"0x2A", 10, 1, 0},
        {u"0xFF00FF00;", 16, 10, 0xFF00FF00u},
        {u"ff00ff00", 16, 8, 0xFF00FF00u},
        {u"0x", 16, 1, 0},
        {u"0xg", 16, 1, 0},
        {u"1FFFFFFFF", 16, 9, 0xFFFFFFFFu},
        {u"-0x1", 16, 4, 0xFFFFFFFFu},
        {u"+", 10, 0, 0},
        {u"x1", 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        uint32_t value = 99;
        EXPECT_EQ(ScanUInt32(c.text, value, c.base), c.consumed);
        EXPECT_EQ(value, c.value);
    }

    struct FloatCase {
        std::u16string text;
        size_t consumed;
        float value;
    };
    const FloatCase floatCases[] = {
        {u"12.5;B", 4, 12.5f}, {u" -3e2x", 5, -300.0f}, {u"1e+;", 1, 1.0f}, {u"infinit", 3, INFINITY},
        {u"0x1p4", 5, 16.0f},  {u"0x;", 1, 0.0f},       {u".;", 0, 0.0f},   {u";", 0, 0.0f},
        // Whole numbers of up to seven digits are read without the general conversion; anything that may
        // go on as a fraction, an exponent or a hexadecimal number still takes it.
        {u"1234567;8", 7, 1234567.0f}, {u"-42;", 3, -42.0f}, {u"7.;", 2, 7.0f}, {u"3E2;", 3, 300.0f},
        {u"16777217;", 8, 16777216.0f}, {u"0X10;", 4, 16.0f}, {u"1x;", 1, 1.0f}, {u"+5", 2, 5.0f},
        // Numbers longer than the conversion's buffer on the stack: every digit still counts.
        {u"0." + std::u16string(300, u'0') + u"1e301;", 307, 1.0f},
        {u"-" + std::u16string(200, u'9') + u";", 201, -INFINITY},
        {u"0." + std::u16string(200, u'0') + u"7;", 203, 0.0f},
        {u"1." + std::u16string(150, u'0') + u"1e-2;", 156, 0.01f},
        {u"0x" + std::u16string(150, u'0') + u"1.8p1;", 157, 3.0f},
    };
    for (const FloatCase& c : floatCases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        float value = 99;
        EXPECT_EQ(ScanFloat(c.text, value), c.consumed);
        EXPECT_EQ(value, c.value);
    }
    float negativeZero = 99;
    EXPECT_EQ(ScanFloat(u"-0;", negativeZero), 2u);
    EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
    float nan = 0;
    EXPECT_EQ(ScanFloat(u"NaN(ind)x", nan), 8u);
    EXPECT_TRUE(std::isnan(nan));
}

// Whole numbers take a shorter way through the writer and the reader; it must give what the general way gives.
TEST(NumberText, WholeNumbersReadAndWriteAsTheGeneralWayDoes)
{
    // Each count of digits at both of its ends, with and without a minus.
    const float values[] = {0.0f,    -0.0f,    7.0f,    -42.0f,  120.0f,   999999.0f, -999999.0f, 1e6f,
                            -1e6f,   3e7f,     9.0f,    10.0f,   -10.0f,   99.0f,     100.0f,     999.0f,
                            1000.0f, -9999.0f, 10000.0f, 99999.0f, 100000.0f, -100000.0f, 1.0f,    -1.0f};
    for (const float value : values) {
        SCOPED_TRACE(value);
        StringBuffer written;
        FormatFloat(value, written);
        EXPECT_EQ(written.ToUtf8(), StringBuffer::Formatted(u"%g", value).ToUtf8());
        char bytes[FormattedNumberRoom];
        EXPECT_EQ(std::string(bytes, FormatFloat(value, bytes)), written.ToUtf8());
        EXPECT_EQ(std::string(bytes, FormatDouble(double(value), bytes)), written.ToUtf8());
        StringBuffer writtenDouble;
        FormatDouble(double(value), writtenDouble);
        EXPECT_EQ(writtenDouble.ToUtf8(), written.ToUtf8());
    }
    EXPECT_EQ(StringBuffer::Formatted(u"%g", -0.0f).ToUtf8(), "-0") << "the sign of zero is kept";

    const std::u16string texts[] = {u"0", u"-0", u"007", u"-120", u"999999", u"-999999", u"1234567", u"-",
                                    u"", u"1-", u"+5", u" 5", u"5 ", u"12.5",
                                    // Units that are digits only in their low byte, or digits of other scripts.
                                    u"1234\u8030", u"12\u0661", u"\uFF1012", u"1.2\u0130", u"123\u2030\u0030"};
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(Utf16ToUtf8(text));
        float general = 99;
        const bool whole = !text.empty() && ScanFloat(text, general) == text.size();
        float parsed = 99;
        ASSERT_EQ(ParseNumber(text, parsed), whole);
        if (whole) {
            EXPECT_EQ(parsed, general);
            EXPECT_EQ(std::signbit(parsed), std::signbit(general));
        }
        double parsedDouble = 99;
        EXPECT_EQ(ParseNumber(text, parsedDouble), whole);
        if (whole) {
            EXPECT_EQ(std::signbit(parsedDouble), std::signbit(general));
        }
    }
}

// Plain decimals, most of a drawing's numbers, take one division instead of the general conversion: every
// count of digits, point place and sign gives the bits from_chars gives, halfway cases between floats too.
TEST(NumberText, PlainDecimalsReadToTheBitsTheCLibraryReads)
{
    std::vector<std::string> texts = {"16777217", "33554434", "8388608.5", "-8388608.5", "0.1", "0.3", "-0",
                                      "-0.0", "5.", ".5", "-.5", "9999999999999999999", "1234567890.123456789",
                                      "0.0000000000000000001", "340282356779733661637539395458142568447"};
    std::mt19937 engine(60);
    for (int i = 0; i < 20000; ++i) {
        const int count = 1 + int(engine() % 20);
        std::string digits;
        for (int d = 0; d < count; ++d)
            digits += char('0' + engine() % 10);
        const size_t point = engine() % (digits.size() + 2);
        if (point <= digits.size())
            digits.insert(point, ".");
        texts.push_back((engine() % 3 == 0 ? "-" : "") + digits);
    }
    for (const std::string& ascii : texts) {
        SCOPED_TRACE(ascii);
        const std::u16string text(ascii.begin(), ascii.end());
        float expectedFloat = 0;
        double expectedDouble = 0;
        const char* const end = ascii.data() + ascii.size();
        const bool whole = std::from_chars(ascii.data(), end, expectedFloat).ptr == end;
        std::from_chars(ascii.data(), end, expectedDouble);
        float parsedFloat = 99;
        double parsedDouble = 99;
        ASSERT_EQ(ParseNumber(text, parsedFloat), whole);
        ASSERT_EQ(ParseNumber(text, parsedDouble), whole);
        float scanned = 99;
        EXPECT_EQ(ScanFloat(text + u";", scanned), whole ? text.size() : 0u);
        if (whole) {
            EXPECT_EQ(std::bit_cast<uint32_t>(parsedFloat), std::bit_cast<uint32_t>(expectedFloat));
            EXPECT_EQ(std::bit_cast<uint32_t>(scanned), std::bit_cast<uint32_t>(expectedFloat));
            EXPECT_EQ(std::bit_cast<uint64_t>(parsedDouble), std::bit_cast<uint64_t>(expectedDouble));
        }
    }
}

namespace {

// Digits of each count from 1 to 20, with the point before each of them, after the last or nowhere.
std::vector<std::string> EveryLengthAndPointPlace(const std::string& digitSource)
{
    std::vector<std::string> texts;
    for (size_t count = 1; count <= 20; ++count) {
        const std::string digits = digitSource.substr(0, count);
        texts.push_back(digits);
        for (size_t point = 0; point <= count; ++point)
            texts.push_back(digits.substr(0, point) + "." + digits.substr(point));
    }
    return texts;
}

} // namespace

// Each count of digits up to past what one integer holds, the point at each place, and a minus: the bits
// from_chars gives. Nines carry at every digit; the long runs leave the division for the general conversion,
// and all twenty digits of 2^64 + 1 would wrap to 1 in a 64-bit integer. Each text is read from a block of
// exactly its units, so that the sanitizer builds see any read past either end.
TEST(NumberText, PlainDecimalsOfEachLengthAndPointPlaceReadAsTheCLibraryReads)
{
    for (const std::string digitSource :
         {"99999999999999999999", "10000000000000000001", "16777217340282356779", "18446744073709551617"}) {
        for (const std::string& plain : EveryLengthAndPointPlace(digitSource)) {
            for (const std::string& ascii : {plain, "-" + plain}) {
                SCOPED_TRACE(ascii);
                const std::vector<char16_t> units(ascii.begin(), ascii.end());
                const std::u16string_view text(units.data(), units.size());
                float expectedFloat = 0;
                double expectedDouble = 0;
                const char* const end = ascii.data() + ascii.size();
                ASSERT_EQ(std::from_chars(ascii.data(), end, expectedFloat).ptr, end);
                std::from_chars(ascii.data(), end, expectedDouble);
                float parsedFloat = 99;
                double parsedDouble = 99;
                ASSERT_TRUE(ParseNumber(text, parsedFloat));
                ASSERT_TRUE(ParseNumber(text, parsedDouble));
                EXPECT_EQ(std::bit_cast<uint32_t>(parsedFloat), std::bit_cast<uint32_t>(expectedFloat));
                EXPECT_EQ(std::bit_cast<uint64_t>(parsedDouble), std::bit_cast<uint64_t>(expectedDouble));
            }
        }
    }
}

// A unit that no number holds, at any place of a plain decimal of any length, is refused and the value kept:
// units whose low byte is a digit or a point, digits of other scripts, the neighbours of '0' to '9'.
TEST(NumberText, UnitThatNoNumberHoldsIsRefusedAtEachPlace)
{
    const char16_t others[] = {u'/', u':', u';', u'\0', u'\u0130', u'\u8031', u'\u012E', u'\u0661', u'\uFF11'};
    for (const std::string& plain : EveryLengthAndPointPlace("12345678901234567890")) {
        for (const std::string& ascii : {plain, "-" + plain}) {
            for (size_t place = 0; place < ascii.size(); ++place) {
                for (const char16_t other : others) {
                    std::vector<char16_t> units(ascii.begin(), ascii.end());
                    units[place] = other;
                    const std::u16string_view text(units.data(), units.size());
                    SCOPED_TRACE(ascii + " with unit " + std::to_string(unsigned(other)) + " at " +
                                 std::to_string(place));
                    float parsedFloat = 99;
                    double parsedDouble = 99;
                    EXPECT_FALSE(ParseNumber(text, parsedFloat));
                    EXPECT_FALSE(ParseNumber(text, parsedDouble));
                    EXPECT_EQ(parsedFloat, 99.0f);
                    EXPECT_EQ(parsedDouble, 99.0);
                }
            }
        }
    }
}

// Decimals at and beside halfway points between two floats: ties go to the even neighbour, and a decimal
// just off a tie still goes to its own side where its quotient in double lands on the tie.
TEST(NumberText, DecimalsAtAndBesideTiesRoundAsTheCLibraryRounds)
{
    struct Case {
        const char* text;
        uint32_t bits; // as from_chars reads the text
    };
    const Case cases[] = {
        {"16777217", 0x4B800000u},              // 2^24 + 1: down to even 2^24
        {"16777219", 0x4B800002u},              // 2^24 + 3: up to even 2^24 + 4
        {"8388608.5", 0x4B000000u},             // 2^23 + 1/2
        {"8388609.5", 0x4B000002u},             // up to even
        {"-4194304.75", 0xCA800002u},           // 2^22 + 3/4: up to even, with a minus
        {"1024.00006103515625", 0x44800000u},   // 2^10 + 2^-14: exact tie, down to even
        {"1024.00006103515626", 0x44800001u},   // just above it
        {"1024.00006103515624", 0x44800000u},   // just below it
        // Sixteen digits whose quotient in double is the tie itself: rounded again, it would go to even.
        {"57.71255302429199", 0x4266D9A7u},     // below the tie, the even float above
        {"72.35174942016602", 0x4290B419u},     // above the tie, the even float below
        {"-7.423212289810181", 0xC0ED8AF5u},
        {"0.7877929508686066", 0x3F49ACCDu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string ascii = c.text;
        float reference = 0;
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), reference);
        ASSERT_EQ(std::bit_cast<uint32_t>(reference), c.bits) << "the table's own bits";
        float parsed = 0;
        ASSERT_TRUE(ParseNumber(std::u16string(ascii.begin(), ascii.end()), parsed));
        EXPECT_EQ(std::bit_cast<uint32_t>(parsed), c.bits);
    }
}

TEST(FloatToInteger, NaNGivesZeroOutOfRangeClampsAndHalvesRoundUp)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int32_t asInt32;
        uint32_t asUInt32;
    };
    const Case cases[] = {
        {nan, 0, 0},
        {inf, INT32_MAX, UINT32_MAX},
        {-inf, INT32_MIN, 0},
        {1e10, INT32_MAX, UINT32_MAX},
        {-1e10, INT32_MIN, 0},
        {2.5, 3, 3},
        {-2.5, -2, 0},
        {-0.5, 0, 0},
        {0.49999999999999994, 0, 0},
        {2147483646.5, INT32_MAX, 2147483647u},
        {2147483647.5, INT32_MAX, 2147483648u},
        {-2147483648.5, INT32_MIN, 0},
        {4294967294.5, INT32_MAX, UINT32_MAX},
        {4294967295.5, INT32_MAX, UINT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FloatToInteger<int32_t>(c.value), c.asInt32);
        EXPECT_EQ(FloatToInteger<uint32_t>(c.value), c.asUInt32);
    }
    EXPECT_EQ(FloatToInteger<int64_t>(9.3e18), INT64_MAX);
    EXPECT_EQ(FloatToInteger<uint8_t>(255.5), 255);
}

namespace {

// What the float texts were first written with: "%.*g" at the shortest precision from 6 that reads back.
template <typename F>
std::string GeneralFormReference(F value, int maxPrecision)
{
    if (!std::isfinite(value))
        return StringBuffer::Formatted(u"%g", value).ToUtf8();
    for (int precision = 6; precision < maxPrecision; ++precision) {
        const StringBuffer text = StringBuffer::Formatted(u"%.*g", precision, value);
        F back = 0;
        if (ParseNumber(text.View(), back) && back == value)
            return text.ToUtf8();
    }
    return StringBuffer::Formatted(u"%.*g", maxPrecision, value).ToUtf8();
}

} // namespace

// The writers start their trials at the digits the value needs: over a spread of fractional coordinates, tiny and
// huge magnitudes and neighbouring floats, the texts stay those of the trials from six digits up.
TEST(NumberText, FractionalFloatTextsStayTheGeneralFormThatReadsBack)
{
    uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int i = 0; i < 2000; ++i) {
        uint32_t bits = next();
        float value = 0;
        static_assert(sizeof(bits) == sizeof(value));
        std::memcpy(&value, &bits, sizeof(value));
        const float coordinate = static_cast<float>(next() % 4000000) / 997.0f - 2000.0f;
        for (const float f : {value, coordinate, std::nextafter(coordinate, 1e9f)}) {
            if (!std::isfinite(f))
                continue;
            StringBuffer text;
            FormatFloat(f, text);
            ASSERT_EQ(text.ToUtf8(), GeneralFormReference(f, 9)) << i;
        }
        const double fraction = static_cast<double>(next()) / 7.0 - 3e8;
        StringBuffer text;
        FormatDouble(fraction, text);
        ASSERT_EQ(text.ToUtf8(), GeneralFormReference(fraction, 17)) << i;
    }
    // Powers of two have their nearer neighbour below, and halves lie on a tie of the coarser digits: both
    // take other ways through the search than the floats around them.
    for (int exponent = -12; exponent <= 21; ++exponent) {
        const float power = std::ldexp(1.0f, exponent);
        for (const float f : {power, std::nextafter(power, 0.0f), std::nextafter(power, 1e9f), -power,
                              std::ldexp(3.0f, exponent), static_cast<float>(std::ldexp(1.0, exponent) * 1000.5)}) {
            StringBuffer text;
            FormatFloat(f, text);
            ASSERT_EQ(text.ToUtf8(), GeneralFormReference(f, 9)) << exponent;
        }
    }
}

// The writers put number texts straight into a file's bytes: byte forms and StringBuffer forms give the same
// text, and it stays the one files were written with.
TEST(NumberText, FloatTextsAreTheShortestGeneralFormThatReadsBack)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {-12.75f, "-12.75"},
        {1e-7f, "1e-07"},
        {-1e-5f, "-1e-05"},
        {1e21f, "1e+21"},
        {999999.0f, "999999"},
        {-999999.0f, "-999999"},
        {999999.5f, "999999.5"},
        {1e6f, "1e+06"},
        {16777216.0f, "16777216"},           // needs eight digits
        {123456789.0f, "1.2345679e+08"},     // rounded at the last digit
        {1.0000001f, "1.0000001"},
        {-2147483648.0f, "-2.1474836e+09"},
        {3.4028235e38f, "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), nullptr},
        {infinity, "inf"},
        {-infinity, "-inf"},
        {nan, "nan"},
        {-nan, "-nan(ind)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GeneralFormReference(c.value, 9));
        StringBuffer text;
        FormatFloat(c.value, text);
        char bytes[FormattedNumberRoom];
        const char* end = FormatFloat(c.value, bytes);
        EXPECT_EQ(std::string(static_cast<const char*>(bytes), end), text.ToUtf8());
        EXPECT_EQ(text.ToUtf8(), GeneralFormReference(c.value, 9));
        if (c.text != nullptr) {
            EXPECT_EQ(text.ToUtf8(), c.text);
        }

        StringBuffer floatText;
        FloatToText(c.value, floatText);
        end = FloatToText(c.value, bytes);
        EXPECT_EQ(std::string(static_cast<const char*>(bytes), end), floatText.ToUtf8());
        EXPECT_EQ(floatText.ToUtf8(), std::isnan(c.value) ? "----" : text.ToUtf8());
    }

    const double doubles[] = {0.1,  -0.0, 1e-7, 1e21, 0.1 + 0.2, 123456789.0, 9007199254740993.0, 5e-324,
                              1.7976931348623157e308, 1e15 + 0.3, -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (const double value : doubles) {
        SCOPED_TRACE(GeneralFormReference(value, 17));
        StringBuffer text;
        FormatDouble(value, text);
        char bytes[FormattedNumberRoom];
        const char* end = FormatDouble(value, bytes);
        EXPECT_EQ(std::string(static_cast<const char*>(bytes), end), text.ToUtf8());
        EXPECT_EQ(text.ToUtf8(), GeneralFormReference(value, 17));
        StringBuffer doubleText;
        DoubleToText(value, doubleText);
        end = DoubleToText(value, bytes);
        EXPECT_EQ(std::string(static_cast<const char*>(bytes), end), doubleText.ToUtf8());
    }
    StringBuffer sum;
    FormatDouble(0.1 + 0.2, sum);
    EXPECT_EQ(sum.ToUtf8(), "0.30000000000000004");
}

namespace {

// The writer's former way, kept to check the shorter one against: to_chars with a precision ("%.*g") from
// precision 6 upwards until the text reads back.
template <typename F>
std::string SearchedGeneralForm(F value, int maxPrecision)
{
    char text[FormattedNumberRoom];
    for (int precision = 6; precision < maxPrecision; ++precision) {
        char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision).ptr;
        F back = 0;
        if (std::from_chars(text, end, back).ptr == end && back == value)
            return std::string(text, end);
    }
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, maxPrecision).ptr);
}

// Every value's text against the former way's; stops after a few differences.
template <typename F>
void ExpectSearchedGeneralForms(const std::vector<F>& values, int maxPrecision, char* (*format)(F, char*))
{
    int differences = 0;
    for (const F value : values) {
        if (!std::isfinite(value))
            continue;
        char bytes[FormattedNumberRoom];
        const std::string written(bytes, format(value, bytes));
        const std::string searched = SearchedGeneralForm(value, maxPrecision);
        if (written != searched) {
            ADD_FAILURE() << "wrote " << written << " where the search from precision 6 writes " << searched;
            if (++differences == 10)
                return;
        }
    }
}

// The value itself and its nearest neighbours, a few steps either way.
template <typename F>
void AddWithNeighbours(std::vector<F>& values, F value, int steps)
{
    F below = value, above = value;
    values.push_back(value);
    for (int i = 0; i < steps; ++i) {
        below = std::nextafter(below, -std::numeric_limits<F>::infinity());
        above = std::nextafter(above, std::numeric_limits<F>::infinity());
        values.push_back(below);
        values.push_back(above);
    }
}

} // namespace

// The writer takes the shortest digits that read back instead of searching the precisions: every byte must
// stay what the search wrote. Random bit patterns cover every exponent, subnormal values and powers of two;
// coordinates dragged at a zoom are what files mostly hold; powers of two and ten and their neighbours are
// where rounding to a precision and the shortest digits could part.
TEST(NumberText, ShortestDigitsWriteWhatTheSearchOfPrecisionsWrote)
{
    std::mt19937 dice(20261218);
    std::vector<float> floats;
    for (int i = 0; i < 50000; ++i)
        floats.push_back(std::bit_cast<float>(static_cast<uint32_t>(dice())));
    const float zooms[] = {0.1f, 0.75f, 1.1f, 1.25f, 1.37f, 1.5f, 2.2f, 3.3f, 7.0f};
    for (int i = 0; i < 25000; ++i) {
        const float dragged = static_cast<float>(dice() % 400) / zooms[dice() % std::size(zooms)];
        floats.push_back(static_cast<float>(static_cast<int>(dice() % 40000) - 1000) + dragged);
        floats.push_back(static_cast<float>(dice() % 100000) / 1000.0f);
    }
    for (int exponent = -149; exponent <= 127; ++exponent)
        AddWithNeighbours(floats, std::ldexp(1.0f, exponent), 3);
    // The nearest value to a decimal text, or infinity beyond the range.
    const auto decimal = []<typename F>(F, const std::string& text) {
        F value = std::numeric_limits<F>::infinity();
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    for (int exponent = -45; exponent <= 38; ++exponent) {
        AddWithNeighbours(floats, decimal(0.0f, "1e" + std::to_string(exponent)), 3);
        AddWithNeighbours(floats, decimal(0.0f, "9.999999e" + std::to_string(exponent)), 3);
        AddWithNeighbours(floats, -decimal(0.0f, "5e" + std::to_string(exponent)), 2);
    }
    ExpectSearchedGeneralForms<float>(floats, 9, &FormatFloat);

    std::vector<double> doubles;
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = static_cast<uint64_t>(dice()) << 32 | dice();
        doubles.push_back(std::bit_cast<double>(bits));
        doubles.push_back(static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(bits))));
        doubles.push_back(static_cast<double>(dice() % 100000000) / static_cast<double>(1 + dice() % 997));
    }
    for (int exponent = -1074; exponent <= 1023; ++exponent)
        AddWithNeighbours(doubles, std::ldexp(1.0, exponent), 2);
    for (int exponent = -300; exponent <= 300; exponent += 7)
        AddWithNeighbours(doubles, decimal(0.0, "1e" + std::to_string(exponent)), 2);
    ExpectSearchedGeneralForms<double>(doubles, 17, &FormatDouble);
}
