#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "FuzzReaders.h"
#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingD2D/IoServer/IoServerScenario.h"
#include "DrawingD2D/SingleInstance.h"
#include "IoServerClient.h"

namespace Fuzz {

void ReadScenario(std::string_view input)
{
    Drawing::Windows::IoServerScenario scenario;
    Drawing::Windows::IoServerScenarioError error;
    Drawing::Windows::IoServerScenario::Read(input, scenario, error);
}

void ParseHandOff(std::string_view input)
{
    Drawing::StringBuffer commandLine;
    Drawing::Windows::ParseHandOffData(reinterpret_cast<const uint8_t*>(input.data()), input.size(), commandLine);
}

namespace {

using namespace Drawing::Windows;

// Takes numbers and bytes from the front of the input; once it is used up, every number is 0.
class InputBytes {
public:
    explicit InputBytes(std::string_view input) : _input(input) {}

    template <typename T>
    T ConsumeIntegral()
    {
        T value{};
        const size_t count = std::min(sizeof(T), _input.size());
        std::memcpy(&value, _input.data(), count);
        _input.remove_prefix(count);
        return value;
    }
    bool ConsumeBool() { return (ConsumeIntegral<uint8_t>() & 1) != 0; }
    template <typename T>
    T ConsumeIntegralInRange(T low, T high)
    {
        const T span = high - low + 1;
        return span == 0 ? ConsumeIntegral<T>() : low + ConsumeIntegral<T>() % span;
    }
    template <typename T>
    std::vector<T> ConsumeBytes(size_t count)
    {
        count = std::min(count, _input.size());
        std::vector<T> bytes(_input.begin(), _input.begin() + static_cast<std::ptrdiff_t>(count));
        _input.remove_prefix(count);
        return bytes;
    }

private:
    std::string_view _input;
};

class RepliesFromInput final : public IIoServer {
public:
    explicit RepliesFromInput(InputBytes& input) : _input(input) {}

    int32_t ConnectClient(const char16_t*) override { return Result(); }
    int32_t GetActiveServer(uint32_t* state, uint32_t* unused1, uint32_t* unused2) override
    {
        for (uint32_t* out : {state, unused1, unused2})
            if (out)
                *out = _input.ConsumeIntegral<uint32_t>();
        return Result();
    }
    int32_t GetCurrentAlarmList(uint32_t, uint32_t, uint32_t maxCount, const AlarmGroupSet*, int64_t, int64_t,
                                uint32_t, const ChannelRange*, AlarmListCounters* counters, AlarmListEntry* entries,
                                uint32_t* count) override
    {
        if (counters)
            Fill(counters, 1);
        return Rows(entries, maxCount, count);
    }
    int32_t GetChannelRDTexts(uint32_t count, const uint32_t*, _CHANNELRDTEXT* records) override
    {
        if (records)
            Fill(records, count);
        return Result();
    }
    int32_t LookupChannelsByName(uint32_t, const char16_t*, uint32_t* channels, uint32_t* count) override
    {
        return Rows(channels, MaxLookupChannels, count);
    }
    int32_t GetChannelTextRecord(uint32_t, uint32_t, _CHANTEXTRECORD* record) override
    {
        if (record)
            Fill(record, 1);
        return Result();
    }
    int32_t GetConfigLastChange(uint32_t* changeCount, uint32_t* initialised) override
    {
        return GetActiveServer(changeCount, initialised, nullptr);
    }
    int32_t GetGroupChannelList(uint32_t, uint32_t, uint32_t maxCount, uint32_t* total, uint32_t* channels,
                                uint32_t* count) override
    {
        if (total)
            *total = _input.ConsumeIntegral<uint32_t>();
        return Rows(channels, maxCount, count);
    }
    int32_t GetAlarmHistory(uint32_t, uint32_t, uint32_t maxCount, uint32_t* total, AlarmHistoryRecord* records,
                            uint32_t* count) override
    {
        if (total)
            *total = _input.ConsumeIntegral<uint32_t>();
        return Rows(records, maxCount, count);
    }
    int32_t GetAlarmHistoryFiltered(uint32_t flags, uint32_t firstRow, uint32_t maxCount, const AlarmGroupTable*,
                                    int64_t, int64_t, uint32_t, const ChannelRange*, uint32_t* total,
                                    AlarmHistoryRecord* records, uint32_t* count) override
    {
        return GetAlarmHistory(flags, firstRow, maxCount, total, records, count);
    }
    int32_t Initialize(uint32_t, InitializeText) override { return Result(); }
    int32_t GetChannelUpdateRecords(uint32_t count, const uint32_t*, _CHANUPDATERECORD* records,
                                    uint32_t* returned) override
    {
        return Rows(records, count, returned);
    }
    int32_t GetSymbolValues(uint32_t count, const SymbolRequestEntry*, _SYMBOLVALUE* values, uint32_t* returned) override
    {
        return Rows(values, count, returned);
    }
    int32_t GetMimicVariables(uint32_t count, const VariableRequestEntry*, _MIMICVARIABLE* records,
                              uint32_t* returned) override
    {
        return Rows(records, count, returned);
    }
    int32_t GetMimicVariableValues(uint32_t count, const VariableRequestEntry*, VariableValueText* values,
                                   uint32_t* returned) override
    {
        return Rows(values, count, returned);
    }
    int32_t SetMimicVariableValue(const VariableRequestEntry*, const VariableValueText*) override { return Result(); }
    int32_t CreateSystemVariable(const _MIMICVARIABLE*) override { return Result(); }
    int32_t GetSystemVariableValue(const VariableRequestEntry*, SystemVariableText* value) override
    {
        if (value)
            Fill(value, 1);
        return Result();
    }
    int32_t SetSystemVariableValue(const VariableRequestEntry*, const SystemVariableText*) override
    {
        return Result();
    }

private:
    // Mostly success, sometimes any HRESULT, so that both paths are taken.
    int32_t Result() { return _input.ConsumeBool() ? 0 : _input.ConsumeIntegral<int32_t>(); }

    template <typename T>
    void Fill(T* records, uint32_t count)
    {
        auto* bytes = reinterpret_cast<uint8_t*>(records);
        const size_t size = sizeof(T) * count;
        const std::vector<uint8_t> given = _input.ConsumeBytes<uint8_t>(size);
        std::memset(bytes, 0, size);
        if (!given.empty())
            std::memcpy(bytes, given.data(), given.size());
    }

    template <typename T>
    int32_t Rows(T* rows, uint32_t room, uint32_t* count)
    {
        const uint32_t shown = _input.ConsumeIntegralInRange<uint32_t>(0, room);
        if (rows)
            Fill(rows, shown);
        if (count)
            *count = shown;
        return Result();
    }

    InputBytes& _input;
};


} // namespace

// A server whose every answer (result, counts, totals and record bytes) comes from the input, asked by the
// editor's client the way the collectors and list elements ask it. The transport already cuts counts to what
// was asked, so the server here keeps to that too.
void ReadIoServerReplies(std::string_view input)
{
    InputBytes bytes(input);
    IoServerClient client;
    client.SetServer(std::make_shared<RepliesFromInput>(bytes));
    const std::atomic<bool> keepReading{true};
    const std::set<uint32_t> channels = {1, 2, 3, 40, 41, 1000};
    const std::set<Drawing::StringBuffer> names = {Drawing::StringBuffer(u"Tank.Level"), Drawing::StringBuffer(u"Pump")};

    client.ReadUpdateRecords(channels, keepReading, [](int32_t, uint32_t, const _CHANUPDATERECORD*) {});
    client.ReadTextRecords(channels, keepReading, [](int32_t, uint32_t, const _CHANTEXTRECORD*) {});
    client.ReadRDTexts(channels, keepReading, [](int32_t, uint32_t, const _CHANNELRDTEXT*) {});
    client.ReadSymbolValues(names, keepReading, [](int32_t, Drawing::StringBuffer&, const _SYMBOLVALUE*) {});
    client.ReadVariables(names, keepReading, [](int32_t, Drawing::StringBuffer&, const _MIMICVARIABLE*) {});
    client.ReadVariableValues(names, keepReading, [](int32_t, Drawing::StringBuffer&, Drawing::StringBuffer&&) {});
    for (uint32_t valueType = 0; valueType < 4; ++valueType)
        client.ReadVariableValue(*names.begin(), valueType, [](int32_t, Drawing::StringBuffer&, Drawing::StringBuffer&&) {});

    std::vector<AlarmListEntry> entries;
    UpdateRecordTable updates;
    TextRecordTable texts;
    AlarmListCounters counters{};
    client.GetCurrentAlarms(0, 0, 50, nullptr, entries, updates, texts, &counters);
    std::vector<AlarmHistoryRecord> history;
    uint32_t total = 0;
    client.QueryAlarmHistory(0, 50, history, &total);
    std::vector<uint32_t> groupChannels;
    client.GetGroupChannels(0, 0, 50, &total, groupChannels, updates, texts);
    uint32_t found[IoServerClient::MaxFoundChannels];
    uint32_t foundCount = 0;
    client.FindChannelsByName(0, Drawing::StringBuffer(u"Tank"), 5, found, &foundCount);
    _CHANTEXTRECORD text{};
    client.ReadChannelTextRecord(0, 1, &text);
}

} // namespace Fuzz
