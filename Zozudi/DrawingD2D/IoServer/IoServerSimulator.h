#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>

#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingD2D/IoServer/IoServerScenario.h"

namespace Drawing::Windows {

// The alarm server as a scenario describes it, in process: the records it holds, the variables it keeps
// and writes, the database-loading phase and the initialisation of the configuration parts. IoServerSimulator.md
// gives the answers beyond what the callers rely on. Safe to call from several threads at once.
class IoServerSimulator final : public IIoServer {
public:
    // Milliseconds of a steady clock; the loading phase counts from the simulator's construction.
    using Clock = std::function<uint64_t()>;

    explicit IoServerSimulator(IoServerScenario scenario, Clock clock = {});

    int32_t ConnectClient(const char16_t* computerName) override;
    int32_t GetActiveServer(uint32_t* state, uint32_t* unused1, uint32_t* unused2) override;
    int32_t GetCurrentAlarmList(uint32_t alarmType, uint32_t firstRow, uint32_t maxCount, const AlarmGroupSet* filter,
                                int64_t fromTime, int64_t toTime, uint32_t rangeCount, const ChannelRange* ranges,
                                AlarmListCounters* counters, AlarmListEntry* entries, uint32_t* count) override;
    int32_t GetChannelRDTexts(uint32_t count, const uint32_t* channels, _CHANNELRDTEXT* records) override;
    int32_t LookupChannelsByName(uint32_t flags, const char16_t* name, uint32_t* channels, uint32_t* count) override;
    int32_t GetChannelTextRecord(uint32_t flags, uint32_t channel, _CHANTEXTRECORD* record) override;
    int32_t GetConfigLastChange(uint32_t* changeCount, uint32_t* initialised) override;
    int32_t GetGroupChannelList(uint32_t group, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
                                uint32_t* channels, uint32_t* count) override;
    int32_t GetAlarmHistory(uint32_t flags, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
                            AlarmHistoryRecord* records, uint32_t* count) override;
    int32_t GetAlarmHistoryFiltered(uint32_t flags, uint32_t firstRow, uint32_t maxCount, const AlarmGroupTable* filter,
                                    int64_t fromTime, int64_t toTime, uint32_t rangeCount, const ChannelRange* ranges,
                                    uint32_t* total, AlarmHistoryRecord* records, uint32_t* count) override;
    int32_t Initialize(uint32_t part, InitializeText text) override;
    int32_t GetChannelUpdateRecords(uint32_t count, const uint32_t* channels, _CHANUPDATERECORD* records,
                                    uint32_t* returned) override;
    int32_t GetSymbolValues(uint32_t count, const SymbolRequestEntry* names, _SYMBOLVALUE* values,
                            uint32_t* returned) override;
    int32_t GetMimicVariables(uint32_t count, const VariableRequestEntry* requests, _MIMICVARIABLE* records,
                              uint32_t* returned) override;
    int32_t GetMimicVariableValues(uint32_t count, const VariableRequestEntry* requests, VariableValueText* values,
                                   uint32_t* returned) override;
    int32_t SetMimicVariableValue(const VariableRequestEntry* request, const VariableValueText* value) override;
    int32_t CreateSystemVariable(const _MIMICVARIABLE* variable) override;
    int32_t GetSystemVariableValue(const VariableRequestEntry* request, SystemVariableText* value) override;
    int32_t SetSystemVariableValue(const VariableRequestEntry* request, const SystemVariableText* value) override;

    // Test control: the channel's value from now on, its motion stopped. 0x80070490 for an unknown channel.
    int32_t SetChannelValue(uint32_t channel, double value);

private:
    // The scenario's failure for the operation, or E_PENDING while loading for those that need the database.
    std::optional<int32_t> Refusal(IoServerOperation operation, std::optional<uint32_t> part = std::nullopt) const;
    bool IsLoading() const;
    // Clears the output count, then the refusal; a null count is E_POINTER.
    std::optional<int32_t> Begin(IoServerOperation operation, uint32_t* count) const;
    // Begin, then the batch size and the caller's buffers.
    std::optional<int32_t> BeginBatch(IoServerOperation operation, uint32_t count, bool buffersGiven,
                                      uint32_t* returned) const;
    // The variable of a well-formed request, or the result that refuses it.
    int32_t FindVariable(const VariableRequestEntry* request, IoServerScenario::Variable*& variable);
    // Stores a value text into a variable of the kind the operation writes (system or mimic variable).
    template <typename Text>
    int32_t StoreVariableText(IoServerOperation operation, const VariableRequestEntry* request, const Text* value,
                              bool systemVariable);
    uint8_t GroupOf(uint32_t channel) const;
    // Waits the scenario's latency of the operation.
    void Delay(IoServerOperation operation) const;
    // How many entries of a batch of count the operation answers.
    uint32_t Answered(IoServerOperation operation, uint32_t count) const;
    // The value of a moving channel now.
    double MotionValue(uint32_t channel, const IoServerScenario::Motion& motion, double start);
    // A variable batch: project gives the answer of each known key.
    template <typename Answer, typename Project>
    int32_t AnswerVariables(IoServerOperation operation, uint32_t count, const VariableRequestEntry* requests,
                            Answer* answers, uint32_t* returned, Project project);
    // The history query of either operation; no filter, times of 0 and no ranges select every row.
    int32_t QueryHistory(IoServerOperation operation, uint32_t flags, uint32_t firstRow, uint32_t maxCount,
                         const AlarmGroupTable* filter, int64_t fromTime, int64_t toTime, uint32_t rangeCount,
                         const ChannelRange* ranges, uint32_t* total, AlarmHistoryRecord* records, uint32_t* count);

    mutable std::mutex _mutex;
    IoServerScenario _scenario;
    Clock _clock;
    uint64_t _startTime;
    bool _initialised;
    uint32_t _configChangeCount;
    // Where each walking channel stands: the steps taken, its value and the generator of the next steps.
    struct Walk {
        uint64_t steps = 0;
        double value = 0;
        std::mt19937 engine;
    };
    std::map<uint32_t, Walk> _walks;
};

} // namespace Drawing::Windows
