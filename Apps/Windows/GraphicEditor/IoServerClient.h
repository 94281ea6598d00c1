#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "DrawingD2D/IoServer/IChannelReader.h"
#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingD2D/IoServer/ISymbolAccessor.h"
#include "DrawingD2D/IoServer/IVariableAccessor.h"

namespace Drawing::Windows {

// The editor's side of the alarm server: the readers the collectors and managers use and the host
// operations of the list elements, each packed into the server's batches of 32 (update records, from a server
// that takes several batches per exchange, in as few exchanges as it allows). Failures are never thrown:
// a batch passes its HRESULT to every entry, with E_FAIL and no record for entries the server did not
// answer. Until the server is set, the symbol and variable readers call nothing back and the single calls
// answer 0x8007139F. Safe to use from several threads at once: each call keeps its own reference to the
// server for its whole length.
class IoServerClient : public IChannelReader, public ISymbolAccessor, public IVariableAccessor {
public:
    // The room of FindChannelsByName's channel buffer.
    static constexpr uint32_t MaxFoundChannels = IIoServer::MaxLookupChannels;

    void SetServer(std::shared_ptr<IIoServer> server);
    std::shared_ptr<IIoServer> GetServer() const;

    void ReadUpdateRecords(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                           const UpdateRecordCallback& callback) override;
    void ReadTextRecords(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                         const TextRecordCallback& callback) override;
    void ReadRDTexts(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                     const RDTextCallback& callback) override;

    void ReadSymbolValues(const std::set<StringBuffer>& names, const std::atomic<bool>& keepReading,
                          const SymbolValueCallback& callback) override;

    int32_t CreateVariable(const StringBuffer& key, uint32_t valueType, bool local, bool retain) override;
    void ReadVariables(const std::set<StringBuffer>& keys, const std::atomic<bool>& keepReading,
                       const VariableCallback& callback) override;
    void ReadVariableValue(const StringBuffer& key, uint32_t valueType, const ValueCallback& callback) override;
    void ReadVariableValues(const std::set<StringBuffer>& keys, const std::atomic<bool>& keepReading,
                            const ValueCallback& callback) override;
    int32_t WriteVariable(const StringBuffer& key, uint32_t valueType, const StringBuffer& value) override;

    // Host list queries: called on the GUI thread, they run the server's work on a pool thread and wait for
    // it. A failure leaves the outputs empty.
    void GetCurrentAlarms(uint32_t alarmType, uint32_t firstRow, uint32_t maxCount, const AlarmGroupSet* filter,
                          std::vector<AlarmListEntry>& entries, UpdateRecordTable& updates, TextRecordTable& texts,
                          AlarmListCounters* counters);
    void QueryAlarmHistoryFiltered(uint32_t firstRow, uint32_t maxCount, std::vector<AlarmHistoryRecord>& records,
                                   uint32_t* total, int64_t fromTime, int64_t toTime, const AlarmGroupTable* filter,
                                   uint32_t rangeCount, const ChannelRange* ranges);
    void QueryAlarmHistory(uint32_t firstRow, uint32_t maxCount, std::vector<AlarmHistoryRecord>& records,
                           uint32_t* total);
    void GetGroupChannels(uint32_t group, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
                          std::vector<uint32_t>& channels, UpdateRecordTable& updates, TextRecordTable& texts);
    void ReadChannelRecords(const std::vector<uint32_t>& channels, UpdateRecordTable& updates, TextRecordTable& texts);

    // Single calls, made on the caller's thread. channels has room for MaxFoundChannels numbers.
    int32_t FindChannelsByName(uint32_t flags, const StringBuffer& name, uint32_t nameSize, uint32_t* channels,
                               uint32_t* count);
    int32_t ReadChannelTextRecord(uint32_t flags, uint32_t channel, _CHANTEXTRECORD* record);

    // Whether the last poll of update records or of current alarms found no server to answer (the daemon
    // gone, the connection lost); any later answer clears it. Any thread.
    bool IsConnectionLost() const noexcept { return _connectionLost.load(); }

private:
    // Notes whether a call's result says the server could not be reached.
    void NoteConnection(int32_t result) noexcept;
    // The update and text records of the non-zero channels whose reads succeeded.
    void ReadRecordTables(const std::set<uint32_t>& channels, UpdateRecordTable& updates, TextRecordTable& texts);

    mutable std::mutex _mutex;
    std::shared_ptr<IIoServer> _server;
    std::atomic<bool> _connectionLost{false};
};

} // namespace Drawing::Windows
