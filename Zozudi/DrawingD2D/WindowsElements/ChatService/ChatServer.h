#pragma once

#include <grpcpp/generic/generic_stub.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "DrawingD2D/WindowsElements/ChatService/ChatMessageTable.h"
#include "DrawingD2D/WindowsElements/IChatService.h"
#include "KOVA.grpc.pb.h"

namespace Drawing::Windows {

// The clock that paces a connection's attempts; tests give one they move by hand.
class IChatClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~IChatClock() = default;
    virtual TimePoint Now() = 0;
    // Blocks until the clock reaches the deadline; false at once, and from then on, after Interrupt.
    virtual bool WaitUntil(TimePoint deadline) = 0;
    // Any thread.
    virtual void Interrupt() = 0;
};

// The steady clock of the process.
class SteadyChatClock final : public IChatClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    bool WaitUntil(TimePoint deadline) override;
    void Interrupt() override;

private:
    std::mutex _mutex;
    std::condition_variable _interrupted;
    bool _stopped = false;
};

// The client of one chat server: a plain gRPC channel (no TLS, as the servers speak it) to the address and
// port, a receive thread that keeps one message stream open and reopens it when it ends, the messages of the
// current stream with their counts, and the subscribers told of every arrival. A message that cannot be read
// (not a message, a text that is not UTF-8, or larger than MaxMessageBytes, whatever its size) is passed
// over and the stream goes on; the first of a stream is logged, and how many there were when it ends. Made
// and shared by the chat service; every operation but the receive thread's comes from the GUI thread.
// Subscriber callbacks run on the receive thread under the connection's lock.
class ChatServer final : public IChatServer {
public:
    static constexpr uint16_t DefaultPort = 5001;
    // The least time from the start of one stream attempt to the start of the next.
    static constexpr std::chrono::seconds AttemptInterval{1};
    // How long a status update may wait for the server's answer.
    static constexpr std::chrono::seconds UpdateStatusTimeout{5};
    // The largest message taken in; a larger one is received whole and passed over.
    static constexpr size_t MaxMessageBytes = size_t{4} << 20;

    // Starts the receive thread; does not wait for the server.
    explicit ChatServer(const StringBuffer& address, uint16_t port = DefaultPort,
                        std::unique_ptr<IChatClock> clock = nullptr);
    // Ends the current stream and joins the receive thread (up to about a second while it waits for the
    // channel to become ready).
    ~ChatServer();
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    uint32_t GetMessageCount(uint32_t status) override;
    bool UpdateStatus(const StringBuffer& workstationId, int32_t messageId, MessageStatus status) override;
    int32_t GetState() override;

    // A non-null callback first receives every held message in ascending id order with the indexes 0, 1, 2,
    // ..., then replaces an earlier callback of the context; a null callback registers nothing.
    void AddSubscriber(ChatMessageCallback callback, void* context);
    // After this returns the context's callback is not called again.
    void RemoveSubscriber(void* context);

    const StringBuffer& GetAddress() const noexcept { return _address; }

private:
    struct ChatCall;

    void Run();
    bool WaitForReady();
    void RunCall();
    void CloseCall();
    // Parses the received bytes into the call's message; false for bytes that are no message, logged when
    // they are the first such of the stream.
    bool Parse();
    void TakeIn();

    std::shared_ptr<grpc::Channel> _channel;
    std::unique_ptr<grpcChat::protos::KOVA::GrpcChatService::Stub> _stub;
    // The message stream, read as bytes.
    std::unique_ptr<grpc::GenericStub> _joinStub;
    std::unique_ptr<IChatClock> _clock;
    // Guards _completionQueue and _call against the destructor's cancel while a call is set up or closed.
    std::mutex _callMutex;
    std::unique_ptr<grpc::CompletionQueue> _completionQueue;
    std::unique_ptr<ChatCall> _call;
    StringBuffer _address;
    std::atomic<bool> _stop{false};
    std::atomic<int32_t> _state{StateInitial};
    // Guards _messages and _subscribers.
    std::mutex _mutex;
    ChatMessageTable _messages;
    std::unordered_map<void*, ChatMessageCallback> _subscribers;
    std::thread _thread;
};

} // namespace Drawing::Windows
