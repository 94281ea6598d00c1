#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/IoServer/IoServerRecords.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The alarm server's operations, by which a scenario scripts failures.
enum class IoServerOperation {
    ConnectClient,
    GetActiveServer,
    GetCurrentAlarmList,
    GetChannelRDTexts,
    LookupChannelsByName,
    GetChannelTextRecord,
    GetConfigLastChange,
    GetGroupChannelList,
    GetAlarmHistory,
    GetAlarmHistoryFiltered,
    Initialize,
    GetChannelUpdateRecords,
    GetSymbolValues,
    GetMimicVariables,
    GetMimicVariableValues,
    SetMimicVariableValue,
    CreateSystemVariable,
    GetSystemVariableValue,
    SetSystemVariableValue,
};

// Where a scenario file was refused: its 1-based line (0: the file as a whole) and why.
struct IoServerScenarioError {
    uint32_t line = 0;
    StringBuffer message;

    // "line 12: ..." for logs and the daemon's refusal.
    StringBuffer ToText() const;
};

// What the simulated alarm server holds: the records it answers with and the behaviour a test scripts.
// Written as text in the format that IoServerSimulator.md describes.
struct IoServerScenario {
    struct Channel {
        _CHANUPDATERECORD update;
        _CHANTEXTRECORD text;
        _CHANNELRDTEXT rdText;
        uint8_t group = 0;
    };
    struct Variable {
        _MIMICVARIABLE record;
        // The whole value: the record holds at most 49 characters, a system variable's value up to 3999.
        StringBuffer value;
    };
    struct Alarm {
        AlarmListEntry entry;
        uint32_t page = 0; // the page type the alarm shows on besides "all alarms"
    };
    struct HistoryRow {
        AlarmHistoryRecord record;
        int64_t time = 0; // seconds since 1970, for the filtered query's window
    };
    // A channel whose value moves with the time since the server started.
    struct Motion {
        enum class Kind { Ramp, Sine, Walk };
        Kind kind = Kind::Ramp;
        double low = 0;
        double high = 100;
        uint32_t periodMilliseconds = 10000; // ramp and sine: one cycle
        uint32_t stepMilliseconds = 1000;    // walk: one step
        uint32_t seed = 1;                   // walk: the same seed walks the same way
        uint32_t failMilliseconds = 0;       // the end of each period the channel spends in sensor failure
    };
    struct Failure {
        IoServerOperation operation;
        int32_t result;
        std::optional<uint32_t> part; // Initialize only: just this part fails
    };

    uint32_t loadingMilliseconds = 0;
    bool initialised = false;
    std::vector<Failure> failures;
    // Milliseconds an operation takes before it answers.
    std::map<IoServerOperation, uint32_t> latencies;
    // The most entries a batched operation answers; the rest of the batch goes unanswered.
    std::map<IoServerOperation, uint32_t> partialBatches;
    std::map<uint32_t, Motion> motions;
    std::map<uint32_t, Channel> channels;
    std::map<StringBuffer, _SYMBOLVALUE> symbols;
    std::map<StringBuffer, Variable> variables;
    std::vector<Alarm> alarms;
    std::vector<HistoryRow> history;

    // False with the error of the first line that cannot be read; the scenario is then left unchanged.
    static bool Read(std::string_view text, IoServerScenario& scenario, IoServerScenarioError& error);
    static bool Load(const std::string& nativePath, IoServerScenario& scenario, IoServerScenarioError& error);
};

// The operation of an interface name, matched exactly.
std::optional<IoServerOperation> IoServerOperationFromName(std::u16string_view name);

} // namespace Drawing::Windows
