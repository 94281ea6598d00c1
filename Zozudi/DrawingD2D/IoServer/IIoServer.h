#pragma once

#include <cstdint>

#include "DrawingD2D/ChannelRecords.h"
#include "DrawingD2D/IoServer/IoServerRecords.h"

// The results the alarm server answers with, with their Windows values.
namespace IoServerResults {
inline constexpr int32_t S_OK = 0;
inline constexpr int32_t S_FALSE = 1;
inline constexpr int32_t E_PENDING = static_cast<int32_t>(0x8000000A);  // the database is still loading
inline constexpr int32_t E_POINTER = static_cast<int32_t>(0x80004003);  // a required pointer is null
inline constexpr int32_t E_INVALIDARG = static_cast<int32_t>(0x80070057);
inline constexpr int32_t HRESULT_ERROR_NOT_FOUND = static_cast<int32_t>(0x80070490); // unknown channel or key
inline constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005);
inline constexpr int32_t E_ABORT = static_cast<int32_t>(0x80004004);
inline constexpr int32_t E_ACCESSDENIED = static_cast<int32_t>(0x80070005); // a local server not the user's own
inline constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002);      // the server speaks another version
inline constexpr int32_t REGDB_E_CLASSNOTREG = static_cast<int32_t>(0x80040154); // no server registered to start
inline constexpr int32_t HRESULT_ERROR_TIMEOUT = static_cast<int32_t>(0x800705B4);
inline constexpr int32_t HRESULT_ERROR_ELEVATION_REQUIRED = static_cast<int32_t>(0x800702E4);
inline constexpr int32_t RPC_S_SERVER_UNAVAILABLE = static_cast<int32_t>(0x800706BA);
inline constexpr int32_t RPC_S_CALL_FAILED = static_cast<int32_t>(0x800706BE);
inline constexpr int32_t RPC_X_BAD_STUB_DATA = static_cast<int32_t>(0x800706F7); // a reply of the wrong size
inline constexpr int32_t HRESULT_ERROR_NOT_CONNECTED = static_cast<int32_t>(0x8007139F);
} // namespace IoServerResults

// Stands in for the alarm server's COM interface: the operations this system calls, in the server's slot
// order, with plain byte records so that a call can cross a process boundary unchanged. Every operation
// answers an HRESULT (0 = success); callers rely only on it and the outputs named here. Implementations are
// called from several threads at once.
class IIoServer {
public:
    // GetActiveServer's state while the server still loads its database.
    static constexpr uint32_t LoadingState = 4;
    // The most names or channel numbers one batched call takes.
    static constexpr uint32_t MaxBatchCount = 32;
    // The room of LookupChannelsByName's channel buffer.
    static constexpr uint32_t MaxLookupChannels = 30;
    // Initialize takes the configuration parts 0 to 21; part 21 ends the initialisation.
    static constexpr uint32_t ConfigurationPartCount = 22;

    virtual ~IIoServer() = default;

    // Registers this computer as a client: S_OK.
    virtual int32_t ConnectClient(const char16_t* computerName) = 0;
    // state: LoadingState while loading. The other two outputs may be null.
    virtual int32_t GetActiveServer(uint32_t* state, uint32_t* unused1, uint32_t* unused2) = 0;
    // The current alarms of a page type (0: all) from firstRow on, at most maxCount. filter null or a times
    // pair of 0 or no ranges: no restriction of that kind. counters may be null.
    virtual int32_t GetCurrentAlarmList(uint32_t alarmType, uint32_t firstRow, uint32_t maxCount,
                                        const Drawing::Windows::AlarmGroupSet* filter, int64_t fromTime,
                                        int64_t toTime, uint32_t rangeCount,
                                        const Drawing::Windows::ChannelRange* ranges,
                                        Drawing::Windows::AlarmListCounters* counters,
                                        Drawing::Windows::AlarmListEntry* entries, uint32_t* count) = 0;
    // One record per channel.
    virtual int32_t GetChannelRDTexts(uint32_t count, const uint32_t* channels,
                                      Drawing::Windows::_CHANNELRDTEXT* records) = 0;
    // flags 0. At most MaxLookupChannels numbers are written.
    virtual int32_t LookupChannelsByName(uint32_t flags, const char16_t* name, uint32_t* channels,
                                         uint32_t* count) = 0;
    // flags 0.
    virtual int32_t GetChannelTextRecord(uint32_t flags, uint32_t channel,
                                         Drawing::Windows::_CHANTEXTRECORD* record) = 0;
    // initialised: non-zero once the configuration parts have been initialised. changeCount may be null.
    virtual int32_t GetConfigLastChange(uint32_t* changeCount, uint32_t* initialised) = 0;
    // The channels of a group from firstRow on, at most maxCount; total (may be null) counts them all.
    virtual int32_t GetGroupChannelList(uint32_t group, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
                                        uint32_t* channels, uint32_t* count) = 0;
    // flags 0. The history rows from firstRow on, at most maxCount; total (may be null) counts them all.
    virtual int32_t GetAlarmHistory(uint32_t flags, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
                                    Drawing::Windows::AlarmHistoryRecord* records, uint32_t* count) = 0;
    // As GetAlarmHistory, for the rows between the two times (seconds since 1970, both ends included; both 0:
    // any time), of the groups the filter selects (null: any) and within the ranges (none: any channel).
    virtual int32_t GetAlarmHistoryFiltered(uint32_t flags, uint32_t firstRow, uint32_t maxCount,
                                            const Drawing::Windows::AlarmGroupTable* filter, int64_t fromTime,
                                            int64_t toTime, uint32_t rangeCount,
                                            const Drawing::Windows::ChannelRange* ranges, uint32_t* total,
                                            Drawing::Windows::AlarmHistoryRecord* records, uint32_t* count) = 0;
    // S_OK.
    virtual int32_t Initialize(uint32_t part, Drawing::Windows::InitializeText text) = 0;
    // Record i answers channel i, for i < returned. At most MaxBatchCount channels.
    virtual int32_t GetChannelUpdateRecords(uint32_t count, const uint32_t* channels,
                                            Drawing::Windows::_CHANUPDATERECORD* records, uint32_t* returned) = 0;
    // As GetChannelUpdateRecords.
    virtual int32_t GetSymbolValues(uint32_t count, const Drawing::Windows::SymbolRequestEntry* names,
                                    Drawing::Windows::_SYMBOLVALUE* values, uint32_t* returned) = 0;
    // As GetChannelUpdateRecords.
    virtual int32_t GetMimicVariables(uint32_t count, const Drawing::Windows::VariableRequestEntry* requests,
                                      Drawing::Windows::_MIMICVARIABLE* records, uint32_t* returned) = 0;
    // As GetChannelUpdateRecords.
    virtual int32_t GetMimicVariableValues(uint32_t count, const Drawing::Windows::VariableRequestEntry* requests,
                                           Drawing::Windows::VariableValueText* values, uint32_t* returned) = 0;
    virtual int32_t SetMimicVariableValue(const Drawing::Windows::VariableRequestEntry* request,
                                          const Drawing::Windows::VariableValueText* value) = 0;
    // The record's name is the key; its value type must be that of a system variable.
    virtual int32_t CreateSystemVariable(const Drawing::Windows::_MIMICVARIABLE* variable) = 0;
    virtual int32_t GetSystemVariableValue(const Drawing::Windows::VariableRequestEntry* request,
                                           Drawing::Windows::SystemVariableText* value) = 0;
    virtual int32_t SetSystemVariableValue(const Drawing::Windows::VariableRequestEntry* request,
                                           const Drawing::Windows::SystemVariableText* value) = 0;
};
