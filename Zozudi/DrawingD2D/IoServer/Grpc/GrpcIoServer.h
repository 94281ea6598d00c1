#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingD2D/IoServer/IUpdateRecordBatches.h"

namespace grpc {
class ChannelCredentials;
}

namespace Drawing::Windows {

// The certificates a client shows to a server on another host, as PEM texts.
struct IoServerClientTls {
    std::string certificate;
    std::string key;
    std::string serverAuthority;
};

// The alarm server in another process, reached over one connection. Every call waits at most the deadline
// (then 0x800705B4); a server that cannot be reached answers 0x800706BA. Replies are checked before anything
// reaches the caller: records of another size are refused (0x800706F7) and every count is cut to what was
// asked and to the room of the caller's buffer, so a faulty server cannot write beyond it. Safe to call from
// several threads at once. Several batches of update records go in one exchange (IUpdateRecordBatches).
class GrpcIoServer final : public IIoServer, public IUpdateRecordBatches {
public:
    // Connects to host:port with mutual TLS and asks for the protocol version: S_OK with the server,
    // E_NOINTERFACE for a server of another version, or the transport's failure. Without tls E_INVALIDARG.
    static int32_t Connect(const std::string& host, uint16_t port, uint32_t deadlineMilliseconds,
                           const IoServerClientTls* tls, std::shared_ptr<GrpcIoServer>& server);
    // Connects to this user's daemon on its Unix-domain socket, as Connect does. RPC_S_SERVER_UNAVAILABLE
    // when nothing listens there; E_ACCESSDENIED, with the reason in refusal, when the listener is not the
    // user's own (another user's, or in a folder others may enter).
    static int32_t ConnectLocal(const std::string& socketPath, uint32_t deadlineMilliseconds,
                                std::shared_ptr<GrpcIoServer>& server, std::string* refusal = nullptr);
    ~GrpcIoServer() override;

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

    void GetChannelUpdateRecordBatches(std::span<Batch> batches) override;

    // The longest wait for each later call, when the setting changes.
    void SetDeadline(uint32_t milliseconds);

    // Test control of the daemon: sets a channel's value while it runs.
    int32_t SetChannelValue(uint32_t channel, double value);

    struct Impl;

private:
    explicit GrpcIoServer(std::unique_ptr<Impl> impl);
    static int32_t Open(const std::string& target, const std::shared_ptr<grpc::ChannelCredentials>& credentials,
                        uint32_t deadlineMilliseconds, std::shared_ptr<GrpcIoServer>& server);
    std::unique_ptr<Impl> _impl;
};

} // namespace Drawing::Windows
