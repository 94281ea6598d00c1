#include "DrawingD2D/WindowsElements/ChatService/ChatServer.h"

#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>
#include <google/protobuf/stubs/common.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/time_util.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KOVA.grpc.pb.h"

namespace Drawing::Windows {

namespace pb = grpcChat::protos::KOVA;

namespace {

// The readiness wait is cut into slices so that a stop does not wait for the whole second.
constexpr auto readyTimeout = std::chrono::seconds(1);
constexpr auto readySlice = std::chrono::milliseconds(100);

// Tags of the events on a call's queue: the start of the stream, the request and the finish. Reads carry the
// call.
void* const startTag = reinterpret_cast<void*>(1);
void* const finishTag = reinterpret_cast<void*>(2);
void* const requestTag = reinterpret_cast<void*>(3);

constexpr char joinMethod[] = "/grpcChat.protos.KOVA.GrpcChatService/Join";

std::shared_ptr<grpc::Channel> MakeChannel(const StringBuffer& address, uint16_t port)
{
    grpc::ChannelArguments arguments;
    // Pings every second, also without calls and without limit; a ping unanswered for a second drops the
    // connection, and a lost connection is tried again every second.
    arguments.SetInt("grpc.keepalive_time_ms", 1000);
    arguments.SetInt("grpc.keepalive_timeout_ms", 1000);
    arguments.SetInt("grpc.http2.min_time_between_pings_ms", 1000);
    arguments.SetInt("grpc.keepalive_permit_without_calls", 1);
    arguments.SetInt("grpc.http2.max_pings_without_data", 0);
    arguments.SetInt("grpc.min_reconnect_backoff_ms", 1000);
    arguments.SetInt("grpc.max_reconnect_backoff_ms", 1000);
    // No limit: a server that keeps its messages sends them all again on every stream, so a message the
    // channel refused would end each stream at the same place and hide every later one for good. One too
    // large to take in is received whole (the wire's length field bounds it) and dropped at once.
    arguments.SetMaxReceiveMessageSize(-1);
    const std::string target = address.ToUtf8() + ":" + std::to_string(port);
    // Plain HTTP/2 as the chat servers speak it: whoever answers on the port can read and send messages.
    return grpc::CreateCustomChannel(target, grpc::InsecureChannelCredentials(), arguments);
}

// Whether every text of a message's fields is UTF-8. Checked before the generated parser sees the bytes,
// since that logs a line of its own for every text that is not.
bool TextsAreUtf8(const google::protobuf::UnknownFieldSet& fields)
{
    const google::protobuf::Descriptor* message = pb::Message::descriptor();
    for (int i = 0; i < fields.field_count(); ++i) {
        const google::protobuf::UnknownField& field = fields.field(i);
        const google::protobuf::FieldDescriptor* known = message->FindFieldByNumber(field.number());
        if (field.type() == google::protobuf::UnknownField::TYPE_LENGTH_DELIMITED && known &&
            known->type() == google::protobuf::FieldDescriptor::TYPE_STRING &&
            !google::protobuf::internal::IsStructurallyValidUTF8(field.length_delimited()))
            return false;
    }
    return true;
}

// Waits for every event left on the queue after shutting it down, so that it may be released.
void ShutDownAndDrain(grpc::CompletionQueue& queue)
{
    queue.Shutdown();
    void* tag = nullptr;
    bool ok = false;
    while (queue.Next(&tag, &ok)) {
    }
}

} // namespace

// One stream attempt. Messages arrive as bytes and are parsed here, so that one that cannot be read is passed
// over while the stream goes on. The reader goes first when the record is released, before the context it
// uses.
struct ChatServer::ChatCall {
    grpc::ClientContext context;
    grpc::Status finishStatus;
    grpc::ByteBuffer reply;
    pb::Message message;
    // Messages of this stream that could not be read; only the first is logged, so a flood of them writes
    // two lines, not one a message.
    uint32_t passedOver = 0;
    std::unique_ptr<grpc::GenericClientAsyncReaderWriter> reader;
};

bool SteadyChatClock::WaitUntil(TimePoint deadline)
{
    std::unique_lock<std::mutex> lock(_mutex);
    _interrupted.wait_until(lock, deadline, [this] { return _stopped; });
    return !_stopped;
}

void SteadyChatClock::Interrupt()
{
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _stopped = true;
    }
    _interrupted.notify_all();
}

ChatServer::ChatServer(const StringBuffer& address, uint16_t port, std::unique_ptr<IChatClock> clock)
    : _channel(MakeChannel(address, port)),
      _stub(pb::GrpcChatService::NewStub(_channel)),
      _joinStub(std::make_unique<grpc::GenericStub>(_channel)),
      _clock(clock ? std::move(clock) : std::make_unique<SteadyChatClock>()),
      _address(address)
{
    _thread = std::thread([this] { Run(); });
}

ChatServer::~ChatServer()
{
    _stop = true;
    {
        // A call being set up sees the stop under this lock; one already set up is cancelled here.
        const std::lock_guard<std::mutex> lock(_callMutex);
        if (_call)
            _call->context.TryCancel();
    }
    _clock->Interrupt();
    _thread.join();
}

uint32_t ChatServer::GetMessageCount(uint32_t status)
{
    return _messages.GetCount(status);
}

int32_t ChatServer::GetState()
{
    return _state;
}

bool ChatServer::UpdateStatus(const StringBuffer& workstationId, int32_t messageId, MessageStatus status)
{
    pb::UpdateStatusRequest request;
    request.set_messageid(messageId);
    *request.mutable_timestamp() = google::protobuf::util::TimeUtil::GetCurrentTime();
    request.set_status(static_cast<grpcChat::protos::common::MessageStatus>(status));
    request.set_workstationid(workstationId.ToUtf8());

    grpc::ClientContext context;
    // A half-open connection must not hold the GUI thread.
    context.set_deadline(std::chrono::system_clock::now() + UpdateStatusTimeout);
    grpc::CompletionQueue queue;
    google::protobuf::Empty response;
    grpc::Status callStatus;
    const auto reader = _stub->AsyncUpdateStatus(&context, request, &queue);
    void* const tag = reinterpret_cast<void*>(1);
    reader->Finish(&response, &callStatus, tag);
    void* got = nullptr;
    bool ok = false;
    const bool delivered = queue.Next(&got, &ok);
    ShutDownAndDrain(queue);
    // Whatever the server answered is not examined (the message changes only when the server sends it
    // again), but no answer at all is no success.
    const bool answered = callStatus.error_code() != grpc::StatusCode::UNAVAILABLE &&
                          callStatus.error_code() != grpc::StatusCode::DEADLINE_EXCEEDED;
    return delivered && ok && got == tag && answered;
}

void ChatServer::AddSubscriber(ChatMessageCallback callback, void* context)
{
    if (callback == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(_mutex);
    int32_t index = 0;
    for (const auto& [key, message] : _messages.GetMessages())
        callback(context, message, index++);
    _subscribers[context] = callback;
}

void ChatServer::RemoveSubscriber(void* context)
{
    const std::lock_guard<std::mutex> lock(_mutex);
    _subscribers.erase(context);
}

void ChatServer::Run()
{
    IChatClock::TimePoint lastAttempt{};
    bool first = true;
    while (!_stop) {
        // A server that ends every stream at once, or sends what cannot be read, must not make a busy loop.
        if (!first && !_clock->WaitUntil(lastAttempt + AttemptInterval))
            break;
        first = false;
        lastAttempt = _clock->Now();
        if (!WaitForReady()) {
            if (!_stop)
                _state = StateDisconnected;
            continue;
        }
        RunCall();
    }
}

bool ChatServer::WaitForReady()
{
    const auto deadline = std::chrono::system_clock::now() + readyTimeout;
    grpc_connectivity_state state = _channel->GetState(true);
    while (state != GRPC_CHANNEL_READY) {
        if (_stop)
            return false;
        const auto now = std::chrono::system_clock::now();
        if (now >= deadline)
            return false;
        if (_channel->WaitForStateChange(state, std::min(deadline, now + readySlice)))
            state = _channel->GetState(true);
    }
    return true;
}

void ChatServer::RunCall()
{
    {
        const std::lock_guard<std::mutex> lock(_callMutex);
        if (_stop)
            return;
        _completionQueue = std::make_unique<grpc::CompletionQueue>();
        _call = std::make_unique<ChatCall>();
        _call->reader = _joinStub->PrepareCall(&_call->context, joinMethod, _completionQueue.get());
    }
    _call->reader->StartCall(startTag);
    void* tag = nullptr;
    bool ok = false;
    bool started = _completionQueue->Next(&tag, &ok) && ok && tag == startTag;
    if (started) {
        // The one request of the stream, an empty message, with the end of the client's side.
        grpc::ByteBuffer request;
        bool ownBuffer = false;
        started = grpc::SerializationTraits<google::protobuf::Empty>::Serialize(google::protobuf::Empty(), &request,
                                                                                &ownBuffer)
                      .ok();
        if (started) {
            _call->reader->WriteLast(request, grpc::WriteOptions(), requestTag);
            started = _completionQueue->Next(&tag, &ok) && ok && tag == requestTag;
        }
    }
    if (!started) {
        CloseCall();
        _state = StateDisconnected;
        return;
    }
    if (_state != StateConnected) {
        // The server sends everything again on a new stream; subscribers watch the state.
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _messages.Clear();
        }
        _state = StateConnected;
    }
    // One read at a time; the loop leaves only when no read is pending, so the call can be finished.
    _call->reader->Read(&_call->reply, _call.get());
    while (_completionQueue->Next(&tag, &ok) && ok && tag == _call.get()) {
        if (Parse())
            TakeIn();
        if (_stop)
            break;
        _call->reader->Read(&_call->reply, _call.get());
    }
    _state = StateDisconnected;
    CloseCall();
}

bool ChatServer::Parse()
{
    const size_t length = _call->reply.Length();
    const char* reason = nullptr;
    if (length > MaxMessageBytes) {
        reason = "is larger than a message may be";
    } else {
        std::string bytes;
        std::vector<grpc::Slice> slices;
        if (_call->reply.Dump(&slices).ok()) {
            bytes.reserve(length);
            for (const grpc::Slice& slice : slices)
                bytes.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
        }
        google::protobuf::UnknownFieldSet fields;
        _call->message.Clear();
        if (bytes.size() != length || !fields.ParseFromString(bytes) || !TextsAreUtf8(fields) ||
            !_call->message.ParseFromString(bytes))
            reason = "cannot be read (not a message, or a text that is not UTF-8)";
    }
    _call->reply.Clear();
    if (reason == nullptr)
        return true;
    if (++_call->passedOver == 1)
        std::fprintf(stderr,
                     "kova: the chat server %s sent a message of %zu bytes that %s; it is passed over, and so is "
                     "every later one of this stream that cannot be read\n",
                     _address.ToUtf8().c_str(), length, reason);
    return false;
}

void ChatServer::TakeIn()
{
    const std::lock_guard<std::mutex> lock(_mutex);
    const ChatMessageTable::Arrival arrival = _messages.TakeIn(_call->message);
    for (const auto& [context, callback] : _subscribers)
        callback(context, arrival.message, arrival.index);
}

void ChatServer::CloseCall()
{
    if (_call->passedOver > 1)
        std::fprintf(stderr, "kova: the stream of the chat server %s has ended; %u of its messages were passed over\n",
                     _address.ToUtf8().c_str(), _call->passedOver);
    // A read fails not only at the stream's end (a message the transport cannot take fails it while the
    // server keeps the stream open), and Finish would then wait for good. The call is cancelled first; after
    // the stream's end the cancel changes nothing, since the status is not examined.
    _call->context.TryCancel();
    // The final status is collected and not examined; every event must be in before the queue goes.
    _call->reader->Finish(&_call->finishStatus, finishTag);
    void* tag = nullptr;
    bool ok = false;
    while (_completionQueue->Next(&tag, &ok) && tag != finishTag) {
    }
    ShutDownAndDrain(*_completionQueue);
    const std::lock_guard<std::mutex> lock(_callMutex);
    _call.reset();
    _completionQueue.reset();
}

} // namespace Drawing::Windows
