#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"

#include <grpcpp/grpcpp.h>
#include <grpcpp/resource_quota.h>
#include <grpcpp/server_posix.h>

#include <arpa/inet.h>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "DrawingD2D/IoServer/Grpc/IoServerConnectionGate.h"
#include "DrawingD2D/IoServer/Grpc/IoServerLocalSocket.h"
#include "DrawingD2D/IoServer/Grpc/IoServerProtocol.h"
#include "DrawingD2D/IoServer/Grpc/IoServerService.h"
#include "DrawingD2D/IoServer/IUpdateRecordBatches.h"
#include "Files/RegularFile.h"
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

    grpc::Status GetChannelUpdateRecordBatches(grpc::ServerContext*, const pb::Calls* request,
                                               pb::FilledList* reply) override
    {
        // The reply must fit one message, and each batch is one call of the server as a single batch is.
        if (request->calls_size() > static_cast<int>(IUpdateRecordBatches::MaxBatches))
            return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "too many batches");
        for (const pb::Call& call : request->calls()) {
            pb::Filled* filled = reply->add_replies();
            if (Number(call, 0) > IIoServer::MaxBatchCount)
                Refuse(filled);
            else
                GetChannelUpdateRecords(nullptr, &call, filled);
        }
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

// What the replies under way hold, bounded for the whole server: a reply that a client does not read stays
// until its call ends, so beyond the bound a call is refused at once (RESOURCE_EXHAUSTED) instead.
class ReplyBudget {
public:
    explicit ReplyBudget(size_t bytes) : _bytes(bytes) {}

    // Whether a call holding bytes may go on; when it may, they count until Release.
    bool Take(size_t bytes)
    {
        size_t held = _held.load();
        do {
            if (held + bytes > _bytes)
                return false;
        } while (!_held.compare_exchange_weak(held, held + bytes));
        return true;
    }
    void Release(size_t bytes) { _held.fetch_sub(bytes); }

private:
    const size_t _bytes;
    std::atomic<size_t> _held{0};
};

// One call answered at once, holding its share of the budget until gRPC is done with it: a call costs
// memory, not a thread, while its client leaves the answer unread.
class Answer final : public grpc::ServerUnaryReactor {
public:
    Answer(ReplyBudget& budget, size_t bytes) : _budget(budget), _bytes(bytes) {}

    void OnDone() override
    {
        _budget.Release(_bytes);
        delete this;
    }

private:
    ReplyBudget& _budget;
    const size_t _bytes;
};

// The handlers above, served with gRPC's callback API (within it, Service names gRPC's base).
using Handlers = Service;

class CallbackService final : public pb::IoServer::CallbackService {
public:
    CallbackService(std::shared_ptr<IIoServer> server, IoServerEndpoint::ChannelControl control, size_t replyBytes)
        : _handlers(std::move(server), std::move(control)), _budget(replyBytes)
    {
    }

#define KOVA_ANSWER(Method, Request, Reply)                                                                          \
    grpc::ServerUnaryReactor* Method(grpc::CallbackServerContext*, const pb::Request* request, pb::Reply* reply)     \
        override                                                                                                     \
    {                                                                                                                \
        return Run(request, reply, &Handlers::Method);                                                               \
    }
    KOVA_ANSWER(GetVersion, Empty, Version)
    KOVA_ANSWER(ConnectClient, Call, Result)
    KOVA_ANSWER(GetActiveServer, Call, Numbers)
    KOVA_ANSWER(GetCurrentAlarmList, Query, Filled)
    KOVA_ANSWER(GetChannelRDTexts, Call, Filled)
    KOVA_ANSWER(LookupChannelsByName, Call, Filled)
    KOVA_ANSWER(GetChannelTextRecord, Call, Filled)
    KOVA_ANSWER(GetConfigLastChange, Call, Numbers)
    KOVA_ANSWER(GetGroupChannelList, Call, Filled)
    KOVA_ANSWER(GetAlarmHistory, Call, Filled)
    KOVA_ANSWER(GetAlarmHistoryFiltered, Query, Filled)
    KOVA_ANSWER(Initialize, Call, Result)
    KOVA_ANSWER(GetChannelUpdateRecords, Call, Filled)
    KOVA_ANSWER(GetSymbolValues, Call, Filled)
    KOVA_ANSWER(GetMimicVariables, Call, Filled)
    KOVA_ANSWER(GetMimicVariableValues, Call, Filled)
    KOVA_ANSWER(SetMimicVariableValue, Call, Result)
    KOVA_ANSWER(CreateSystemVariable, Call, Result)
    KOVA_ANSWER(GetSystemVariableValue, Call, Filled)
    KOVA_ANSWER(SetSystemVariableValue, Call, Result)
    KOVA_ANSWER(SetChannelValue, ChannelValue, Result)
    KOVA_ANSWER(GetChannelUpdateRecordBatches, Calls, FilledList)
#undef KOVA_ANSWER

private:
    // What gRPC keeps of a call besides its messages.
    static constexpr size_t CallBytes = 16 * 1024;

    template <typename Request, typename Reply>
    grpc::ServerUnaryReactor* Run(const Request* request, Reply* reply,
                                  grpc::Status (Handlers::*handler)(grpc::ServerContext*, const Request*, Reply*))
    {
        grpc::Status status = (_handlers.*handler)(nullptr, request, reply);
        size_t bytes = CallBytes + request->ByteSizeLong() + reply->ByteSizeLong();
        if (!_budget.Take(bytes)) {
            reply->Clear();
            bytes = 0;
            status = grpc::Status(grpc::StatusCode::RESOURCE_EXHAUSTED, "the server holds too many unread answers");
        }
        auto* answer = new Answer(_budget, bytes);
        answer->Finish(status);
        return answer;
    }

    Handlers _handlers;
    ReplyBudget _budget;
};

// Listeners of our own whose connections are accepted here, checked and handed to the server, so that
// running out of descriptors never stops the accepting: gRPC's own listener stops for good the first time
// accepting fails for want of a descriptor. Connections are taken while the process's descriptors stay below
// its limit less a reserve for the server's own work. A peer is an address over TCP, a process on the local
// socket. A new connection waits here until its client speaks (within the handshake time): when the room is
// full, the connection that has waited longest is closed to make room for the new one, and one peer has at
// most a few waiting, so that peers which connect and stay silent, reconnecting at once when closed, cannot
// keep a client out; when no connection waits, one whose handshake is under way makes room (closeHandshake), and
// only when there is none either is a new one beyond the room closed. One peer holds at most a share of the
// room.
class Acceptor {
public:
    // Takes an accepted connection of the peer (and owns it from then on): hands it to the server, or closes
    // it and answers false.
    using HandOver = std::function<bool(int listener, int connection, const std::string& peer)>;
    // Closes a connection handed over whose handshake is under way; false when there is none.
    using CloseHandshake = std::function<bool()>;

    Acceptor(std::vector<int> listeners, HandOver handOver, CloseHandshake closeHandshake, const IoServerConnectionLimits& limits)
        : _listeners(std::move(listeners)), _handOver(std::move(handOver)), _closeHandshake(std::move(closeHandshake)),
          _waitLimit(std::chrono::milliseconds(std::max(1, limits.handshakeMilliseconds)))
    {
        _reserve = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (pipe2(_wake, O_CLOEXEC) != 0)
            _wake[0] = _wake[1] = -1;
        _thread = std::thread([this] { Run(); });
    }

    ~Acceptor()
    {
        if (_wake[1] >= 0) {
            const char stop = 1;
            (void)!write(_wake[1], &stop, 1);
        }
        _thread.join();
        for (const int descriptor : _listeners)
            close(descriptor);
        for (const Waiting& waiting : _waiting)
            close(waiting.descriptor);
        for (const int descriptor : {_wake[0], _wake[1], _reserve})
            if (descriptor >= 0)
                close(descriptor);
    }

    // The most connections one peer may have waiting for their first bytes.
    static constexpr size_t WaitingPerPeer = 4;

private:
    using Clock = std::chrono::steady_clock;

    // A connection accepted whose client has sent nothing yet.
    struct Waiting {
        int listener;
        int descriptor;
        std::string peer;
        Clock::time_point since;
    };

    // A connection handed over, known by its descriptor and the socket it stood for: once it was closed,
    // the descriptor is gone or stands for another socket.
    struct Held {
        std::string peer;
        int descriptor;
        ino_t inode;
    };

    void Run()
    {
        std::vector<pollfd> waits;
        while (true) {
            waits.clear();
            if (_wake[0] >= 0)
                waits.push_back({_wake[0], POLLIN, 0});
            for (const int listener : _listeners)
                waits.push_back({listener, POLLIN, 0});
            for (const Waiting& waiting : _waiting)
                waits.push_back({waiting.descriptor, POLLIN, 0});
            // Deadlines, and connections that ended, are looked at twice a second.
            const int timeout = _waiting.empty() && _held.empty() && !_trimDue ? -1 : 500;
            if (poll(waits.data(), waits.size(), timeout) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            size_t index = 0;
            if (_wake[0] >= 0 && waits[index++].revents != 0)
                return;
            std::vector<int> spoken;
            for (size_t i = 0; i < _waiting.size(); ++i)
                if (waits[index + _listeners.size() + i].revents != 0)
                    spoken.push_back(_waiting[i].descriptor);
            for (const int descriptor : spoken)
                HandOverWaiting(descriptor);
            for (size_t i = 0; i < _listeners.size(); ++i)
                if (waits[index + i].revents != 0)
                    Accept(_listeners[i]);
            const Clock::time_point now = Clock::now();
            std::erase_if(_waiting, [&](const Waiting& waiting) {
                if (now - waiting.since < _waitLimit)
                    return false;
                close(waiting.descriptor);
                return true;
            });
            ForgetClosed();
            TrimHeap(now);
        }
    }

    void Accept(int listener)
    {
        int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0 && (errno == EMFILE || errno == ENFILE) && MakeRoom())
            connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EMFILE || errno == ENFILE)
                ShedPending(listener);
            else if (errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return;
        }
        if (!HasRoomForAnother() && !MakeRoom()) {
            Report("too many connections: a new one was closed");
            close(connection);
            return;
        }
        const std::string peer = PeerOf(connection);
        const auto samePeer = [&](const Waiting& waiting) { return waiting.peer == peer; };
        if (static_cast<size_t>(std::count_if(_waiting.begin(), _waiting.end(), samePeer)) >= WaitingPerPeer)
            CloseWaiting(std::find_if(_waiting.begin(), _waiting.end(), samePeer));
        _waiting.push_back({listener, connection, peer, Clock::now()});
    }

    // Closes the connection that has waited longest, or else a handshake under way; false when neither is.
    bool MakeRoom()
    {
        if (_waiting.empty())
            return _closeHandshake();
        CloseWaiting(_waiting.begin());
        return true;
    }

    void CloseWaiting(std::vector<Waiting>::iterator waiting)
    {
        close(waiting->descriptor);
        _waiting.erase(waiting);
    }

    // The client spoke (or hung up): its connection goes to the server, within its address's share.
    void HandOverWaiting(int descriptor)
    {
        const auto found = std::find_if(_waiting.begin(), _waiting.end(),
                                        [&](const Waiting& waiting) { return waiting.descriptor == descriptor; });
        if (found == _waiting.end())
            return;
        const Waiting waiting = *found;
        _waiting.erase(found);
        ForgetClosed();
        if (!WithinShare(waiting.peer)) {
            Report("too many connections from " + waiting.peer + ": a new one was closed");
            close(waiting.descriptor);
            return;
        }
        _reported = false;
        // Known while it is still ours: from now on another thread may close it.
        struct stat info{};
        const bool known = fstat(waiting.descriptor, &info) == 0;
        if (_handOver(waiting.listener, waiting.descriptor, waiting.peer) && known)
            _held.push_back({waiting.peer, waiting.descriptor, info.st_ino});
    }

    // Whether the connection is still the one that was handed over.
    // The descriptor belongs to the thread that serves it, which may close it at any time: what it stands
    // for is read by its name, never through the descriptor itself.
    static bool IsOpen(const Held& held)
    {
        char target[64] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(held.descriptor);
        const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
        return length > 0 && std::string_view(target, static_cast<size_t>(length)) ==
                                 "socket:[" + std::to_string(held.inode) + "]";
    }

    void ForgetClosed()
    {
        if (std::erase_if(_held, [](const Held& held) { return !IsOpen(held); }) == 0)
            return;
        _trimDue = true;
        _lastClosed = Clock::now();
    }

    // What the calls of closed connections held goes back to the system once the closing has calmed down
    // (and at least every few seconds while it goes on): the heap keeps freed memory that lies between
    // blocks still in use, which after a flood is most of it.
    void TrimHeap(Clock::time_point now)
    {
        if (!_trimDue || (now - _lastClosed < std::chrono::seconds(1) && now - _lastTrim < std::chrono::seconds(10)))
            return;
        malloc_trim(0);
        _trimDue = false;
        _lastTrim = now;
    }

    static std::string PeerOf(int connection)
    {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        char text[INET6_ADDRSTRLEN] = {};
        if (getpeername(connection, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return {};
        if (address.ss_family == AF_UNIX) {
            ucred credentials{};
            socklen_t size = sizeof(credentials);
            if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
                return {};
            return "process " + std::to_string(credentials.pid);
        }
        const void* bytes = address.ss_family == AF_INET6
                                ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr)
                                : static_cast<const void*>(&reinterpret_cast<const sockaddr_in&>(address).sin_addr);
        inet_ntop(address.ss_family, bytes, text, sizeof(text));
        return text;
    }

    // Whether the peer address is still within its share of the room.
    bool WithinShare(const std::string& peer) const
    {
        const size_t share = std::max<size_t>(2, Room() / 4);
        return std::count_if(_held.begin(), _held.end(), [&](const Held& held) { return held.peer == peer; }) <
               static_cast<std::ptrdiff_t>(share);
    }

    // The descriptors connections may take: the limit less the reserve.
    static size_t Room()
    {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return 1 << 20;
        const rlim_t reserve = std::max<rlim_t>(16, limit.rlim_cur / 16);
        return limit.rlim_cur > reserve ? static_cast<size_t>(limit.rlim_cur - reserve) : 0;
    }

    // Out of descriptors with a connection waiting: the reserve descriptor makes room to take it and close
    // it, so the listener does not stay readable for ever, and the next connection may find room again.
    void ShedPending(int listener)
    {
        Report("out of file descriptors: a new connection was closed");
        if (_reserve >= 0) {
            close(_reserve);
            _reserve = -1;
        }
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            close(connection);
        _reserve = open("/dev/null", O_RDONLY | O_CLOEXEC);
        // Connections end at their own pace; do not spin on a full table meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Whether the open descriptors, the new connection's included, leave the reserve for the server's work.
    static bool HasRoomForAnother()
    {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return true;
        const rlim_t reserve = std::max<rlim_t>(16, limit.rlim_cur / 16);
        if (limit.rlim_cur <= reserve)
            return false;
        // Counted each time: a low descriptor number proves nothing, since the numbers that closed connections
        // left are handed out again while higher ones stay open.
        DIR* folder = opendir("/proc/self/fd");
        if (!folder)
            return false;
        rlim_t open = 0;
        while (readdir(folder))
            ++open;
        closedir(folder);
        // ".", ".." and the folder's own descriptor are not ours.
        open = open >= 3 ? open - 3 : 0;
        return open + reserve <= limit.rlim_cur;
    }

    // Once per spell of refusals, so that a burst does not flood the log.
    void Report(const std::string& text)
    {
        if (_reported)
            return;
        _reported = true;
        std::fprintf(stderr, "kova-ioserverd: %s\n", text.c_str());
    }

    std::vector<int> _listeners;
    HandOver _handOver;
    CloseHandshake _closeHandshake;
    const Clock::duration _waitLimit;
    std::vector<Waiting> _waiting;
    std::vector<Held> _held;
    int _reserve = -1;
    int _wake[2] = {-1, -1};
    bool _reported = false;
    bool _trimDue = false;
    Clock::time_point _lastClosed{};
    Clock::time_point _lastTrim{};
    std::thread _thread;
};

// Listens on every address the name stands for, all on one port (port 0: the first free port of the first
// address); no other socket may share the port. Empty when it cannot listen on any, or finds the port taken.
std::vector<int> ListenTcp(const std::string& address, uint16_t port, uint16_t& boundPort)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string host = address.size() > 2 && address.front() == '[' && address.back() == ']'
                                 ? address.substr(1, address.size() - 2)
                                 : address;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return {};
    std::vector<int> listeners;
    boundPort = port;
    bool taken = false;
    bool bothFamilies = false;
    for (const addrinfo* a = found; a; a = a->ai_next)
        bothFamilies = bothFamilies || (a->ai_family != found->ai_family);
    for (const addrinfo* a = found; a && !taken; a = a->ai_next) {
        if (a->ai_family != AF_INET && a->ai_family != AF_INET6)
            continue;
        sockaddr_storage bound{};
        std::memcpy(&bound, a->ai_addr, a->ai_addrlen);
        const in_port_t networkPort = htons(boundPort);
        if (a->ai_family == AF_INET)
            reinterpret_cast<sockaddr_in&>(bound).sin_port = networkPort;
        else
            reinterpret_cast<sockaddr_in6&>(bound).sin6_port = networkPort;
        const int listener = socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listener < 0)
            continue;
        // Reuse of an address whose last connections still wait out their close, never of a listening port.
        const int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        if (a->ai_family == AF_INET6 && bothFamilies)
            setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
        if (bind(listener, reinterpret_cast<const sockaddr*>(&bound), a->ai_addrlen) != 0 ||
            listen(listener, SOMAXCONN) != 0) {
            taken = errno == EADDRINUSE;
            close(listener);
            continue;
        }
        sockaddr_storage local{};
        socklen_t length = sizeof(local);
        if (boundPort == 0 && getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length) == 0)
            boundPort = ntohs(local.ss_family == AF_INET ? reinterpret_cast<sockaddr_in&>(local).sin_port
                                                         : reinterpret_cast<sockaddr_in6&>(local).sin6_port);
        listeners.push_back(listener);
    }
    freeaddrinfo(found);
    if (taken || listeners.empty()) {
        for (const int listener : listeners)
            close(listener);
        return {};
    }
    return listeners;
}

// Takes the socket path for this endpoint: the lock beside it says which endpoint owns the path, so a stale
// socket can be replaced without taking one that another endpoint is about to use.
int ListenLocal(const std::string& path, int& lock, std::string& error)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        error = "cannot listen on unix:" + path + ": not a usable socket path";
        return -1;
    }
    if (!IsPrivateFolder(folder)) {
        error = "cannot listen on unix:" + path + ": the folder is not private to this user";
        return -1;
    }
    // The lock file goes when its endpoint ends: a lock taken on a file that was removed meanwhile is taken
    // again on the one now at the path.
    const std::string lockPath = path + ".lock";
    for (int attempt = 0;; ++attempt) {
        // Not blocking on a FIFO that stands there, which is then refused as no lock.
        lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat opened{};
        if (lock < 0 || fstat(lock, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            const int failure = errno;
            if (lock >= 0)
                close(lock);
            lock = -1;
            // A link, a folder or a FIFO there is someone else's: it is named and left as it is.
            const std::string standing = DescribeWhatStandsAt(lockPath);
            error = "cannot listen on unix:" + path + ": " +
                    (standing.empty() || standing == "a file" ? std::strerror(failure)
                                                              : standing + " stands at " + lockPath);
            return -1;
        }
        if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
            error = "cannot listen on unix:" + path + ": another daemon listens there";
            close(lock);
            lock = -1;
            return -1;
        }
        struct stat held{};
        struct stat there{};
        if ((fstat(lock, &held) == 0 && lstat(lockPath.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
             held.st_ino == there.st_ino) ||
            attempt >= 8)
            break;
        close(lock);
    }
    std::string reason;
    if (const LocalListener listener = ProbeLocalListener(path, reason); listener != LocalListener::None) {
        const std::string standing = DescribeWhatStandsAt(path);
        error = "cannot listen on unix:" + path + ": " +
                (listener == LocalListener::Own ? std::string("another daemon listens there")
                 : standing == "a socket"       ? "a socket stands there: " + reason
                                                : standing + " stands there");
        // No daemon holds the lock, since we do: it goes with this start, which it was made for.
        unlink(lockPath.c_str());
        close(lock);
        lock = -1;
        return -1;
    }
    unlink(path.c_str());
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const mode_t mask = umask(077);
    const bool bound = listener >= 0 && bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    umask(mask);
    if (!bound || listen(listener, SOMAXCONN) != 0) {
        error = "cannot listen on unix:" + path + ": " + std::strerror(errno);
        if (listener >= 0)
            close(listener);
        unlink(lockPath.c_str());
        close(lock);
        lock = -1;
        return -1;
    }
    return listener;
}

// The address space left to the process, or 0 when it is not limited.
size_t AddressSpaceLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    size_t pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(statm, "%zu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const size_t used = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? static_cast<size_t>(limit.rlim_cur - used) : 1;
}

// The bounds of one server; the bytes the replies under way may hold. A call costs memory, not a thread
// (the callback API), so the memory gRPC keeps for connections and calls, and the replies that clients have
// not read, are each bounded below what the process can get; beyond that a call is refused at once instead of
// the process running out.
size_t ApplyLimits(grpc::ServerBuilder& builder, const IoServerConnectionLimits& limits)
{
    builder.AddChannelArgument(GRPC_ARG_MAX_CONCURRENT_STREAMS, IoServerEndpoint::MaxCallsPerConnection);
    builder.AddChannelArgument(GRPC_ARG_SERVER_HANDSHAKE_TIMEOUT_MS, std::max(1, limits.handshakeMilliseconds));
    if (limits.idleMilliseconds > 0)
        builder.AddChannelArgument(GRPC_ARG_MAX_CONNECTION_IDLE_MS, limits.idleMilliseconds);
    // A client that stops reading stops answering pings too: its connection, and every call it holds, ends.
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_TIME_MS, 20000);
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, 10000);
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);

    constexpr size_t MaxMemory = size_t(1) << 30;
    size_t memory = MaxMemory;
    // A quarter of what is left for gRPC's own memory, an eighth for the replies; the rest stays for the
    // stacks of gRPC's threads, whose pools grow with the processors, not with the calls.
    if (const size_t left = AddressSpaceLeft(); left != 0)
        memory = std::clamp<size_t>(left / 4, size_t(16) << 20, MaxMemory);
    grpc::ResourceQuota quota("kova-ioserverd");
    quota.Resize(memory);
    builder.SetResourceQuota(quota);
    return memory / 2;
}

} // namespace

std::unique_ptr<pb::IoServer::Service> MakeIoServerService(std::shared_ptr<IIoServer> server,
                                                           IoServerEndpoint::ChannelControl control)
{
    return std::make_unique<Service>(std::move(server), std::move(control));
}

struct IoServerEndpoint::Impl {
    ~Impl() { StopAccepting(); }

    // The acceptor stops before what it hands connections to; the socket goes while the lock still says it
    // is ours.
    void StopAccepting()
    {
        acceptor.reset();
        {
            const std::lock_guard<std::mutex> lock(handOverMutex);
            handingOver = false;
        }
        if (!socketPath.empty()) {
            unlink(socketPath.c_str());
            unlink((socketPath + ".lock").c_str());
        }
        socketPath.clear();
        if (lock >= 0)
            close(lock);
        lock = -1;
    }

    std::unique_ptr<CallbackService> service;
    std::unique_ptr<grpc::Server> server;
    // Takes the connections we accept into gRPC, as plain ones: the gate has ended the TLS of the TCP ones.
    std::unique_ptr<grpc::experimental::ExternalConnectionAcceptor> connections;
    // Between the clients and gRPC; it goes after the acceptor that feeds it.
    std::unique_ptr<IoServerConnectionGate> gate;
    std::unique_ptr<Acceptor> acceptor;
    std::string socketPath;
    int lock = -1;
    std::string target;
    int port = 0;
    std::mutex shutdownMutex;
    // The gate hands connections over from its own thread: none once the server stops, which would neither
    // take nor close them.
    std::mutex handOverMutex;
    bool handingOver = true;

    // The gate: connections from it go to gRPC (also from the gate's thread), while the server runs.
    bool MakeGate(const IoServerTls* tls, const IoServerConnectionLimits& limits, std::string& error)
    {
        grpc::experimental::ExternalConnectionAcceptor* into = connections.get();
        gate = IoServerConnectionGate::Make(
            IoServerEndpoint::MaxCallsPerConnection,
            [this, into](int listener, int connection) {
                const std::lock_guard<std::mutex> lock(handOverMutex);
                if (!handingOver) {
                    close(connection);
                    return;
                }
                grpc::experimental::ExternalConnectionAcceptor::NewConnectionParameters parameters;
                parameters.listener_fd = listener;
                parameters.fd = connection;
                into->HandleNewConnection(&parameters);
            },
            tls, limits.handshakeMilliseconds, error);
        return gate != nullptr;
    }
};

bool ReadPemFile(const std::string& path, std::string& text)
{
    // Named by a setting or an option: only a regular file is read, so a pipe or a device never blocks the start.
    QByteArray content;
    if (Platform::Files::ReadRegularFile(path, content, int64_t(1) << 20) != 0)
        return false;
    text.assign(content.constData(), static_cast<size_t>(content.size()));
    return true;
}

IoServerEndpoint::IoServerEndpoint(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

IoServerEndpoint::~IoServerEndpoint() { Shutdown(); }

std::unique_ptr<IoServerEndpoint> IoServerEndpoint::Start(std::shared_ptr<IIoServer> server,
                                                          const std::string& address, uint16_t port,
                                                          const IoServerTls* tls, ChannelControl control,
                                                          std::string& error, const IoServerConnectionLimits& limits)
{
    // The calls carry no login: over TCP, even on loopback, any local account could call; only a client
    // certificate tells who calls.
    if (!tls) {
        error = "an address without mutual TLS is refused: this host's clients use the local socket";
        return nullptr;
    }
    const bool bracket = address.find(':') != std::string::npos && address.front() != '[';
    const std::string shown = bracket ? "[" + address + "]" : address;
    // The port is ours, not gRPC's: a second daemon on a busy port must fail rather than share it, and
    // accepting must go on after descriptors ran out, which gRPC's own listener does not (nor can this gRPC
    // cap its connections: its resource quota bounds memory and threads only).
    uint16_t bound = 0;
    std::vector<int> listeners = ListenTcp(address, port, bound);
    if (listeners.empty()) {
        error = "cannot listen on " + shown + ":" + std::to_string(port);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    grpc::ServerBuilder builder;
    // The gate ends the TLS, so that it reads the frames of every client before gRPC does: gRPC gets the
    // connections as plain ones, as on the local socket.
    impl->connections = builder.experimental().AddExternalConnectionAcceptor(
        grpc::ServerBuilder::experimental_type::ExternalConnectionType::FROM_FD, grpc::InsecureServerCredentials());
    if (!impl->MakeGate(tls, limits, error)) {
        for (const int listener : listeners)
            close(listener);
        return nullptr;
    }
    const size_t replyBytes = ApplyLimits(builder, limits);
    impl->service = std::make_unique<CallbackService>(std::move(server), std::move(control), replyBytes);
    builder.RegisterService(impl->service.get());
    impl->server = builder.BuildAndStart();
    if (!impl->server) {
        error = "cannot start the server on " + shown + ":" + std::to_string(bound);
        for (const int listener : listeners)
            close(listener);
        return nullptr;
    }
    impl->port = bound;
    impl->target = shown + ":" + std::to_string(bound);
    IoServerConnectionGate* gate = impl->gate.get();
    const auto handOver = [gate](int listener, int connection, const std::string& peer) {
        const int on = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        gate->Add(listener, connection, peer);
        return true;
    };
    impl->acceptor = std::make_unique<Acceptor>(
        std::move(listeners), handOver, [gate] { return gate->CloseOldestHandshake(); }, limits);
    return std::unique_ptr<IoServerEndpoint>(new IoServerEndpoint(std::move(impl)));
}

std::unique_ptr<IoServerEndpoint> IoServerEndpoint::StartLocal(std::shared_ptr<IIoServer> server,
                                                               const std::string& socketPath, ChannelControl control,
                                                               std::string& error,
                                                               const IoServerConnectionLimits& limits)
{
    int lock = -1;
    const int listener = ListenLocal(socketPath, lock, error);
    if (listener < 0)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    grpc::ServerBuilder builder;
    // Taken as the TCP connections are, so that the same deadline for the HTTP/2 preface holds.
    impl->connections = builder.experimental().AddExternalConnectionAcceptor(
        grpc::ServerBuilder::experimental_type::ExternalConnectionType::FROM_FD, grpc::InsecureServerCredentials());
    const size_t replyBytes = ApplyLimits(builder, limits);
    impl->service = std::make_unique<CallbackService>(std::move(server), std::move(control), replyBytes);
    builder.RegisterService(impl->service.get());
    impl->server = builder.BuildAndStart();
    if (!impl->server) {
        error = "cannot start the server on unix:" + socketPath;
        close(listener);
        unlink(socketPath.c_str());
        unlink((socketPath + ".lock").c_str());
        close(lock);
        return nullptr;
    }
    impl->target = "unix:" + socketPath;
    impl->socketPath = socketPath;
    impl->lock = lock;
    // Without TLS the gate cannot fail.
    impl->MakeGate(nullptr, limits, error);
    IoServerConnectionGate* gate = impl->gate.get();
    const auto handOver = [gate](int listener, int connection, const std::string& peer) {
        const long user = PeerUserId(connection);
        if (user != static_cast<long>(geteuid())) {
            std::fprintf(stderr, "kova-ioserverd: refused a connection of user id %ld\n", user);
            close(connection);
            return false;
        }
        // The gate owns the client's connection; gRPC gets the other side of it.
        gate->Add(listener, connection, peer);
        return true;
    };
    // No handshake is under way on a plain connection handed over.
    impl->acceptor =
        std::make_unique<Acceptor>(std::vector<int>{listener}, handOver, [] { return false; }, limits);
    return std::unique_ptr<IoServerEndpoint>(new IoServerEndpoint(std::move(impl)));
}

uint16_t IoServerEndpoint::GetPort() const { return static_cast<uint16_t>(_impl->port); }

std::string IoServerEndpoint::GetTarget() const { return _impl->target; }

void IoServerEndpoint::Wait() { _impl->server->Wait(); }

void IoServerEndpoint::Shutdown()
{
    if (!_impl)
        return;
    const std::lock_guard<std::mutex> lock(_impl->shutdownMutex);
    // No new connection is handed over while the server stops.
    _impl->StopAccepting();
    // Calls whose clients never read their answers would never end: they are cancelled after a while.
    if (_impl->server)
        _impl->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
}

} // namespace Drawing::Windows
