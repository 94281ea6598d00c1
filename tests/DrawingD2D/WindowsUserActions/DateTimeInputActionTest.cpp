/*
 * Types dates and times into text-box actions and checks the single number that reaches a channel,
 * a retain value or a variable. A date is packed as year * 512 + month * 32 + day, a time as the
 * seconds of its hours and minutes. The tests set the action's format, pass a text to Enter(),
 * which returns the refusal or an empty text, and then look at the recorded writes. A refused text
 * must write nothing.
 */
#include <gtest/gtest.h>

#include "ChannelActionFixture.h"
#include "DrawingD2D/WindowsUserActions/SetDateTimeToChannelValueTEA.h"
#include "DrawingD2D/WindowsUserActions/SetDateTimeToRetainValueTEA.h"
#include "DrawingD2D/WindowsUserActions/SetDateTimeToVariableTEA.h"
#include "DrawingD2D/WindowsUserActions/TypedRetainValue.h"
#include "DrawingLib/Variables/TypedVariable.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

using Calls = std::vector<std::string>;

// Adds nothing to the inherited fixture; it only gives these tests a suite name of their own.
class DateTimeInputActionTest : public TextInputActionTest {};

} // namespace

TEST_F(DateTimeInputActionTest, DatesAndTimesArePackedIntoOneNumber)
{
    struct Case {
        const char16_t* format;
        const char16_t* text;
        const char* written;
    };
    // 31-12-2020 gives 2020 * 512 + 12 * 32 + 31 = 1034655. 23:59:30 gives 23 * 3600 + 59 * 60 =
    // 86340, so the seconds typed do not count. A leading blank and any text after the date are
    // ignored, and 2000 is a leap year because 400 divides it.
    const Case cases[] = {
        {u"dd-mm-yyyy", u"31-12-2020", "WriteChannelValueDouble 2 1034655"},
        {u"dd-mm-yyyy", u"31-12-2020 and more", "WriteChannelValueDouble 2 1034655"},
        {u"dd-mm-yyyy", u" 1-1-2000\nrest", "WriteChannelValueDouble 2 1024033"},
        {u"mm/dd/yyyy", u"02/29/2020", "WriteChannelValueDouble 2 1034333"},
        {u"mm/dd/yyyy", u"02/29/2000", "WriteChannelValueDouble 2 1024093"},
        {u"yyyy-mm-dd", u"2021-03-01", "WriteChannelValueDouble 2 1034849"},
        {u"hh:mm:ss", u"23:59:30", "WriteChannelValueDouble 2 86340"},
        {u"hh:mm:ss", u"0:0", "WriteChannelValueDouble 2 0"},
    };
    auto action = Make<SetDateTimeToChannelValueTEA>(u"SetDateTimeToChannelValueTEA", {{u"ChannelNumber", u"2"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.text).ToUtf8());
        SetText(action.Get(), u"DateTimeFormat", c.format);
        EXPECT_EQ(Enter(*action, c.text), u"");
        // Exactly one write per entry. The comparison holds for row after row only because
        // TakeCalls() empties the record.
        EXPECT_EQ(TakeCalls(), Calls{c.written});
    }
    // The last row left a time format behind, so the date format is set again before the parsed
    // parts are read back.
    SetText(action.Get(), u"DateTimeFormat", u"dd-mm-yyyy");
    Enter(*action, u"31-12-2020");
    EXPECT_EQ(action->GetYear() * 512 + action->GetMonth() * 32 + action->GetDay(), 1034655u);
}

TEST_F(DateTimeInputActionTest, TextsThatAreNoDateOrTimeOfTheFormatAreRefused)
{
    struct Case {
        const char16_t* format;
        const char16_t* text;
        const char16_t* message;
    };
    // "Invalid Format" means the text could not be read in the chosen layout: a wrong separator,
    // no digits, a missing part or a number too large. "Invalid Date" and "Invalid Time" mean the
    // parts were read but are out of range, such as 31 April or 29 February 1900, which 100
    // divides but 400 does not.
    const Case cases[] = {
        {u"mm/dd/yyyy", u"02/29/2021", u"Invalid Date"},
        {u"mm/dd/yyyy", u"02/29/1900", u"Invalid Date"},
        {u"dd-mm-yyyy", u"0-12-2020", u"Invalid Date"},
        {u"dd-mm-yyyy", u"1-0-2020", u"Invalid Date"},
        {u"dd-mm-yyyy", u"1-13-2020", u"Invalid Date"},
        {u"dd-mm-yyyy", u"1-1-0", u"Invalid Date"},
        {u"dd-mm-yyyy", u"31-04-2020", u"Invalid Date"},
        {u"mm/dd/yyyy", u"-1/12/2020", u"Invalid Date"}, // a negative month counts as too large
        {u"dd-mm-yyyy", u"31/12/2020", u"Invalid Format"},
        {u"dd-mm-yyyy", u"xx-12-2020", u"Invalid Format"},
        {u"dd-mm-yyyy", u"1-1-99999999999", u"Invalid Format"},
        {u"dd-mm-yyyy", u"\uFF11-1-2000", u"Invalid Format"}, // a full-width digit is no digit
        {u"dd-mm-yyyy", u"1-1-20\u0130", u"Invalid Format"},   // its low byte would read as "0"
        {u"hh:mm:ss", u"24:00:00", u"Invalid Time"},
        {u"hh:mm:ss", u"12:60:00", u"Invalid Time"},
        {u"hh:mm:ss", u"-1:00", u"Invalid Time"},
        {u"hh:mm:ss", u"12", u"Invalid Format"},
    };
    auto action = Make<SetDateTimeToChannelValueTEA>(u"SetDateTimeToChannelValueTEA", {{u"ChannelNumber", u"2"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(StringBuffer(c.text).ToUtf8());
        SetText(action.Get(), u"DateTimeFormat", c.format);
        EXPECT_EQ(Enter(*action, c.text), c.message);
        EXPECT_EQ(TakeCalls(), Calls{});
    }
    // A format without a date or time row (set through a binding) parses nothing, so it writes nothing.
    SetText(action.Get(), u"DateTimeFormat", u"dd-mm-yyyy");
    // A valid entry first, so the action holds parsed parts. The refused entry after it must not
    // write them again: only 2020 * 512 + 12 * 32 + 24 = 1034648 is recorded, once.
    Enter(*action, u"24-12-2020");
    action->SetDateTimeFormat(static_cast<TextInputType>(2));
    EXPECT_EQ(Enter(*action, u"24-12-2020"), u"Invalid Format");
    EXPECT_EQ(TakeCalls(), (Calls{"WriteChannelValueDouble 2 1034648"}));
}

TEST_F(DateTimeInputActionTest, DatesGoIntoRetainValuesAndVariablesAsDecimalTexts)
{
    auto toRetain = Make(u"SetDateTimeToRetainValueTEA");
    EXPECT_EQ(Enter(*toRetain, u"31-12-2020"), u"");
    auto* entry = dynamic_cast<FloatRetainValue*>(retain.FindRetainValue(StringBuffer(u"VAR"), FloatRetainValueType));
    ASSERT_NE(entry, nullptr);
    // The packed number is below 2^24, so a float holds it exactly and the comparison needs no
    // tolerance.
    EXPECT_EQ(entry->GetValue(), 1034655.0f);

    auto toVariable = Make<SetDateTimeToVariableTEA>(u"SetDateTimeToVariableTEA", {{u"DateTimeFormat", u"hh:mm:ss"}});
    EXPECT_EQ(Enter(*toVariable, u"01:30"), u""); // no variable: nothing, silently
    EXPECT_TRUE(variables.writes.empty());
    auto when = MakeRefCounted<FloatVariable>();
    when->SetGroupNumber(4);
    when->SetName(StringBuffer(u"When"));
    variables.Add(when.Get());
    toVariable->SetVariable(when.Get());
    EXPECT_EQ(Enter(*toVariable, u"01:30"), u"");
    // The group number is written with two digits, and 01:30 is 3600 + 30 * 60 = 5400.
    EXPECT_EQ(variables.writes, (std::vector<std::u16string>{u"04.When=5400"}));
    RefCountedPtr<SetDateTimeToVariableTEA> copy(toVariable->Clone(), adoptRef);
    // The clone refers to the same variable object instead of a copy, and it keeps the parts
    // parsed last.
    EXPECT_EQ(copy->GetVariable(), when.Get());
    EXPECT_EQ(copy->GetHours(), 1u);
}
