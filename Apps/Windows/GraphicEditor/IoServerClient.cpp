/*
 * Carries the editor's requests to the alarm server and hands the answers back through callbacks,
 * output tables or HRESULTs. A call to the server goes through a reference taken from GetServer at
 * the start, so SetServer can exchange the server while older calls finish on theirs. Readers of
 * sets walk them in order, mostly in batches, and stop early when the continue flag falls. The
 * list queries run on a pool thread while their caller waits, cut their output to the rows
 * answered and, for current alarms and group channels, read the channels' records in the same job.
 */
#include "IoServerClient.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "DrawingD2D/IoServer/IUpdateRecordBatches.h"
#include "DrawingD2D/MT.h"
#include "DrawingLib/Variables/VariableValueType.h"

namespace Drawing::Windows {

using namespace IoServerResults;

namespace {

constexpr uint32_t BatchSize = IIoServer::MaxBatchCount;
// The channels every current-alarm query covers, and the default ranges of the history.
constexpr ChannelRange AlarmChannels{1000, 119999};
constexpr ChannelRange HistoryChannels{998, 119999};
constexpr uint32_t AllAlarmsFilter = 1;
constexpr uint32_t AllHistoryFilter = 3;

// The request entry of a channel or name, and the channel or name as it was sent.
template <typename Entry>
Entry ToEntry(uint32_t channel) { return channel; }
template <typename Entry>
Entry ToEntry(const StringBuffer& name);
template <>
SymbolRequestEntry ToEntry(const StringBuffer& name) { return SymbolRequestEntry::From(name.View()); }
template <>
VariableRequestEntry ToEntry(const StringBuffer& key) { return VariableRequestEntry::ForKey(key.View()); }
uint32_t KeyOf(uint32_t channel) { return channel; }
StringBuffer KeyOf(const SymbolRequestEntry& entry) { return entry.Text(); }
StringBuffer KeyOf(const VariableRequestEntry& entry) { return entry.key(); }

// A batched operation of the server: count entries in, records out, the answered count.
template <typename Entry, typename Record>
using BatchOperation = int32_t (IIoServer::*)(uint32_t, const Entry*, Record*, uint32_t*);

// Walks the set in batches of 32: before each batch the continue flag, then one server call for the batch,
// then the callback for every entry: the call's HRESULT for the first `answered`, E_FAIL with no record for
// the rest. Request and result arrays are fixed, so nothing is allocated per record.
template <typename Entry, typename Record, typename Key, typename Call, typename Callback>
void ReadInBatches(const std::set<Key>& keys, const std::atomic<bool>& keepReading, Call call,
                   const Callback& callback)
{
    // Both arrays are used again for every batch: 70 keys go out as 32, 32 and 6. A record is
    // therefore good only during its callback, and whoever keeps it must copy it.
    std::array<Entry, BatchSize> entries;
    std::array<Record, BatchSize> records;
    auto next = keys.begin();
    while (next != keys.end() && keepReading.load()) {
        uint32_t count = 0;
        for (; next != keys.end() && count < BatchSize; ++next)
            entries[count++] = ToEntry<Entry>(*next);
        // Starts at 0 so that a call that fails without setting it gives every entry E_FAIL and no
        // record.
        uint32_t answered = 0;
        const int32_t result = call(count, entries.data(), records.data(), &answered);
        answered = std::min(answered, count);
        for (uint32_t i = 0; i < count; ++i) {
            // A copy of its own, because a callback may take the key by non-const reference, as
            // the one in ReadVariableValues does.
            auto key = KeyOf(entries[i]);
            // With 32 entries sent and 30 answered, the last two get E_FAIL and null, which keeps
            // records of the previous batch from being taken for answers. A failing result can
            // still come with a record pointer, so callbacks test both.
            callback(i < answered ? result : E_FAIL, key, i < answered ? &records[i] : nullptr);
        }
    }
}

template <typename Entry, typename Record, typename Key, typename Callback>
void ReadInBatches(IIoServer& server, BatchOperation<Entry, Record> operation, const std::set<Key>& keys,
                   const std::atomic<bool>& keepReading, const Callback& callback)
{
    ReadInBatches<Entry, Record>(
        keys, keepReading,
        [&](uint32_t count, const Entry* entries, Record* records, uint32_t* answered) {
            return (server.*operation)(count, entries, records, answered);
        },
        callback);
}

// As ReadInBatches for the update records, with many batches in each exchange with the server: the continue
// flag is read before each exchange and again before each further batch is reported, so nothing is
// reported after it fell but the batch under way. The buffers are made once per read, for the exchange.
template <typename Callback, typename Note>
void ReadUpdateRecordsInExchanges(IUpdateRecordBatches& server, const std::set<uint32_t>& channels,
                                  const std::atomic<bool>& keepReading, const Callback& callback, const Note& note)
{
    using Batch = IUpdateRecordBatches::Batch;
    // Rounded up to whole batches: 70 channels need (70 + 31) / 32 = 3. More than MaxBatches are
    // spread over several exchanges that use the same buffers; an empty set gives 0 and the loop
    // below is not entered.
    const size_t batchCount =
        std::min<size_t>(IUpdateRecordBatches::MaxBatches, (channels.size() + BatchSize - 1) / BatchSize);
    // Batch number n owns the 32 places from n * 32 on. The batches point into these vectors, so
    // they must keep their size until the read ends.
    std::vector<uint32_t> entries(batchCount * BatchSize);
    std::vector<_CHANUPDATERECORD> records(batchCount * BatchSize);
    std::vector<Batch> batches(batchCount);
    auto next = channels.begin();
    while (next != channels.end() && keepReading.load()) {
        size_t used = 0;
        for (; used < batchCount && next != channels.end(); ++used) {
            Batch& batch = batches[used];
            // Clears what the last exchange left. A count still at 32 would keep the loop below
            // from taking a channel, and the outer loop would then not come to an end while
            // reading goes on.
            batch = Batch{};
            batch.channels = &entries[used * BatchSize];
            batch.records = &records[used * BatchSize];
            for (; next != channels.end() && batch.count < BatchSize; ++next)
                entries[used * BatchSize + batch.count++] = *next;
        }
        server.GetChannelUpdateRecordBatches(std::span<Batch>(batches.data(), used));
        for (size_t b = 0; b < used; ++b) {
            // The first batch is reported even if the flag fell during the exchange. A return here
            // also leaves the results of the remaining batches unnoted.
            if (b > 0 && !keepReading.load())
                return;
            const Batch& batch = batches[b];
            note(batch.result);
            const uint32_t answered = std::min(batch.returned, batch.count);
            for (uint32_t i = 0; i < batch.count; ++i)
                callback(i < answered ? batch.result : E_FAIL, batch.channels[i], i < answered ? &batch.records[i] : nullptr);
        }
    }
}

} // namespace

// Calls already running keep the server they started with; the new one serves the calls that ask
// GetServer after this.
void IoServerClient::SetServer(std::shared_ptr<IIoServer> server)
{
    const std::lock_guard<std::mutex> lock(_mutex);
    _server = std::move(server);
}

// Returns a copy of the pointer, so the lock is held only for the copying and a slow server call
// does not keep it from SetServer or other readers.
std::shared_ptr<IIoServer> IoServerClient::GetServer() const
{
    const std::lock_guard<std::mutex> lock(_mutex);
    return _server;
}

// Just these three results set the flag. Any other one clears it, an error such as E_FAIL
// included, because it counts as an answer from a server that is there.
void IoServerClient::NoteConnection(int32_t result) noexcept
{
    const bool unreachable =
        result == RPC_S_SERVER_UNAVAILABLE || result == RPC_S_CALL_FAILED || result == HRESULT_ERROR_TIMEOUT;
    _connectionLost.store(unreachable);
}

// Picks the way by the server's type: one that also implements IUpdateRecordBatches gets several
// batches per exchange, any other one call per batch. Either way the callbacks run on the caller's
// thread.
void IoServerClient::ReadUpdateRecords(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                                       const UpdateRecordCallback& callback)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return;
    // The collector polls these every second while a drawing plays: their results tell whether the server is
    // still there.
    if (auto* exchanges = dynamic_cast<IUpdateRecordBatches*>(server.get())) {
        // A server in another process: one round trip for many batches instead of one per batch.
        ReadUpdateRecordsInExchanges(*exchanges, channels, keepReading, callback,
                                     [&](int32_t result) { NoteConnection(result); });
        return;
    }
    ReadInBatches<uint32_t, _CHANUPDATERECORD>(
        channels, keepReading,
        [&](uint32_t count, const uint32_t* entries, _CHANUPDATERECORD* records, uint32_t* answered) {
            const int32_t result = server->GetChannelUpdateRecords(count, entries, records, answered);
            NoteConnection(result);
            return result;
        },
        callback);
}

// Makes one call per channel and reads the flag before each. The one record is used again for all
// channels and is passed on even when the call failed, so the callback tests the result first and
// copies what it keeps.
void IoServerClient::ReadTextRecords(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                                     const TextRecordCallback& callback)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return;
    _CHANTEXTRECORD record;
    for (auto it = channels.begin(); it != channels.end() && keepReading.load(); ++it) {
        const int32_t result = server->GetChannelTextRecord(0, *it, &record);
        callback(result, *it, &record);
    }
}

void IoServerClient::ReadRDTexts(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                                 const RDTextCallback& callback)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return;
    // The operation reports no count: every channel of the batch gets the call's result.
    ReadInBatches<uint32_t, _CHANNELRDTEXT>(
        channels, keepReading,
        [&](uint32_t count, const uint32_t* entries, _CHANNELRDTEXT* records, uint32_t* answered) {
            *answered = count;
            // With the count already set, a failing call also reaches the callback with a record
            // pointer; only the result says whether the call succeeded.
            return server->GetChannelRDTexts(count, entries, records);
        },
        callback);
}

void IoServerClient::ReadSymbolValues(const std::set<StringBuffer>& names, const std::atomic<bool>& keepReading,
                                      const SymbolValueCallback& callback)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return;
    ReadInBatches(*server, &IIoServer::GetSymbolValues, names, keepReading, callback);
}

int32_t IoServerClient::CreateVariable(const StringBuffer& key, uint32_t valueType, bool local, bool retain)
{
    // Only system variables are created here; the request comes from a drawing, so another one is refused.
    if (valueType != static_cast<uint32_t>(SystemVariableValueType) || key.IsEmpty())
        return E_INVALIDARG;
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return HRESULT_ERROR_NOT_CONNECTED;
    _MIMICVARIABLE variable;
    variable.SetName(key.View());
    variable.SetValueType(valueType);
    variable.SetLocal(local);
    variable.SetRetain(retain);
    int32_t result = S_OK;
    // The lambda writes to a local of this method, which works only because the method waits for
    // it to end.
    RunOnThreadPoolAndWait([&] { result = server->CreateSystemVariable(&variable); });
    return result;
}

void IoServerClient::ReadVariables(const std::set<StringBuffer>& keys, const std::atomic<bool>& keepReading,
                                   const VariableCallback& callback)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return;
    ReadInBatches(*server, &IIoServer::GetMimicVariables, keys, keepReading, callback);
}

// Calls back once if there is a server, not at all otherwise. System variables have their own
// operation, and every other type goes as a batch of one. The text is passed on failure too, so
// the callback goes by the result.
void IoServerClient::ReadVariableValue(const StringBuffer& key, uint32_t valueType, const ValueCallback& callback)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return;
    const VariableRequestEntry request = VariableRequestEntry::ForKey(key.View());
    StringBuffer sentKey = request.key();
    if (valueType == static_cast<uint32_t>(SystemVariableValueType)) {
        SystemVariableText value;
        const int32_t result = server->GetSystemVariableValue(&request, &value);
        callback(result, sentKey, value.Text());
        return;
    }
    VariableValueText value;
    uint32_t answered = 0;
    const int32_t result = server->GetMimicVariableValues(1, &request, &value, &answered);
    callback(result, sentKey, value.Text());
}

void IoServerClient::ReadVariableValues(const std::set<StringBuffer>& keys, const std::atomic<bool>& keepReading,
                                        const ValueCallback& callback)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return;
    // ValueCallback is given a text and not a record pointer, so a key the server left unanswered
    // is passed on as E_FAIL with an empty text.
    ReadInBatches(*server, &IIoServer::GetMimicVariableValues, keys, keepReading,
                  [&](int32_t result, StringBuffer& key, const VariableValueText* value) {
                      callback(result, key, value ? value->Text() : StringBuffer());
                  });
}

// Calls the server on the caller's own thread, unlike CreateVariable. The value type picks both
// the text form of the value and the operation; any type other than the system one is written as a
// mimic variable.
int32_t IoServerClient::WriteVariable(const StringBuffer& key, uint32_t valueType, const StringBuffer& value)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return HRESULT_ERROR_NOT_CONNECTED;
    const VariableRequestEntry request = VariableRequestEntry::ForKey(key.View());
    if (valueType == static_cast<uint32_t>(SystemVariableValueType)) {
        const SystemVariableText text = SystemVariableText::From(value.View());
        return server->SetSystemVariableValue(&request, &text);
    }
    const VariableValueText text = VariableValueText::From(value.View());
    return server->SetMimicVariableValue(&request, &text);
}

// Adds to the tables without clearing them, so callers empty them first. A channel whose read did
// not give S_OK gets no entry, and a channel may be in one table and not in the other.
void IoServerClient::ReadRecordTables(const std::set<uint32_t>& channels, UpdateRecordTable& updates,
                                      TextRecordTable& texts)
{
    std::set<uint32_t> nonZero(channels);
    // 0 is not asked for: {0, 1000, 1001} reads 1000 and 1001.
    nonZero.erase(0);
    const std::atomic<bool> keepReading{true};
    ReadUpdateRecords(nonZero, keepReading, [&](int32_t result, uint32_t channel, const _CHANUPDATERECORD* record) {
        if (result == S_OK && record)
            updates[channel] = *record;
    });
    ReadTextRecords(nonZero, keepReading, [&](int32_t result, uint32_t channel, const _CHANTEXTRECORD* record) {
        if (result == S_OK && record)
            texts[channel] = *record;
    });
}

void IoServerClient::GetCurrentAlarms(uint32_t alarmType, uint32_t firstRow, uint32_t maxCount,
                                      const AlarmGroupSet* filter, std::vector<AlarmListEntry>& entries,
                                      UpdateRecordTable& updates, TextRecordTable& texts, AlarmListCounters* counters)
{
    // The server writes straight into the vector, so it needs room for maxCount rows before the
    // call.
    entries.assign(maxCount, AlarmListEntry{});
    updates.clear();
    texts.clear();
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server) {
        entries.clear();
        return;
    }
    RunOnThreadPoolAndWait([&] {
        AlarmGroupSet allGroups;
        RecordBytes::WriteLittleEndian(allGroups.bytes, 0, AllAlarmsFilter);
        uint32_t count = 0;
        const int32_t result = server->GetCurrentAlarmList(alarmType, firstRow, maxCount, filter ? filter : &allGroups,
                                                           0, 0, 1, &AlarmChannels, counters, entries.data(), &count);
        NoteConnection(result);
        // Cuts off the rows not filled: of 100 asked for and 7 answered, 7 stay; a count of 120
        // leaves 100, and a result other than S_OK leaves none.
        entries.resize(result == S_OK ? std::min(count, maxCount) : 0);
        // A set, so a channel with several alarms in the list is read once.
        std::set<uint32_t> channels;
        for (const AlarmListEntry& entry : entries)
            channels.insert(entry.channel());
        if (!entries.empty())
            ReadRecordTables(channels, updates, texts);
    });
}

void IoServerClient::QueryAlarmHistoryFiltered(uint32_t firstRow, uint32_t maxCount,
                                               std::vector<AlarmHistoryRecord>& records, uint32_t* total,
                                               int64_t fromTime, int64_t toTime, const AlarmGroupTable* filter,
                                               uint32_t rangeCount, const ChannelRange* ranges)
{
    records.assign(maxCount, AlarmHistoryRecord{});
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server) {
        records.clear();
        return;
    }
    RunOnThreadPoolAndWait([&] {
        // Ranges count only with both a pointer and a number. A count of 3 with a null pointer is
        // replaced by 1 and HistoryChannels, so that number and pointer match.
        const bool anyRange = ranges && rangeCount != 0;
        AlarmGroupTable allGroups;
        allGroups.SetEntry(0, AllHistoryFilter);
        uint32_t count = 0;
        const int32_t result = server->GetAlarmHistoryFiltered(
            0, firstRow, maxCount, filter ? filter : &allGroups, fromTime, toTime, anyRange ? rangeCount : 1,
            anyRange ? ranges : &HistoryChannels, total, records.data(), &count);
        records.resize(result == S_OK ? std::min(count, maxCount) : 0);
    });
}

// Asks for the history without a filter, time limits or channel ranges; the rows are cut to the
// answered count as in QueryAlarmHistoryFiltered.
void IoServerClient::QueryAlarmHistory(uint32_t firstRow, uint32_t maxCount, std::vector<AlarmHistoryRecord>& records,
                                       uint32_t* total)
{
    records.assign(maxCount, AlarmHistoryRecord{});
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server) {
        records.clear();
        return;
    }
    RunOnThreadPoolAndWait([&] {
        uint32_t count = 0;
        const int32_t result = server->GetAlarmHistory(0, firstRow, maxCount, total, records.data(), &count);
        records.resize(result == S_OK ? std::min(count, maxCount) : 0);
    });
}

void IoServerClient::GetGroupChannels(uint32_t group, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
                                      std::vector<uint32_t>& channels, UpdateRecordTable& updates,
                                      TextRecordTable& texts)
{
    channels.assign(maxCount, 0);
    updates.clear();
    texts.clear();
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server) {
        channels.clear();
        return;
    }
    RunOnThreadPoolAndWait([&] {
        uint32_t count = 0;
        // The list's group goes to the server as it is; 0 leaves the choice of the group to the server.
        const int32_t result = server->GetGroupChannelList(group, firstRow, maxCount, total, channels.data(), &count);
        channels.resize(result == S_OK ? std::min(count, maxCount) : 0);
        // After a failure the list is empty and both reads do nothing. The set serves the reads
        // only: channels keeps the server's order and any repeats.
        ReadRecordTables(std::set<uint32_t>(channels.begin(), channels.end()), updates, texts);
    });
}

void IoServerClient::ReadChannelRecords(const std::vector<uint32_t>& channels, UpdateRecordTable& updates,
                                        TextRecordTable& texts)
{
    // Emptied before the early return, so an empty list also leaves empty tables, as does having
    // no server.
    updates.clear();
    texts.clear();
    if (channels.empty())
        return;
    RunOnThreadPoolAndWait(
        [&] { ReadRecordTables(std::set<uint32_t>(channels.begin(), channels.end()), updates, texts); });
}

// The first and third arguments are not used: the server gets 0 and the name's own text.
int32_t IoServerClient::FindChannelsByName(uint32_t, const StringBuffer& name, uint32_t, uint32_t* channels,
                                           uint32_t* count)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return HRESULT_ERROR_NOT_CONNECTED;
    const int32_t result = server->LookupChannelsByName(0, name.GetText(), channels, count);
    // The buffer has room for MaxFoundChannels: a larger count must not lead a caller past it.
    if (count)
        *count = std::min(*count, MaxFoundChannels);
    return result;
}

int32_t IoServerClient::ReadChannelTextRecord(uint32_t flags, uint32_t channel, _CHANTEXTRECORD* record)
{
    const std::shared_ptr<IIoServer> server = GetServer();
    if (!server)
        return HRESULT_ERROR_NOT_CONNECTED;
    return server->GetChannelTextRecord(flags, channel, record);
}

} // namespace Drawing::Windows
