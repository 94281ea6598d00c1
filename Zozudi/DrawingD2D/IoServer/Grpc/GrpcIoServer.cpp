/*
 * Turns each operation on the I/O server into one blocking gRPC call and the answer back into the
 * caller's plain records and an HRESULT. Connect or ConnectLocal comes first; both end in Open,
 * which hands out an object only after the server has reported the expected protocol version. From
 * then on a method packs its arguments into a message, sends it through the shared stub in Impl,
 * and lets a helper there check and copy the reply. The stub and the deadline are the only state
 * kept between calls. Transport failures and malformed replies come back as result codes too.
 */
#include "DrawingD2D/IoServer/Grpc/GrpcIoServer.h"

#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "DrawingD2D/IoServer/Grpc/IoServerLocalSocket.h"
#include "DrawingD2D/IoServer/Grpc/IoServerProtocol.h"
#include "IoServer.grpc.pb.h"

namespace Drawing::Windows {

using namespace IoServerResults;
using IoServerProtocol::CopyBytes;
using IoServerProtocol::Given;
using IoServerProtocol::ToBytes;
namespace pb = kova::ioserver;

namespace {

// Meant for a failed status only: callers test ok() first, because OK would fall into the default
// branch and be reported as a failed call.
int32_t ResultOf(const grpc::Status& status)
{
    switch (status.error_code()) {
    case grpc::StatusCode::DEADLINE_EXCEEDED:
        return HRESULT_ERROR_TIMEOUT;
    case grpc::StatusCode::UNAVAILABLE:
        return RPC_S_SERVER_UNAVAILABLE;
    // The server does not know the method, which gives the same code as the version mismatch in
    // Open.
    case grpc::StatusCode::UNIMPLEMENTED:
        return E_NOINTERFACE;
    default:
        return RPC_S_CALL_FAILED;
    }
}

// A zero-terminated UTF-16 text with its terminator.
std::string TextBytes(const char16_t* text)
{
    // The text must not be null; callers test that first. The + 1 takes in the terminator, so
    // u"AB" is sent as three UTF-16 units and an empty text as one.
    return ToBytes(text, std::u16string_view(text).size() + 1);
}

// Tells the server which of the caller's pointers were given, since a null pointer cannot itself
// be sent. The bit belongs to the position in the list, so each method must list its pointers in
// the order the server expects.
uint32_t Present(std::initializer_list<const void*> pointers)
{
    uint32_t present = 0;
    unsigned n = 0;
    for (const void* pointer : pointers) {
        if (pointer)
            present |= Given(n);
        // Null pointers are counted as well, which keeps later positions fixed: {a, null, c} gives
        // Given(0) and Given(2), never Given(1).
        ++n;
    }
    return present;
}

// The arguments of a list query: three numbers, the filter, the time window and the ranges.
template <typename Filter>
pb::Query MakeQuery(uint32_t present, std::initializer_list<uint32_t> numbers, const Filter* filter, int64_t fromTime,
                    int64_t toTime, uint32_t rangeCount, const ChannelRange* ranges)
{
    pb::Query query;
    query.set_present(present);
    // The numbers carry no names in the message; their order alone tells the server which is
    // which.
    for (const uint32_t number : numbers)
        query.add_numbers(number);
    if (filter)
        query.set_filter(ToBytes(filter, 1));
    query.set_from_time(fromTime);
    query.set_to_time(toTime);
    query.set_range_count(rangeCount);
    // A list above the limit is not serialised, so an excessive count never causes a read of that
    // many ranges. The count and the presence flag are still sent, and the server's answer decides
    // the result.
    if (ranges && rangeCount <= IoServerProtocol::MaxListCount)
        query.set_ranges(ToBytes(ranges, rangeCount));
    return query;
}

// Sets an optional output to 0 ahead of a call, so that an early error return does not leave an
// old value in it.
template <typename T>
void Clear(T* out)
{
    if (out)
        *out = 0;
}

} // namespace

// Holds the connection and the shared call and reply handling. Keeping it here leaves the gRPC
// types it uses out of the class definition.
struct GrpcIoServer::Impl {
    // Keeps the channel alive for as long as the object exists.
    std::unique_ptr<pb::IoServer::Stub> stub;
    // Atomic because SetDeadline may store a new value while another thread is starting a call.
    std::atomic<uint32_t> deadline{0}; // milliseconds

    // Runs one call with the deadline: the transport's failure, or the reply's HRESULT.
    template <typename Request, typename Reply, typename Method>
    int32_t Call(Method method, const Request& request, Reply& reply)
    {
        // A ClientContext serves a single call and cannot be reused, so each call makes its own.
        grpc::ClientContext context;
        // gRPC takes a point in time, not a duration, so the limit is worked out afresh for each
        // call. A later SetDeadline does not move the limit of a call already running.
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::milliseconds(deadline.load()));
        const grpc::Status status = (stub.get()->*method)(&context, request, &reply);
        return status.ok() ? reply.hresult() : ResultOf(status);
    }

    // A filled buffer: the rows the server reports, cut to the caller's room. Outputs stay untouched on failure.
    template <typename T>
    int32_t Rows(const pb::Filled& reply, int32_t result, T* rows, uint32_t room, uint32_t* count)
    {
        // Without a row buffer only the count is wanted, so the reply's data is not examined. With
        // 10 rows reported and room for 4, count becomes 4.
        if (!rows) {
            if (count)
                *count = std::min(reply.count(), room);
            return result;
        }
        // The data must match the full number of rows reported, not the number that fits. The
        // size_t operand keeps the product from wrapping at 32 bits. An empty reply passes as 0 ==
        // 0, copies nothing and sets count to 0.
        if (reply.data().size() != sizeof(T) * size_t{reply.count()})
            return RPC_X_BAD_STUB_DATA;
        // Five uint32_t rows with room for three: the data must be 20 bytes long, the first 12 are
        // copied and count becomes 3.
        const uint32_t shown = std::min(reply.count(), room);
        CopyBytes(reply.data().substr(0, sizeof(T) * shown), shown, rows);
        if (count)
            *count = shown;
        return result;
    }

    // The numbers of a reply, each into its output when given.
    static int32_t Numbers(const pb::Numbers& reply, int32_t result, std::initializer_list<uint32_t*> outputs)
    {
        // The reply must hold one value per output, null outputs included. A reply that was never
        // filled holds none, so a negative result is kept as the more telling error, and only an
        // apparently successful one becomes RPC_X_BAD_STUB_DATA.
        if (reply.values_size() != static_cast<int>(outputs.size()))
            return result < 0 ? result : RPC_X_BAD_STUB_DATA;
        int index = 0;
        for (uint32_t* output : outputs) {
            if (output)
                *output = reply.values(index);
            // Advances past null outputs too, so that every value stays matched to its own
            // position.
            ++index;
        }
        return result;
    }

    // One fixed record of a reply.
    template <typename T>
    static int32_t Record(const pb::Filled& reply, int32_t result, T* record)
    {
        // No data means the server had no record to give: the caller's record stays as it was and
        // the server's result stands.
        if (!record || reply.data().empty())
            return result;
        return CopyBytes(reply.data(), 1, record) ? result : RPC_X_BAD_STUB_DATA;
    }

    // Sends count requests and receives at most count records, so the records buffer needs room
    // for count entries. The number that came back goes to returned, which may be null.
    template <typename Request, typename Record, typename Method>
    int32_t Batch(Method method, uint32_t count, const Request* requests, Record* records, uint32_t* returned)
    {
        // Done before the call because Rows leaves the count alone when it rejects a reply.
        Clear(returned);
        pb::Call call;
        call.set_present(Present({requests, records, returned}));
        call.add_numbers(count);
        // As in MakeQuery, a list above the limit stays out of the message while its count is
        // still sent.
        if (requests && count <= IoServerProtocol::MaxListCount)
            call.set_data(ToBytes(requests, count));
        pb::Filled reply;
        const int32_t result = Call(method, call, reply);
        return Rows(reply, result, records, count, returned);
    }

    // A page of a list: (selector, first row, maximum, out total, rows, out count).
    template <typename Row, typename Method>
    int32_t Page(Method method, uint32_t selector, uint32_t firstRow, uint32_t maxCount, uint32_t* total, Row* rows,
                 uint32_t* count)
    {
        pb::Call call;
        call.set_present(Present({total, rows, count}));
        // Order matters: the server reads selector, first row and maximum by position.
        for (const uint32_t number : {selector, firstRow, maxCount})
            call.add_numbers(number);
        pb::Filled reply;
        const int32_t result = Call(method, call, reply);
        // Passed on uncut, unlike count, which Rows limits to maxCount. With 250 in the reply and
        // maxCount 100, total is 250 and count at most 100. It is set before Rows checks the data,
        // so it is written even if the rows are rejected.
        if (total)
            *total = reply.total();
        return Rows(reply, result, rows, maxCount, count);
    }

    // Shared by the two variable setters. The request travels in data and the value in data2; a
    // null one is left out and its presence bit stays clear, so the server decides how to answer
    // it.
    template <typename Text, typename Method>
    int32_t Write(Method method, const VariableRequestEntry* request, const Text* value)
    {
        pb::Call call;
        call.set_present(Present({request, value}));
        if (request)
            call.set_data(ToBytes(request, 1));
        if (value)
            call.set_data2(ToBytes(value, 1));
        pb::Result reply;
        return Call(method, call, reply);
    }
};

// Takes over an Impl whose stub and deadline are already set; Open builds it and calls this only
// after the version check.
GrpcIoServer::GrpcIoServer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Defaulted at a point where Impl is complete, which deleting it through a unique_ptr requires.
GrpcIoServer::~GrpcIoServer() = default;

// Reaches a server over TCP with TLS. The server pointer is emptied first, so it is null after any
// failure.
int32_t GrpcIoServer::Connect(const std::string& host, uint16_t port, uint32_t deadlineMilliseconds,
                              const IoServerClientTls* tls, std::shared_ptr<GrpcIoServer>& server)
{
    server.reset();
    // Over TCP the calls carry no login, so only a server with a certificate is reached that way; this
    // host's daemon is reached through the user's own socket.
    if (!tls)
        return E_INVALIDARG;
    grpc::SslCredentialsOptions options;
    // The authority checks the server's certificate; the key and certificate below identify this
    // client to the server.
    options.pem_root_certs = tls->serverAuthority;
    options.pem_private_key = tls->key;
    options.pem_cert_chain = tls->certificate;
    // An IPv6 address needs brackets to keep its colons apart from the port's: "::1" with port
    // 5000 becomes "[::1]:5000", while "[::1]" is left as it is. An empty host has no colon, so
    // front() is not reached for it.
    const bool bracket = host.find(':') != std::string::npos && host.front() != '[';
    const std::string target = (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
    return Open(target, grpc::SslCredentials(options), deadlineMilliseconds, server);
}

// Reaches the daemon of this host through a Unix socket. The refusal text is optional and is
// written only when the listener turns out to be foreign; other failures leave it untouched.
int32_t GrpcIoServer::ConnectLocal(const std::string& socketPath, uint32_t deadlineMilliseconds,
                                   std::shared_ptr<GrpcIoServer>& server, std::string* refusal)
{
    server.reset();
    std::string reason;
    // The probe must come before Open: the channel uses insecure credentials, so nothing in gRPC
    // itself would check who is listening.
    switch (ProbeLocalListener(socketPath, reason)) {
    case LocalListener::None:
        return RPC_S_SERVER_UNAVAILABLE;
    case LocalListener::Foreign:
        if (refusal)
            *refusal = "refused the alarm server at " + socketPath + ": " + reason;
        return E_ACCESSDENIED;
    case LocalListener::Own:
        break;
    }
    // Later reconnections find the same path in the user's private folder, where no one else can put a
    // socket.
    return Open("unix:" + socketPath, grpc::InsecureChannelCredentials(), deadlineMilliseconds, server);
}

// Common end of both ways to connect: builds the channel, makes one GetVersion call to prove that
// a server answers, and only then publishes the object.
int32_t GrpcIoServer::Open(const std::string& target, const std::shared_ptr<grpc::ChannelCredentials>& credentials,
                           uint32_t deadlineMilliseconds, std::shared_ptr<GrpcIoServer>& server)
{
    auto impl = std::make_unique<Impl>();
    grpc::ChannelArguments arguments;
    // A connection of its own: gRPC otherwise shares one subchannel, with its reconnect back-off, between every
    // channel to a target, so that after a daemon died several times in a row the first call to the next one
    // on the same socket failed at once, waiting out a back-off grown to tens of seconds.
    arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    // A connection lost while the server still runs is tried again within a second.
    arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, 100);
    // Caps the growing wait between attempts; the initial value above only sets where it starts.
    arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 1000);
    // Creating a channel does not connect yet. The GetVersion call below is what brings the
    // connection up, so its deadline covers connecting as well as answering.
    const std::shared_ptr<grpc::Channel> channel = grpc::CreateCustomChannel(target, credentials, arguments);
    impl->stub = pb::IoServer::NewStub(channel);
    impl->deadline = deadlineMilliseconds;

    // Made directly and not through Impl::Call, because the raw status has to be weighed together
    // with the channel's state.
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::milliseconds(deadlineMilliseconds));
    pb::Version version;
    const grpc::Status status = impl->stub->GetVersion(&context, pb::Empty(), &version);
    // Time running out before any connection stood (a slow refusal, a host that drops the packets) means
    // that no server was reached, not that one was too slow to answer.
    if (status.error_code() == grpc::StatusCode::DEADLINE_EXCEEDED && channel->GetState(false) != GRPC_CHANNEL_READY)
        return RPC_S_SERVER_UNAVAILABLE;
    if (!status.ok())
        return ResultOf(status);
    // The versions must be equal; a newer server is refused just like an older one.
    if (version.version() != IoServerProtocol::Version)
        return E_NOINTERFACE;
    // The caller's pointer is set only here, after every check has passed.
    server.reset(new GrpcIoServer(std::move(impl)));
    return S_OK;
}

// A null name and an empty one stay distinct: null clears the presence bit and sends no data,
// while an empty name sends its terminator.
int32_t GrpcIoServer::ConnectClient(const char16_t* computerName)
{
    pb::Call call;
    call.set_present(Present({computerName}));
    if (computerName)
        call.set_data(TextBytes(computerName));
    pb::Result reply;
    return _impl->Call(&pb::IoServer::Stub::ConnectClient, call, reply);
}

// All three outputs take part in the exchange whatever their names say: the reply must carry
// exactly three values, and each output may be null.
int32_t GrpcIoServer::GetActiveServer(uint32_t* state, uint32_t* unused1, uint32_t* unused2)
{
    pb::Call call;
    call.set_present(Present({state, unused1, unused2}));
    pb::Numbers reply;
    const int32_t result = _impl->Call(&pb::IoServer::Stub::GetActiveServer, call, reply);
    return Impl::Numbers(reply, result, {state, unused1, unused2});
}

// Returns two things in one reply: the counters in data2 and the rows in data. The rows are cut to
// maxCount, so entries needs room for that many.
int32_t GrpcIoServer::GetCurrentAlarmList(uint32_t alarmType, uint32_t firstRow, uint32_t maxCount,
                                          const AlarmGroupSet* filter, int64_t fromTime, int64_t toTime,
                                          uint32_t rangeCount, const ChannelRange* ranges, AlarmListCounters* counters,
                                          AlarmListEntry* entries, uint32_t* count)
{
    const pb::Query query = MakeQuery(Present({filter, ranges, counters, entries, count}), {alarmType, firstRow, maxCount},
                                      filter, fromTime, toTime, rangeCount, ranges);
    pb::Filled reply;
    int32_t result = _impl->Call(&pb::IoServer::Stub::GetCurrentAlarmList, query, reply);
    // The counters are copied only when their size fits exactly; otherwise they keep the caller's
    // values and the result is unaffected. They are handled apart from the rows, so they may be
    // filled even if Rows then rejects the reply.
    if (counters && reply.data2().size() == sizeof(AlarmListCounters))
        CopyBytes(reply.data2(), 1, counters);
    return _impl->Rows(reply, result, entries, maxCount, count);
}

// The records buffer must hold count entries, one per channel asked for. There is no output for a
// smaller number, which is why the reply is taken whole or not at all.
int32_t GrpcIoServer::GetChannelRDTexts(uint32_t count, const uint32_t* channels, _CHANNELRDTEXT* records)
{
    pb::Call call;
    call.set_present(Present({channels, records}));
    call.add_numbers(count);
    if (channels && count <= IoServerProtocol::MaxListCount)
        call.set_data(ToBytes(channels, count));
    pb::Filled reply;
    const int32_t result = _impl->Call(&pb::IoServer::Stub::GetChannelRDTexts, call, reply);
    // Every record of the batch or none: a partial answer would leave records the caller takes as answered.
    if (records && !reply.data().empty()) {
        if (reply.count() != count || !CopyBytes(reply.data(), count, records))
            return RPC_X_BAD_STUB_DATA;
    }
    return result;
}

// The caller passes no buffer size: a channels buffer must have room for MaxLookupChannels
// entries, the limit to which Rows cuts the answer.
int32_t GrpcIoServer::LookupChannelsByName(uint32_t flags, const char16_t* name, uint32_t* channels, uint32_t* count)
{
    Clear(count);
    pb::Call call;
    call.set_present(Present({name, channels, count}));
    call.add_numbers(flags);
    if (name)
        call.set_data(TextBytes(name));
    pb::Filled reply;
    const int32_t result = _impl->Call(&pb::IoServer::Stub::LookupChannelsByName, call, reply);
    return _impl->Rows(reply, result, channels, MaxLookupChannels, count);
}

int32_t GrpcIoServer::GetChannelTextRecord(uint32_t flags, uint32_t channel, _CHANTEXTRECORD* record)
{
    pb::Call call;
    call.set_present(Present({record}));
    call.add_numbers(flags);
    call.add_numbers(channel);
    pb::Filled reply;
    const int32_t result = _impl->Call(&pb::IoServer::Stub::GetChannelTextRecord, call, reply);
    return Impl::Record(reply, result, record);
}

// The reply must carry exactly two values, the change count first.
int32_t GrpcIoServer::GetConfigLastChange(uint32_t* changeCount, uint32_t* initialised)
{
    pb::Call call;
    call.set_present(Present({changeCount, initialised}));
    pb::Numbers reply;
    const int32_t result = _impl->Call(&pb::IoServer::Stub::GetConfigLastChange, call, reply);
    return Impl::Numbers(reply, result, {changeCount, initialised});
}

// The group is the page's selector; in GetAlarmHistory the flags take that place.
int32_t GrpcIoServer::GetGroupChannelList(uint32_t group, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
                                          uint32_t* channels, uint32_t* count)
{
    return _impl->Page(&pb::IoServer::Stub::GetGroupChannelList, group, firstRow, maxCount, total, channels, count);
}

int32_t GrpcIoServer::GetAlarmHistory(uint32_t flags, uint32_t firstRow, uint32_t maxCount, uint32_t* total,
                                      AlarmHistoryRecord* records, uint32_t* count)
{
    return _impl->Page(&pb::IoServer::Stub::GetAlarmHistory, flags, firstRow, maxCount, total, records, count);
}

// Built like GetCurrentAlarmList but with another filter type, which is why MakeQuery is a
// template. Here total comes from the reply's own field and not from a counters record.
int32_t GrpcIoServer::GetAlarmHistoryFiltered(uint32_t flags, uint32_t firstRow, uint32_t maxCount,
                                              const AlarmGroupTable* filter, int64_t fromTime, int64_t toTime,
                                              uint32_t rangeCount, const ChannelRange* ranges, uint32_t* total,
                                              AlarmHistoryRecord* records, uint32_t* count)
{
    const pb::Query query = MakeQuery(Present({filter, ranges, total, records, count}), {flags, firstRow, maxCount},
                                      filter, fromTime, toTime, rangeCount, ranges);
    pb::Filled reply;
    const int32_t result = _impl->Call(&pb::IoServer::Stub::GetAlarmHistoryFiltered, query, reply);
    if (total)
        *total = reply.total();
    return _impl->Rows(reply, result, records, maxCount, count);
}

// Both arguments are passed by value, so no presence flags are set.
int32_t GrpcIoServer::Initialize(uint32_t part, InitializeText text)
{
    pb::Call call;
    call.add_numbers(part);
    call.set_data(ToBytes(&text, 1));
    pb::Result reply;
    return _impl->Call(&pb::IoServer::Stub::Initialize, call, reply);
}

// This method and the three after it differ only in the remote method and in the request and
// record types; Batch holds their common rules.
int32_t GrpcIoServer::GetChannelUpdateRecords(uint32_t count, const uint32_t* channels, _CHANUPDATERECORD* records,
                                              uint32_t* returned)
{
    return _impl->Batch(&pb::IoServer::Stub::GetChannelUpdateRecords, count, channels, records, returned);
}

int32_t GrpcIoServer::GetSymbolValues(uint32_t count, const SymbolRequestEntry* names, _SYMBOLVALUE* values,
                                      uint32_t* returned)
{
    return _impl->Batch(&pb::IoServer::Stub::GetSymbolValues, count, names, values, returned);
}

int32_t GrpcIoServer::GetMimicVariables(uint32_t count, const VariableRequestEntry* requests,
                                        _MIMICVARIABLE* records, uint32_t* returned)
{
    return _impl->Batch(&pb::IoServer::Stub::GetMimicVariables, count, requests, records, returned);
}

int32_t GrpcIoServer::GetMimicVariableValues(uint32_t count, const VariableRequestEntry* requests,
                                             VariableValueText* values, uint32_t* returned)
{
    return _impl->Batch(&pb::IoServer::Stub::GetMimicVariableValues, count, requests, values, returned);
}

int32_t GrpcIoServer::SetMimicVariableValue(const VariableRequestEntry* request, const VariableValueText* value)
{
    return _impl->Write(&pb::IoServer::Stub::SetMimicVariableValue, request, value);
}

int32_t GrpcIoServer::CreateSystemVariable(const _MIMICVARIABLE* variable)
{
    pb::Call call;
    call.set_present(Present({variable}));
    if (variable)
        call.set_data(ToBytes(variable, 1));
    pb::Result reply;
    return _impl->Call(&pb::IoServer::Stub::CreateSystemVariable, call, reply);
}

// When the server sends no data, the value keeps what the caller had in it, so the result must be
// checked before it is used.
int32_t GrpcIoServer::GetSystemVariableValue(const VariableRequestEntry* request, SystemVariableText* value)
{
    pb::Call call;
    call.set_present(Present({request, value}));
    if (request)
        call.set_data(ToBytes(request, 1));
    pb::Filled reply;
    const int32_t result = _impl->Call(&pb::IoServer::Stub::GetSystemVariableValue, call, reply);
    return Impl::Record(reply, result, value);
}

int32_t GrpcIoServer::SetSystemVariableValue(const VariableRequestEntry* request, const SystemVariableText* value)
{
    return _impl->Write(&pb::IoServer::Stub::SetSystemVariableValue, request, value);
}

// Sends all batches in one round trip under one deadline. Nothing is returned directly: each batch
// receives its own result and row count, and a failure of the whole call is written into every
// batch.
void GrpcIoServer::GetChannelUpdateRecordBatches(std::span<Batch> batches)
{
    pb::Calls calls;
    for (const Batch& batch : batches) {
        pb::Call* call = calls.add_calls();
        // The address of returned is never null, so its presence bit is set for every batch.
        call->set_present(Present({batch.channels, batch.records, &batch.returned}));
        call->add_numbers(batch.count);
        if (batch.channels && batch.count <= IoServerProtocol::MaxListCount)
            call->set_data(ToBytes(batch.channels, batch.count));
    }
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::milliseconds(_impl->deadline.load()));
    pb::FilledList replies;
    const grpc::Status status = _impl->stub->GetChannelUpdateRecordBatches(&context, calls, &replies);
    // One answer per batch or none: answers cannot be matched to batches otherwise.
    const bool answered = status.ok() && replies.replies_size() == static_cast<int>(batches.size());
    // Replies are matched to batches by position alone, so both loops must run through the batches
    // in the same order.
    int index = 0;
    for (Batch& batch : batches) {
        batch.returned = 0;
        if (!answered) {
            // With three batches and only two replies, all three get RPC_X_BAD_STUB_DATA and a
            // returned of 0; if the call itself failed, they all get the code for its status.
            batch.result = status.ok() ? RPC_X_BAD_STUB_DATA : ResultOf(status);
            continue;
        }
        const pb::Filled& reply = replies.replies(index++);
        // Each batch is checked on its own from here on, so one malformed reply spoils only its
        // own batch.
        batch.result = _impl->Rows(reply, reply.hresult(), batch.records, batch.count, &batch.returned);
    }
}

// Applies to calls started afterwards. Zero does not mean unlimited: the limit would then be the
// moment the call starts.
void GrpcIoServer::SetDeadline(uint32_t milliseconds) { _impl->deadline = milliseconds; }

int32_t GrpcIoServer::SetChannelValue(uint32_t channel, double value)
{
    pb::ChannelValue request;
    request.set_channel(channel);
    request.set_value(value);
    pb::Result reply;
    return _impl->Call(&pb::IoServer::Stub::SetChannelValue, request, reply);
}

} // namespace Drawing::Windows
