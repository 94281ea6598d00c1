#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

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
    const float values[] = {0.0f, -0.0f, 7.0f, -42.0f, 120.0f, 999999.0f, -999999.0f, 1e6f, -1e6f, 3e7f};
    for (const float value : values) {
        SCOPED_TRACE(value);
        StringBuffer written;
        FormatFloat(value, written);
        EXPECT_EQ(written.ToUtf8(), StringBuffer::Formatted(u"%g", value).ToUtf8());
        StringBuffer writtenDouble;
        FormatDouble(double(value), writtenDouble);
        EXPECT_EQ(writtenDouble.ToUtf8(), written.ToUtf8());
    }
    EXPECT_EQ(StringBuffer::Formatted(u"%g", -0.0f).ToUtf8(), "-0") << "the sign of zero is kept";

    const std::u16string texts[] = {u"0", u"-0", u"007", u"-120", u"999999", u"-999999", u"1234567", u"-",
                                    u"", u"1-", u"+5", u" 5", u"5 ", u"12.5"};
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
