/*
 * Checks how scenario text becomes the channels, symbols, variables, alarms and history rows of an
 * IoServerScenario, and how malformed text is refused. Accepted text goes through
 * TestSupport::ReadScenario, which hands back the finished scenario; refused text goes to
 * IoServerScenario::Read or Load directly, so that the error and the target scenario can be
 * inspected. Two rules run through the tests: a text that would not fit its record field is an
 * error rather than being cut, and a failed read leaves the caller's scenario untouched. The error
 * messages are compared word for word, so a change of wording has to be made here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DrawingD2D/IoServer/IoServerScenario.h"
#include "support/ReadScenario.h"

using namespace Drawing;
using namespace Drawing::Windows;

TEST(IoServerScenario, ReadsEveryDirective)
{
    // The text mixes what a hand-edited file may contain: a byte order mark, CRLF and LF line
    // ends, a blank line, comments on their own and after a directive, and a tab between words.
    const IoServerScenario s = TestSupport::ReadScenario(
        "\xEF\xBB\xBF# engine room\r\n"
        "loading 2500\r\n"
        "initialised yes\r\n"
        "fail Initialize 0x80004005 part=7   # the channel pool fails\r\n"
        "fail GetSymbolValues 0x8007139F\n"
        "\n"
        "channel 101001 tag=ME1_RPM short=RPM description=\"Main engine \\\"A\\\" speed\" units=rpm value=-3.25 "
        "timestamp=99 status=0x0201 ack=0x72 first-limit=1.5 second-limit=110 special=5930.12N state-code=6 "
        "text-changed=yes eng-low=0 eng-high=120 limit-type=5 sensor-fail-enabled=yes special-format=yes "
        "decimals=2 rdtext=\"on service\" group=4\n"
        "channel 101002\tvalue=nan\n"
        "symbol P01.Speed value=1450 type=4\n"
        "symbol \"P01.Two words\" valid=no\n"
        "variable 01.Pump type=bool value=1 local=yes retain=yes group=1\n"
        "variable 00.Note type=system value=\"a note\"\n"
        "alarm 101001 time=-1000 marker=2 level=3 page=12\n"
        "alarm 0\n"
        "history 101002 at=1765868400 tag=ME1_LOT date=2026-12-16 time=07:00:00 report=ALARM value=71.2 "
        "units=°C first-limit=1 second-limit=80 dt1=5 status=ACT dt2=10 acknowledged=yes description=\"Lube oil\"\n");

    EXPECT_EQ(s.loadingMilliseconds, 2500u);
    EXPECT_TRUE(s.initialised);
    ASSERT_EQ(s.failures.size(), 2u);
    EXPECT_EQ(s.failures[0].operation, IoServerOperation::Initialize);
    // The cast is needed because results are signed 32-bit numbers, while the literal with its top
    // bit set is unsigned.
    EXPECT_EQ(s.failures[0].result, static_cast<int32_t>(0x80004005));
    EXPECT_EQ(s.failures[0].part, 7u);
    EXPECT_EQ(s.failures[1].operation, IoServerOperation::GetSymbolValues);
    // Without part= the failure is tied to no part, which has to stay distinguishable from part 0.
    EXPECT_FALSE(s.failures[1].part);

    ASSERT_EQ(s.channels.size(), 2u);
    const IoServerScenario::Channel& c = s.channels.at(101001);
    // Exact comparison works here because -3.25, 1.5 and the other numbers have exact binary
    // forms.
    EXPECT_EQ(c.update.value(), -3.25);
    EXPECT_EQ(c.update.timestamp(), 99u);
    EXPECT_EQ(c.update.status(), 0x0201);
    EXPECT_EQ(c.update.ackBits(), 0x72);
    EXPECT_EQ(c.update.firstLimit(), 1.5);
    EXPECT_EQ(c.update.secondLimit(), 110.0);
    EXPECT_EQ(c.update.specialValueText(), StringBuffer(u"5930.12N"));
    EXPECT_EQ(c.update.stateCode(), 6);
    EXPECT_EQ(c.update.textChanged(), 1);
    EXPECT_EQ(c.text.tagName(), StringBuffer(u"ME1_RPM"));
    EXPECT_EQ(c.text.shortText(), StringBuffer(u"RPM"));
    // Inside quotes a backslash followed by a quote stands for the quote itself, so the
    // description keeps its inner quotes and loses the backslashes.
    EXPECT_EQ(c.text.description(), StringBuffer(u"Main engine \"A\" speed"));
    EXPECT_EQ(c.text.units(), StringBuffer(u"rpm"));
    EXPECT_EQ(c.text.engUnitHigh(), 120.0);
    EXPECT_EQ(c.text.limitType(), 5);
    EXPECT_EQ(c.text.sensorFailEnabled(), 1);
    EXPECT_EQ(c.text.hasSpecialValue(), 1);
    EXPECT_EQ(c.text.nrDecimals(), 2);
    EXPECT_EQ(c.rdText.m_strTxtValue(), StringBuffer(u"on service"));
    EXPECT_EQ(c.group, 4);

    // A channel without attributes is quiet: a sample, everything acknowledged.
    const IoServerScenario::Channel& quiet = s.channels.at(101002);
    // NaN is unequal even to itself, so an equality check could not succeed.
    EXPECT_TRUE(std::isnan(quiet.update.value()));
    EXPECT_EQ(quiet.update.timestamp(), 1u);
    EXPECT_EQ(quiet.update.ackBits(), 0x73);
    EXPECT_EQ(quiet.update.status(), 0);

    const _SYMBOLVALUE& speed = s.symbols.at(StringBuffer(u"P01.Speed"));
    // The line gives no valid=, so a symbol counts as valid unless it says valid=no, which gives
    // status 0 as for the next one.
    EXPECT_EQ(speed.status(), 1u);
    EXPECT_EQ(speed.dataType(), 4);
    EXPECT_EQ(speed.valueText(), StringBuffer(u"1450"));
    // The quotes keep the space inside the name; without them the second word would be a separate
    // value.
    EXPECT_EQ(s.symbols.at(StringBuffer(u"P01.Two words")).status(), 0u);

    const IoServerScenario::Variable& pump = s.variables.at(StringBuffer(u"01.Pump"));
    EXPECT_EQ(pump.record.name(), StringBuffer(u"01.Pump"));
    // The type word is stored as a number: bool is 0 here and system is 3 below.
    EXPECT_EQ(pump.record.valueType(), 0u);
    EXPECT_EQ(pump.record.local(), 1u);
    EXPECT_EQ(pump.record.retain(), 1u);
    EXPECT_EQ(pump.record.group(), 1);
    EXPECT_EQ(pump.record.valueText(), StringBuffer(u"1"));
    EXPECT_EQ(s.variables.at(StringBuffer(u"00.Note")).record.valueType(), 3u);
    // The value is also kept beside the record, because a system text may be longer than the
    // record's value field.
    EXPECT_EQ(s.variables.at(StringBuffer(u"00.Note")).value, StringBuffer(u"a note"));

    ASSERT_EQ(s.alarms.size(), 2u);
    // Alarms stay in the order of their lines, so the index here is the position in the file.
    EXPECT_EQ(s.alarms[0].entry.channel(), 101001u);
    EXPECT_EQ(s.alarms[0].entry.time(), -1000);
    EXPECT_EQ(s.alarms[0].entry.marker(), 2);
    EXPECT_EQ(s.alarms[0].entry.level(), 3);
    EXPECT_EQ(s.alarms[0].page, 12u);
    // Channel 0 cannot be declared, yet an alarm may name it, while another number has to be
    // declared on an earlier line.
    EXPECT_EQ(s.alarms[1].entry.channel(), 0u);

    ASSERT_EQ(s.history.size(), 1u);
    const IoServerScenario::HistoryRow& h = s.history[0];
    // The time given by at= is held beside the record; date= and time= are separate texts inside
    // it.
    EXPECT_EQ(h.time, 1765868400);
    EXPECT_EQ(h.record.channel(), 101002u);
    EXPECT_EQ(h.record.text(AlarmHistoryText::Date), StringBuffer(u"2026-12-16"));
    EXPECT_EQ(h.record.text(AlarmHistoryText::Units), StringBuffer(u"°C"));
    EXPECT_EQ(h.record.text(AlarmHistoryText::Description), StringBuffer(u"Lube oil"));
    // dt1 and dt2 fill the two delay time parts, which do not lie next to each other in the
    // record.
    EXPECT_EQ(h.record.text(AlarmHistoryText::DelayTimeSecondPart), StringBuffer(u"10"));
    EXPECT_TRUE(h.record.acknowledged());
}

TEST(IoServerScenario, TextsFillTheirFieldsToTheLastCharacter)
{
    // Each text has exactly the longest accepted length: 10 characters for a tag, 49 for a
    // variable's name and value, 3999 for a system text. One character more is refused, as the
    // malformed tag and string value cases below show.
    const IoServerScenario s = TestSupport::ReadScenario("channel 1 tag=ABCDEFGHIJ\n"
                                        "variable " + std::string(49, 'k') + " type=string value=" +
                                        std::string(49, 'v') + "\n"
                                        "variable 00.Long type=system value=" + std::string(3999, 'w') + "\n");
    EXPECT_EQ(s.channels.at(1).text.tagName(), StringBuffer(u"ABCDEFGHIJ"));
    EXPECT_EQ(s.variables.at(StringBuffer(std::u16string(49, u'k'))).record.valueText().GetLength(), 49u);
    const IoServerScenario::Variable& note = s.variables.at(StringBuffer(u"00.Long"));
    EXPECT_EQ(note.value.GetLength(), 3999u);
    // The record keeps the first 49 characters of the system text, while the value beside it keeps
    // all 3999. A string variable of that length would be refused instead.
    EXPECT_EQ(note.record.valueText().GetLength(), 49u);
}

TEST(IoServerScenario, TheSampleScenarioReads)
{
    IoServerScenario scenario;
    IoServerScenarioError error;
    // The sample lies outside the fixtures, so the path climbs two directories from there. The
    // error text is printed if loading fails.
    ASSERT_TRUE(IoServerScenario::Load(KOVA_FIXTURES_DIR "/../../samples/alarm-server.scenario", scenario, error))
        << error.ToText().ToUtf8();
    // Tied to the sample file: adding or removing a channel there means changing this number.
    EXPECT_EQ(scenario.channels.size(), 15u);
    EXPECT_FALSE(scenario.history.empty());
}

TEST(IoServerScenario, RefusesMalformedLinesWithTheirLineNumber)
{
    // One malformed text, the number of the line to blame, counted from 1, and the exact message.
    // Where two lines clash, such as a channel declared twice, the later one is blamed.
    struct Case {
        const char* text;
        uint32_t line;
        const char16_t* message;
    };
    // Several cases sit one step past a limit: 0x10000 for a 16-bit status, 256 for an 8-bit ack,
    // 11 characters for a tag, 50 for a string value, 33 for a partial count. In the UTF-8 case,
    // 0xC3 opens a two-byte sequence that 0x28 cannot continue.
    const Case cases[] = {
        {"chanel 1\n", 1, u"unknown directive \"chanel\""},
        {"# ok\nchannel 1 colour=red\n", 2, u"unknown attribute \"colour\" for \"channel\""},
        {"channel 1\nchannel 1\n", 2, u"channel 1 is declared twice"},
        {"channel 0\n", 1, u"channel 0 is no channel"},
        {"channel -5\n", 1, u"\"-5\" of \"channel\" is not a whole number from 0 to 4294967295"},
        {"channel 1 status=0x10000\n", 1, u"\"0x10000\" of \"status\" is not a whole number from 0 to 65535"},
        {"channel 1 ack=256\n", 1, u"\"256\" of \"ack\" is not a whole number from 0 to 255"},
        {"channel 1 value=1,5\n", 1, u"\"1,5\" of \"value\" is not a number"},
        {"channel 1 value=\n", 1, u"\"\" of \"value\" is not a number"},
        {"channel 1 tag=ABCDEFGHIJK\n", 1, u"the text of \"tag\" is longer than 10 characters"},
        {"channel 1 text-changed=1\n", 1, u"\"1\" of \"text-changed\" is neither yes nor no"},
        {"channel 1 tag=A tag=B\n", 1, u"attribute \"tag\" given twice"},
        {"channel 1 2\n", 1, u"\"channel\" takes 1 value(s) before its attributes"},
        {"channel tag=A\n", 1, u"\"channel\" takes 1 value(s) before its attributes"},
        {"channel 1 tag=A 5\n", 1, u"\"channel\" takes 1 value(s) before its attributes"},
        {"channel 1 description=\"open\n", 1, u"a quoted text without its closing quote"},
        {"channel 1 description=\"a\\tb\"\n", 1, u"a backslash in a quoted text that is not \\\" or \\\\"},
        {"channel 1 description=\"a\"b\n", 1, u"text right after a closing quote"},
        {"channel 1 description=a\"b\n", 1, u"a quote inside an unquoted value"},
        {"channel 1 =5\n", 1, u"an attribute without a name"},
        {"tag=A\n", 1, u"a line starts with its directive, not with an attribute"},
        {"channel 1 tag=\xC3\x28\n", 1, u"the line is not UTF-8"},
        {"loading 1\nloading 2\n", 2, u"\"loading\" given twice"},
        {"loading soon\n", 1, u"\"soon\" of \"loading\" is not a whole number from 0 to 4294967295"},
        {"initialised maybe\n", 1, u"\"maybe\" of \"initialised\" is neither yes nor no"},
        {"fail Explode 0x80004005\n", 1, u"unknown operation \"Explode\""},
        {"fail ConnectClient 1\n", 1, u"\"1\" is no failure: a failing result has its top bit set"},
        {"fail ConnectClient 0x80004005 part=1\n", 1, u"only Initialize fails by part"},
        {"fail ConnectClient\n", 1, u"\"fail\" takes 2 value(s) before its attributes"},
        {"symbol \"\"\n", 1, u"a symbol name is empty"},
        {"symbol P value=1 type=x\n", 1, u"\"x\" of \"type\" is not a whole number from 0 to 255"},
        {"variable 01.X\n", 1, u"a variable needs type=bool, float, string or system"},
        {"variable 01.X type=int\n", 1, u"\"int\" is no variable type: bool, float, string or system"},
        {"variable 01.X type=string value=" "12345678901234567890123456789012345678901234567890\n", 1,
         u"the value is longer than 49 characters"},
        {"variable 01.Y type=bool\nvariable 01.Y type=bool\n", 2, u"variable \"01.Y\" is declared twice"},
        {"alarm 7\n", 1, u"channel 7 is not declared on an earlier line"},
        {"alarm 0 time=soon\n", 1, u"\"soon\" of \"time\" is not a whole number"},
        {"history 0 dt1=12345\n", 1, u"the text of \"dt1\" is longer than 3 characters"},
        {"history 0 at=1 at=2\n", 1, u"attribute \"at\" given twice"},
        {"latency Explode 5\n", 1, u"unknown operation \"Explode\""},
        {"latency ConnectClient 5\nlatency ConnectClient 6\n", 2, u"the latency of \"ConnectClient\" is given twice"},
        {"partial GetChannelRDTexts 5\n", 1, u"\"GetChannelRDTexts\" answers no count, so it cannot answer in part"},
        {"partial GetSymbolValues 33\n", 1, u"\"33\" of \"partial\" is not a whole number from 0 to 32"},
        {"motion 7 ramp\n", 1, u"channel 7 is not declared on an earlier line"},
        {"channel 7\nmotion 7 spin\n", 2, u"unknown motion \"spin\""},
        {"channel 7\nmotion 7 sine low=5 high=1\n", 2, u"low is above high"},
        {"channel 7\nmotion 7 walk step=0\n", 2, u"a period or step of 0 milliseconds"},
        {"channel 7\nmotion 7 walk\nmotion 7 ramp\n", 3, u"channel 7 moves twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IoServerScenario scenario;
        // A marker that no case sets. The cases that begin with a good line, such as loading 1,
        // would replace it if lines were applied to the caller's scenario as they were read.
        scenario.loadingMilliseconds = 77;
        IoServerScenarioError error;
        EXPECT_FALSE(IoServerScenario::Read(c.text, scenario, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.message, StringBuffer(c.message)) << error.message.ToUtf8();
        EXPECT_EQ(scenario.loadingMilliseconds, 77u); // a refused file leaves the scenario as it was
    }
}

TEST(IoServerScenario, ErrorTextNamesTheLine)
{
    IoServerScenario scenario;
    IoServerScenarioError error;
    ASSERT_FALSE(IoServerScenario::Read("\n\nbogus\n", scenario, error));
    EXPECT_EQ(error.ToText(), StringBuffer(u"line 3: unknown directive \"bogus\""));
}

TEST(IoServerScenario, AFileThatCannotBeReadIsRefusedAsAWhole)
{
    IoServerScenario scenario;
    IoServerScenarioError error;
    EXPECT_FALSE(IoServerScenario::Load(KOVA_FIXTURES_DIR "/no-such-scenario", scenario, error));
    // Line numbers start at 1, so 0 says that the file as a whole is at fault and not one of its
    // lines.
    EXPECT_EQ(error.line, 0u);
    // The fixtures path is a directory: it exists, and on some platforms it can even be opened,
    // but there is no text to read from it.
    EXPECT_FALSE(IoServerScenario::Load(KOVA_FIXTURES_DIR, scenario, error));
    EXPECT_EQ(error.line, 0u);
}
