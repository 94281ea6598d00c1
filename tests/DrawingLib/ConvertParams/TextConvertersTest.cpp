/*
 * Pins the exact texts that the number, duration and date converters produce, and what they read
 * back. Most tests run a table through a new converter per row: set the parameters, convert,
 * compare. Reading back is uneven: decimal converters parse a number, the seconds converter does
 * so in its Generic format, and the two date converters just give 0. The DateTime tests also need
 * the fake application, whose fixed zone offset and failure switch decide the local time they see.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "DrawingLib/ConvertParams/DateTimeToStringConvertParams.h"
#include "DrawingLib/ConvertParams/DoubleToStringConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToDateTimeStringConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToStringConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToStringConvertParams.h"
#include "support/FakeApplication.h"
#include "support/FatalErrors.h"
#include "DrawingLib/RefCountedPtr.h"

using namespace Drawing;

namespace {

// Serves both as an input and as the table mark for "no number". NaN never equals itself, so
// results have to be tested with isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// C is the smart pointer, not the converter class, hence the arrow. It fits any converter that has
// both setters.
template <typename C>
void SetAffixes(C& converter, const char16_t* prefix, const char16_t* suffix)
{
    converter->SetPrefix(StringBuffer(prefix));
    converter->SetSuffix(StringBuffer(suffix));
}

// Covers rounding, the affixes and the values that are not ordinary numbers. NaN replaces the
// whole text, affixes included, while infinity is formatted as "inf".
TEST(DecimalTextConvertersTest, FormatWithFixedDecimalsBetweenPrefixAndSuffix)
{
    // The last two rows ask for a number of decimals that is negative when read as a signed 32-bit
    // int. The result has six decimals, which is also what printf gives for a negative precision.
    const struct {
        double value;
        uint32_t decimalPlaces;
        const char16_t* prefix;
        const char16_t* suffix;
        const char16_t* expected;
    } cases[] = {
        {21.456, 2, u"T=", u" C", u"T=21.46 C"},
        {NaN, 2, u"T=", u" C", u"----"},
        {21.7, 0, u"", u"", u"22"},
        {-0.5, 1, u"", u"%", u"-0.5%"},
        {1.0 / 0.0, 2, u"", u"", u"inf"},
        {2.5, 0x80000000u, u"", u"", u"2.500000"},
        {2.5, 0xFFFFFFFFu, u"", u"", u"2.500000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " places " << c.decimalPlaces);
        auto converter = MakeRefCounted<DoubleToStringConvertParams>();
        converter->SetDecimalPlaces(c.decimalPlaces);
        SetAffixes(converter, c.prefix, c.suffix);
        EXPECT_EQ(converter->Convert(c.value), c.expected);
    }

    // Three decimals hide that 0.1f is not exactly 0.1; ten decimals show it, because the float is
    // really about 0.10000000149.
    auto floats = MakeRefCounted<FloatToStringConvertParams>();
    floats->SetDecimalPlaces(3);
    EXPECT_EQ(floats->Convert(0.1f), u"0.100");
    floats->SetDecimalPlaces(10);
    EXPECT_EQ(floats->Convert(0.1f), u"0.1000000015") << "the float's exact value, widened";
    EXPECT_EQ(floats->Convert(std::numeric_limits<float>::quiet_NaN()), u"----");
}

// 2000000000 still fits a signed int, so unlike 0x80000000 it counts as a real request and is cut
// down to MaxDecimalPlaces.
TEST(DecimalTextConvertersTest, HugeDecimalPlacesAreBounded)
{
    auto converter = MakeRefCounted<DoubleToStringConvertParams>();
    converter->SetDecimalPlaces(2000000000);
    const StringBuffer text = converter->Convert(0.5);
    // The 2 stands for "0." in front of the decimals.
    EXPECT_EQ(text.GetLength(), 2u + MaxDecimalPlaces);
    EXPECT_TRUE(text.View().starts_with(u"0.5000"));
}

// The prefix may be missing but must match in case when present: "21.5" is read, "t=3" is not.
// Leading blanks are skipped, exponents are understood ("T=-2e1 C" gives -20), and whatever
// follows the number is ignored, which is why no suffix has to be set.
TEST(DecimalTextConvertersTest, ReadBackTheNumberBehindAnOptionalPrefix)
{
    const struct {
        const char16_t* text;
        double expected; // NaN: no number
    } cases[] = {
        {u"T=21.5 C", 21.5}, {u"21.5", 21.5}, {u"abc", NaN}, {u"----", NaN},
        {u"  7x", 7},        {u"T=", NaN},    {u"t=3", NaN},   {u"T=-2e1 C", -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << StringBuffer(c.text).ToUtf8());
        auto doubles = MakeRefCounted<DoubleToStringConvertParams>();
        doubles->SetPrefix(StringBuffer(u"T="));
        auto floats = MakeRefCounted<FloatToStringConvertParams>();
        floats->SetPrefix(StringBuffer(u"T="));
        // 99 is not an expected result, so a converter that left its output untouched would be
        // noticed. Text without a number must overwrite it with NaN.
        double readDouble = 99;
        float readFloat = 99;
        doubles->ConvertBack(StringBuffer(c.text), readDouble);
        floats->ConvertBack(StringBuffer(c.text), readFloat);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(readDouble));
            EXPECT_TRUE(std::isnan(readFloat));
        } else {
            EXPECT_EQ(readDouble, c.expected);
            EXPECT_EQ(readFloat, static_cast<float>(c.expected));
        }
    }

    // Even the double converter goes through a float: "0.1" comes back as about 0.10000000149, so
    // a round trip keeps no more than single precision.
    auto doubles = MakeRefCounted<DoubleToStringConvertParams>();
    double read = 0;
    doubles->ConvertBack(StringBuffer(u"0.1"), read);
    EXPECT_EQ(read, static_cast<double>(0.1f)) << "read in single precision";
}

// 3725 seconds are 1 hour, 2 minutes and 5 seconds, so the leading unit takes up everything
// larger: 62:05 without hours, 1:02:05 with them.
TEST(SecondsTextConverterTest, FormatsNumbersAndDurations)
{
    // Minutes alone are rounded by adding 30 before dividing by 60: 89 gives 119 / 60 = 1 and 90
    // gives 120 / 60 = 2. For 0xFFFFFFFF the sum wraps to 29, hence 0. Hours are not folded into
    // days, so 360000 seconds show as 100:00:00. A format outside the known ones gives an empty
    // text, not an error.
    const struct {
        ConversionFormat format;
        uint32_t value;
        const char16_t* expected;
    } cases[] = {
        {ConversionFormat::Generic, 3725, u"3725"},
        {ConversionFormat::MinutesSeconds, 3725, u"62:05"},
        {ConversionFormat::Minutes, 3725, u"62"},
        {ConversionFormat::HoursMinutesSeconds, 3725, u"1:02:05"},
        {ConversionFormat::HoursMinutes, 3725, u"1:02"},
        {ConversionFormat::Hours, 3725, u"1"},
        {ConversionFormat::Minutes, 89, u"1"},
        {ConversionFormat::Minutes, 90, u"2"},
        {ConversionFormat::Minutes, 0xFFFFFFFF, u"0"}, // the unsigned sum wraps, as 32-bit arithmetic does
        {ConversionFormat::Hours, 5399, u"1"},
        {ConversionFormat::HoursMinutesSeconds, 360000, u"100:00:00"},
        {static_cast<ConversionFormat>(9), 3725, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.format) << " " << c.value);
        auto converter = MakeRefCounted<UInt32ToStringConvertParams>();
        converter->SetConversionFormat(c.format);
        EXPECT_EQ(converter->Convert(c.value), c.expected);
    }

    // The affixes surround durations as well as plain numbers: 61 seconds become 1:01 between
    // them.
    auto converter = MakeRefCounted<UInt32ToStringConvertParams>();
    SetAffixes(converter, u"t=", u" s");
    converter->SetConversionFormat(ConversionFormat::MinutesSeconds);
    EXPECT_EQ(converter->Convert(61), u"t=1:01 s");
}

// Generic text without a number reads as 999, and a number too large for 32 bits stops at
// 0xFFFFFFFF. The duration formats are not parsed: even the well-formed "x1:05" gives 0.
TEST(SecondsTextConverterTest, ReadsBackOnlyGenericNumbers)
{
    const struct {
        ConversionFormat format;
        const char16_t* text;
        uint32_t expected;
    } cases[] = {
        {ConversionFormat::Generic, u"abc", 999},      {ConversionFormat::Generic, u"x42", 42},
        {ConversionFormat::Generic, u"42 s", 42},      {ConversionFormat::Generic, u" 7", 7},
        {ConversionFormat::Generic, u"99999999999", 0xFFFFFFFF},
        {ConversionFormat::MinutesSeconds, u"x1:05", 0}, {ConversionFormat::Hours, u"abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringBuffer(c.text).ToUtf8());
        auto converter = MakeRefCounted<UInt32ToStringConvertParams>();
        converter->SetPrefix(StringBuffer(u"x"));
        converter->SetConversionFormat(c.format);
        // 5 appears in no row as a result, so an output left unwritten would fail.
        uint32_t read = 5;
        converter->ConvertBack(StringBuffer(c.text), read);
        EXPECT_EQ(read, c.expected);
    }
}

// The application decides the zone; here it is pinned one hour east of UTC.
class DateTimeTextConverterTest : public testing::Test {
protected:
    // Set in the constructor so that the offset is in place before a test body converts anything.
    DateTimeTextConverterTest() { application.localTimeOffsetSeconds = 3600; }

    // Uses a new converter per call, so no format carries over from one row to the next.
    StringBuffer Convert(DateTimeFormat format, int64_t value)
    {
        auto converter = MakeRefCounted<DateTimeToStringConvertParams>();
        converter->SetFormat(format);
        return converter->Convert(value);
    }

    // Part of the fixture, which the framework creates anew for each test; a failure switched on
    // in one test does not reach the next.
    TestSupport::FakeApplication application;
};

TEST_F(DateTimeTextConverterTest, FormatsLocalTimeOfDayAndDate)
{
    // The zone shift can change the date. 1709164800 is midnight UTC on 29 February 2024; 3601
    // seconds earlier is 23:59:59 local time on the 28th. In the same way -3601 is one second
    // before local midnight of 1 January 1970, so negative times must work too.
    const struct {
        DateTimeFormat format;
        int64_t value;
        const char16_t* expected;
    } cases[] = {
        {DateTimeFormat::Time, 0, u"01:00:00"},
        {DateTimeFormat::DayMonthYear, 0, u"01.01.1970"},
        {DateTimeFormat::MonthDayYear, 0, u"01/01/1970"},
        {DateTimeFormat::YearMonthDay, 0, u"1970-01-01"},
        {DateTimeFormat::Time, 1710512345, u"15:19:05"},          // 2024-03-15 14:19:05 UTC
        {DateTimeFormat::YearMonthDay, 1709164800 - 3601, u"2024-02-28"}, // 22:59:59 UTC the day before
        {DateTimeFormat::DayMonthYear, 1709164800, u"29.02.2024"},
        {DateTimeFormat::YearMonthDay, -3601, u"1969-12-31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Convert(c.format, c.value), c.expected);
    }
}

// A failed local time conversion gives the same "----" that the number converters show for NaN,
// rather than a made-up date.
TEST_F(DateTimeTextConverterTest, ATimeThePlatformCannotConvertShowsNoValue)
{
    application.localTimeFails = true;
    EXPECT_EQ(Convert(DateTimeFormat::YearMonthDay, 0), u"----");
}

// Date text is not parsed: reading back stores 0 whatever the text says, and the starting 12345
// proves that it is stored.
TEST_F(DateTimeTextConverterTest, ReadsBackZeroAndRefusesAFormatOutsideItsTable)
{
    auto converter = MakeRefCounted<DateTimeToStringConvertParams>();
    int64_t read = 12345;
    converter->ConvertBack(StringBuffer(u"01:00:00"), read);
    EXPECT_EQ(read, 0);
    // 4 is not a format the converter handles. Unlike the seconds converter, which returns an
    // empty text, this one treats it as a broken invariant.
    converter->SetFormat(static_cast<DateTimeFormat>(4));
    EXPECT_BROKEN_INVARIANT(converter->Convert(0), u"Not implemented.");
}

TEST(PackedDateTextConverterTest, FormatsPackedDatesAndSeconds)
{
    // The day takes the low five bits, the month the next four and the year the rest: 1036288 + 96
    // + 15 = 1036399. That is below 2^24, so the float holds it exactly.
    const float march15 = static_cast<float>((2024 << 9) + (3 << 5) + 15);
    // For times the value is in seconds, rounded to the nearest: 3725.4 ends in :05 and 3725.5 in
    // :06. Hours run past 24. -1 becomes 4294967295 seconds, which is 1193046:28:15. Date fields
    // are printed as unpacked, so month 15 and day 0 go through. NaN and infinity give "----"
    // before any unpacking.
    const struct {
        TextInputType format;
        float value;
        const char16_t* expected;
    } cases[] = {
        {TextInputType::DateDayMonthYear, march15, u"15-03-2024"},
        {TextInputType::DateMonthDayYear, march15, u"03/15/2024"},
        {TextInputType::DateYearMonthDay, march15, u"2024-03-15"},
        {TextInputType::Time, 3725.4f, u"01:02:05"},
        {TextInputType::Time, 3725.5f, u"01:02:06"},
        {TextInputType::Time, 90000, u"25:00:00"},
        // Rounded from the float's exact value: x + 0.5 in single precision would round these up.
        {TextInputType::Time, 0.49999997f, u"00:00:00"},
        {TextInputType::Time, 8388609.0f, u"2330:10:09"},
        {TextInputType::DateDayMonthYear, (5 << 9) + (15 << 5), u"00-15-0005"}, // no calendar check
        {TextInputType::Time, -1, u"1193046:28:15"},                          // low 32 bits, unsigned
        {TextInputType::DateDayMonthYear, std::numeric_limits<float>::quiet_NaN(), u"----"},
        {TextInputType::Time, std::numeric_limits<float>::infinity(), u"----"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto converter = MakeRefCounted<FloatToDateTimeStringConvertParams>();
        converter->SetDateTimeFormat(c.format);
        EXPECT_EQ(converter->Convert(c.value), c.expected);
    }
}

TEST(PackedDateTextConverterTest, ReadsBackZeroAndRefusesAFormatOutsideItsTable)
{
    auto converter = MakeRefCounted<FloatToDateTimeStringConvertParams>();
    float read = 7;
    converter->ConvertBack(StringBuffer(u"15-03-2024"), read);
    EXPECT_EQ(read, 0.0f);
    // TextInputType has members that are not date or time formats, so the setter accepts this one
    // and the refusal comes only at Convert.
    converter->SetDateTimeFormat(TextInputType::LongitudeDMS);
    EXPECT_BROKEN_INVARIANT(converter->Convert(1), u"Not implemented.");
}

} // namespace
