/*
 * Every interface method hands its member pointer and arguments to the private Pass, the one place
 * that looks at the cut flag. The wrapper keeps no data of its own beyond that flag and the inner
 * server, so restoring the line brings back the inner server in whatever state it was left. Calls
 * made while cut are dropped, not queued: a caller that wants their effect has to repeat them. A
 * new method of the interface needs a forwarder here that also goes through Pass, or the cut would
 * not reach it.
 */
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "DrawingD2D/IoServer/IIoServer.h"

namespace TestSupport {

// An alarm server whose line the test can cut: every call goes to the server inside, or, while cut, answers
// RPC_S_SERVER_UNAVAILABLE as the client of a daemon that has gone does. Any thread.
class CuttableIoServer final : public IIoServer {
public:
    // The inner server is shared, so a test can keep its own pointer and inspect or change it even
    // while the line is cut. It must not be null, since Pass dereferences it without a check. The
    // line starts whole.
    explicit CuttableIoServer(std::shared_ptr<IIoServer> inner) : _inner(std::move(inner)) {}

    // Takes effect for calls that start afterwards. It does not wait for a call already inside the
    // inner server, which still finishes with its real answer.
    void Cut(bool cut) { _cut = cut; }

    // The pointer names the interface's method, yet the call stays virtual and runs the inner
    // server's override. Pass deduces the pointer's type, so this form needs a method name that is
    // not overloaded in the interface.
    int32_t ConnectClient(const char16_t* name) override { return Pass(&IIoServer::ConnectClient, name); }
    int32_t GetActiveServer(uint32_t* s, uint32_t* a, uint32_t* b) override
    {
        // Output pointers travel unchanged, so the inner server writes straight into the caller's
        // variables. While cut, nothing is written and they keep their former values, so a caller
        // has to look at the result first.
        return Pass(&IIoServer::GetActiveServer, s, a, b);
    }
    int32_t GetCurrentAlarmList(uint32_t type, uint32_t row, uint32_t max, const Drawing::Windows::AlarmGroupSet* f,
                                int64_t from, int64_t to, uint32_t rangeCount,
                                const Drawing::Windows::ChannelRange* ranges,
                                Drawing::Windows::AlarmListCounters* counters,
                                Drawing::Windows::AlarmListEntry* entries, uint32_t* count) override
    {
        // The order of the arguments is only partly checked by the compiler: type, row and max
        // share one type, and swapping two of them would still build.
        return Pass(&IIoServer::GetCurrentAlarmList, type, row, max, f, from, to, rangeCount, ranges, counters,
                    entries, count);
    }
    int32_t GetChannelRDTexts(uint32_t count, const uint32_t* channels,
                              Drawing::Windows::_CHANNELRDTEXT* records) override
    {
        return Pass(&IIoServer::GetChannelRDTexts, count, channels, records);
    }
    int32_t LookupChannelsByName(uint32_t flags, const char16_t* name, uint32_t* channels, uint32_t* count) override
    {
        return Pass(&IIoServer::LookupChannelsByName, flags, name, channels, count);
    }
    int32_t GetChannelTextRecord(uint32_t flags, uint32_t channel, Drawing::Windows::_CHANTEXTRECORD* record) override
    {
        return Pass(&IIoServer::GetChannelTextRecord, flags, channel, record);
    }
    int32_t GetConfigLastChange(uint32_t* c, uint32_t* i) override { return Pass(&IIoServer::GetConfigLastChange, c, i); }
    int32_t GetGroupChannelList(uint32_t g, uint32_t row, uint32_t max, uint32_t* total, uint32_t* channels,
                                uint32_t* count) override
    {
        // Here total and count are both pointers to uint32_t, so exchanging them would build and
        // hand the caller each number in the other's place.
        return Pass(&IIoServer::GetGroupChannelList, g, row, max, total, channels, count);
    }
    int32_t GetAlarmHistory(uint32_t flags, uint32_t row, uint32_t max, uint32_t* total,
                            Drawing::Windows::AlarmHistoryRecord* records, uint32_t* count) override
    {
        return Pass(&IIoServer::GetAlarmHistory, flags, row, max, total, records, count);
    }
    int32_t GetAlarmHistoryFiltered(uint32_t flags, uint32_t row, uint32_t max,
                                    const Drawing::Windows::AlarmGroupTable* filter, int64_t from, int64_t to,
                                    uint32_t rangeCount, const Drawing::Windows::ChannelRange* ranges,
                                    uint32_t* total, Drawing::Windows::AlarmHistoryRecord* records,
                                    uint32_t* count) override
    {
        // The filter comes after the paging arguments and before the times, as in the current
        // list, but total is a separate output ahead of the records.
        return Pass(&IIoServer::GetAlarmHistoryFiltered, flags, row, max, filter, from, to, rangeCount, ranges, total,
                    records, count);
    }
    int32_t Initialize(uint32_t part, Drawing::Windows::InitializeText text) override
    {
        // An Initialize refused by the cut never reaches the inner server, and restoring the line
        // does not make up for it.
        return Pass(&IIoServer::Initialize, part, text);
    }
    int32_t GetChannelUpdateRecords(uint32_t count, const uint32_t* channels,
                                    Drawing::Windows::_CHANUPDATERECORD* records, uint32_t* returned) override
    {
        return Pass(&IIoServer::GetChannelUpdateRecords, count, channels, records, returned);
    }
    int32_t GetSymbolValues(uint32_t count, const Drawing::Windows::SymbolRequestEntry* names,
                            Drawing::Windows::_SYMBOLVALUE* values, uint32_t* returned) override
    {
        return Pass(&IIoServer::GetSymbolValues, count, names, values, returned);
    }
    int32_t GetMimicVariables(uint32_t count, const Drawing::Windows::VariableRequestEntry* requests,
                              Drawing::Windows::_MIMICVARIABLE* records, uint32_t* returned) override
    {
        return Pass(&IIoServer::GetMimicVariables, count, requests, records, returned);
    }
    int32_t GetMimicVariableValues(uint32_t count, const Drawing::Windows::VariableRequestEntry* requests,
                                   Drawing::Windows::VariableValueText* values, uint32_t* returned) override
    {
        return Pass(&IIoServer::GetMimicVariableValues, count, requests, values, returned);
    }
    int32_t SetMimicVariableValue(const Drawing::Windows::VariableRequestEntry* request,
                                  const Drawing::Windows::VariableValueText* value) override
    {
        // A write during the cut leaves the inner server's variable as it was; only the returned
        // code tells the caller that the value was not stored.
        return Pass(&IIoServer::SetMimicVariableValue, request, value);
    }
    int32_t CreateSystemVariable(const Drawing::Windows::_MIMICVARIABLE* variable) override
    {
        return Pass(&IIoServer::CreateSystemVariable, variable);
    }
    int32_t GetSystemVariableValue(const Drawing::Windows::VariableRequestEntry* request,
                                   Drawing::Windows::SystemVariableText* value) override
    {
        return Pass(&IIoServer::GetSystemVariableValue, request, value);
    }
    int32_t SetSystemVariableValue(const Drawing::Windows::VariableRequestEntry* request,
                                   const Drawing::Windows::SystemVariableText* value) override
    {
        return Pass(&IIoServer::SetSystemVariableValue, request, value);
    }

private:
    // Arguments are taken by value, which for pointers copies the address and not what it points
    // to. The operation's type is deduced, so one template covers every signature in the
    // interface.
    template <typename Operation, typename... Arguments>
    int32_t Pass(Operation operation, Arguments... arguments)
    {
        // The flag is read once per call, so a call is either refused whole or passed on whole.
        if (_cut)
            return IoServerResults::RPC_S_SERVER_UNAVAILABLE;
        // The inner server's own result comes back untouched, including its failures. No lock is
        // held here, so calls from several threads reach the inner server at the same time.
        return ((*_inner).*operation)(arguments...);
    }

    // Not reassigned after construction, so threads can read the pointer without a lock.
    std::shared_ptr<IIoServer> _inner;
    // Atomic because a test may cut the line on one thread while others are inside Pass.
    std::atomic<bool> _cut{false};
};

} // namespace TestSupport
