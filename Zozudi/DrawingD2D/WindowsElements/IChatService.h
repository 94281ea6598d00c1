#pragma once

#include <cstdint>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// One connection to a chat server, kept by the chat service while it has subscribers.
class IChatServer {
public:
    // The number of the connection's messages of the status (1 sent and not yet read, 2 read and not yet
    // done), 0 for any other status. The connection's receive thread updates the counts; the GUI thread may
    // call this meanwhile and gets a consistent value.
    virtual uint32_t GetMessageCount(uint32_t status) = 0;

protected:
    ~IChatServer() = default;
};

// Called by the chat service for a subscriber with the subscriber's context.
using ChatServiceCallback = void (*)(void* context);

// The process's chat service: one connection per server address, shared by every subscriber of that
// address. GUI thread only.
class IChatService {
public:
    // Creates or reuses the connection of the address, records the subscriber under the context and gives
    // the connection (never null), which stays valid until the subscriber leaves.
    virtual void Subscribe(const StringBuffer& serverAddress, ChatServiceCallback callback, void* context,
                           IChatServer*& server) = 0;
    // Removes the subscriber; the connection goes with its last subscriber.
    virtual void Unsubscribe(const StringBuffer& serverAddress, void* context) = 0;

protected:
    ~IChatService() = default;
};

// The process's chat service; null while none is installed.
IChatService* GetChatService() noexcept;
// Installs the service (null removes it); not owned.
void SetChatService(IChatService* service) noexcept;

} // namespace Drawing::Windows
