#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "DrawingD2D/WindowsElements/ChatService/ChatServer.h"
#include "DrawingD2D/WindowsElements/IChatService.h"

namespace Drawing::Windows {

// The process's registry of chat-server connections: one connection per address (compared exactly, letter
// case included), made by its first subscriber and dropped with its last. The application owns the one
// instance, which installs itself as the process's chat service while it lives, so that every connection
// has ended before static destruction. GUI thread only; it takes no lock.
class ChatService final : public IChatService {
public:
    // Connections go to the port on every address.
    explicit ChatService(uint16_t port = ChatServer::DefaultPort);
    // Uninstalls the service and ends every connection still held, joining their threads.
    ~ChatService();
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    void Subscribe(const StringBuffer& serverAddress, ChatMessageCallback callback, void* context,
                   IChatServer*& server) override;
    void Unsubscribe(const StringBuffer& serverAddress, void* context) override;

private:
    uint16_t _port;
    // Every entry under one address shares the address's connection.
    std::map<StringBuffer, std::unordered_map<void*, std::shared_ptr<ChatServer>>> _servers;
};

} // namespace Drawing::Windows
