#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The handling state of a chat message, numbered as the chat protocol numbers it. UnRead and Pending are
// the names the message-count binding gives to Sent and Read.
enum class MessageStatus : uint32_t { Draft = 0, Sent = 1, Read = 2, Done = 3, UnRead = Sent, Pending = Read };

// One message received from a chat server, shared by the connection's table and every list that shows it.
// Only status changes after it was made: the connection's receive thread writes it while lists on the GUI
// thread read it, so it is atomic. It holds the value as received, also one outside the four states.
struct ChatMessage {
    int32_t id = 0;
    StringBuffer title;
    StringBuffer content;
    std::atomic<uint32_t> status{0};
    StringBuffer sender;
    int64_t sendTime = 0; // whole seconds since 1970-01-01 00:00:00 UTC
};

// Called on the connection's receive thread, while the connection holds its lock, with the subscriber's
// context, a message that arrived and its position among the connection's messages in ascending id order.
// A message that arrives again with a known id is a status change of the one already held.
using ChatMessageCallback = void (*)(void* context, const std::shared_ptr<ChatMessage>& message, int32_t index);

// One connection to a chat server, kept by the chat service while it has subscribers.
class IChatServer {
public:
    // The connection's states: the first attempt has not ended yet, a message stream is open, no stream.
    static constexpr int32_t StateInitial = 0;
    static constexpr int32_t StateConnected = 1;
    static constexpr int32_t StateDisconnected = 2;

    // The number of the connection's messages of the status (1 sent and not yet read, 2 read and not yet
    // done), 0 for any other status. The connection's receive thread updates the counts; the GUI thread may
    // call this meanwhile and gets a consistent value.
    virtual uint32_t GetMessageCount(uint32_t status) = 0;
    // Asks the server to set the message's status on behalf of the workstation; true when the server
    // answered, whatever it answered. Blocks the caller for a few seconds at most. The held message keeps
    // its status until the server sends it again.
    virtual bool UpdateStatus(const StringBuffer& workstationId, int32_t messageId, MessageStatus status) = 0;
    // One of the states above; readable from any thread.
    virtual int32_t GetState() = 0;

protected:
    ~IChatServer() = default;
};

// The process's chat service: one connection per server address, shared by every subscriber of that
// address. GUI thread only.
class IChatService {
public:
    // Creates or reuses the connection of the address (compared exactly, letter case included), records the
    // subscriber under the context and gives the connection (never null), which stays valid until the
    // subscriber leaves. A callback first receives every message the connection holds, with the indexes 0,
    // 1, 2, ..., then each arrival; a null callback receives nothing. The caller must not hold a lock that
    // its callback takes.
    virtual void Subscribe(const StringBuffer& serverAddress, ChatMessageCallback callback, void* context,
                           IChatServer*& server) = 0;
    // Removes the subscriber, whose callback is not called after this returns; the connection goes with its
    // last subscriber.
    virtual void Unsubscribe(const StringBuffer& serverAddress, void* context) = 0;

protected:
    ~IChatService() = default;
};

// The process's chat service; null while none is installed.
IChatService* GetChatService() noexcept;
// Installs the service (null removes it); not owned.
void SetChatService(IChatService* service) noexcept;

} // namespace Drawing::Windows
