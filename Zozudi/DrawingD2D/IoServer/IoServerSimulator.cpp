/*
 * Answers the alarm server's interface from a scenario held in memory, so that a client can meet
 * set data, scripted failures and delays. A typical operation sleeps for its latency, takes the
 * lock, asks whether a scripted failure or the loading time refuses it, checks its arguments, and
 * then reads or changes the scenario. The lock covers what the operations share: the scenario's
 * records, the positions of walking channels and the initialised state. Loading and moving values
 * are worked out at the moment of the call from the time since construction. Batched operations
 * share their opening checks, and list queries share the paging helpers.
 */
#include "DrawingD2D/IoServer/IoServerSimulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "DrawingLib/Variables/VariableValueType.h"

namespace Drawing::Windows {

using namespace IoServerResults;

namespace {

constexpr uint32_t ActiveState = 1;
// Parts are numbered from 0, so the last one is one below the count. Initialize uses it both as
// the upper bound and as the part that completes the initialisation.
constexpr uint32_t LastConfigurationPart = IIoServer::ConfigurationPartCount - 1;
// Written as the whole status of a channel the scenario lacks, whereas SensorFailStatus is a bit
// set or cleared beside the others of a known channel's status.
constexpr uint16_t NotAvailableStatus = 0x80;
constexpr uint16_t SensorFailStatus = 0x40;

// The default clock. A steady clock does not jump when the system time is set, so the elapsed time
// taken from it cannot run backwards.
uint64_t SteadyMilliseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Folds just a to z, by 0x20: 'b' (0x62) becomes 'B' (0x42). Letters outside ASCII stay as they
// are, so they must match exactly.
char16_t FoldAscii(char16_t unit) { return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit; }

bool EqualNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Both ends of a range belong to it: 10 to 20 takes in 10 and 20. Without ranges each channel
// passes, and ranges is then not read, so it may be null.
bool InRanges(uint32_t channel, uint32_t rangeCount, const ChannelRange* ranges)
{
    if (rangeCount == 0)
        return true;
    for (uint32_t i = 0; i < rangeCount; ++i)
        if (channel >= ranges[i].first && channel <= ranges[i].last)
            return true;
    return false;
}

// Both times 0: any time.
bool InWindow(int64_t time, int64_t from, int64_t to) { return (from == 0 && to == 0) || (time >= from && time <= to); }

// The rows from firstRow on, at most maxCount, copied out; total counts every selected row.
template <typename Row, typename Out, typename Project>
void CopyPage(const std::vector<const Row*>& selected, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
              Out* out, uint32_t* count, Project project)
{
    // The total counts the selection before paging, so a caller can tell how many rows remain:
    // with 10 rows, firstRow 8 and maxCount 5, two are written and the total is 10.
    if (total)
        *total = static_cast<uint32_t>(selected.size());
    uint32_t written = 0;
    // A firstRow at or past the end writes nothing and gives a count of 0. With maxCount 0 out is
    // not touched, which is why callers accept a null buffer then.
    for (size_t row = firstRow; row < selected.size() && written < maxCount; ++row)
        out[written++] = project(*selected[row]);
    *count = written;
}

// The same for the rows of a list that pass, in one pass without gathering them; when every row passes the
// page is copied straight from the list. Returns the count of passing rows.
template <typename Row, typename Out, typename Pass, typename Project>
uint32_t CopyPassingPage(const std::vector<Row>& rows, bool everyRowPasses, Pass pass, uint32_t firstRow,
                         uint32_t maxCount, Out* out, uint32_t* count, Project project)
{
    uint32_t written = 0;
    // The shortcut does not call pass, so the caller's flag must be true only when no condition in
    // pass could drop a row. A flag that is wrongly true would return rows the filter excludes.
    if (everyRowPasses) {
        for (size_t row = firstRow; row < rows.size() && written < maxCount; ++row)
            out[written++] = project(rows[row]);
        *count = written;
        return static_cast<uint32_t>(rows.size());
    }
    uint32_t passed = 0;
    for (const Row& row : rows) {
        if (!pass(row))
            continue;
        // Here passed is still the index of this row among the passing ones, so it is compared
        // before it is raised. If rows B, D and E pass, firstRow 1 and maxCount 1 write D alone.
        if (passed >= firstRow && written < maxCount)
            out[written++] = project(row);
        ++passed;
    }
    *count = written;
    // The loop runs on after the page is full, because the result must count the passing rows
    // behind the page as well.
    return passed;
}

} // namespace

// The scenario is moved into the member first, so the later initialisers read _scenario and not
// the emptied parameter. _startTime calls _clock, so _scenario and _clock must stay declared
// before the members that use them. An empty clock is replaced by the steady one; a test can pass
// its own to control loading and motion. A server that starts initialised counts that as one
// configuration change.
IoServerSimulator::IoServerSimulator(IoServerScenario scenario, Clock clock)
    : _scenario(std::move(scenario)),
      _clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)),
      _startTime(_clock()),
      _initialised(_scenario.initialised),
      _configChangeCount(_scenario.initialised ? 1 : 0)
{
}

// The end is exclusive: with a loading time of 500 the server is loading at 499 ms and ready at
// 500. A loading time of 0 means it is ready at once.
bool IoServerSimulator::IsLoading() const { return _clock() - _startTime < _scenario.loadingMilliseconds; }

// Returns the code to answer with, or nothing if the operation may go on. Callers test whether
// there is a result, not its sign, so a scripted code ends the call whatever its value. Called
// with the lock held.
std::optional<int32_t> IoServerSimulator::Refusal(IoServerOperation operation, std::optional<uint32_t> part) const
{
    // The first matching failure wins, so the order in the scenario counts. A failure without a
    // part matches every part; one with part 3 matches only a call that passes 3, and never an
    // operation that passes none.
    for (const IoServerScenario::Failure& failure : _scenario.failures)
        if (failure.operation == operation && (!failure.part || failure.part == part))
            return failure.result;
    // What a client asks before it waits for the database is answered at once.
    const bool needsDatabase = operation != IoServerOperation::ConnectClient &&
                               operation != IoServerOperation::GetActiveServer &&
                               operation != IoServerOperation::GetConfigLastChange;
    // Comes after the scripted failures, so a scripted code is reported even while the server is
    // still loading.
    if (needsDatabase && IsLoading())
        return E_PENDING;
    return std::nullopt;
}

// Opening checks of an operation that reports a count. The count is zeroed before the refusal is
// looked up, so a refused caller reads 0 and not an old value. A null count is answered with
// E_POINTER ahead of a scripted failure.
std::optional<int32_t> IoServerSimulator::Begin(IoServerOperation operation, uint32_t* count) const
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return Refusal(operation);
}

// Adds the batch checks to Begin. The order decides which code a call with several faults gets:
// null count, refusal, batch too large, then missing buffers. An empty batch may come with null
// buffers, as nothing is read or written through them.
std::optional<int32_t> IoServerSimulator::BeginBatch(IoServerOperation operation, uint32_t count, bool buffersGiven,
                                                     uint32_t* returned) const
{
    if (const auto refusal = Begin(operation, returned))
        return refusal;
    if (count > MaxBatchCount)
        return E_INVALIDARG;
    if (count > 0 && !buffersGiven)
        return E_POINTER;
    return std::nullopt;
}

// Called before the lock is taken, so a slow operation does not hold up calls from other threads.
// It also comes before the checks, so a refused call takes as long as one that succeeds.
void IoServerSimulator::Delay(IoServerOperation operation) const
{
    // The latencies never change after construction, so they are read without the lock.
    if (const auto it = _scenario.latencies.find(operation); it != _scenario.latencies.end())
        std::this_thread::sleep_for(std::chrono::milliseconds(it->second));
}

// Cuts a batch to the scripted limit: with a limit of 3, a batch of 8 gets 3 answers and a batch
// of 2 gets both. Without a limit the whole batch is answered.
uint32_t IoServerSimulator::Answered(IoServerOperation operation, uint32_t count) const
{
    const auto it = _scenario.partialBatches.find(operation);
    return it != _scenario.partialBatches.end() ? std::min(count, it->second) : count;
}

// Works out the value a moving channel has now. Ramp and sine depend on the elapsed time alone; a
// walk also keeps its position in _walks between calls, so the lock must be held. The start value
// matters only to a walk, and only when it is first read.
double IoServerSimulator::MotionValue(uint32_t channel, const IoServerScenario::Motion& motion, double start)
{
    using Kind = IoServerScenario::Motion::Kind;
    const uint64_t elapsed = _clock() - _startTime;
    const double span = motion.high - motion.low;
    // Climbs from low towards high and falls back to low at each new period. With 0 to 100 and a
    // period of 10000, at 12500 ms the remainder is 2500 and the value 25.
    if (motion.kind == Kind::Ramp)
        return motion.low + span * static_cast<double>(elapsed % motion.periodMilliseconds) / motion.periodMilliseconds;
    if (motion.kind == Kind::Sine) {
        const double phase = static_cast<double>(elapsed % motion.periodMilliseconds) / motion.periodMilliseconds;
        // Shifts the sine from -1..1 to low..high. With 0 to 100 a cycle starts at 50, reaches 100
        // after a quarter, and 0 after three quarters.
        return motion.low + span / 2 * (1 + std::sin(2 * std::numbers::pi * phase));
    }
    // A walk replays its steps from the seed, so the same scenario walks the same way at the same time.
    auto [it, added] = _walks.try_emplace(channel);
    Walk& walk = it->second;
    // Seeds on the first read only. Seeding again later would restart the random numbers while the
    // step count went on, and the walk would leave its repeatable path.
    if (added) {
        walk.engine.seed(motion.seed);
        walk.value = std::clamp(start, motion.low, motion.high);
    }
    // Whole steps since the start, not since the last read: at 3500 ms with steps of 1000 the walk
    // stands at step 3.
    const uint64_t steps = elapsed / motion.stepMilliseconds;
    // One step moves by at most a twentieth of the span: up to 5 either way for 0 to 100.
    std::uniform_real_distribution<double> stride(-span / 20, span / 20);
    // Plays just the steps missed since the last read. If the walk was read at step 1 and is now
    // due at step 3, two numbers are drawn; a second read within the same step draws none and
    // returns the same value. Clamping within the loop keeps each intermediate position in range,
    // so the path does not depend on how often it is read.
    for (; walk.steps < steps; ++walk.steps)
        walk.value = std::clamp(walk.value + stride(walk.engine), motion.low, motion.high);
    return walk.value;
}

// Lets a test set a channel's value from outside the client interface, so it has no latency and
// ignores scripted failures and loading. The channel must exist; none is created.
int32_t IoServerSimulator::SetChannelValue(uint32_t channel, double value)
{
    std::lock_guard lock(_mutex);
    const auto it = _scenario.channels.find(channel);
    if (it == _scenario.channels.end())
        return HRESULT_ERROR_NOT_FOUND;
    // A motion would overwrite the value at the next read.
    _scenario.motions.erase(channel);
    // The walk's position goes with its motion. The periodic sensor failure is part of the motion
    // too, so it ends here and the channel shows its stored status again.
    _walks.erase(channel);
    RecordBytes::WriteLittleEndian(it->second.update.bytes, 0, value);
    return S_OK;
}

// Takes no lock itself, because the list filters call it for each row while they hold it. A
// channel the scenario lacks is in group 0.
uint8_t IoServerSimulator::GroupOf(uint32_t channel) const
{
    const auto it = _scenario.channels.find(channel);
    return it == _scenario.channels.end() ? 0 : it->second.group;
}

int32_t IoServerSimulator::ConnectClient(const char16_t* computerName)
{
    Delay(IoServerOperation::ConnectClient);
    std::lock_guard lock(_mutex);
    // The scripted failure is looked up before the argument is checked, so a scripted code hides a
    // null name. The name itself is not compared with anything.
    if (const auto refusal = Refusal(IoServerOperation::ConnectClient))
        return *refusal;
    return computerName ? S_OK : E_POINTER;
}

// Lets a client watch the loading end: Refusal exempts this operation from E_PENDING, and the
// state switches from loading to active. The two further outputs may be null and receive 0.
int32_t IoServerSimulator::GetActiveServer(uint32_t* state, uint32_t* unused1, uint32_t* unused2)
{
    Delay(IoServerOperation::GetActiveServer);
    std::lock_guard lock(_mutex);
    if (const auto refusal = Refusal(IoServerOperation::GetActiveServer))
        return *refusal;
    if (!state)
        return E_POINTER;
    *state = IsLoading() ? LoadingState : ActiveState;
    if (unused1)
        *unused1 = 0;
    if (unused2)
        *unused2 = 0;
    return S_OK;
}

// Can be asked during loading as well. The change count may be left out, but the initialised flag
// must have somewhere to go.
int32_t IoServerSimulator::GetConfigLastChange(uint32_t* changeCount, uint32_t* initialised)
{
    Delay(IoServerOperation::GetConfigLastChange);
    std::lock_guard lock(_mutex);
    if (const auto refusal = Refusal(IoServerOperation::GetConfigLastChange))
        return *refusal;
    if (!initialised)
        return E_POINTER;
    *initialised = _initialised ? 1 : 0;
    if (changeCount)
        *changeCount = _configChangeCount;
    return S_OK;
}

int32_t IoServerSimulator::Initialize(uint32_t part, InitializeText text)
{
    Delay(IoServerOperation::Initialize);
    std::lock_guard lock(_mutex);
    // The part goes to the lookup so that a scenario can fail one part of the initialisation and
    // let the others through. This is also the operation's loading check, so a part sent too early
    // gets E_PENDING.
    if (const auto refusal = Refusal(IoServerOperation::Initialize, part))
        return *refusal;
    // The text has to be terminated, but its content is not stored. The parts before the last
    // change no state.
    if (part > LastConfigurationPart || !text.IsTerminated())
        return E_INVALIDARG;
    // The last part closes the initialisation: later clients find the server initialised.
    if (part == LastConfigurationPart) {
        _initialised = true;
        // Rises each time the last part is accepted, also when the server was already initialised,
        // so a client that compares counts notices a repeated initialisation.
        ++_configChangeCount;
    }
    return S_OK;
}

// Answers the current values of a batch, in the order of the request. The stored record is copied
// and a motion changes only the copy, so the scenario keeps the start value that a walk begins
// from.
int32_t IoServerSimulator::GetChannelUpdateRecords(uint32_t count, const uint32_t* channels,
                                                   _CHANUPDATERECORD* records, uint32_t* returned)
{
    Delay(IoServerOperation::GetChannelUpdateRecords);
    std::lock_guard lock(_mutex);
    if (const auto refusal =
            BeginBatch(IoServerOperation::GetChannelUpdateRecords, count, channels && records, returned))
        return *refusal;
    // A channel the server does not have is answered as not available, as the system shows a channel that is
    // not configured; one unknown channel must not cost the others of its batch their values.
    const uint32_t answered = Answered(IoServerOperation::GetChannelUpdateRecords, count);
    // Entries past the scripted limit are left as the caller passed them; the returned count tells
    // how many were written.
    for (uint32_t i = 0; i < answered; ++i) {
        const auto it = _scenario.channels.find(channels[i]);
        if (it != _scenario.channels.end()) {
            records[i] = it->second.update;
            // The value at offset 0 is replaced in the answer; the rest of the record stays as the
            // scenario gives it, apart from the failure bit below.
            if (const auto motion = _scenario.motions.find(channels[i]); motion != _scenario.motions.end()) {
                RecordBytes::WriteLittleEndian(records[i].bytes, 0,
                                               MotionValue(channels[i], motion->second, it->second.update.value()));
                if (motion->second.failMilliseconds > 0) {
                    // The end of each period in sensor failure, the rest without: a channel that fails now and then.
                    const uint64_t phase = (_clock() - _startTime) % motion->second.periodMilliseconds;
                    // With a period of 10000 and a failure time of 2000, the channel fails from
                    // phase 8000 to the end of the period. This applies to walks as well, which
                    // otherwise do not use the period.
                    const bool failing = phase >= motion->second.periodMilliseconds - motion->second.failMilliseconds;
                    const uint16_t status = records[i].status();
                    // Sets or clears the one bit and keeps the others. Outside the failing stretch
                    // the bit is cleared even if the stored status has it, so the motion alone
                    // decides about sensor failure.
                    RecordBytes::WriteLittleEndian(
                        records[i].bytes, 16,
                        static_cast<uint16_t>(failing ? status | SensorFailStatus : status & ~SensorFailStatus));
                }
            }
        } else {
            records[i] = _CHANUPDATERECORD{};
            RecordBytes::WriteLittleEndian(records[i].bytes, 16, NotAvailableStatus);
        }
    }
    *returned = answered;
    return S_OK;
}

int32_t IoServerSimulator::GetChannelRDTexts(uint32_t count, const uint32_t* channels, _CHANNELRDTEXT* records)
{
    Delay(IoServerOperation::GetChannelRDTexts);
    std::lock_guard lock(_mutex);
    // The interface has no count to return here, but BeginBatch refuses a null one, so a local
    // takes its place. For the same reason a partial batch limit has no effect on this operation:
    // the caller could not learn where the answers stop.
    uint32_t unused = 0; // every channel is answered
    if (const auto refusal = BeginBatch(IoServerOperation::GetChannelRDTexts, count, channels && records, &unused))
        return *refusal;
    for (uint32_t i = 0; i < count; ++i) {
        const auto it = _scenario.channels.find(channels[i]);
        // An unknown channel gets an empty record, which keeps the answers lined up with the
        // requested numbers.
        records[i] = it != _scenario.channels.end() ? it->second.rdText : _CHANNELRDTEXT{};
    }
    return S_OK;
}

// Unlike the batched queries, a single unknown channel is an error here. The record is emptied
// first, so the caller does not go on with an old text.
int32_t IoServerSimulator::GetChannelTextRecord(uint32_t flags, uint32_t channel, _CHANTEXTRECORD* record)
{
    Delay(IoServerOperation::GetChannelTextRecord);
    std::lock_guard lock(_mutex);
    if (const auto refusal = Refusal(IoServerOperation::GetChannelTextRecord))
        return *refusal;
    if (!record)
        return E_POINTER;
    if (flags != 0)
        return E_INVALIDARG;
    const auto it = _scenario.channels.find(channel);
    if (it == _scenario.channels.end()) {
        *record = _CHANTEXTRECORD{};
        return HRESULT_ERROR_NOT_FOUND;
    }
    *record = it->second.text;
    return S_OK;
}

// Several channels may carry the same name. The map is walked in key order, so the numbers come
// out ascending. The buffer's size is not passed, so channels must have room for MaxLookupChannels
// numbers.
int32_t IoServerSimulator::LookupChannelsByName(uint32_t flags, const char16_t* name, uint32_t* channels,
                                                uint32_t* count)
{
    Delay(IoServerOperation::LookupChannelsByName);
    std::lock_guard lock(_mutex);
    if (const auto refusal = Begin(IoServerOperation::LookupChannelsByName, count))
        return *refusal;
    if (!name || !channels)
        return E_POINTER;
    if (flags != 0)
        return E_INVALIDARG;
    const std::u16string_view wanted(name);
    // An empty name finds nothing and is no error. Without this it would match channels whose tag
    // name is empty.
    if (wanted.empty())
        return S_OK;
    for (const auto& [number, channel] : _scenario.channels) {
        // Checked before the write, so a full buffer is never exceeded. Further matches are
        // dropped without notice to the caller.
        if (*count == MaxLookupChannels)
            break;
        if (EqualNoCase(channel.text.tagName().View(), wanted))
            channels[(*count)++] = number;
    }
    return S_OK;
}

int32_t IoServerSimulator::GetGroupChannelList(uint32_t group, uint32_t firstRow, uint32_t maxCount,
                                               uint32_t* total, uint32_t* channels, uint32_t* count)
{
    Delay(IoServerOperation::GetGroupChannelList);
    std::lock_guard lock(_mutex);
    if (const auto refusal = Begin(IoServerOperation::GetGroupChannelList, count))
        return *refusal;
    if (maxCount > 0 && !channels)
        return E_POINTER;
    // A channel's group is stored in eight bits, so a larger number could not match. Group 0 asks
    // for the channels of all groups.
    if (group > 255)
        return E_INVALIDARG;
    // Holds pointers to the map's keys, which stay valid because the lock keeps the map unchanged
    // until the page is copied.
    std::vector<const uint32_t*> selected;
    for (const auto& [number, channel] : _scenario.channels)
        if (group == 0 || channel.group == group)
            selected.push_back(&number);
    CopyPage(selected, firstRow, maxCount, total, channels, count, [](uint32_t number) { return number; });
    return S_OK;
}

int32_t IoServerSimulator::GetCurrentAlarmList(uint32_t alarmType, uint32_t firstRow, uint32_t maxCount,
                                               const AlarmGroupSet* filter, int64_t fromTime, int64_t toTime,
                                               uint32_t rangeCount, const ChannelRange* ranges,
                                               AlarmListCounters* counters, AlarmListEntry* entries, uint32_t* count)
{
    Delay(IoServerOperation::GetCurrentAlarmList);
    std::lock_guard lock(_mutex);
    if (const auto refusal = Begin(IoServerOperation::GetCurrentAlarmList, count))
        return *refusal;
    // A null buffer is accepted with maxCount 0, so a caller can ask for the counters alone.
    if ((maxCount > 0 && !entries) || (rangeCount > 0 && !ranges))
        return E_POINTER;
    // Group 0 in the filter stands for all groups, as does a missing filter. When a filter does
    // name groups, 0 is not among them, so an alarm in group 0 or on an unknown channel is left
    // out.
    const bool everyGroup = !filter || filter->Contains(0);
    // Must name each condition the filter below tests. A new condition added there but not here
    // would be skipped whenever the others are at their defaults.
    const bool everyAlarm = alarmType == 0 && everyGroup && fromTime == 0 && toTime == 0 && rangeCount == 0;
    const uint32_t selectedCount = CopyPassingPage(
        _scenario.alarms, everyAlarm,
        [&](const IoServerScenario::Alarm& alarm) {
            const uint32_t channel = alarm.entry.channel();
            return (alarmType == 0 || alarm.page == alarmType) &&
                   (everyGroup || filter->Contains(GroupOf(channel))) &&
                   InWindow(alarm.entry.time(), fromTime, toTime) && InRanges(channel, rangeCount, ranges);
        },
        firstRow, maxCount, entries, count, [](const IoServerScenario::Alarm& alarm) { return alarm.entry; });
    if (counters)
        *counters = {selectedCount, 0, 0, selectedCount};
    return S_OK;
}

int32_t IoServerSimulator::GetAlarmHistory(uint32_t flags, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
                                           AlarmHistoryRecord* records, uint32_t* count)
{
    Delay(IoServerOperation::GetAlarmHistory);
    // The unfiltered query is the filtered one with no filter, no window and no ranges, which
    // takes the direct copy path. Passing its own operation keeps the failures scripted for the
    // two apart.
    return QueryHistory(IoServerOperation::GetAlarmHistory, flags, firstRow, maxCount, nullptr, 0, 0, 0, nullptr, total,
                        records, count);
}

int32_t IoServerSimulator::GetAlarmHistoryFiltered(uint32_t flags, uint32_t firstRow, uint32_t maxCount,
                                                   const AlarmGroupTable* filter, int64_t fromTime, int64_t toTime,
                                                   uint32_t rangeCount, const ChannelRange* ranges, uint32_t* total,
                                                   AlarmHistoryRecord* records, uint32_t* count)
{
    Delay(IoServerOperation::GetAlarmHistoryFiltered);
    return QueryHistory(IoServerOperation::GetAlarmHistoryFiltered, flags, firstRow, maxCount, filter, fromTime,
                        toTime, rangeCount, ranges, total, records, count);
}

// Serves both history queries. It takes the lock itself, so callers delay first and call it
// without the lock.
int32_t IoServerSimulator::QueryHistory(IoServerOperation operation, uint32_t flags, uint32_t firstRow,
                                        uint32_t maxCount, const AlarmGroupTable* filter, int64_t fromTime,
                                        int64_t toTime, uint32_t rangeCount, const ChannelRange* ranges,
                                        uint32_t* total, AlarmHistoryRecord* records, uint32_t* count)
{
    std::lock_guard lock(_mutex);
    if (const auto refusal = Begin(operation, count))
        return *refusal;
    if ((maxCount > 0 && !records) || (rangeCount > 0 && !ranges))
        return E_POINTER;
    if (flags != 0)
        return E_INVALIDARG;
    // The table form of the group filter: a nonzero entry selects its group, and a nonzero entry 0
    // selects all.
    const bool everyGroup = !filter || filter->entry(0) != 0;
    const bool everyRow = everyGroup && fromTime == 0 && toTime == 0 && rangeCount == 0;
    const uint32_t selected = CopyPassingPage(
        _scenario.history, everyRow,
        [&](const IoServerScenario::HistoryRow& row) {
            const uint32_t channel = row.record.channel();
            return (everyGroup || filter->entry(GroupOf(channel)) != 0) && InWindow(row.time, fromTime, toTime) &&
                   InRanges(channel, rangeCount, ranges);
        },
        firstRow, maxCount, records, count, [](const IoServerScenario::HistoryRow& row) { return row.record; });
    if (total)
        *total = selected;
    return S_OK;
}

int32_t IoServerSimulator::GetSymbolValues(uint32_t count, const SymbolRequestEntry* names, _SYMBOLVALUE* values,
                                           uint32_t* returned)
{
    Delay(IoServerOperation::GetSymbolValues);
    std::lock_guard lock(_mutex);
    if (const auto refusal = BeginBatch(IoServerOperation::GetSymbolValues, count, names && values, returned))
        return *refusal;
    // Checks the whole batch before the first answer is written, including names past the partial
    // limit, so one unterminated name leaves the values untouched.
    for (uint32_t i = 0; i < count; ++i)
        if (!names[i].IsTerminated())
            return E_INVALIDARG;
    // A symbol the server does not know is answered with a status that is not valid.
    const uint32_t answered = Answered(IoServerOperation::GetSymbolValues, count);
    for (uint32_t i = 0; i < answered; ++i) {
        const auto it = _scenario.symbols.find(names[i].Text());
        values[i] = it != _scenario.symbols.end() ? it->second : _SYMBOLVALUE{};
    }
    *returned = answered;
    return S_OK;
}

// Hands out a pointer into the scenario's map, so it must be called, and the pointer used, under
// the same lock. On failure the variable argument is left as it was.
int32_t IoServerSimulator::FindVariable(const VariableRequestEntry* request, IoServerScenario::Variable*& variable)
{
    if (!request)
        return E_POINTER;
    // Must come before the key is read, as the key is taken from the text this checks.
    if (!request->IsTerminated())
        return E_INVALIDARG;
    const auto it = _scenario.variables.find(request->key());
    if (it == _scenario.variables.end())
        return HRESULT_ERROR_NOT_FOUND;
    variable = &it->second;
    return S_OK;
}

// Shared body of the two batched variable queries, which differ only in what project takes from a
// variable. It locks for itself, so callers must not hold the lock.
template <typename Answer, typename Project>
int32_t IoServerSimulator::AnswerVariables(IoServerOperation operation, uint32_t count,
                                           const VariableRequestEntry* requests, Answer* answers, uint32_t* returned,
                                           Project project)
{
    std::lock_guard lock(_mutex);
    if (const auto refusal = BeginBatch(operation, count, requests && answers, returned))
        return *refusal;
    // Answers stop at the first key the server does not know: the returned count tells the caller which
    // keys have an answer, and a key alone that is unknown fails.
    const uint32_t answered = Answered(operation, count);
    for (uint32_t i = 0; i < answered; ++i) {
        IoServerScenario::Variable* variable = nullptr;
        const int32_t result = FindVariable(&requests[i], variable);
        // An unknown first key fails the call; an unknown later key ends the batch with S_OK. If
        // the third of five keys is unknown, two answers are written and the returned count is 2.
        // An unterminated key fails the call at whatever position it is reached.
        if (result == E_INVALIDARG || (result < 0 && i == 0))
            return result;
        if (result < 0)
            break;
        answers[i] = project(*variable);
        *returned = i + 1;
    }
    return S_OK;
}

int32_t IoServerSimulator::GetMimicVariables(uint32_t count, const VariableRequestEntry* requests,
                                             _MIMICVARIABLE* records, uint32_t* returned)
{
    Delay(IoServerOperation::GetMimicVariables);
    return AnswerVariables(IoServerOperation::GetMimicVariables, count, requests, records, returned,
                           [](const IoServerScenario::Variable& variable) { return variable.record; });
}

int32_t IoServerSimulator::GetMimicVariableValues(uint32_t count, const VariableRequestEntry* requests,
                                                  VariableValueText* values, uint32_t* returned)
{
    Delay(IoServerOperation::GetMimicVariableValues);
    // A system variable's value comes cut to the mimic value's 49 characters.
    return AnswerVariables(IoServerOperation::GetMimicVariableValues, count, requests, values, returned,
                           [](const IoServerScenario::Variable& variable) {
                               return VariableValueText::From(variable.value.View());
                           });
}

// Shared body of both setters, with the lock taken inside. The text type differs with the length
// each may carry, and systemVariable says which kind of variable the setter is for.
template <typename Text>
int32_t IoServerSimulator::StoreVariableText(IoServerOperation operation, const VariableRequestEntry* request,
                                             const Text* value, bool systemVariable)
{
    std::lock_guard lock(_mutex);
    if (const auto refusal = Refusal(operation))
        return *refusal;
    if (!value)
        return E_POINTER;
    IoServerScenario::Variable* variable = nullptr;
    if (const int32_t result = FindVariable(request, variable); result < 0)
        return result;
    // The comparison rejects both mismatches: a mimic setter on a system variable and a system
    // setter on any other variable.
    if (!value->IsTerminated() || (variable->record.valueType() == SystemVariableValueType) != systemVariable)
        return E_INVALIDARG;
    variable->value = value->Text();
    // Value and record are changed together, because GetMimicVariables answers from the record
    // while the value queries read the value. Updating just one would make them disagree.
    variable->record.SetValueText(variable->value.View());
    return S_OK;
}

int32_t IoServerSimulator::SetMimicVariableValue(const VariableRequestEntry* request, const VariableValueText* value)
{
    Delay(IoServerOperation::SetMimicVariableValue);
    return StoreVariableText(IoServerOperation::SetMimicVariableValue, request, value, false);
}

int32_t IoServerSimulator::CreateSystemVariable(const _MIMICVARIABLE* record)
{
    Delay(IoServerOperation::CreateSystemVariable);
    std::lock_guard lock(_mutex);
    if (const auto refusal = Refusal(IoServerOperation::CreateSystemVariable))
        return *refusal;
    if (!record)
        return E_POINTER;
    // The terminators are checked first and the conditions run left to right, so name() is not
    // read from a record whose text has no end.
    if (!RecordBytes::IsTerminated(record->bytes, _MIMICVARIABLE::NameOffset, _MIMICVARIABLE::NameUnits) ||
        !RecordBytes::IsTerminated(record->bytes, _MIMICVARIABLE::ValueTextOffset, _MIMICVARIABLE::ValueTextUnits) ||
        record->name().IsEmpty() || record->valueType() != SystemVariableValueType)
        return E_INVALIDARG;
    // A variable that exists keeps its value.
    const auto [it, created] = _scenario.variables.try_emplace(record->name());
    // Tells the caller with a success code that nothing was stored. The name alone decides, so a
    // variable of another type with this name also gives S_FALSE.
    if (!created)
        return S_FALSE;
    it->second.record = *record;
    // The record's text is the starting value; a longer one has to be set afterwards through
    // SetSystemVariableValue.
    it->second.value = record->valueText();
    return S_OK;
}

int32_t IoServerSimulator::GetSystemVariableValue(const VariableRequestEntry* request, SystemVariableText* value)
{
    Delay(IoServerOperation::GetSystemVariableValue);
    std::lock_guard lock(_mutex);
    if (const auto refusal = Refusal(IoServerOperation::GetSystemVariableValue))
        return *refusal;
    if (!value)
        return E_POINTER;
    IoServerScenario::Variable* variable = nullptr;
    if (const int32_t result = FindVariable(request, variable); result < 0)
        return result;
    // Variables of other types are refused here, though GetMimicVariableValues answers for both
    // kinds.
    if (variable->record.valueType() != SystemVariableValueType)
        return E_INVALIDARG;
    *value = SystemVariableText::From(variable->value.View());
    return S_OK;
}

int32_t IoServerSimulator::SetSystemVariableValue(const VariableRequestEntry* request, const SystemVariableText* value)
{
    Delay(IoServerOperation::SetSystemVariableValue);
    return StoreVariableText(IoServerOperation::SetSystemVariableValue, request, value, true);
}

} // namespace Drawing::Windows
