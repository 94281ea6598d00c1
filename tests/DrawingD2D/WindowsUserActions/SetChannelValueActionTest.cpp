/*
 * Runs the actions that set a channel from a click, a check box, a slider or typed text against a
 * recording host. Actions are built from property texts, run, and judged by the host calls they
 * leave behind. RunForMessage returns the text a failed run ends with, or an empty text. TakeCalls
 * hands over the calls and empties the record, so each step's calls have to be taken before the
 * next step is judged. The actions that read a control need an owner element first, which Owned
 * supplies.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "DrawingD2D/WindowsUserActions/SetChannelValueCheckBoxAction.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueSDA.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueTEA.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "DrawingLib/Elements/Slider.h"
#include "DrawingLib/Elements/TextBox.h"
#include "ChannelActionFixture.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TestSupport;

namespace {

// The literal is too large for a signed 32-bit integer and so is unsigned; the cast makes it the
// negative value that failed results have. The one below becomes -2147467259, and error texts show
// it in hexadecimal again.
constexpr int32_t NotConnected = static_cast<int32_t>(0x8007139F);
constexpr int32_t Fail = static_cast<int32_t>(0x80004005);

class SetChannelValueActionTest : public ChannelActionTest {
protected:
    // The action runs from the owner's list; the owner is cleared again before either goes.
    template <typename E>
    struct Owned {
        // The element is created by its member initializer before this body runs, so the owner is
        // already alive when it is set.
        Owned(UserAction* action) : action(action) { action->SetOwner(element.Get()); }
        ~Owned() { action->SetOwner(nullptr); }
        RefCountedPtr<E> element = MakeRefCounted<E>();
        // Not counted, so the action must outlive this object. Tests declare the action first, and
        // locals are destroyed in reverse order.
        UserAction* action;
    };
};

} // namespace

TEST_F(SetChannelValueActionTest, ClickActionHandsItsOperationAndValueToTheHostUnchanged)
{
    struct Case {
        const char16_t* operation;
        const char16_t* value;
        const char* call;
    };
    // The first number in the call is the operation, the second the channel. Operation texts match
    // in any letter case, and a toggle still carries its value along.
    const Case cases[] = {
        {u"Set Value", u"2.5", "ApplyChannelValue 0 1001 2.5"},
        {u"increment by value", u"3", "ApplyChannelValue 1 1001 3"},
        {u"Decrement by %", u"10", "ApplyChannelValue 4 1001 10"},
        {u"Toggle Digital", u"7", "ApplyChannelValue 5 1001 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        auto action = Make(u"SetChannelValueClickAction",
                           {{u"ChannelNumber", u"1001"}, {u"SetValueType", c.operation}, {u"Value", c.value}});
        EXPECT_EQ(RunForMessage(*action), u"");
        EXPECT_EQ(TakeCalls(), (std::vector<std::string>{c.call}));
    }
    EXPECT_EQ(DisplayName(*Make(u"SetChannelValueClickAction",
                                {{u"ChannelNumber", u"1001"}, {u"SetValueType", u"Increment by value"}})),
              u"Set Channel: 1001 Value Increment by value");
}

TEST_F(SetChannelValueActionTest, CheckBoxWritesTheValueOfItsNewStateAndSliderItsPosition)
{
    auto checkAction = Make(u"SetChannelValueCheckBoxAction", {{u"ChannelNumber", u"12"}});
    Owned<CheckBox> checkBox(checkAction.Get());
    // The action reads its owner when it runs, so the state has to be set before each run: checked
    // writes 1, unchecked writes 0.
    checkBox.element->SetChecked(true);
    Run(*checkAction);
    checkBox.element->SetChecked(false);
    Run(*checkAction);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"WriteChannelValue 12 1", "WriteChannelValue 12 0"}));

    auto slideAction = Make(u"SetChannelValueSDA", {{u"ChannelNumber", u"13"}});
    Owned<Slider> slider(slideAction.Get());
    slider.element->SetValue(42.5f);
    Run(*slideAction);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"WriteChannelValue 13 42.5"}));
}

TEST_F(SetChannelValueActionTest, RefusedWritesSayWhatWasNotWrittenOrPassTheHostsRefusalOn)
{
    auto click = Make(u"SetChannelValueClickAction", {{u"ChannelNumber", u"1001"}, {u"Value", u"2.5"}});
    auto check = Make(u"SetChannelValueCheckBoxAction", {{u"ChannelNumber", u"1002"}});
    auto slide = Make(u"SetChannelValueSDA", {{u"ChannelNumber", u"1003"}});
    Owned<CheckBox> checkBox(check.Get());
    Owned<Slider> slider(slide.Get());
    slider.element->SetValue(3);
    checkBox.element->SetChecked(false);

    // One result serves all three actions, so only the value and the channel differ in their
    // messages.
    host.channelWriteResult = Fail;
    EXPECT_EQ(RunForMessage(*click), u"Could not write 2.5 to channel 1001 (text of 0x80004005).");
    EXPECT_EQ(RunForMessage(*check), u"Could not write 0 to channel 1002 (text of 0x80004005).");
    EXPECT_EQ(RunForMessage(*slide), u"Could not write 3 to channel 1003 (text of 0x80004005).");
    // The failing write result is still set, so the expected text also shows that the host's own
    // refusal takes precedence over the "Could not write" message.
    host.refuseLikeEditor = true;
    for (UserAction* action : {click.Get(), check.Get(), slide.Get()})
        EXPECT_EQ(RunForMessage(*action), u"Set Channel Value Not implemented in KOVA");
}

TEST_F(SetChannelValueActionTest, TypedTextIsReadInTheCLocaleScaledCheckedAgainstTheRangeAndWritten)
{
    using O = SetChannelValueTEA::Outcome;
    struct Case {
        const char* label;
        const char16_t* text;
        // The typed number x becomes a * x + b before anything else is checked: 10 with a = 2 and
        // b = 3 is written as 23.
        float a = 1, b = 0;
        // Both bounds are allowed values, and they apply to the result of the formula: 60 with a =
        // 2 gives 120, which is above 100. Equal bounds switch the check off, so cases that are
        // not about the range leave both at 0.
        double low = 0, high = 0;
        // What the host answers when asked for the range. A failure refuses the value, even though
        // 5 would lie between the bounds filled in.
        int32_t readResult = 0;
        std::optional<const char*> written; // none: nothing written
        O outcome = O::Succeeded;
    };
    const Case cases[] = {
        {"leading blank", u" 12", 1, 0, 0, 0, 0, "WriteChannelValue 7 12"},
        {"exponent", u"1e3", 1, 0, 0, 0, 0, "WriteChannelValue 7 1000"},
        {"sign and fraction", u"-2.25", 1, 0, 0, 0, 0, "WriteChannelValue 7 -2.25"},
        {"hexadecimal", u"0x10", 1, 0, 0, 0, 0, "WriteChannelValue 7 16"},
        {"a comma is no decimal point", u"1,5", 1, 0, 0, 0, 0, std::nullopt, O::NotANumber},
        {"trailing blank", u"12 ", 1, 0, 0, 0, 0, std::nullopt, O::NotANumber},
        {"unit after the number", u"12kg", 1, 0, 0, 0, 0, std::nullopt, O::NotANumber},
        {"empty", u"", 1, 0, 0, 0, 0, std::nullopt, O::NotANumber},
        {"NaN", u"nan", 1, 0, 0, 0, 0, std::nullopt, O::NotANumber},
        {"infinity", u"-Infinity", 1, 0, 0, 0, 0, std::nullopt, O::NotANumber},
        {"too large for a float", u"1e39", 1, 0, 0, 0, 0, std::nullopt, O::NotANumber},
        {"formula", u"10", 2, 3, 0, 0, 0, "WriteChannelValue 7 23"},
        {"formula that overflows", u"1e38", 10, 0, 0, 0, 0, std::nullopt, O::OutsideRange},
        {"upper bound", u"100", 1, 0, 0, 100, 0, "WriteChannelValue 7 100"},
        {"lower bound", u"0", 1, 0, 0, 100, 0, "WriteChannelValue 7 0"},
        {"above the range", u"100.5", 1, 0, 0, 100, 0, std::nullopt, O::OutsideRange},
        {"below the range", u"-0.5", 1, 0, 0, 100, 0, std::nullopt, O::OutsideRange},
        {"range checked after the formula", u"60", 2, 0, 0, 100, 0, std::nullopt, O::OutsideRange},
        {"equal bounds: no check", u"-5", 1, 0, 20, 20, 0, "WriteChannelValue 7 -5"},
        {"unreadable range", u"5", 1, 0, 0, 100, NotConnected, std::nullopt, O::OutsideRange},
    };
    // One action serves all the cases, so each case must set both factors again, and each run must
    // replace the outcome of the run before.
    auto action = Make<SetChannelValueTEA>(u"SetChannelValueTEA", {{u"ChannelNumber", u"7"}});
    Owned<TextBox> textBox(action.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        action->SetA(c.a);
        action->SetB(c.b);
        textBox.element->SetText(StringBuffer(c.text));
        // The lambda refers to the current case, so it is replaced in every turn before the action
        // runs.
        host.textRecords = [&](uint32_t, _CHANTEXTRECORD* record) {
            *record = RangeRecord(c.low, c.high);
            return c.readResult;
        };
        // Rejected input ends the run without a message; only the outcome tells what happened.
        EXPECT_EQ(RunForMessage(*action), u"");
        std::vector<std::string> calls = TakeCalls();
        // The range is read before any write, and only once the text has proved to be a number.
        // For text that is not a number the host must not be asked at all.
        const bool readRange = !calls.empty() && calls.front() == "ReadChannelTextRecord 0 7";
        EXPECT_EQ(readRange, c.outcome != O::NotANumber);
        // Dropping the range read leaves the write alone, or nothing, for the comparison below.
        if (readRange)
            calls.erase(calls.begin());
        EXPECT_EQ(calls, c.written ? std::vector<std::string>{*c.written} : std::vector<std::string>{});
        EXPECT_EQ(action->GetLastOutcome(), c.outcome);
        EXPECT_EQ(action->LastRunSucceeded(), c.outcome == O::Succeeded);
    }
}

TEST_F(SetChannelValueActionTest, TypedTextWhoseWriteIsRefusedFailsTheRun)
{
    auto action = Make<SetChannelValueTEA>(u"SetChannelValueTEA", {{u"ChannelNumber", u"7"}});
    Owned<TextBox> textBox(action.Get());
    textBox.element->SetText(StringBuffer(u"4"));
    host.textRecords = [](uint32_t, _CHANTEXTRECORD* record) {
        *record = RangeRecord(0, 0);
        return 0;
    };
    host.channelWriteResult = Fail;
    EXPECT_EQ(RunForMessage(*action), u"Could not write 4 to channel 7 (text of 0x80004005).");
    EXPECT_FALSE(action->LastRunSucceeded());

    // The same text is accepted now, so a success must clear the failure left by the previous run.
    host.channelWriteResult = 0;
    EXPECT_EQ(RunForMessage(*action), u"");
    EXPECT_TRUE(action->LastRunSucceeded());

    host.refuseLikeEditor = true;
    EXPECT_EQ(RunForMessage(*action), u"Set Channel Value Not implemented in KOVA");
    // The message is the host's own, yet the outcome is the same as for a failed write.
    EXPECT_EQ(action->GetLastOutcome(), SetChannelValueTEA::Outcome::WriteFailed);

    // A copy keeps what the last run came to, with the settings.
    action->SetA(2);
    RefCountedPtr<SetChannelValueTEA> copy(action->Clone(), adoptRef);
    EXPECT_EQ(copy->GetLastOutcome(), SetChannelValueTEA::Outcome::WriteFailed);
    // The factor was changed to 2 after the run, so 4 is the value as it was written. Calculating
    // it again with the new factor would give 8.
    EXPECT_EQ(copy->GetLastValue(), 4.0f);
    EXPECT_EQ(copy->GetA(), 2.0f);
    // The original still has the text box as its owner here, while the copy starts without one.
    EXPECT_EQ(copy->GetOwner(), nullptr);
}
