#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"

#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/IoServerProtocol.h"
#include "DrawingD2D/IoServer/Grpc/IoServerService.h"
#include "IoServer.grpc.pb.h"

namespace Drawing::Windows {

using namespace IoServerResults;
using IoServerProtocol::Given;
using IoServerProtocol::FromBytes;
using IoServerProtocol::ToBytes;
namespace pb = kova::ioserver;

namespace {

// Every request is checked here before it reaches the server: a count must match the bytes sent, so a
// client can never make the server read or write outside the buffers built for the call.

// The pointer argument n of a call: the data, or null when the caller gave none.
template <typename T>
T* Arg(uint32_t present, unsigned n, std::vector<T>& items)
{
    return (present & Given(n)) ? items.data() : nullptr;
}

uint32_t Number(const pb::Call& call, int index) { return index < call.numbers_size() ? call.numbers(index) : 0; }
uint32_t Number(const pb::Query& query, int index) { return index < query.numbers_size() ? query.numbers(index) : 0; }

// A UTF-16 text that must end within its bytes.
bool ReadText(const std::string& bytes, std::u16string& text)
{
    if (bytes.size() % 2 != 0)
        return false;
    text.resize(bytes.size() / 2);
    if (!bytes.empty())
        std::memcpy(text.data(), bytes.data(), bytes.size());
    return text.find(u'\0') != std::u16string::npos;
}

// An input array of count records; absent means null (and any count).
template <typename T>
bool Input(uint32_t present, unsigned n, const std::string& bytes, size_t count, std::vector<T>& items)
{
    if (!(present & Given(n)))
        return bytes.empty();
    return FromBytes(bytes, count, items);
}

// The output buffer of a batch: room for count records, count bounded by what one message may carry.
template <typename T>
bool Output(uint32_t present, unsigned n, size_t count, std::vector<T>& items)
{
    if (count > IoServerProtocol::MaxListCount)
        return false;
    items.assign((present & Given(n)) ? std::max<size_t>(count, 1) : 1, T{});
    return true;
}

grpc::Status Refuse(pb::Filled* reply)
{
    reply->set_hresult(E_INVALIDARG);
    return grpc::Status::OK;
}

class Service final : public pb::IoServer::Service {
public:
    Service(std::shared_ptr<IIoServer> server, IoServerEndpoint::ChannelControl control)
        : _server(std::move(server)), _control(std::move(control))
    {
    }

    grpc::Status GetVersion(grpc::ServerContext*, const pb::Empty*, pb::Version* reply) override
    {
        reply->set_version(IoServerProtocol::Version);
        return grpc::Status::OK;
    }

    grpc::Status ConnectClient(grpc::ServerContext*, const pb::Call* call, pb::Result* reply) override
    {
        std::u16string name;
        const bool given = call->present() & Given(0);
        if (given && !ReadText(call->data(), name)) {
            reply->set_hresult(E_INVALIDARG);
            return grpc::Status::OK;
        }
        reply->set_hresult(_server->ConnectClient(given ? name.c_str() : nullptr));
        return grpc::Status::OK;
    }

    grpc::Status GetActiveServer(grpc::ServerContext*, const pb::Call* call, pb::Numbers* reply) override
    {
        uint32_t values[3] = {};
        const uint32_t p = call->present();
        reply->set_hresult(_server->GetActiveServer(p & Given(0) ? &values[0] : nullptr,
                                                    p & Given(1) ? &values[1] : nullptr,
                                                    p & Given(2) ? &values[2] : nullptr));
        for (const uint32_t value : values)
            reply->add_values(value);
        return grpc::Status::OK;
    }

    grpc::Status GetCurrentAlarmList(grpc::ServerContext*, const pb::Query* query, pb::Filled* reply) override
    {
        const uint32_t p = query->present();
        const uint32_t maxCount = Number(*query, 2);
        std::vector<AlarmGroupSet> filter;
        std::vector<ChannelRange> ranges;
        std::vector<AlarmListEntry> entries;
        AlarmListCounters counters{};
        uint32_t count = 0;
        if (!Input(p, 0, query->filter(), 1, filter) || !Input(p, 1, query->ranges(), query->range_count(), ranges) ||
            !Output(p, 3, maxCount, entries))
            return Refuse(reply);
        reply->set_hresult(_server->GetCurrentAlarmList(
            Number(*query, 0), Number(*query, 1), maxCount, Arg(p, 0, filter), query->from_time(), query->to_time(),
            query->range_count(), Arg(p, 1, ranges), p & Given(2) ? &counters : nullptr, Arg(p, 3, entries),
            p & Given(4) ? &count : nullptr));
        SetRows(reply, p & Given(3), entries, count, maxCount);
        reply->set_data2(ToBytes(&counters, 1));
        return grpc::Status::OK;
    }

    grpc::Status GetChannelRDTexts(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        const uint32_t p = call->present();
        const uint32_t count = Number(*call, 0);
        std::vector<uint32_t> channels;
        std::vector<_CHANNELRDTEXT> records;
        if (!Input(p, 0, call->data(), count, channels) || !Output(p, 1, count, records))
            return Refuse(reply);
        const int32_t result = _server->GetChannelRDTexts(count, Arg(p, 0, channels), Arg(p, 1, records));
        reply->set_hresult(result);
        // Every channel is answered; a failed call answers none.
        if (result >= 0 && (p & Given(1)))
            reply->set_data(ToBytes(records.data(), count));
        reply->set_count(result >= 0 ? count : 0);
        return grpc::Status::OK;
    }

    grpc::Status LookupChannelsByName(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        const uint32_t p = call->present();
        std::u16string name;
        if ((p & Given(0)) && !ReadText(call->data(), name))
            return Refuse(reply);
        std::vector<uint32_t> channels(IIoServer::MaxLookupChannels);
        uint32_t count = 0;
        reply->set_hresult(_server->LookupChannelsByName(Number(*call, 0), p & Given(0) ? name.c_str() : nullptr,
                                                         Arg(p, 1, channels), p & Given(2) ? &count : nullptr));
        SetRows(reply, p & Given(1), channels, count, IIoServer::MaxLookupChannels);
        return grpc::Status::OK;
    }

    grpc::Status GetChannelTextRecord(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        const uint32_t p = call->present();
        _CHANTEXTRECORD record;
        reply->set_hresult(
            _server->GetChannelTextRecord(Number(*call, 0), Number(*call, 1), p & Given(0) ? &record : nullptr));
        if (p & Given(0))
            reply->set_data(ToBytes(&record, 1));
        return grpc::Status::OK;
    }

    grpc::Status GetConfigLastChange(grpc::ServerContext*, const pb::Call* call, pb::Numbers* reply) override
    {
        uint32_t values[2] = {};
        const uint32_t p = call->present();
        reply->set_hresult(_server->GetConfigLastChange(p & Given(0) ? &values[0] : nullptr,
                                                        p & Given(1) ? &values[1] : nullptr));
        for (const uint32_t value : values)
            reply->add_values(value);
        return grpc::Status::OK;
    }

    grpc::Status GetGroupChannelList(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        return Page<uint32_t>(*call, reply, [&](auto... args) { return _server->GetGroupChannelList(args...); });
    }

    grpc::Status GetAlarmHistory(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        return Page<AlarmHistoryRecord>(*call, reply, [&](auto... args) { return _server->GetAlarmHistory(args...); });
    }

    grpc::Status GetAlarmHistoryFiltered(grpc::ServerContext*, const pb::Query* query, pb::Filled* reply) override
    {
        const uint32_t p = query->present();
        const uint32_t maxCount = Number(*query, 2);
        std::vector<AlarmGroupTable> filter;
        std::vector<ChannelRange> ranges;
        std::vector<AlarmHistoryRecord> records;
        uint32_t total = 0;
        uint32_t count = 0;
        if (!Input(p, 0, query->filter(), 1, filter) || !Input(p, 1, query->ranges(), query->range_count(), ranges) ||
            !Output(p, 3, maxCount, records))
            return Refuse(reply);
        reply->set_hresult(_server->GetAlarmHistoryFiltered(
            Number(*query, 0), Number(*query, 1), maxCount, Arg(p, 0, filter), query->from_time(), query->to_time(),
            query->range_count(), Arg(p, 1, ranges), p & Given(2) ? &total : nullptr, Arg(p, 3, records),
            p & Given(4) ? &count : nullptr));
        SetRows(reply, p & Given(3), records, count, maxCount);
        reply->set_total(total);
        return grpc::Status::OK;
    }

    grpc::Status Initialize(grpc::ServerContext*, const pb::Call* call, pb::Result* reply) override
    {
        std::vector<InitializeText> text;
        if (!FromBytes(call->data(), 1, text)) {
            reply->set_hresult(E_INVALIDARG);
            return grpc::Status::OK;
        }
        reply->set_hresult(_server->Initialize(Number(*call, 0), text[0]));
        return grpc::Status::OK;
    }

    grpc::Status GetChannelUpdateRecords(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        return Batch<uint32_t, _CHANUPDATERECORD>(*call, reply, [&](auto... args) {
            return _server->GetChannelUpdateRecords(args...);
        });
    }

    grpc::Status GetSymbolValues(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        return Batch<SymbolRequestEntry, _SYMBOLVALUE>(*call, reply,
                                                       [&](auto... args) { return _server->GetSymbolValues(args...); });
    }

    grpc::Status GetMimicVariables(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        return Batch<VariableRequestEntry, _MIMICVARIABLE>(
            *call, reply, [&](auto... args) { return _server->GetMimicVariables(args...); });
    }

    grpc::Status GetMimicVariableValues(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        return Batch<VariableRequestEntry, VariableValueText>(
            *call, reply, [&](auto... args) { return _server->GetMimicVariableValues(args...); });
    }

    grpc::Status SetMimicVariableValue(grpc::ServerContext*, const pb::Call* call, pb::Result* reply) override
    {
        return Write<VariableValueText>(*call, reply, [&](auto... args) {
            return _server->SetMimicVariableValue(args...);
        });
    }

    grpc::Status CreateSystemVariable(grpc::ServerContext*, const pb::Call* call, pb::Result* reply) override
    {
        std::vector<_MIMICVARIABLE> variable;
        if (!Input(call->present(), 0, call->data(), 1, variable)) {
            reply->set_hresult(E_INVALIDARG);
            return grpc::Status::OK;
        }
        reply->set_hresult(_server->CreateSystemVariable(Arg(call->present(), 0, variable)));
        return grpc::Status::OK;
    }

    grpc::Status GetSystemVariableValue(grpc::ServerContext*, const pb::Call* call, pb::Filled* reply) override
    {
        const uint32_t p = call->present();
        std::vector<VariableRequestEntry> request;
        if (!Input(p, 0, call->data(), 1, request))
            return Refuse(reply);
        SystemVariableText value;
        reply->set_hresult(_server->GetSystemVariableValue(Arg(p, 0, request), p & Given(1) ? &value : nullptr));
        if (p & Given(1))
            reply->set_data(ToBytes(&value, 1));
        return grpc::Status::OK;
    }

    grpc::Status SetSystemVariableValue(grpc::ServerContext*, const pb::Call* call, pb::Result* reply) override
    {
        return Write<SystemVariableText>(*call, reply, [&](auto... args) {
            return _server->SetSystemVariableValue(args...);
        });
    }

    grpc::Status SetChannelValue(grpc::ServerContext*, const pb::ChannelValue* request, pb::Result* reply) override
    {
        reply->set_hresult(_control ? _control(request->channel(), request->value()) : E_NOINTERFACE);
        return grpc::Status::OK;
    }

private:
    // The first count rows as the server wrote them; a count beyond the buffer is the server's fault and cut.
    template <typename T>
    static void SetRows(pb::Filled* reply, bool given, const std::vector<T>& rows, uint32_t count, uint32_t room)
    {
        const uint32_t shown = std::min({count, room, static_cast<uint32_t>(rows.size())});
        if (given)
            reply->set_data(ToBytes(rows.data(), shown));
        reply->set_count(given ? shown : count);
    }

    // A batch: count requests in, the answered records out.
    template <typename Request, typename Record, typename Call>
    grpc::Status Batch(const pb::Call& call, pb::Filled* reply, Call operation)
    {
        const uint32_t p = call.present();
        const uint32_t count = Number(call, 0);
        std::vector<Request> requests;
        std::vector<Record> records;
        uint32_t returned = 0;
        if (!Input(p, 0, call.data(), count, requests) || !Output(p, 1, count, records))
            return Refuse(reply);
        reply->set_hresult(operation(count, static_cast<const Request*>(Arg(p, 0, requests)), Arg(p, 1, records),
                                     p & Given(2) ? &returned : nullptr));
        SetRows(reply, p & Given(1), records, returned, count);
        return grpc::Status::OK;
    }

    // A page of a list: (selector, first row, maximum, out total, rows, out count).
    template <typename Row, typename Call>
    grpc::Status Page(const pb::Call& call, pb::Filled* reply, Call operation)
    {
        const uint32_t p = call.present();
        const uint32_t maxCount = Number(call, 2);
        std::vector<Row> rows;
        uint32_t total = 0;
        uint32_t count = 0;
        if (!Output(p, 1, maxCount, rows))
            return Refuse(reply);
        reply->set_hresult(operation(Number(call, 0), Number(call, 1), maxCount, p & Given(0) ? &total : nullptr,
                                     Arg(p, 1, rows), p & Given(2) ? &count : nullptr));
        SetRows(reply, p & Given(1), rows, count, maxCount);
        reply->set_total(total);
        return grpc::Status::OK;
    }

    // A variable write: one request entry and one value text.
    template <typename Text, typename Call>
    grpc::Status Write(const pb::Call& call, pb::Result* reply, Call operation)
    {
        const uint32_t p = call.present();
        std::vector<VariableRequestEntry> request;
        std::vector<Text> value;
        if (!Input(p, 0, call.data(), 1, request) || !Input(p, 1, call.data2(), 1, value)) {
            reply->set_hresult(E_INVALIDARG);
            return grpc::Status::OK;
        }
        reply->set_hresult(operation(static_cast<const VariableRequestEntry*>(Arg(p, 0, request)),
                                     static_cast<const Text*>(Arg(p, 1, value))));
        return grpc::Status::OK;
    }

    std::shared_ptr<IIoServer> _server;
    IoServerEndpoint::ChannelControl _control;
};

} // namespace

std::unique_ptr<pb::IoServer::Service> MakeIoServerService(std::shared_ptr<IIoServer> server,
                                                           IoServerEndpoint::ChannelControl control)
{
    return std::make_unique<Service>(std::move(server), std::move(control));
}

struct IoServerEndpoint::Impl {
    std::unique_ptr<Service> service;
    std::unique_ptr<grpc::Server> server;
    int port = 0;
};

bool ReadPemFile(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

bool IsLoopbackAddress(const std::string& address)
{
    return address == "localhost" || address == "::1" || address == "[::1]" || address.rfind("127.", 0) == 0;
}

IoServerEndpoint::IoServerEndpoint(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

IoServerEndpoint::~IoServerEndpoint() { Shutdown(); }

std::unique_ptr<IoServerEndpoint> IoServerEndpoint::Start(std::shared_ptr<IIoServer> server,
                                                          const std::string& address, uint16_t port,
                                                          const IoServerTls* tls, ChannelControl control,
                                                          std::string& error)
{
    std::shared_ptr<grpc::ServerCredentials> credentials;
    if (tls) {
        grpc::SslServerCredentialsOptions options(GRPC_SSL_REQUEST_AND_REQUIRE_CLIENT_CERTIFICATE_AND_VERIFY);
        options.pem_root_certs = tls->clientAuthority;
        options.pem_key_cert_pairs.push_back({tls->key, tls->certificate});
        credentials = grpc::SslServerCredentials(options);
    } else if (IsLoopbackAddress(address)) {
        credentials = grpc::InsecureServerCredentials();
    } else {
        error = "another address than loopback needs mutual TLS";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->service = std::make_unique<Service>(std::move(server), std::move(control));
    const bool bracket = address.find(':') != std::string::npos && address.front() != '[';
    const std::string target = (bracket ? "[" + address + "]" : address) + ":" + std::to_string(port);
    grpc::ServerBuilder builder;
    builder.AddListeningPort(target, credentials, &impl->port);
    builder.RegisterService(impl->service.get());
    impl->server = builder.BuildAndStart();
    if (!impl->server || impl->port == 0) {
        error = "cannot listen on " + target;
        return nullptr;
    }
    return std::unique_ptr<IoServerEndpoint>(new IoServerEndpoint(std::move(impl)));
}

uint16_t IoServerEndpoint::GetPort() const { return static_cast<uint16_t>(_impl->port); }

void IoServerEndpoint::Wait() { _impl->server->Wait(); }

void IoServerEndpoint::Shutdown()
{
    if (_impl && _impl->server)
        _impl->server->Shutdown();
}

} // namespace Drawing::Windows
