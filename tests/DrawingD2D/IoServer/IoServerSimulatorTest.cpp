/*
 * Drives IoServerSimulator through the calls a client makes and checks result codes, counts and
 * records. The fixture builds a server from scenario text and gives it a clock that reads _now, so
 * a test moves time by assigning a number and does not wait. Most tests share the EngineRoom
 * scenario; those about loading, scripted failures, partial answers or motion make a server of
 * their own. Out parameters often start with an odd value or filler bytes, so that a call which
 * leaves them untouched is noticed. The order of calls matters where state is kept: the parts
 * given to Initialize, written variables and the passing of time.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "support/ReadScenario.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace IoServerResults;

namespace {

constexpr int32_t NotFound = HRESULT_ERROR_NOT_FOUND;

// Many expected numbers below come from this text: four channels, three alarms and four history
// rows, both lists running from the latest time to the earliest. Channel 998 has no group, 4242 is
// left out on purpose to serve as the unknown channel, and me1_lot is in lower case for the lookup
// test. The history row of channel 0 falls outside the ranges used by the filter tests. Changing a
// line here can move results in several tests.
const char EngineRoom[] = R"(
channel 101001 tag=ME1_RPM description="Main engine speed" value=85.5 eng-high=120 rdtext="on service" group=1
channel 101002 tag=me1_lot description="Lube oil temperature" value=71.2 status=0x0001 ack=0x72 group=1
channel 102001 tag=GPS_LAT description="Latitude" special=5930.12N group=2
channel 998 tag=SYS_WD description="Watchdog"

symbol P01.Speed value=1450 type=4
symbol P02.Offline valid=no

variable 01.Pump type=bool value=1 retain=yes group=1
variable 01.SetPoint type=float value=72.5 group=1
variable 02.Operator type=string value="Duty engineer" local=yes group=2
variable 00.Note type=system value="Bunkering at 14:00"

alarm 101002 time=3000 level=1 page=3
alarm 102001 time=2000 page=4
alarm 998 time=1000 page=3

history 101002 at=300 tag=ME1_LOT status=ACT
history 102001 at=200 tag=GPS_LAT
history 998 at=100 tag=SYS_WD
history 0 at=50 description="Operator log-in"
)";

// GoogleTest builds a new fixture object for each test, so a variable written in one test has its
// scenario value again in the next.
class IoServerSimulatorTest : public ::testing::Test {
protected:
    // The clock captures the fixture and reads _now at each call, so the server sees a changed
    // time at once and must not be used after the fixture is gone.
    IoServerSimulator Make(const std::string& text)
    {
        return IoServerSimulator(TestSupport::ReadScenario(text), [this] { return _now; });
    }

    // Declared before _server because members are initialised in this order: a clock read while
    // the server is being built has to find the 1000 already in place. That 1000 is also the start
    // from which the timed tests count.
    uint64_t _now = 1000;
    IoServerSimulator _server = Make(EngineRoom);
};

// Polls the given keys in one batch and returns as many texts as the server says it answered; the
// result code goes out through the last parameter. The answer array has MaxBatchCount places, so
// no more keys than that may be passed.
std::vector<StringBuffer> VariableValues(IIoServer& server, std::initializer_list<const char16_t*> keys,
                                         int32_t& result)
{
    std::vector<VariableRequestEntry> requests;
    for (const char16_t* key : keys)
        requests.push_back(VariableRequestEntry::ForKey(key));
    std::array<VariableValueText, IIoServer::MaxBatchCount> values{};
    uint32_t returned = 99;
    result = server.GetMimicVariableValues(static_cast<uint32_t>(requests.size()), requests.data(), values.data(),
                                           &returned);
    std::vector<StringBuffer> texts;
    for (uint32_t i = 0; i < returned; ++i)
        texts.push_back(values[i].Text());
    return texts;
}

} // namespace

TEST_F(IoServerSimulatorTest, ConnectClientAnswersSOk)
{
    EXPECT_EQ(_server.ConnectClient(u"BRIDGE-PC"), S_OK);
    // A missing name is refused with a pointer error, which is distinct from a failure to connect.
    EXPECT_EQ(_server.ConnectClient(nullptr), E_POINTER);
}

TEST_F(IoServerSimulatorTest, ReportsLoadingStateUntilTheDatabaseHasLoaded)
{
    // Made at time 1000 with 1500 milliseconds of loading, so the database is ready at 2500.
    IoServerSimulator server = Make("loading 1500\nchannel 1 tag=A\n");
    uint32_t state = 0;
    uint32_t initialised = 7;
    uint32_t returned = 0;
    const uint32_t channel = 1;
    _CHANUPDATERECORD update;

    // Connecting and asking for the state work while the server loads, so a client can watch for
    // the end of it; reading channels and initialising answer E_PENDING until then.
    EXPECT_EQ(server.ConnectClient(u"PC"), S_OK);
    EXPECT_EQ(server.GetConfigLastChange(nullptr, &initialised), S_OK);
    EXPECT_EQ(initialised, 0u);
    // The second and third out parameters may be null; the call after loading passes real
    // variables to cover both forms.
    EXPECT_EQ(server.GetActiveServer(&state, nullptr, nullptr), S_OK);
    EXPECT_EQ(state, IIoServer::LoadingState);
    EXPECT_EQ(server.GetChannelUpdateRecords(1, &channel, &update, &returned), E_PENDING);
    EXPECT_EQ(server.Initialize(0, InitializeText::From(u"MEZ")), E_PENDING);

    // Time is now 2499, the last millisecond of loading. The next step reaches 2500, where loading
    // is over, so the end of the interval no longer counts as loading.
    _now += 1499;
    EXPECT_EQ(server.GetActiveServer(&state, nullptr, nullptr), S_OK);
    EXPECT_EQ(state, IIoServer::LoadingState);

    _now += 1;
    uint32_t unused1 = 5;
    uint32_t unused2 = 5;
    EXPECT_EQ(server.GetActiveServer(&state, &unused1, &unused2), S_OK);
    EXPECT_NE(state, IIoServer::LoadingState);
    EXPECT_EQ(server.GetChannelUpdateRecords(1, &channel, &update, &returned), S_OK);
    EXPECT_EQ(returned, 1u);
}

TEST_F(IoServerSimulatorTest, InitialisingTheLastPartMarksTheServerInitialised)
{
    uint32_t initialised = 9;
    uint32_t changes = 9;
    // Runs through all parts but the last, 0 to 20. A failure stops the test here, since the
    // checks after it assume that these parts were accepted.
    for (uint32_t part = 0; part + 1 < IIoServer::ConfigurationPartCount; ++part)
        ASSERT_EQ(_server.Initialize(part, InitializeText::From(u"MEZ")), S_OK) << part;
    ASSERT_EQ(_server.GetConfigLastChange(&changes, &initialised), S_OK);
    // With 21 of 22 parts done the server still counts as not initialised; the last part tips it
    // over.
    EXPECT_EQ(initialised, 0u);

    EXPECT_EQ(_server.Initialize(21, InitializeText::From(u"MEZ")), S_OK);
    ASSERT_EQ(_server.GetConfigLastChange(&changes, &initialised), S_OK);
    EXPECT_NE(initialised, 0u);
    EXPECT_EQ(changes, 1u);
}

TEST_F(IoServerSimulatorTest, InitializeRefusesUnknownPartsAndUnterminatedTexts)
{
    InitializeText unterminated;
    // Filling the text with 0x20 leaves no zero unit, so the server cannot tell where it ends and
    // has to refuse it.
    unterminated.bytes.fill(0x20);
    // Parts run from 0 to 21, so 22 is the first number out of range.
    EXPECT_EQ(_server.Initialize(22, InitializeText::From(u"MEZ")), E_INVALIDARG);
    EXPECT_EQ(_server.Initialize(0, unterminated), E_INVALIDARG);
    // The flag's pointer is required. The change count's pointer is optional, as the loading test
    // shows by passing null for it alone.
    EXPECT_EQ(_server.GetConfigLastChange(nullptr, nullptr), E_POINTER);
}

TEST_F(IoServerSimulatorTest, AScenarioCanStartInitialised)
{
    IoServerSimulator server = Make("initialised yes\n");
    uint32_t initialised = 0;
    ASSERT_EQ(server.GetConfigLastChange(nullptr, &initialised), S_OK);
    // No call to Initialize came before, so the flag can only come from the scenario.
    EXPECT_NE(initialised, 0u);
}

TEST_F(IoServerSimulatorTest, ScriptedFailuresAnswerTheirResult)
{
    IoServerSimulator server = Make("fail Initialize 0x80004005 part=7\n"
                                    "fail ConnectClient 0x80070005\n"
                                    "fail GetChannelUpdateRecords 0x8001010E\n"
                                    "channel 1\n");
    EXPECT_EQ(server.ConnectClient(u"PC"), static_cast<int32_t>(0x80070005));
    // Parts 6 and 8 surround the failing one: part=7 must hit that part alone, and a failure must
    // not stop the parts after it.
    EXPECT_EQ(server.Initialize(6, InitializeText::From(u"MEZ")), S_OK);
    EXPECT_EQ(server.Initialize(7, InitializeText::From(u"MEZ")), static_cast<int32_t>(0x80004005));
    EXPECT_EQ(server.Initialize(8, InitializeText::From(u"MEZ")), S_OK);

    const uint32_t channel = 1;
    _CHANUPDATERECORD update;
    uint32_t returned = 5;
    EXPECT_EQ(server.GetChannelUpdateRecords(1, &channel, &update, &returned), static_cast<int32_t>(0x8001010E));
    // A scripted failure still resets the count from 5 to 0, so a caller that looks at the count
    // alone finds no records to read.
    EXPECT_EQ(returned, 0u);
}

TEST_F(IoServerSimulatorTest, UpdateRecordsAnswerEachChannelInOrder)
{
    // The unknown channel stands between two known ones and the order is not ascending, so an
    // answer that was sorted or that skipped 4242 would put records in the wrong places.
    const uint32_t channels[] = {102001, 4242, 101001};
    std::array<_CHANUPDATERECORD, IIoServer::MaxBatchCount> records{};
    uint32_t returned = 0;

    ASSERT_EQ(_server.GetChannelUpdateRecords(3, channels, records.data(), &returned), S_OK);
    // The unknown channel is counted too; the caller matches records to channels by position.
    ASSERT_EQ(returned, 3u);
    EXPECT_EQ(records[0].specialValueText(), StringBuffer(u"5930.12N"));
    EXPECT_EQ(records[2].value(), 85.5);
    // A channel the server does not have reads as not available, and costs the others nothing.
    EXPECT_TRUE(ChannelState::IsNotAvailable(records[1]));
    // An absent channel must not look like an alarm that waits for acknowledgement.
    EXPECT_FALSE(ChannelState::IsNotAcknowledged(records[1]));
}

TEST_F(IoServerSimulatorTest, BatchesTakeAtMostThirtyTwoEntries)
{
    // One entry more than a batch may hold. The same arrays serve the accepted call with 32 and
    // the refused one with 33.
    std::vector<uint32_t> channels(33, 101001);
    std::vector<_CHANUPDATERECORD> updates(33);
    std::vector<_CHANNELRDTEXT> rdTexts(33);
    std::vector<SymbolRequestEntry> names(33, SymbolRequestEntry::From(u"P01.Speed"));
    std::vector<_SYMBOLVALUE> symbols(33);
    std::vector<VariableRequestEntry> keys(33, VariableRequestEntry::ForKey(u"01.Pump"));
    std::vector<_MIMICVARIABLE> variables(33);
    std::vector<VariableValueText> values(33);
    uint32_t returned = 7;

    EXPECT_EQ(_server.GetChannelUpdateRecords(32, channels.data(), updates.data(), &returned), S_OK);
    EXPECT_EQ(returned, 32u);
    EXPECT_EQ(_server.GetChannelUpdateRecords(33, channels.data(), updates.data(), &returned), E_INVALIDARG);
    // The earlier call left 32 here, so the 0 shows that a refused batch resets the count.
    EXPECT_EQ(returned, 0u);
    // This call has no count to hand back: it answers one record per channel or fails as a whole.
    EXPECT_EQ(_server.GetChannelRDTexts(33, channels.data(), rdTexts.data()), E_INVALIDARG);
    EXPECT_EQ(_server.GetSymbolValues(33, names.data(), symbols.data(), &returned), E_INVALIDARG);
    EXPECT_EQ(_server.GetMimicVariables(33, keys.data(), variables.data(), &returned), E_INVALIDARG);
    EXPECT_EQ(_server.GetMimicVariableValues(33, keys.data(), values.data(), &returned), E_INVALIDARG);
    EXPECT_EQ(returned, 0u);
}

TEST_F(IoServerSimulatorTest, AnEmptyBatchAnswersNothing)
{
    uint32_t returned = 7;
    // With nothing asked for, the arrays may be null. The count pointer is still required, and one
    // entry is enough to make the arrays required as well.
    EXPECT_EQ(_server.GetChannelUpdateRecords(0, nullptr, nullptr, &returned), S_OK);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(_server.GetChannelUpdateRecords(1, nullptr, nullptr, &returned), E_POINTER);
    EXPECT_EQ(_server.GetChannelUpdateRecords(0, nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(IoServerSimulatorTest, RDTextsAnswerOneRecordPerChannel)
{
    const uint32_t channels[] = {101001, 4242};
    _CHANNELRDTEXT records[2];
    // Filler for the record of the unknown channel; the empty text below shows that the server
    // cleared it and did not just pass it over.
    records[1].bytes.fill(0x41);
    ASSERT_EQ(_server.GetChannelRDTexts(2, channels, records), S_OK);
    EXPECT_EQ(records[0].m_strTxtValue(), StringBuffer(u"on service"));
    EXPECT_TRUE(records[1].m_strTxtValue().IsEmpty());
}

TEST_F(IoServerSimulatorTest, TextRecordOfAnUnknownChannelIsNotFound)
{
    _CHANTEXTRECORD record;
    ASSERT_EQ(_server.GetChannelTextRecord(0, 101002, &record), S_OK);
    EXPECT_EQ(record.description(), StringBuffer(u"Lube oil temperature"));

    // Left over from the successful call, the record would still describe channel 101002. The
    // filler and the comparison with a fresh record show that a failed call clears the whole
    // record.
    record.bytes.fill(0x41);
    EXPECT_EQ(_server.GetChannelTextRecord(0, 4242, &record), NotFound);
    EXPECT_EQ(record, _CHANTEXTRECORD{});
    // The first argument is accepted as 0 and refused as 1, although the channel exists.
    EXPECT_EQ(_server.GetChannelTextRecord(1, 101002, &record), E_INVALIDARG);
    EXPECT_EQ(_server.GetChannelTextRecord(0, 101002, nullptr), E_POINTER);
}

TEST_F(IoServerSimulatorTest, LookupByNameMatchesTagsWithoutRegardToCase)
{
    uint32_t channels[IIoServer::MaxLookupChannels] = {};
    uint32_t count = 0;
    // The scenario spells the tag me1_lot, so the match has to ignore case.
    ASSERT_EQ(_server.LookupChannelsByName(0, u"ME1_LOT", channels, &count), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(channels[0], 101002u);

    // Finding nothing is a success with a count of 0, unlike the text record call, which answers
    // NotFound for an unknown channel.
    EXPECT_EQ(_server.LookupChannelsByName(0, u"NOPE", channels, &count), S_OK);
    EXPECT_EQ(count, 0u);
    // An empty name matches no channel; it is not a wildcard for all of them.
    EXPECT_EQ(_server.LookupChannelsByName(0, u"", channels, &count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(_server.LookupChannelsByName(0, nullptr, channels, &count), E_POINTER);
}

TEST_F(IoServerSimulatorTest, LookupByNameFillsAtMostTheCallersRoom)
{
    std::string text;
    // 35 channels share one tag, five more than a lookup may return.
    for (uint32_t i = 1; i <= 35; ++i)
        text += "channel " + std::to_string(100000 + i) + " tag=PUMP\n";
    IoServerSimulator server = Make(text);
    // One place more than the limit. It stays 0 if the server stops at 30, and a write past the
    // limit lands in it and is caught by the last check.
    std::array<uint32_t, IIoServer::MaxLookupChannels + 1> channels{};
    uint32_t count = 0;

    ASSERT_EQ(server.LookupChannelsByName(0, u"pump", channels.data(), &count), S_OK);
    EXPECT_EQ(count, IIoServer::MaxLookupChannels);
    EXPECT_EQ(channels[0], 100001u);
    EXPECT_EQ(channels[29], 100030u);
    EXPECT_EQ(channels[30], 0u);
}

TEST_F(IoServerSimulatorTest, GroupChannelListPagesThroughTheGroup)
{
    uint32_t channels[4] = {};
    uint32_t total = 0;
    uint32_t count = 0;
    // Asks for group 1 from row 0 with room for 4. The total counts the whole group, the count
    // just the rows handed out.
    ASSERT_EQ(_server.GetGroupChannelList(1, 0, 4, &total, channels, &count), S_OK);
    EXPECT_EQ(total, 2u);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(channels[0], 101001u);
    EXPECT_EQ(channels[1], 101002u);

    // Starting at row 1 skips 101001 and leaves a single row, although there is room for four.
    ASSERT_EQ(_server.GetGroupChannelList(1, 1, 4, &total, channels, &count), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(channels[0], 101002u);

    // Group 0 stands for all channels: the total is 4, including 998, which has no group of its
    // own, while the room for one limits the count to 1.
    ASSERT_EQ(_server.GetGroupChannelList(0, 0, 1, &total, channels, &count), S_OK);
    EXPECT_EQ(total, 4u);
    EXPECT_EQ(count, 1u);
    // Group numbers end at 255, so 256 is refused rather than read as an empty group.
    EXPECT_EQ(_server.GetGroupChannelList(256, 0, 1, &total, channels, &count), E_INVALIDARG);
}

TEST_F(IoServerSimulatorTest, CurrentAlarmsAreSelectedByPageGroupAndRange)
{
    struct Case {
        const char* what;
        uint32_t alarmType;
        std::vector<uint8_t> groups; // empty: no filter
        std::vector<ChannelRange> ranges;
        std::vector<uint32_t> expected;
    };
    // The page is the first argument, with 0 for no restriction. The range from 1000 drops 998,
    // and in the last case the answer keeps the order of the alarm list, 102001 before 998,
    // although the ranges are given the other way round.
    const Case cases[] = {
        {"every alarm", 0, {}, {}, {101002, 102001, 998}},
        {"one page", 3, {}, {}, {101002, 998}},
        {"group 0 stands for every group", 0, {0}, {}, {101002, 102001, 998}},
        {"one group", 0, {2}, {}, {102001}},
        {"the caller's range", 0, {0}, {{1000, 119999}}, {101002, 102001}},
        {"two ranges", 0, {}, {{998, 998}, {102000, 102999}}, {102001, 998}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlarmGroupSet filter;
        for (uint8_t group : c.groups)
            filter.Add(group);
        std::array<AlarmListEntry, 8> entries{};
        AlarmListCounters counters{9, 9, 9, 9};
        uint32_t count = 0;
        // A null filter and a filter that contains group 0 both select alarms of all groups.
        // Passing null for an empty list covers the first form; the cases with {0} cover the
        // second.
        ASSERT_EQ(_server.GetCurrentAlarmList(c.alarmType, 0, 8, c.groups.empty() ? nullptr : &filter, 0, 0,
                                              static_cast<uint32_t>(c.ranges.size()), c.ranges.data(), &counters,
                                              entries.data(), &count),
                  S_OK);
        std::vector<uint32_t> channels;
        for (uint32_t i = 0; i < count; ++i)
            channels.push_back(entries[i].channel());
        EXPECT_EQ(channels, c.expected);
        const auto selected = static_cast<uint32_t>(c.expected.size());
        // The first and last counters hold the number of selected alarms and the middle two are 0.
        // All four started at 9, so each of them has to be written.
        EXPECT_EQ(counters, (AlarmListCounters{selected, 0, 0, selected}));
    }
}

TEST_F(IoServerSimulatorTest, CurrentAlarmsPageFromTheFirstRowWithinTheTimeWindow)
{
    std::array<AlarmListEntry, 2> entries{};
    uint32_t count = 0;
    // Skips one row and has room for one, which leaves the second alarm. Both time limits are 0,
    // meaning no window, and the counters may be null.
    ASSERT_EQ(_server.GetCurrentAlarmList(0, 1, 1, nullptr, 0, 0, 0, nullptr, nullptr, entries.data(), &count), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(entries[0].channel(), 102001u);
    EXPECT_EQ(entries[0].time(), 2000);

    // The window from 1500 to 3000 includes its end, so the alarm at 3000 stays and the one at
    // 1000 drops out.
    ASSERT_EQ(_server.GetCurrentAlarmList(0, 0, 2, nullptr, 1500, 3000, 0, nullptr, nullptr, entries.data(), &count),
              S_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(entries[0].time(), 3000);
    EXPECT_EQ(entries[1].time(), 2000);
    // A first row past the end of the list is an empty page, not an error.
    ASSERT_EQ(_server.GetCurrentAlarmList(0, 5, 2, nullptr, 0, 0, 0, nullptr, nullptr, entries.data(), &count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(IoServerSimulatorTest, AlarmHistoryPagesAndCountsEveryRow)
{
    std::array<AlarmHistoryRecord, 2> records{};
    uint32_t total = 0;
    uint32_t count = 0;
    // Rows 1 and 2 of the four are returned; the total still counts all four.
    ASSERT_EQ(_server.GetAlarmHistory(0, 1, 2, &total, records.data(), &count), S_OK);
    EXPECT_EQ(total, 4u);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(records[0].text(AlarmHistoryText::Tag), StringBuffer(u"GPS_LAT"));
    EXPECT_EQ(records[1].channel(), 998u);
    EXPECT_EQ(_server.GetAlarmHistory(1, 0, 2, &total, records.data(), &count), E_INVALIDARG);
}

TEST_F(IoServerSimulatorTest, FilteredAlarmHistorySelectsByTimeGroupAndRange)
{
    struct Case {
        const char* what;
        int64_t from;
        int64_t to;
        std::vector<uint8_t> groups; // empty: no table
        std::vector<ChannelRange> ranges;
        std::vector<uint32_t> expected;
    };
    // The window from 100 to 200 keeps the rows at exactly those times and drops 300 and 50. The
    // range from 998 to 119999 drops the row of channel 0, which appears only where neither range,
    // group nor time excludes it.
    const Case cases[] = {
        {"no restriction", 0, 0, {}, {}, {101002, 102001, 998, 0}},
        {"a time window, ends included", 100, 200, {}, {}, {102001, 998}},
        {"entry 0 stands for every group", 0, 0, {0}, {{998, 119999}}, {101002, 102001, 998}},
        {"one group", 0, 0, {1}, {}, {101002}},
        {"the caller's default range", 0, 0, {}, {{998, 119999}}, {101002, 102001, 998}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlarmGroupTable table;
        for (uint8_t group : c.groups)
            table.SetEntry(group, 3);
        std::array<AlarmHistoryRecord, 8> records{};
        uint32_t total = 0;
        uint32_t count = 0;
        // As with the alarm list, a null table means that groups do not matter, which is how the
        // cases without groups are run.
        ASSERT_EQ(_server.GetAlarmHistoryFiltered(0, 0, 8, c.groups.empty() ? nullptr : &table, c.from, c.to,
                                                  static_cast<uint32_t>(c.ranges.size()), c.ranges.data(), &total,
                                                  records.data(), &count),
                  S_OK);
        std::vector<uint32_t> channels;
        for (uint32_t i = 0; i < count; ++i)
            channels.push_back(records[i].channel());
        EXPECT_EQ(channels, c.expected);
        // There is room for eight rows and the start is row 0, so here the total and the rows
        // returned have to agree.
        EXPECT_EQ(total, c.expected.size());
    }
}

TEST_F(IoServerSimulatorTest, FilteredPagesFromALaterRowCountEverySelectedRow)
{
    // Rows skipped before the page are the selected ones, not the list's.
    const ChannelRange ranges[] = {{998, 119999}};
    std::array<AlarmHistoryRecord, 2> records{};
    uint32_t total = 0;
    uint32_t count = 0;
    ASSERT_EQ(_server.GetAlarmHistoryFiltered(0, 1, 2, nullptr, 0, 0, 1, ranges, &total, records.data(), &count),
              S_OK);
    // Three rows pass the range and the first of them is skipped; the total reports the three, not
    // the two returned.
    EXPECT_EQ(total, 3u);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(records[0].channel(), 102001u);
    EXPECT_EQ(records[1].channel(), 998u);

    std::array<AlarmListEntry, 2> entries{};
    AlarmListCounters counters{};
    ASSERT_EQ(_server.GetCurrentAlarmList(3, 1, 2, nullptr, 0, 0, 0, nullptr, &counters, entries.data(), &count),
              S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(entries[0].channel(), 998u);
    // Page 3 holds 101002 and 998. Skipping one leaves 998, while the counters still say 2.
    EXPECT_EQ(counters, (AlarmListCounters{2, 0, 0, 2}));
}

TEST_F(IoServerSimulatorTest, SymbolValuesAnswerEveryName)
{
    const SymbolRequestEntry names[] = {SymbolRequestEntry::From(u"P01.Speed"), SymbolRequestEntry::From(u"P09.None"),
                                        SymbolRequestEntry::From(u"P02.Offline")};
    _SYMBOLVALUE values[3];
    uint32_t returned = 0;
    ASSERT_EQ(_server.GetSymbolValues(3, names, values, &returned), S_OK);
    // An unknown name and an offline symbol take their places in the answer and are told apart
    // from good ones by status, so one bad name does not cost the batch its other values.
    ASSERT_EQ(returned, 3u);
    EXPECT_EQ(values[0].status(), _SYMBOLVALUE::ValidStatus);
    EXPECT_EQ(values[0].valueText(), StringBuffer(u"1450"));
    EXPECT_NE(values[1].status(), _SYMBOLVALUE::ValidStatus);
    EXPECT_NE(values[2].status(), _SYMBOLVALUE::ValidStatus);

    SymbolRequestEntry unterminated;
    // Without a zero unit the name has no end, and the whole batch is refused.
    unterminated.bytes.fill(0x41);
    EXPECT_EQ(_server.GetSymbolValues(1, &unterminated, values, &returned), E_INVALIDARG);
}

TEST_F(IoServerSimulatorTest, VariableRecordsStopAtTheFirstUnknownKey)
{
    const VariableRequestEntry keys[] = {VariableRequestEntry::ForKey(u"02.Operator"),
                                         VariableRequestEntry::ForKey(u"09.Unknown"),
                                         VariableRequestEntry::ForKey(u"01.Pump")};
    _MIMICVARIABLE records[3];
    uint32_t returned = 0;
    ASSERT_EQ(_server.GetMimicVariables(3, keys, records, &returned), S_OK);
    // The batch ends before the unknown key, so 01.Pump is not answered although it exists. The
    // caller has to compare the count with what it asked for, since the result is still S_OK.
    ASSERT_EQ(returned, 1u);
    EXPECT_EQ(records[0].name(), StringBuffer(u"02.Operator"));
    EXPECT_EQ(records[0].valueType(), 2u);
    EXPECT_EQ(records[0].local(), 1u);
    EXPECT_EQ(records[0].retain(), 0u);
    EXPECT_EQ(records[0].valueText(), StringBuffer(u"Duty engineer"));
    EXPECT_EQ(records[0].group(), 2);

    // Now the unknown key comes first. With nothing to answer before it, the call fails instead of
    // returning S_OK with a count of 0.
    EXPECT_EQ(_server.GetMimicVariables(2, keys + 1, records, &returned), NotFound);
    EXPECT_EQ(returned, 0u);
}

TEST_F(IoServerSimulatorTest, MimicVariableWritesAreReadBack)
{
    const VariableRequestEntry key = VariableRequestEntry::ForKey(u"01.SetPoint");
    const VariableValueText value = VariableValueText::From(u"80.25");
    ASSERT_EQ(_server.SetMimicVariableValue(&key, &value), S_OK);

    int32_t result = 0;
    // Reads an untouched variable together with the written one, to show that the write reached
    // its own key alone.
    const std::vector<StringBuffer> values = VariableValues(_server, {u"01.Pump", u"01.SetPoint"}, result);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(values, (std::vector<StringBuffer>{StringBuffer(u"1"), StringBuffer(u"80.25")}));

    _MIMICVARIABLE record;
    uint32_t returned = 0;
    ASSERT_EQ(_server.GetMimicVariables(1, &key, &record, &returned), S_OK);
    // The full record has to show the new value too, not only the value poll.
    EXPECT_EQ(record.valueText(), StringBuffer(u"80.25"));
}

TEST_F(IoServerSimulatorTest, MimicVariableWritesRefuseWhatTheServerCannotKeep)
{
    const VariableValueText value = VariableValueText::From(u"1");
    VariableValueText unterminated;
    unterminated.bytes.fill(0x41);
    const VariableRequestEntry unknown = VariableRequestEntry::ForKey(u"09.Unknown");
    const VariableRequestEntry system = VariableRequestEntry::ForKey(u"00.Note");
    const VariableRequestEntry pump = VariableRequestEntry::ForKey(u"01.Pump");

    EXPECT_EQ(_server.SetMimicVariableValue(&unknown, &value), NotFound);
    // A system variable has a setter of its own, so the mimic setter refuses it even though the
    // key exists and the value is well formed.
    EXPECT_EQ(_server.SetMimicVariableValue(&system, &value), E_INVALIDARG);
    EXPECT_EQ(_server.SetMimicVariableValue(&pump, &unterminated), E_INVALIDARG);
    EXPECT_EQ(_server.SetMimicVariableValue(nullptr, &value), E_POINTER);

    int32_t result = 0;
    // After the refused write of an unterminated text the variable still has its scenario value.
    EXPECT_EQ(VariableValues(_server, {u"01.Pump"}, result), std::vector<StringBuffer>{StringBuffer(u"1")});
}

TEST_F(IoServerSimulatorTest, SystemVariableWritesKeepTheWholeText)
{
    const VariableRequestEntry key = VariableRequestEntry::ForKey(u"00.Note");
    // The longest system text that the scenario reader accepts is 3999 characters, far more than
    // the 49 of a mimic value.
    const std::u16string longText(3999, u'n');
    const SystemVariableText written = SystemVariableText::From(longText);
    ASSERT_EQ(_server.SetSystemVariableValue(&key, &written), S_OK);

    SystemVariableText read;
    ASSERT_EQ(_server.GetSystemVariableValue(&key, &read), S_OK);
    EXPECT_EQ(read.Text(), StringBuffer(longText));

    // Polled as a mimic value, the text comes in the mimic value's size.
    int32_t result = 0;
    const std::vector<StringBuffer> values = VariableValues(_server, {u"00.Note"}, result);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], StringBuffer(std::u16string(49, u'n')));

    const VariableRequestEntry pump = VariableRequestEntry::ForKey(u"01.Pump");
    EXPECT_EQ(_server.GetSystemVariableValue(&pump, &read), E_INVALIDARG);
    // The kind of variable is checked both ways: the system calls refuse a bool variable just as
    // the mimic setter refuses a system one.
    EXPECT_EQ(_server.SetSystemVariableValue(&pump, &written), E_INVALIDARG);
    const VariableRequestEntry unknown = VariableRequestEntry::ForKey(u"00.Unknown");
    EXPECT_EQ(_server.GetSystemVariableValue(&unknown, &read), NotFound);
}

TEST_F(IoServerSimulatorTest, CreatedSystemVariablesCanBeReadAndWritten)
{
    _MIMICVARIABLE record;
    record.SetName(u"00.Created");
    // Type 3 marks a system variable, the only type in these tests that this call accepts.
    record.SetValueType(3);
    record.SetRetain(true);
    record.SetValueText(u"first");
    ASSERT_EQ(_server.CreateSystemVariable(&record), S_OK);

    const VariableRequestEntry key = VariableRequestEntry::ForKey(u"00.Created");
    SystemVariableText read;
    ASSERT_EQ(_server.GetSystemVariableValue(&key, &read), S_OK);
    EXPECT_EQ(read.Text(), StringBuffer(u"first"));

    // Creating it again keeps the value it has.
    const SystemVariableText second = SystemVariableText::From(u"second");
    ASSERT_EQ(_server.SetSystemVariableValue(&key, &second), S_OK);
    // S_FALSE is a success code, so a caller that tests only for failure goes on as if the
    // variable were new. The reading below shows that the value "first" in the record was not
    // applied again.
    EXPECT_EQ(_server.CreateSystemVariable(&record), S_FALSE);
    ASSERT_EQ(_server.GetSystemVariableValue(&key, &read), S_OK);
    EXPECT_EQ(read.Text(), StringBuffer(u"second"));
}

TEST_F(IoServerSimulatorTest, CreateSystemVariableRefusesOtherTypesAndEmptyKeys)
{
    _MIMICVARIABLE mimic;
    mimic.SetName(u"00.Mimic");
    mimic.SetValueType(2);
    _MIMICVARIABLE unnamed;
    unnamed.SetValueType(3);
    _MIMICVARIABLE unterminated;
    unterminated.bytes.fill(0x41);
    // Set after the fill, which also overwrote the type. With a valid type in place, the refusal
    // has to come from the texts without an end.
    unterminated.SetValueType(3);

    EXPECT_EQ(_server.CreateSystemVariable(&mimic), E_INVALIDARG);
    EXPECT_EQ(_server.CreateSystemVariable(&unnamed), E_INVALIDARG);
    EXPECT_EQ(_server.CreateSystemVariable(&unterminated), E_INVALIDARG);
    EXPECT_EQ(_server.CreateSystemVariable(nullptr), E_POINTER);
}

TEST_F(IoServerSimulatorTest, ServesSeveralThreadsAtOnce)
{
    std::atomic<bool> failed = false;
    std::vector<std::thread> threads;
    // Four threads write the same variable and read the same two channels, 200 times each, so that
    // their calls overlap on shared state.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t, &failed] {
            const VariableRequestEntry key = VariableRequestEntry::ForKey(u"01.SetPoint");
            const uint32_t channels[] = {101001, 101002};
            for (int i = 0; i < 200; ++i) {
                // Each thread writes one letter of its own, from a to d. Whichever write comes
                // last, the value is a single character.
                const std::u16string text(1, static_cast<char16_t>(u'a' + t));
                const VariableValueText value = VariableValueText::From(text);
                _CHANUPDATERECORD records[2];
                uint32_t returned = 0;
                // The threads just raise a shared atomic flag; the test checks it once, after they
                // have all ended.
                if (_server.SetMimicVariableValue(&key, &value) != S_OK ||
                    _server.GetChannelUpdateRecords(2, channels, records, &returned) != S_OK)
                    failed = true;
            }
        });
    // Joining comes first because the threads use the fixture's server and the local flag, and the
    // final value is settled only when no writer is left.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(failed);

    int32_t result = 0;
    const std::vector<StringBuffer> values = VariableValues(_server, {u"01.SetPoint"}, result);
    ASSERT_EQ(values.size(), 1u);
    // The scenario value 72.5 has four characters, so a length of 1 also proves that the writes
    // arrived.
    EXPECT_EQ(values[0].GetLength(), 1u);
}

namespace {

// Reads one channel's current value. The check inside does not stop the test, because the fatal
// ASSERT form cannot be used in a function that returns a value.
double ValueOf(IoServerSimulator& server, uint32_t channel)
{
    _CHANUPDATERECORD record;
    uint32_t returned = 0;
    EXPECT_EQ(server.GetChannelUpdateRecords(1, &channel, &record, &returned), S_OK);
    return record.value();
}

} // namespace

TEST_F(IoServerSimulatorTest, APartialBatchAnswersOnlyItsFirstEntries)
{
    // The number caps how many entries are answered, and the result stays S_OK. A client therefore
    // has to go by the count; with 0 it gets a success without a single record.
    IoServerSimulator server = Make("partial GetSymbolValues 1\npartial GetChannelUpdateRecords 0\n");
    const SymbolRequestEntry names[] = {SymbolRequestEntry::From(u"a"), SymbolRequestEntry::From(u"b")};
    _SYMBOLVALUE values[2];
    uint32_t returned = 9;
    EXPECT_EQ(server.GetSymbolValues(2, names, values, &returned), S_OK);
    EXPECT_EQ(returned, 1u);
    const uint32_t channels[] = {1, 2};
    _CHANUPDATERECORD records[2];
    EXPECT_EQ(server.GetChannelUpdateRecords(2, channels, records, &returned), S_OK);
    EXPECT_EQ(returned, 0u);
}

TEST_F(IoServerSimulatorTest, MovingValuesFollowTheTimeSinceTheStart)
{
    // Channels 1 to 3 move from the time the server is made, 1000 here. Channel 4 has no motion
    // line and serves as the control that keeps its declared value.
    IoServerSimulator server = Make("channel 1 value=50\nchannel 2\nchannel 3 value=50\nchannel 4 value=7\n"
                                    "motion 1 ramp low=0 high=100 period=1000\n"
                                    "motion 2 sine low=-1 high=1 period=4000\n"
                                    "motion 3 walk low=0 high=100 step=10 seed=42\n");
    const struct {
        uint64_t at;
        double ramp;
        double sine;
    } samples[] = {{0, 0, 0}, {1000, 0, 1}, {1250, 25, 0.9238795325}, {2000, 0, 0}, {3750, 75, -0.3826834324}};
    for (const auto& sample : samples) {
        _now = 1000 + sample.at;
        EXPECT_DOUBLE_EQ(ValueOf(server, 1), sample.ramp) << sample.at;
        EXPECT_NEAR(ValueOf(server, 2), sample.sine, 1e-9) << sample.at;
        EXPECT_EQ(ValueOf(server, 4), 7.0);
    }

    // The same seed walks the same way, whenever it is asked, and stays within its bounds.
    _now = 1000;
    // The clock is set back first so that both servers start at the same moment; otherwise their
    // walks would be compared at different ages.
    IoServerSimulator again = Make("channel 3 value=50\nmotion 3 walk low=0 high=100 step=10 seed=42\n");
    _now = 1000 + 3000;
    // This server is asked once on the way, at 3000, while the other is first asked for channel 3
    // at 5000. Equal values then show that the walk depends on seed and elapsed time, not on how
    // often it is read.
    ValueOf(again, 3);
    _now = 1000 + 5000;
    const double walked = ValueOf(server, 3);
    EXPECT_EQ(ValueOf(again, 3), walked);
    // 50 is the declared value, so the walk has really moved. The fixed seed gives the same walk
    // on each run.
    EXPECT_NE(walked, 50.0);
    EXPECT_GE(walked, 0.0);
    EXPECT_LE(walked, 100.0);
}

TEST_F(IoServerSimulatorTest, AMotionWithFailSpendsTheEndOfEachPeriodInSensorFailure)
{
    IoServerSimulator server = Make("channel 1 status=0x0101\nmotion 1 ramp low=0 high=100 period=1000 fail=250\n");
    const struct {
        uint64_t at;
        uint16_t status;
    } samples[] = {{0, 0x0101}, {749, 0x0101}, {750, 0x0141}, {999, 0x0141}, {1000, 0x0101}, {1800, 0x0141}};
    for (const auto& sample : samples) {
        _now = 1000 + sample.at;
        uint32_t returned = 0;
        const uint32_t channel = 1;
        _CHANUPDATERECORD record;
        ASSERT_EQ(server.GetChannelUpdateRecords(1, &channel, &record, &returned), S_OK);
        EXPECT_EQ(record.status(), sample.status) << sample.at;
    }
}

TEST_F(IoServerSimulatorTest, ATestControlSetsAChannelAndStopsItsMotion)
{
    IoServerSimulator server = Make("channel 1\nmotion 1 ramp low=0 high=100 period=1000\n");
    _now = 1500;
    // Half of the period has passed, so the ramp stands at 50, which shows that the channel was
    // moving before it is set by hand.
    EXPECT_EQ(ValueOf(server, 1), 50.0);
    EXPECT_EQ(server.SetChannelValue(1, 12.5), S_OK);
    _now = 1700;
    // At 700 after the start the ramp would give 70. The value set by hand stays, so setting it
    // has ended the motion and not just replaced one sample.
    EXPECT_EQ(ValueOf(server, 1), 12.5);
    EXPECT_EQ(server.SetChannelValue(2, 1), HRESULT_ERROR_NOT_FOUND);
}
