// The cell texts and colours of the channel lists, from channel records written as scenario attributes.
#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/ChannelListFormatters.h"
#include "DrawingLib/Elements/Element.h"
#include "ListFixture.h"

using namespace Drawing;
using namespace Drawing::Windows;
using TestSupport::ChannelOf;

namespace {

// Resolves a colour by name, so the tables compare ids without relying on their numbers.
ColorId Named(const char16_t* name) { return Element::GetPredefinedColorId(name); }

// One table row: attributes in scenario syntax, which ChannelOf turns into the update and text
// records, and the exact cell text expected from them, padding included.
struct TextCase {
    const char* name;
    std::string attributes;
    const char16_t* expected;
};

TEST(ChannelListFormattersTest, ValueFollowsKindFlagsAndTheFourFormats)
{
    // Formats outside the accepted ones give an error text rather than a number, as %5.1f does.
    // Bit 0x40 marks a failed sensor but shows dashes only when sensor-fail-enabled is set;
    // otherwise the value 2 is still printed, as " 2.0". Kind 3 stays empty even with a valid
    // value and format, and kind 5 takes the special text.
    const TextCase cases[] = {
        {"two decimals", "kind=1 value=12.345 value-format=%4.2f", u"12.35"},
        {"no decimals padded to four", "kind=2 value=7 value-format=%4.0f", u"   7"},
        {"three decimals", "kind=6 value=1.5 value-format=%4.3f", u"1.500"},
        {"another format", "kind=1 value=12.345 value-format=%5.1f", u"Format Err."},
        {"no format", "kind=4 value=1", u"Format Err."},
        {"kind without a value", "kind=3 value=12.345 value-format=%4.2f", u""},
        {"failed sensor", "kind=1 status=0x40 sensor-fail-enabled=yes value-format=%4.1f", u"----"},
        {"failure not enabled", "kind=1 status=0x40 value=2 value-format=%4.1f", u" 2.0"},
        {"text value", "kind=5 special-format=yes special=OPEN value-format=%4.1f", u"OPEN"},
    };
    for (const TextCase& c : cases) {
        const auto channel = ChannelOf(c.attributes);
        EXPECT_EQ(FormatValue(channel.update, channel.text), StringBuffer(c.expected)) << c.name;
    }
}

TEST(ChannelListFormattersTest, DelayTimeHasOneDecimalUpTo9Point9AndAUnitLetter)
{
    // Each text is four characters wide: three for the number and one for the unit, which is a
    // blank for seconds and m for minutes. So 9.9 fills its three places, while 10 loses the
    // decimal and gains a leading blank.
    const TextCase cases[] = {
        {"9.9 seconds", "delay-time=9.9", u"9.9 "},
        {"10 seconds", "delay-time=10", u" 10 "},
        {"9.9 minutes", "delay-time=9.9 minutes=yes", u"9.9m"},
        {"10 minutes", "delay-time=10 minutes=yes", u" 10m"},
    };
    for (const TextCase& c : cases) {
        const auto channel = ChannelOf(c.attributes);
        EXPECT_EQ(FormatDelayTime(channel.update, channel.text), StringBuffer(c.expected)) << c.name;
    }
}

// Text and colour come from separate functions, so each row checks that the two agree on the same
// channel.
struct StatusCase {
    const char* name;
    std::string attributes;
    const char16_t* text;
    ColorId color;
};

TEST(ChannelListFormattersTest, StatusTextsAndColours)
{
    // Colour codes that differ per level show which entry was taken: 2 is Green, 1 AlarmRed, 3
    // Yellow and 5 Magenta.
    const std::string texts = "status-normal=NORM status-0=LOW status-1=HIGH status-2=FAIL colour-normal=2 "
                              "colour-0=1 colour-1=3 colour-2=5 ";
    // An alarm level counts only when its own bit is set in status, bit n for state code n. Status
    // 0x1 with code 1 has bit 0 but not bit 1 and so reads as normal, while 0x40 with code 6
    // matches. Flags outrank levels: 0x201 is inhibit plus the bit of level 0, whereas 0x200 alone
    // stays normal. In 0x180 both skipped and not available are set, and not available wins.
    const StatusCase cases[] = {
        {"normal", texts, u"NORM", Named(u"Green")},
        {"level 0 active", texts + "status=0x1 state-code=0", u"LOW", Named(u"AlarmRed")},
        {"level 1 active", texts + "status=0x2 state-code=1", u"HIGH", Named(u"Yellow")},
        {"level 6 takes the third", texts + "status=0x40 state-code=6", u"FAIL", Named(u"Magenta")},
        {"level 4: rate", texts + "status=0x10 state-code=4", u"Rate!", Named(u"AlarmRed")},
        {"level 5: average", texts + "status=0x20 state-code=5", u"Average!", Named(u"AlarmRed")},
        {"level 3: nothing, black", texts + "status=0x8 state-code=3", u"", Named(u"Black")},
        {"level bit clear: normal", texts + "status=0x1 state-code=1", u"NORM", Named(u"Green")},
        {"skipped", texts + "status=0x100", u"Skipped", Named(u"Green")},
        {"inhibited", texts + "status=0x201 state-code=0", u"Inhibit", Named(u"Green")},
        {"inhibit without an alarm bit", texts + "status=0x200 state-code=0", u"NORM", Named(u"Green")},
        {"skipped and not available", texts + "status=0x180", u"UnAvailable", Named(u"MissingColor")},
        {"not available", texts + "status=0x80", u"UnAvailable", Named(u"MissingColor")},
        {"code without a colour", "status-normal=NORM colour-normal=9", u"NORM", Named(u"Black")},
    };
    for (const StatusCase& c : cases) {
        const auto channel = ChannelOf(c.attributes);
        EXPECT_EQ(FormatStatusText(channel.text, channel.update), StringBuffer(c.text)) << c.name;
        EXPECT_EQ(GetStatusTextColor(channel.text, channel.update), c.color) << c.name;
    }
}

TEST(ChannelListFormattersTest, AlarmColourTakesTheLevelWithoutTheAlarmBit)
{
    // No status bit is set here, yet the colour of level 1 is used; GetStatusTextColor would treat
    // such a channel as normal.
    const auto level1 = ChannelOf("colour-1=3 state-code=1");
    EXPECT_EQ(GetAlarmColor(level1.text, level1.update), Named(u"Yellow"));
    // Code 2 would give Green for level 0, so AlarmRed shows that the skipped flag overrides the
    // configured colour.
    const auto skipped = ChannelOf("status=0x100 colour-0=2");
    EXPECT_EQ(GetAlarmColor(skipped.text, skipped.update), Named(u"AlarmRed"));
    // Level 3 gives id 0, whereas a level whose colour code is missing gives Black, as the next
    // check shows.
    const auto level3 = ChannelOf("state-code=3");
    EXPECT_EQ(GetAlarmColor(level3.text, level3.update), 0);
    const auto noCode = ChannelOf("state-code=0");
    EXPECT_EQ(GetAlarmColor(noCode.text, noCode.update), Named(u"Black"));
}

// The expected text and highlight of both limit cells, which come from two calls on the same
// channel.
struct LimitCase {
    const char* name;
    std::string attributes;
    const char16_t* first;
    bool firstHighlighted;
    const char16_t* second;
    bool secondHighlighted;
};

TEST(ChannelListFormattersTest, LimitTextsPerLevel)
{
    // The shared part describes an unacknowledged limit alarm; the rows add the level. Rows about
    // a settled or acknowledged channel write out their own attributes instead.
    const std::string limits = "kind=1 first-limit-text=LO second-limit-text=HI limit-type=1 ack=0 ";
    // Levels 0 and 1 highlight the limit that was passed, and level 2 empties both cells. From
    // level 4 on the cells no longer show limits: rate and sensor failure use the first cell only,
    // while average puts its label in the first and the number in the second, right-aligned to
    // nine characters. Kind 5 shows nothing except at level 6.
    const LimitCase cases[] = {
        {"settled: no limit alarm below level 4", "kind=1 first-limit-text=LO second-limit-text=HI state-code=0",
         u"LO", false, u"HI", false},
        {"level 0 in alarm", limits + "status=0x1 state-code=0", u"LO", true, u"HI", false},
        {"level 1 in alarm", limits + "status=0x2 state-code=1", u"LO", false, u"HI", true},
        {"level 0 over and acknowledged", "kind=1 first-limit-text=LO second-limit-text=HI limit-type=1 ack=1",
         u"LO", false, u"HI", false},
        {"level 2 hides both", limits + "state-code=2", u"", false, u"", false},
        {"level 4: rate", limits + "state-code=4", u"Roc", true, u"", false},
        {"level 5: average", limits + "state-code=5 average=12.5", u"Average:", true, u"     12.5", true},
        {"level 6: sensor failure", limits + "state-code=6", u"Sensfail", true, u"", false},
        {"kind 5 without level 6", "kind=5 first-limit-text=LO state-code=0", u"", false, u"", false},
        {"kind 5 at level 6", "kind=5 first-limit-text=LO second-limit-text=HI state-code=6 limit-type=1 ack=0", u"Sensfail",
         true, u"", false},
    };
    for (const LimitCase& c : cases) {
        const auto channel = ChannelOf(c.attributes);
        // Starts as true so that a call which leaves the flag untouched fails in the rows that
        // expect no highlight.
        bool highlight = true;
        EXPECT_EQ(FormatLimitText(channel.update, channel.text, true, highlight), StringBuffer(c.first)) << c.name;
        EXPECT_EQ(highlight, c.firstHighlighted) << c.name;
        EXPECT_EQ(FormatLimitText(channel.update, channel.text, false, highlight), StringBuffer(c.second)) << c.name;
        EXPECT_EQ(highlight, c.secondHighlighted) << c.name;
    }
}

TEST(ChannelListFormattersTest, AlarmDateAndTimeInLocalTime)
{
    TestSupport::RecordingHost host;
    // One hour ahead of UTC, so a formatter that ignored the offset would print 07 instead of 08.
    host.library.localTimeOffsetSeconds = 3600;
    AlarmListEntry entry;
    // The time is stored as milliseconds since 1970 in little-endian order; the last 123 are
    // dropped from the text.
    RecordBytes::WriteLittleEndian(entry.bytes, AlarmListEntry::TimeOffset, int64_t{1765868400123}); // 07:00 UTC
    EXPECT_EQ(FormatAlarmDate(entry), StringBuffer(u"16:12:2025"));
    EXPECT_EQ(FormatAlarmTime(entry), StringBuffer(u"08:00:00"));
}

TEST(ChannelListFormattersTest, HistoryTexts)
{
    AlarmHistoryRecord record;
    record.SetText(AlarmHistoryText::DelayTimeFirstPart, u"5");
    record.SetText(AlarmHistoryText::DelayTimeSecondPart, u"s");
    // Only the second limit is filled in, so passing false must return it and passing true must
    // give an empty text.
    record.SetText(AlarmHistoryText::SecondLimit, u"80");
    EXPECT_EQ(JoinHistoryTexts(record), StringBuffer(u"5s"));
    EXPECT_EQ(SelectHistoryText(record, false), StringBuffer(u"80"));
    EXPECT_EQ(SelectHistoryText(record, true), StringBuffer());
}

TEST(ChannelRecordFieldsTest, ScenarioTextsThatWouldRunIntoTheNextFieldAreRefused)
{
    // Each text is too long for its field. The boundary shows in units, where six characters are
    // refused and the five used below are accepted, and in the status texts with eleven against
    // ten.
    const char* tooLong[] = {"units=123456", "value-format=1234567890123456", "first-limit-text=12345678901",
                             "status-0=12345678901", "average=1234567890", "special=12345678901234567"};
    for (const char* attribute : tooLong) {
        IoServerScenario scenario;
        IoServerScenarioError error;
        EXPECT_FALSE(IoServerScenario::Read(std::string("channel 1000 ") + attribute + "\n", scenario, error))
            << attribute;
    }
    const auto channel = ChannelOf("units=12345 status-2=1234567890 colour-2=7 kind=6 minutes=yes ack-word=0x1ff");
    EXPECT_EQ(channel.text.units(), StringBuffer(u"12345"));
    // The index is one above the number in the attribute: status-2 and colour-2 are read back at
    // 3.
    EXPECT_EQ(channel.text.statusText(3), StringBuffer(u"1234567890"));
    EXPECT_EQ(channel.text.colorCode(3), 7);
    EXPECT_EQ(channel.text.channelKind(), 6);
    EXPECT_EQ(channel.text.minutesFlag(), 1);
    EXPECT_EQ(channel.update.ackWord(), 0x1ff);
}

} // namespace
