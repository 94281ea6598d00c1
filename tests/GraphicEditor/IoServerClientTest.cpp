/*
 * Checks how the client cuts reads into batches, reports what each channel, symbol or variable
 * got, and tells a lost connection from a failed call. Most tests connect it to a simulator
 * wrapped in a log, run one read and compare the logged calls and the callbacks with exact lists.
 * A second wrapper also takes several batches per exchange, so both routes can be compared. The
 * last test puts a gRPC connection and a collector's thread in between. Reads take a flag that a
 * callback may clear to stop them early.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/GrpcIoServer.h"
#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/IUpdateRecordBatches.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingD2D/QtTestApplication.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "IoServerClient.h"
#include "support/PrivateSocketFolder.h"
#include "support/ReadScenario.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace IoServerResults;

namespace {

// The simulator behind a log of the calls the client makes: "operation(count)" or the arguments that matter.
class RecordingIoServer : public IIoServer {
public:
    // The function handed to the simulator returns a constant 0, so nothing that depends on it
    // differs between runs.
    explicit RecordingIoServer(const std::string& scenario) : _server(TestSupport::ReadScenario(scenario), [] { return uint64_t{0}; }) {}

    std::vector<std::string> Calls()
    {
        // Returns a copy made under the lock, since another thread may be adding to the log while
        // a test looks at it.
        const std::lock_guard<std::mutex> lock(_mutex);
        return _calls;
    }
    // Filled without the lock by GetSymbolValues(), so read it after the client's call has
    // returned.
    std::vector<std::u16string> sentNames;
    // Any value other than S_OK replaces the simulator's result, but the simulator still runs and
    // fills its outputs. A test can thus present a failed call whose buffers hold data.
    int32_t alarmListResult = S_OK;
    int32_t updateResult = S_OK;

    // Methods that just forward leave no trace in the log. Tests compare the whole list of calls,
    // so logging one more method here changes what they must expect.
    int32_t ConnectClient(const char16_t* name) override { return _server.ConnectClient(name); }
    int32_t GetActiveServer(uint32_t* s, uint32_t* a, uint32_t* b) override { return _server.GetActiveServer(s, a, b); }
    int32_t GetCurrentAlarmList(uint32_t type, uint32_t row, uint32_t max, const AlarmGroupSet* filter, int64_t from,
                                int64_t to, uint32_t rangeCount, const ChannelRange* ranges, AlarmListCounters* counters,
                                AlarmListEntry* entries, uint32_t* count) override
    {
        // Reads the first range whatever rangeCount says, so the client has to pass at least one.
        Log("GetCurrentAlarmList(" + std::to_string(ranges[0].first) + "-" + std::to_string(ranges[0].last) + ")");
        const int32_t result =
            _server.GetCurrentAlarmList(type, row, max, filter, from, to, rangeCount, ranges, counters, entries, count);
        return alarmListResult != S_OK ? alarmListResult : result;
    }
    int32_t GetChannelRDTexts(uint32_t count, const uint32_t* channels, _CHANNELRDTEXT* records) override
    {
        Log("GetChannelRDTexts(" + std::to_string(count) + ")");
        return _server.GetChannelRDTexts(count, channels, records);
    }
    int32_t LookupChannelsByName(uint32_t flags, const char16_t* name, uint32_t* channels, uint32_t* count) override
    {
        return _server.LookupChannelsByName(flags, name, channels, count);
    }
    int32_t GetChannelTextRecord(uint32_t flags, uint32_t channel, _CHANTEXTRECORD* record) override
    {
        Log("GetChannelTextRecord(" + std::to_string(channel) + ")");
        return _server.GetChannelTextRecord(flags, channel, record);
    }
    int32_t GetConfigLastChange(uint32_t* c, uint32_t* i) override { return _server.GetConfigLastChange(c, i); }
    int32_t GetGroupChannelList(uint32_t g, uint32_t row, uint32_t max, uint32_t* total, uint32_t* channels,
                                uint32_t* count) override
    {
        return _server.GetGroupChannelList(g, row, max, total, channels, count);
    }
    int32_t GetAlarmHistory(uint32_t f, uint32_t row, uint32_t max, uint32_t* total, AlarmHistoryRecord* records,
                            uint32_t* count) override
    {
        return _server.GetAlarmHistory(f, row, max, total, records, count);
    }
    int32_t GetAlarmHistoryFiltered(uint32_t f, uint32_t row, uint32_t max, const AlarmGroupTable* filter, int64_t from,
                                    int64_t to, uint32_t rangeCount, const ChannelRange* ranges, uint32_t* total,
                                    AlarmHistoryRecord* records, uint32_t* count) override
    {
        // Here the log needs a filter table as well as a range. The client supplies both even when
        // its own caller gave null for them, as ListQueriesFillTheirTablesOrStayEmpty does.
        Log("GetAlarmHistoryFiltered(" + std::to_string(rangeCount) + ":" + std::to_string(ranges[0].first) + "-" +
            std::to_string(ranges[0].last) + "," + std::to_string(filter->entry(0)) + ")");
        return _server.GetAlarmHistoryFiltered(f, row, max, filter, from, to, rangeCount, ranges, total, records, count);
    }
    int32_t Initialize(uint32_t part, InitializeText text) override { return _server.Initialize(part, text); }
    int32_t GetChannelUpdateRecords(uint32_t count, const uint32_t* channels, _CHANUPDATERECORD* records,
                                    uint32_t* returned) override
    {
        Log("GetChannelUpdateRecords(" + std::to_string(count) + ")");
        const int32_t result = _server.GetChannelUpdateRecords(count, channels, records, returned);
        return updateResult != S_OK ? updateResult : result;
    }
    int32_t GetSymbolValues(uint32_t count, const SymbolRequestEntry* names, _SYMBOLVALUE* values,
                            uint32_t* returned) override
    {
        Log("GetSymbolValues(" + std::to_string(count) + ")");
        // Keeps the names as they stand in the request entries, which shows where the client cut a
        // long one.
        for (uint32_t i = 0; i < count; ++i)
            sentNames.push_back(std::u16string(names[i].Text().View()));
        return _server.GetSymbolValues(count, names, values, returned);
    }
    int32_t GetMimicVariables(uint32_t count, const VariableRequestEntry* requests, _MIMICVARIABLE* records,
                              uint32_t* returned) override
    {
        Log("GetMimicVariables(" + std::to_string(count) + ")");
        return _server.GetMimicVariables(count, requests, records, returned);
    }
    int32_t GetMimicVariableValues(uint32_t count, const VariableRequestEntry* requests, VariableValueText* values,
                                   uint32_t* returned) override
    {
        Log("GetMimicVariableValues(" + std::to_string(count) + ")");
        return _server.GetMimicVariableValues(count, requests, values, returned);
    }
    int32_t SetMimicVariableValue(const VariableRequestEntry* request, const VariableValueText* value) override
    {
        return _server.SetMimicVariableValue(request, value);
    }
    int32_t CreateSystemVariable(const _MIMICVARIABLE* variable) override
    {
        Log("CreateSystemVariable");
        return _server.CreateSystemVariable(variable);
    }
    int32_t GetSystemVariableValue(const VariableRequestEntry* request, SystemVariableText* value) override
    {
        return _server.GetSystemVariableValue(request, value);
    }
    int32_t SetSystemVariableValue(const VariableRequestEntry* request, const SystemVariableText* value) override
    {
        return _server.SetSystemVariableValue(request, value);
    }

protected:
    // Open to derived classes so that an exchange can be logged too. The lock is released before
    // returning, because the mutex is not recursive and one logged call may lead to another.
    void Log(std::string call)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _calls.push_back(std::move(call));
    }

private:
    IoServerSimulator _server;
    std::mutex _mutex;
    std::vector<std::string> _calls;
};

// A server that takes several batches of update records per exchange, as one in another process does: logs
// "Exchange(batches)", then answers each batch as a call of its own.
class ExchangingIoServer final : public RecordingIoServer, public IUpdateRecordBatches {
public:
    using RecordingIoServer::RecordingIoServer;

    void GetChannelUpdateRecordBatches(std::span<Batch> batches) override
    {
        // Logged ahead of the batches, so the list reads as the exchange followed by its calls.
        // Each batch goes through the logging method above and therefore also gets updateResult
        // when a test has set it.
        Log("Exchange(" + std::to_string(batches.size()) + ")");
        for (Batch& batch : batches)
            batch.result = GetChannelUpdateRecords(batch.count, batch.channels, batch.records, &batch.returned);
    }
};

// Consecutive numbers from first on, none when count is 0. Being a set, it is walked in ascending
// order, which fixes which channels share a batch of 32.
std::set<uint32_t> Channels(uint32_t first, uint32_t count)
{
    std::set<uint32_t> channels;
    for (uint32_t i = 0; i < count; ++i)
        channels.insert(first + i);
    return channels;
}

class IoServerClientTest : public ::testing::Test {
protected:
    // Builds a new server each time, with an empty log and both results back at S_OK. The client
    // stays the same, so a test can move it from one server to the next. The client and _server
    // share ownership.
    void Connect(const std::string& scenario = "", bool exchanging = false)
    {
        _server = exchanging ? std::make_shared<ExchangingIoServer>(scenario)
                             : std::make_shared<RecordingIoServer>(scenario);
        _client.SetServer(_server);
    }

    IoServerClient _client;
    std::shared_ptr<RecordingIoServer> _server;
    // Handed to the reads, which look at it between batches; the tests clear it from inside a
    // callback.
    std::atomic<bool> _keepReading{true};
};

// What each channel was answered with: "channel:result" or "channel:result:null".
using Answers = std::vector<std::string>;

TEST_F(IoServerClientTest, BatchesOfThirtyTwoAndWhatTheServerLeftUnanswered)
{
    // 70 channels split into 32 + 32 + 6. In the partial case 20 callbacks bring a record and the
    // other 12 of the batch bring null.
    const struct {
        const char* name;
        std::string scenario;
        uint32_t channels;
        std::vector<std::string> calls;
        size_t answered; // callbacks with a record
    } cases[] = {
        {"70 channels in three batches", "", 70,
         {"GetChannelUpdateRecords(32)", "GetChannelUpdateRecords(32)", "GetChannelUpdateRecords(6)"}, 70},
        {"20 of 32 answered", "partial GetChannelUpdateRecords 20\n", 32, {"GetChannelUpdateRecords(32)"}, 20},
        {"an empty set makes no call", "", 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connect(c.scenario);
        Answers answers;
        size_t withRecord = 0;
        _client.ReadUpdateRecords(Channels(1000, c.channels), _keepReading,
                                  [&](int32_t result, uint32_t channel, const _CHANUPDATERECORD* record) {
                                      withRecord += record ? 1 : 0;
                                      // Keeps just the channels that came without a record, so the
                                      // two counts below must add up to the channels asked for: a
                                      // channel skipped or reported twice shows up.
                                      if (!record)
                                          answers.push_back(std::to_string(channel) + ":" + std::to_string(result));
                                  });
        EXPECT_EQ(_server->Calls(), c.calls);
        EXPECT_EQ(withRecord, c.answered);
        EXPECT_EQ(answers.size(), c.channels - c.answered);
        for (const std::string& answer : answers)
            EXPECT_NE(answer.find(":" + std::to_string(E_FAIL)), std::string::npos) << answer;
    }
}

// The polls while a drawing plays tell whether the server is out of reach; a server that answers, even with
// a failure of its own, is there.
TEST_F(IoServerClientTest, APollThatReachesNoServerMarksTheConnectionLostUntilOneIsAnswered)
{
    // HRESULT_ERROR_NOT_FOUND is a failure too, but one that a server sent back, so it clears the
    // mark just as S_OK does.
    const struct {
        const char* name;
        int32_t result;
        bool lost;
    } cases[] = {
        {"server unavailable", RPC_S_SERVER_UNAVAILABLE, true},
        {"call failed", RPC_S_CALL_FAILED, true},
        {"timed out", HRESULT_ERROR_TIMEOUT, true},
        {"answered", S_OK, false},
        {"unknown channel", HRESULT_ERROR_NOT_FOUND, false},
    };
    const auto ignore = [](int32_t, uint32_t, const _CHANUPDATERECORD*) {};
    for (const auto& c : cases) {
        for (const bool exchanging : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (exchanging ? ", several batches per exchange" : ""));
            Connect("", exchanging);
            // The first poll puts the client in a known state, connected or lost, and the second
            // brings the result under test. Each result is thus checked both for setting the mark
            // and for clearing it or leaving it alone.
            for (const bool before : {false, true}) {
                _server->updateResult = before ? RPC_S_SERVER_UNAVAILABLE : S_OK;
                _client.ReadUpdateRecords(Channels(1000, 1), _keepReading, ignore);
                ASSERT_EQ(_client.IsConnectionLost(), before);
                _server->updateResult = c.result;
                _client.ReadUpdateRecords(Channels(1000, 1), _keepReading, ignore);
                EXPECT_EQ(_client.IsConnectionLost(), c.lost);
            }
        }
    }
    // The alarm lists' query tells it too.
    _server->updateResult = S_OK;
    // The last case above ended with the mark cleared and update reads succeed again, so the mark
    // found below can only come from the alarm list call.
    _server->alarmListResult = RPC_S_SERVER_UNAVAILABLE;
    std::vector<AlarmListEntry> entries;
    UpdateRecordTable updates;
    TextRecordTable texts;
    AlarmListCounters counters{};
    _client.GetCurrentAlarms(0, 0, 5, nullptr, entries, updates, texts, &counters);
    EXPECT_TRUE(_client.IsConnectionLost());
}

// A server in another process takes many batches per exchange: the same batches of 32, in as few exchanges
// as it allows, and every channel answered as when each batch is a call of its own.
TEST_F(IoServerClientTest, UpdateRecordsGoInFewExchangesToAServerThatTakesSeveralBatchesAndAnswerAsBatchByBatch)
{
    // The log of a run of full batches and, unless last is 0, a shorter one at the end.
    const auto batchCalls = [](uint32_t full, uint32_t last) {
        std::vector<std::string> calls(full, "GetChannelUpdateRecords(32)");
        if (last != 0)
            calls.push_back("GetChannelUpdateRecords(" + std::to_string(last) + ")");
        return calls;
    };
    // 2100 channels make 65 full batches and one of 20, 66 in all. The first exchange takes 64 of
    // them, or 2048 channels; the second takes the remaining 52 as 32 + 20.
    std::vector<std::string> twoExchanges{"Exchange(64)"};
    for (const std::string& call : batchCalls(64, 0))
        twoExchanges.push_back(call);
    twoExchanges.push_back("Exchange(2)");
    for (const std::string& call : batchCalls(1, 20))
        twoExchanges.push_back(call);
    // Channel 1005 falls into the first exchange. Channel 3050 is 2050 places after channel 1000
    // and so beyond the first 2048, which puts it in the second. Values that landed on the wrong
    // channel after the switch would make the answers differ.
    const struct {
        const char* name;
        std::string scenario;
        uint32_t channels;
        std::vector<std::string> calls;
    } cases[] = {
        {"2 100 channels in 66 batches, two exchanges", "channel 1005 value=7\nchannel 3050 value=8\n", 2100, twoExchanges},
        {"20 of 32 answered", "partial GetChannelUpdateRecords 20\n", 32, {"Exchange(1)", "GetChannelUpdateRecords(32)"}},
        {"an empty set makes no exchange", "", 0, {}},
    };
    // Each answer as "channel:result", with the record's bytes when there is one.
    const auto read = [&](uint32_t count) {
        // Keeps the answers in the order they arrive, so the comparison covers the order of the
        // callbacks as well as their results and bytes.
        std::vector<std::string> answers;
        _client.ReadUpdateRecords(Channels(1000, count), _keepReading,
                                  [&](int32_t result, uint32_t channel, const _CHANUPDATERECORD* record) {
                                      answers.push_back(std::to_string(channel) + ":" + std::to_string(result) + ":" +
                                                        (record ? std::string(record->bytes.begin(), record->bytes.end()) : "null"));
                                  });
        return answers;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connect(c.scenario);
        // The plain server's answers serve as the expected ones. Connecting again swaps in a
        // server with an empty log, so the calls compared below belong to the exchanging run
        // alone.
        const std::vector<std::string> batchByBatch = read(c.channels);
        Connect(c.scenario, true);
        EXPECT_EQ(read(c.channels), batchByBatch);
        EXPECT_EQ(_server->Calls(), c.calls);
    }
}

TEST_F(IoServerClientTest, AClearedFlagStopsBeforeTheNextBatchNotWithinOne)
{
    Connect();
    uint32_t callbacks = 0;
    // The flag falls in the very first callback. The other 31 channels of that batch are still
    // reported, and the second batch is not asked for.
    _client.ReadRDTexts(Channels(1000, 70), _keepReading, [&](int32_t, uint32_t, const _CHANNELRDTEXT*) {
        ++callbacks;
        _keepReading = false;
    });
    EXPECT_EQ(_server->Calls(), std::vector<std::string>{"GetChannelRDTexts(32)"});
    EXPECT_EQ(callbacks, 32u);
}

// The batches of an exchange were read together, but none is reported after the flag fell.
TEST_F(IoServerClientTest, AClearedFlagStopsReportingBeforeTheNextBatchOfAnExchange)
{
    Connect("", true);
    uint32_t callbacks = 0;
    // 70 channels fit into one exchange of three batches, so all three are in the log although 32
    // callbacks are all that arrive.
    _client.ReadUpdateRecords(Channels(1000, 70), _keepReading, [&](int32_t, uint32_t, const _CHANUPDATERECORD*) {
        ++callbacks;
        _keepReading = false;
    });
    EXPECT_EQ(_server->Calls(), (std::vector<std::string>{"Exchange(3)", "GetChannelUpdateRecords(32)",
                                                          "GetChannelUpdateRecords(32)", "GetChannelUpdateRecords(6)"}));
    EXPECT_EQ(callbacks, 32u);
}

TEST_F(IoServerClientTest, ALongSymbolNameIsSentAndCalledBackCut)
{
    Connect("symbol P01.Speed value=1450\n");
    // 120 characters, of which 99 reach the server. The callback gets the shortened name too, so a
    // caller that looks up its own entry by name has to expect the cut form.
    const StringBuffer longName(std::u16string(120, u'S'));
    std::vector<std::u16string> calledBack;
    _client.ReadSymbolValues({longName, StringBuffer(u"P01.Speed")}, _keepReading,
                             [&](int32_t result, StringBuffer& name, const _SYMBOLVALUE* value) {
                                 EXPECT_EQ(result, S_OK);
                                 // The scenario has no symbol with the long name, yet the callback
                                 // brings S_OK and a value for it as well: the result alone does
                                 // not tell that a symbol is unknown.
                                 EXPECT_TRUE(value);
                                 calledBack.emplace_back(name.View());
                             });
    // Sorted by name rather than in the order given above: P comes before S.
    const std::vector<std::u16string> sent = {u"P01.Speed", std::u16string(99, u'S')};
    EXPECT_EQ(_server->sentNames, sent);
    EXPECT_EQ(calledBack, sent);
}

TEST_F(IoServerClientTest, TextRecordsAreReadOneChannelAtATimeWithTheirRecordAlsoOnFailure)
{
    Connect("channel 5 tag=ONE\n");
    Answers answers;
    _client.ReadTextRecords({5, 6}, _keepReading, [&](int32_t result, uint32_t channel, const _CHANTEXTRECORD* record) {
        // A missing record would add ":null". Channel 6 is unknown and fails, but its answer has
        // no such ending, so callbacks must go by the result and not by whether there is a record.
        answers.push_back(std::to_string(channel) + ":" + std::to_string(result) + (record ? "" : ":null"));
    });
    EXPECT_EQ(answers, (Answers{"5:0", "6:" + std::to_string(HRESULT_ERROR_NOT_FOUND)}));
}

TEST_F(IoServerClientTest, VariablesBeyondTheFirstUnknownKeyFailWithAnEmptyValue)
{
    Connect("variable a type=float value=1\nvariable c type=float value=3\n");
    Answers answers;
    _client.ReadVariableValues({StringBuffer(u"a"), StringBuffer(u"b"), StringBuffer(u"c")}, _keepReading,
                               [&](int32_t result, StringBuffer& key, StringBuffer&& value) {
                                   answers.push_back(key.ToUtf8() + ":" + std::to_string(result) + ":" + value.ToUtf8());
                               });
    // Variable c exists with the value 3 but comes after the unknown b, so it fails with b. A
    // failure here does not mean that the variable itself is missing.
    EXPECT_EQ(answers, (Answers{"a:0:1", "b:" + std::to_string(E_FAIL) + ":", "c:" + std::to_string(E_FAIL) + ":"}));
}

TEST_F(IoServerClientTest, BeforeTheConnectionNothingIsCalledBackAndSingleCallsAreNotConnected)
{
    bool calledBack = false;
    // SetServer() has not been called yet. These reads return without a callback, so a caller
    // waiting for an answer would get none; the calls further down report the state through their
    // result.
    _client.ReadSymbolValues({StringBuffer(u"x")}, _keepReading,
                             [&](int32_t, StringBuffer&, const _SYMBOLVALUE*) { calledBack = true; });
    _client.ReadVariableValue(StringBuffer(u"x"), 1, [&](int32_t, StringBuffer&, StringBuffer&&) { calledBack = true; });
    EXPECT_FALSE(calledBack);
    uint32_t channels[IoServerClient::MaxFoundChannels];
    uint32_t count = 0;
    EXPECT_EQ(_client.FindChannelsByName(0, StringBuffer(u"ME1"), 4, channels, &count), HRESULT_ERROR_NOT_CONNECTED);
    EXPECT_EQ(_client.WriteVariable(StringBuffer(u"x"), 1, StringBuffer(u"1")), HRESULT_ERROR_NOT_CONNECTED);
}

TEST_F(IoServerClientTest, OnlySystemVariablesWithAKeyAreCreated)
{
    Connect();
    // Type 2 is refused and type 3 accepted for the same key. Both refusals happen inside the
    // client, as the empty log below shows.
    EXPECT_EQ(_client.CreateVariable(StringBuffer(u"00.Note"), 2, false, false), E_INVALIDARG);
    EXPECT_EQ(_client.CreateVariable(StringBuffer(u""), 3, false, false), E_INVALIDARG);
    EXPECT_EQ(_server->Calls(), std::vector<std::string>{});
    EXPECT_EQ(_client.CreateVariable(StringBuffer(u"00.Note"), 3, true, false), S_OK);
    std::u16string value;
    // Write and read back with the same type 3. The text starts out empty, so a write that failed
    // or a callback that never came fails the last check.
    _client.WriteVariable(StringBuffer(u"00.Note"), 3, StringBuffer(u"Bunkering"));
    _client.ReadVariableValue(StringBuffer(u"00.Note"), 3, [&](int32_t result, StringBuffer&, StringBuffer&& text) {
        EXPECT_EQ(result, S_OK);
        value = text.View();
    });
    EXPECT_EQ(value, u"Bunkering");
}

TEST_F(IoServerClientTest, ListQueriesFillTheirTablesOrStayEmpty)
{
    Connect("channel 1001 tag=A\nchannel 1002 tag=B\nalarm 1001\nalarm 1002\nalarm 0\n");
    std::vector<AlarmListEntry> entries;
    UpdateRecordTable updates;
    TextRecordTable texts;
    // Of the three alarms in the scenario two are listed, and the update and text tables get one
    // record for each of them.
    _client.GetCurrentAlarms(0, 0, 10, nullptr, entries, updates, texts, nullptr);
    EXPECT_EQ(entries.size(), 2u); // the alarm without a channel lies outside the channels asked for
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(_server->Calls().front(), "GetCurrentAlarmList(1000-119999)");

    // The simulator still fills in its entries here, and the tables hold the two from the query
    // before. Both must be gone after a failure, or a list would go on showing alarms from an
    // earlier answer.
    _server->alarmListResult = E_FAIL;
    _client.GetCurrentAlarms(0, 0, 10, nullptr, entries, updates, texts, nullptr);
    EXPECT_TRUE(entries.empty() && updates.empty() && texts.empty());

    std::vector<AlarmHistoryRecord> records;
    // Asked without ranges or a filter, the client sends one range starting at 998, two channels
    // lower than for current alarms, and a filter table whose first entry is 3.
    _client.QueryAlarmHistoryFiltered(0, 5, records, nullptr, 0, 0, nullptr, 0, nullptr);
    EXPECT_EQ(_server->Calls().back(), "GetAlarmHistoryFiltered(1:998-119999,3)");
}

// A group list asks for its own group: the channels of group 3 are not those of group 1, and 0 leaves the
// group to the server (the simulator, which has no selected group, answers with every channel).
TEST_F(IoServerClientTest, AGroupQueryAsksForTheListsGroup)
{
    Connect("channel 1001 tag=A group=1\nchannel 1002 tag=B group=3\nchannel 1003 tag=C group=3\n"
            "channel 1004 tag=D group=1\n");
    const struct {
        uint32_t group;
        std::vector<uint32_t> channels;
    } cases[] = {{1, {1001, 1004}}, {3, {1002, 1003}}, {2, {}}, {0, {1001, 1002, 1003, 1004}}};
    for (const auto& c : cases) {
        std::vector<uint32_t> channels;
        UpdateRecordTable updates;
        TextRecordTable texts;
        // Starts at a number that no case expects, so a total left unwritten is noticed, also for
        // group 2, where it must become 0.
        uint32_t total = 99;
        _client.GetGroupChannels(c.group, 0, 10, &total, channels, updates, texts);
        EXPECT_EQ(channels, c.channels) << "group " << c.group;
        EXPECT_EQ(total, c.channels.size()) << "group " << c.group;
        EXPECT_EQ(texts.size(), c.channels.size()) << "group " << c.group;
    }
}

TEST_F(IoServerClientTest, ReleasingTheServerWhileAPollerReadsIsSafe)
{
    Connect("channel 1000 value=1\n");
    std::weak_ptr<RecordingIoServer> server = _server;
    // Leaves the client as the one owner; the weak pointer shows when the server is destroyed
    // without keeping it alive.
    _server.reset();
    std::thread poller([&] {
        for (int i = 0; i < 200; ++i)
            _client.ReadUpdateRecords({1000}, _keepReading, [](int32_t, uint32_t, const _CHANUPDATERECORD*) {});
    });
    // May fall before, between or during the 200 reads. A read under way needs the server to stay
    // alive until it is done, while later reads find none.
    _client.SetServer(nullptr);
    // Joined before the check, because a read still running may hold the last reference.
    poller.join();
    EXPECT_TRUE(server.expired());
}

// A channel binding that keeps the value each delivery brought.
class DaemonValueProbe : public Object, public IBindingToIoServerChannel {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    const TypedValuePropertyDescriptor<ChannelNumberPDTraits>* GetChannelNumberDescriptor() const override;
    void OnCollected(ICollectedChannelCollection& collection) override
    {
        // Counts a delivery even when it has no record for the channel; value then keeps what it
        // was.
        ++deliveries;
        if (const _CHANUPDATERECORD* record = collection.GetUpdateRecord(channelNumber))
            value = record->value();
    }

    // The descriptor below reads this member through a pointer to it, so set it before registering
    // the probe with a collector.
    uint32_t channelNumber = 0;
    int deliveries = 0;
    double value = 0;
};

// The order of these definitions matters: the descriptor needs the complete class for its member
// pointer, the table takes the descriptor's address, and the type takes the table. Within one file
// they are initialized from top to bottom.
StaticValuePropertyDescriptor<ChannelNumberPDTraits> daemonProbeChannelPD(u"ChannelNumber", nullptr, nullptr, true,
                                                                          true, 0u, {&DaemonValueProbe::channelNumber});
PropertyDescriptor* const daemonProbeTable[] = {&daemonProbeChannelPD};
const Type DaemonValueProbe::StaticType(u"DaemonValueProbe", u"Probe", &Object::StaticType, nullptr, daemonProbeTable,
                                        std::size(daemonProbeTable));

const TypedValuePropertyDescriptor<ChannelNumberPDTraits>* DaemonValueProbe::GetChannelNumberDescriptor() const
{
    return &daemonProbeChannelPD;
}

// The collector's poller reads through the gRPC client from a daemon's endpoint while the GUI thread takes
// the deliveries: the threads meet in the real client and the posted notifications, as when playing.
TEST(IoServerClientThroughTheDaemon, ACollectorDeliversValuesReadOnItsThreadThroughTheRealClient)
{
    // Comes first, as the deliveries need an application whose events can be processed.
    TestSupport::EnsureQtApplication();
    TestSupport::PrivateSocketFolder folder;
    std::string error;
    auto endpoint = IoServerEndpoint::StartLocal(
        std::make_shared<IoServerSimulator>(TestSupport::ReadScenario("channel 101001 value=85.5\n")),
        folder.Path("kova-ioserverd"), nullptr, error);
    ASSERT_TRUE(endpoint) << error;
    std::shared_ptr<GrpcIoServer> server;
    ASSERT_EQ(GrpcIoServer::ConnectLocal(folder.Path("kova-ioserverd"), 30000, server), S_OK);
    IoServerClient client;
    client.SetServer(server);

    const RefCountedPtr<DaemonValueProbe> probe = MakeRefCounted<DaemonValueProbe>();
    // The scenario's one channel, set before the collector asks for the number.
    probe->channelNumber = 101001;
    {
        // The block ends the collector while the client it reads through still exists and has its
        // server.
        ChannelCollector collector(client);
        collector.RegisterBinding(probe.Get(), probe.Get());
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Notifications posted by the poller are handled inside processEvents(), on this thread.
        // Three deliveries are needed, so a single read is not enough; if they do not come, the
        // loop gives up after 60 seconds and the check below fails instead of the test hanging.
        while (probe->deliveries < 3 && std::chrono::steady_clock::now() < giveUp)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        collector.UnregisterBinding(probe.Get(), probe.Get());
    }
    EXPECT_GE(probe->deliveries, 3);
    // An exact comparison works because 85.5 has an exact binary form.
    EXPECT_EQ(probe->value, 85.5);
    client.SetServer(nullptr);
}

} // namespace
