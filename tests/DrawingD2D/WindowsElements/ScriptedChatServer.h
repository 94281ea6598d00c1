#pragma once

#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DrawingD2D/WindowsElements/ChatService/ChatServer.h"
#include "KOVA.grpc.pb.h"

namespace TestSupport {

namespace chat = grpcChat::protos::KOVA;

inline chat::Message ChatReply(int32_t id, grpcChat::protos::common::MessageStatus status,
                               const std::string& title = "Subject", const std::string& content = "Text")
{
    chat::Message message;
    message.set_id(id);
    message.set_title(title);
    message.set_content(content);
    message.set_sender("Bridge");
    message.mutable_sendtimestamp()->set_seconds(86400);
    message.set_status(status);
    return message;
}

// A subscriber of a connection that notes "id@index" for every message it is told of, on any thread.
struct ChatArrivals {
    static void Note(void* context, const std::shared_ptr<Drawing::Windows::ChatMessage>& message, int32_t index)
    {
        auto* self = static_cast<ChatArrivals*>(context);
        const std::lock_guard<std::mutex> lock(self->mutex);
        self->lines.push_back(std::to_string(message->id) + "@" + std::to_string(index));
    }
    std::vector<std::string> Lines()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    size_t Count() { return Lines().size(); }

    std::mutex mutex;
    std::vector<std::string> lines;
    Drawing::Windows::IChatServer* server = nullptr; // where the chat service subscribed it
};

// Waits for a condition that other threads make true, checking every few milliseconds; false when it has
// not come after a generous while (the test then fails instead of hanging).
template <typename Predicate>
bool Eventually(Predicate done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A chat server on 127.0.0.1 built from the protocol's generated code, scripted by the test: the messages it
// holds (sent whole to every new stream, then every later post), streams it ends, restarts on the same port,
// and the status updates it receives. It allows the clients' one-second keep-alive pings without calls, which
// a stock server would answer by closing the connection ("too_many_pings").
class ScriptedChatServer {
public:
    struct Update {
        int32_t messageId;
        int64_t seconds;
        uint32_t status;
        std::string workstationId;
    };

    // port 0 takes a free one.
    explicit ScriptedChatServer(int port = 0) { Start(port); }
    ~ScriptedChatServer() { Stop(); }
    ScriptedChatServer(const ScriptedChatServer&) = delete;
    ScriptedChatServer& operator=(const ScriptedChatServer&) = delete;

    uint16_t Port() const { return static_cast<uint16_t>(_port); }

    // Ends every open stream and stops listening.
    void Stop()
    {
        if (!_server)
            return;
        {
            const std::lock_guard<std::mutex> lock(_script->mutex);
            _script->stopping = true;
        }
        _script->changed.notify_all();
        _server->Shutdown(std::chrono::system_clock::now());
        _server->Wait();
        _server.reset();
        _service.reset();
    }
    // Listens again on the same port, holding what it held.
    void Restart()
    {
        Stop();
        Start(_port);
    }

    // Holds the message (replacing one of its id) and sends it on every open stream.
    void Post(const chat::Message& message)
    {
        {
            const std::lock_guard<std::mutex> lock(_script->mutex);
            auto held = std::find_if(_script->held.begin(), _script->held.end(),
                                     [&](const chat::Message& m) { return m.id() == message.id(); });
            if (held != _script->held.end())
                *held = message;
            else
                _script->held.push_back(message);
            _script->posted.push_back(message);
        }
        _script->changed.notify_all();
    }
    // Forgets every held message; open streams stay.
    void Forget()
    {
        const std::lock_guard<std::mutex> lock(_script->mutex);
        _script->held.clear();
    }
    // Every new stream is ended at once, after the held messages.
    void EndEveryStream(bool end)
    {
        const std::lock_guard<std::mutex> lock(_script->mutex);
        _script->endEveryStream = end;
    }

    int Joins() const
    {
        const std::lock_guard<std::mutex> lock(_script->mutex);
        return _script->joins;
    }
    // Streams open now.
    int OpenStreams() const
    {
        const std::lock_guard<std::mutex> lock(_script->mutex);
        return _script->openStreams;
    }
    // The connections that opened streams, told apart by the client's address and port.
    size_t JoiningPeers() const
    {
        const std::lock_guard<std::mutex> lock(_script->mutex);
        return _script->peers.size();
    }
    std::vector<Update> Updates() const
    {
        const std::lock_guard<std::mutex> lock(_script->mutex);
        return _script->updates;
    }

private:
    struct Script {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::vector<chat::Message> held;
        std::vector<chat::Message> posted;
        std::vector<Update> updates;
        std::set<std::string> peers;
        int joins = 0;
        int openStreams = 0;
        bool endEveryStream = false;
        bool stopping = false;
    };

    class Service final : public chat::GrpcChatService::Service {
    public:
        explicit Service(Script& script) : _script(script) {}

        grpc::Status Join(grpc::ServerContext* context, const google::protobuf::Empty*,
                          grpc::ServerWriter<chat::Message>* writer) override
        {
            std::unique_lock<std::mutex> lock(_script.mutex);
            ++_script.joins;
            _script.peers.insert(context->peer());
            const std::vector<chat::Message> held = _script.held;
            size_t next = _script.posted.size();
            lock.unlock();
            for (const chat::Message& message : held)
                writer->Write(message);
            lock.lock();
            if (_script.endEveryStream)
                return grpc::Status::OK;
            ++_script.openStreams;
            while (!_script.stopping && !context->IsCancelled()) {
                while (next < _script.posted.size()) {
                    const chat::Message message = _script.posted[next++];
                    lock.unlock();
                    writer->Write(message);
                    lock.lock();
                }
                // Cancellation is not signalled: look again now and then.
                _script.changed.wait_for(lock, std::chrono::milliseconds(10));
            }
            --_script.openStreams;
            return grpc::Status::OK;
        }

        grpc::Status UpdateStatus(grpc::ServerContext*, const chat::UpdateStatusRequest* request,
                                  google::protobuf::Empty*) override
        {
            const std::lock_guard<std::mutex> lock(_script.mutex);
            _script.updates.push_back({request->messageid(), request->timestamp().seconds(),
                                       static_cast<uint32_t>(request->status()), request->workstationid()});
            return grpc::Status::OK;
        }

    private:
        Script& _script;
    };

    void Start(int port)
    {
        {
            const std::lock_guard<std::mutex> lock(_script->mutex);
            _script->stopping = false;
        }
        _service = std::make_unique<Service>(*_script);
        grpc::ServerBuilder builder;
        builder.AddListeningPort("127.0.0.1:" + std::to_string(port), grpc::InsecureServerCredentials(), &_port);
        builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_RECV_PING_INTERVAL_WITHOUT_DATA_MS, 1000);
        builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PING_STRIKES, 0);
        builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
        builder.RegisterService(_service.get());
        _server = builder.BuildAndStart();
    }

    std::unique_ptr<Script> _script = std::make_unique<Script>();
    std::unique_ptr<Service> _service;
    std::unique_ptr<grpc::Server> _server;
    int _port = 0;
};

// A free port on 127.0.0.1 where nothing listens: a server is started and stopped on it.
inline uint16_t UnusedLoopbackPort()
{
    ScriptedChatServer probe;
    return probe.Port();
}

} // namespace TestSupport
