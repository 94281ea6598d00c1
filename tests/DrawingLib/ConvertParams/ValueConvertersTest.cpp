/*
 * Tests the converters that pick one of a few configured values, the one that passes text through,
 * and the one that maps a number between ranges. Each is checked forwards with Convert and
 * backwards with ConvertBack, where the rules differ most: what wins when two states share a
 * value, and what happens when nothing matches. Converters start with their default parameters,
 * and later checks in a test build on the setters called before them, so the order of statements
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DrawingLib/ConvertParams/BoolToColorConvertParams.h"
#include "DrawingLib/ConvertParams/BoolToFloatConvertParams.h"
#include "DrawingLib/ConvertParams/BoolToStringConvertParams.h"
#include "DrawingLib/ConvertParams/FloatToCoordConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToBoolConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToColorConvertParams.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToStringConvertParams.h"
#include "DrawingLib/ConvertParams/StringToTranslatableStringConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToBoolConvertParams.h"
#include "DrawingLib/ConvertParams/UInt32ToColorConvertParams.h"
#include "DrawingLib/RefCountedPtr.h"

using namespace Drawing;

namespace {

// The first four are the defaults the colour converters are expected to start with. Blue is none
// of them and so serves as a colour that matches no state.
constexpr ColorId Gray = 25, NoAlarmGreen = 16, Yellow = 22, AlarmRed = 4, Blue = 9;
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();

// Takes the starting value by copy and returns it after the call, so a test can tell "written"
// from "left alone" by choosing a start that differs from the expected result.
template <typename C, typename Target, typename Source>
Source ConvertBack(const C& converter, const Target& value, Source start)
{
    converter.ConvertBack(value, start);
    return start;
}

// Reading back compares with the value for true: a match gives true, and for colours, texts and
// paths everything else gives false, even a value that belongs to neither state.
TEST(BoolConvertersTest, ChooseByStateAndReadBack)
{
    auto colors = MakeRefCounted<BoolToColorConvertParams>();
    EXPECT_EQ(colors->Convert(false), NoAlarmGreen);
    EXPECT_EQ(colors->Convert(true), AlarmRed);
    EXPECT_TRUE(ConvertBack(*colors, AlarmRed, false));
    EXPECT_FALSE(ConvertBack(*colors, NoAlarmGreen, true));
    EXPECT_FALSE(ConvertBack(*colors, Blue, true));
    colors->SetColorWhenFalse(Blue);
    colors->SetColorWhenTrue(Blue);
    EXPECT_TRUE(ConvertBack(*colors, Blue, false)) << "a colour shared by both states reads back as true";

    auto floats = MakeRefCounted<BoolToFloatConvertParams>();
    EXPECT_EQ(floats->Convert(false), 0.0f);
    EXPECT_EQ(floats->Convert(true), 1.0f);
    // With the default values 0 and 1, reading back does not look for the nearer one: 0 is false
    // and the other inputs, NaN and negatives included, are true.
    const struct {
        float value;
        bool expected;
    } backs[] = {{0.0f, false}, {0.5f, true}, {1.0f, true}, {kFloatNaN, true}, {-3.0f, true}};
    for (const auto& back : backs) {
        SCOPED_TRACE(back.value);
        // Starts from the opposite of the expected result, so a call that wrote nothing would
        // fail.
        EXPECT_EQ(ConvertBack(*floats, back.value, !back.expected), back.expected);
    }

    // The text must match in full: other case or a trailing blank reads as false.
    auto texts = MakeRefCounted<BoolToTranslatableStringConvertParams>();
    EXPECT_EQ(texts->Convert(false), u"False");
    EXPECT_EQ(texts->Convert(true), u"True");
    EXPECT_TRUE(ConvertBack(*texts, StringBuffer(u"True"), false));
    EXPECT_FALSE(ConvertBack(*texts, StringBuffer(u"true"), true)) << "case-sensitive";
    EXPECT_FALSE(ConvertBack(*texts, StringBuffer(u"True "), true));

    // Paths have no default text, so both are set before reading back. They are compared as plain
    // strings, and a path differing only in case does not match.
    auto paths = MakeRefCounted<BoolToPathConvertParams>();
    EXPECT_EQ(paths->Convert(true), u"");
    paths->SetWhenTrue(StringBuffer(u"Images\\On.png"));
    paths->SetWhenFalse(StringBuffer(u"Images\\Off.png"));
    EXPECT_EQ(paths->Convert(true), u"Images\\On.png");
    EXPECT_EQ(paths->Convert(false), u"Images\\Off.png");
    EXPECT_TRUE(ConvertBack(*paths, StringBuffer(u"Images\\On.png"), false));
    EXPECT_FALSE(ConvertBack(*paths, StringBuffer(u"images\\on.png"), true));
}

// Reading back cannot restore the number, only whether it was zero: 42 turns into a colour that
// comes back as 1. The start value 7 is neither possible result.
TEST(UInt32ConvertersTest, ZeroAndNonZeroChooseAndReadBack)
{
    auto flags = MakeRefCounted<UInt32ToBoolConvertParams>();
    EXPECT_FALSE(flags->Convert(0));
    EXPECT_TRUE(flags->Convert(1));
    EXPECT_TRUE(flags->Convert(0xFFFFFFFF));
    EXPECT_EQ(ConvertBack(*flags, false, 7u), 0u);
    EXPECT_EQ(ConvertBack(*flags, true, 7u), 1u);

    auto colors = MakeRefCounted<UInt32ToColorConvertParams>();
    EXPECT_EQ(colors->Convert(0), NoAlarmGreen);
    EXPECT_EQ(colors->Convert(42), AlarmRed);
    EXPECT_EQ(ConvertBack(*colors, NoAlarmGreen, 7u), 0u);
    EXPECT_EQ(ConvertBack(*colors, Blue, 7u), 1u);
    // The tie goes the other way than in BoolToColorConvertParams: here the zero colour is
    // compared first, so a shared colour gives 0. A colour matching neither gives 1.
    colors->SetColorWhenNonZero(NoAlarmGreen);
    EXPECT_EQ(ConvertBack(*colors, NoAlarmGreen, 7u), 0u) << "a colour shared by both reads back as 0";
}

TEST(PatrolTimerStatusConvertersTest, ChooseByStatusAndReadBackTheFirstMatch)
{
    // Values outside the four statuses, such as 7 and -1, are converted as if they were Off.
    const struct {
        int32_t status;
        ColorId color;
        const char16_t* text;
        bool flag;
    } rows[] = {
        {0, Gray, u"Off", false}, {1, NoAlarmGreen, u"Running", true}, {2, Yellow, u"Warning", true},
        {3, AlarmRed, u"Alarm", true}, {7, Gray, u"Off", false}, {-1, Gray, u"Off", false},
    };
    auto colors = MakeRefCounted<PatrolTimerStatusToColorConvertParams>();
    auto texts = MakeRefCounted<PatrolTimerStatusToStringConvertParams>();
    auto flags = MakeRefCounted<PatrolTimerStatusToBoolConvertParams>();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        const auto status = static_cast<PatrolTimerStatus>(row.status);
        EXPECT_EQ(colors->Convert(status), row.color);
        EXPECT_EQ(texts->Convert(status), row.text);
        EXPECT_EQ(flags->Convert(status), row.flag);
    }

    // Reading back tries the statuses from Off upwards and takes the first match. Without a match
    // the caller's value stays, unlike the Bool and UInt32 converters, which always settle on one
    // of two results.
    EXPECT_EQ(ConvertBack(*colors, Yellow, PatrolTimerStatus::Off), PatrolTimerStatus::Warning);
    EXPECT_EQ(ConvertBack(*colors, Blue, PatrolTimerStatus::Alarm), PatrolTimerStatus::Alarm) << "no match: unchanged";
    colors->SetColorWhenAlarm(Gray);
    EXPECT_EQ(ConvertBack(*colors, Gray, PatrolTimerStatus::Alarm), PatrolTimerStatus::Off) << "Off is tried first";

    EXPECT_EQ(ConvertBack(*texts, StringBuffer(u"Running"), PatrolTimerStatus::Off), PatrolTimerStatus::Running);
    EXPECT_EQ(ConvertBack(*texts, StringBuffer(u"running"), PatrolTimerStatus::Alarm), PatrolTimerStatus::Alarm);

    // By default just Off maps to false and the other three map to true, so true comes back as
    // Running, the first of them, whatever the status was before.
    EXPECT_EQ(ConvertBack(*flags, false, PatrolTimerStatus::Alarm), PatrolTimerStatus::Off);
    EXPECT_EQ(ConvertBack(*flags, true, PatrolTimerStatus::Alarm), PatrolTimerStatus::Running);
    // Alarm is true by default, so after these three calls all statuses map to true: true finds
    // Off first and false finds nothing.
    flags->SetStatusWhenOff(true);
    flags->SetStatusWhenRunning(true);
    flags->SetStatusWhenWarning(true);
    EXPECT_EQ(ConvertBack(*flags, true, PatrolTimerStatus::Alarm), PatrolTimerStatus::Off);
    EXPECT_EQ(ConvertBack(*flags, false, PatrolTimerStatus::Warning), PatrolTimerStatus::Warning) << "no match";
    // Now Alarm is the single status that maps to false, so the search passes the other three.
    flags->SetStatusWhenAlarm(false);
    EXPECT_EQ(ConvertBack(*flags, false, PatrolTimerStatus::Warning), PatrolTimerStatus::Alarm);
}

// Source and target differ in descriptor class, not in content, so the text has to arrive
// unchanged in both directions.
TEST(StringToTranslatableStringConverterTest, PassesTheTextOnBothWays)
{
    auto converter = MakeRefCounted<StringToTranslatableConvertParams>();
    EXPECT_EQ(converter->Convert(StringBuffer(u"Pump 1")), u"Pump 1");
    EXPECT_EQ(ConvertBack(*converter, StringBuffer(u"Pump 2"), StringBuffer(u"x")), u"Pump 2");
}

TEST(RangeConverterTest, MapsTheInputRangeOntoTheOutputRange)
{
    struct Case {
        float outLow, outHigh;
        bool clamp;
        float input, expected;
    };
    // The input range is left at its default, -100 to 100. Input 0 lies halfway, so 0..360 gives
    // 180. The output range may run downwards: with 100..-100, input 50 gives 100 - 0.75 * 200 =
    // -50. Clamping holds the result at the nearer end, so -150 gives the low bound 100 there. A
    // NaN input gives 0 with or without clamping, even where 0 lies outside the output range, as
    // with 10..20.
    const Case cases[] = {
        {-100, 100, false, 50, 50},     {-100, 100, false, 150, 150},  {-100, 100, true, 150, 100},
        {-100, 100, true, -150, -100},  {100, -100, true, 50, -50},    {100, -100, true, 150, -100},
        {100, -100, true, -150, 100},   {0, 360, false, 0, 180},       {10, 20, true, kFloatNaN, 0},
        {-100, 100, false, kFloatNaN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outLow << ".." << c.outHigh << " clamp " << c.clamp << " x " << c.input);
        auto converter = MakeRefCounted<FloatToCoordConvertParams>();
        converter->SetOutRangeLow(c.outLow);
        converter->SetOutRangeHigh(c.outHigh);
        converter->SetClamp(c.clamp);
        EXPECT_EQ(converter->Convert(c.input), c.expected);
    }
}

// The way back inverts the mapping: 180 of 360 is half the range and gives 0.
TEST(RangeConverterTest, ConvertsBackWithoutClampingAndFollowsIeeeForEqualInputBounds)
{
    auto converter = MakeRefCounted<FloatToCoordConvertParams>();
    converter->SetOutRangeLow(0);
    converter->SetOutRangeHigh(360);
    converter->SetClamp(true);
    EXPECT_EQ(ConvertBack(*converter, 180.0f, 0.0f), 0.0f);
    // 720 is twice the output range, so the result is -100 + 2 * 200 = 300. It lies outside the
    // input range although clamping is on.
    EXPECT_EQ(ConvertBack(*converter, 720.0f, 0.0f), 300.0f);

    // Equal input bounds make the divisor zero: (6 - 5) / 0 is infinite, and so is its product
    // with the output span of 360. Clamping is switched off so that this raw result can be seen.
    converter->SetInRangeLow(5);
    converter->SetInRangeHigh(5);
    converter->SetClamp(false);
    EXPECT_TRUE(std::isinf(converter->Convert(6)));
    // With an output span of 0 as well, infinity times 0 gives NaN. The replacement by 0 applies
    // to a NaN input, not to one that arises in the calculation.
    converter->SetOutRangeHigh(0);
    EXPECT_TRUE(std::isnan(converter->Convert(6)));
}

} // namespace
