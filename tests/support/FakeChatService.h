#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsElements/IChatService.h"

namespace TestSupport {

// A chat connection whose counts the test sets.
class FakeChatServer : public Drawing::Windows::IChatServer {
public:
    uint32_t GetMessageCount(uint32_t status) override { return status == 1 ? unread : status == 2 ? pending : 0; }
    // Logged as "<workstation> <message id> <status>".
    bool UpdateStatus(const Drawing::StringBuffer& workstationId, int32_t messageId,
                      Drawing::Windows::MessageStatus status) override
    {
        updates.push_back(workstationId.ToUtf8() + " " + std::to_string(messageId) + " " +
                          std::to_string(static_cast<uint32_t>(status)));
        return true;
    }
    int32_t GetState() override { return state; }

    uint32_t unread = 0;
    uint32_t pending = 0;
    int32_t state = StateConnected;
    std::vector<std::string> updates;
};

// The chat service of tests, installed while it lives: one connection per address, made by the first
// subscriber and dropped with the last. Unsubscribing an unknown subscriber is logged as "unknown".
class FakeChatService : public Drawing::Windows::IChatService {
public:
    FakeChatService() { Drawing::Windows::SetChatService(this); }
    ~FakeChatService() { Drawing::Windows::SetChatService(nullptr); }
    FakeChatService(const FakeChatService&) = delete;
    FakeChatService& operator=(const FakeChatService&) = delete;

    void Subscribe(const Drawing::StringBuffer& serverAddress, Drawing::Windows::ChatMessageCallback callback,
                   void* context, Drawing::Windows::IChatServer*& server) override
    {
        _callbacks[context] = callback;
        Connection& connection = _connections[serverAddress.ToUtf8()];
        if (connection.server == nullptr) {
            connection.server = std::make_unique<FakeChatServer>();
            ++connectionsMade;
        }
        connection.subscribers.push_back(context);
        server = connection.server.get();
    }

    void Unsubscribe(const Drawing::StringBuffer& serverAddress, void* context) override
    {
        auto found = _connections.find(serverAddress.ToUtf8());
        auto& subscribers = found != _connections.end() ? found->second.subscribers : _none;
        auto subscriber = std::find(subscribers.begin(), subscribers.end(), context);
        if (subscriber == subscribers.end()) {
            log.push_back("unknown");
            return;
        }
        subscribers.erase(subscriber);
        _callbacks.erase(context);
        if (subscribers.empty())
            _connections.erase(found);
    }

    // The connection of the address, null while it has no subscriber.
    FakeChatServer* Find(const std::string& address) const
    {
        auto found = _connections.find(address);
        return found != _connections.end() ? found->second.server.get() : nullptr;
    }
    size_t SubscriberCount(const std::string& address) const
    {
        auto found = _connections.find(address);
        return found != _connections.end() ? found->second.subscribers.size() : 0;
    }

    // Hands a message to every subscriber of the address, as the connection's receive thread does.
    void Deliver(const std::string& address, const std::shared_ptr<Drawing::Windows::ChatMessage>& message,
                 int32_t index = 0)
    {
        auto found = _connections.find(address);
        if (found != _connections.end())
            for (void* subscriber : found->second.subscribers)
                _callbacks.at(subscriber)(subscriber, message, index);
    }

    int32_t connectionsMade = 0;
    std::vector<std::string> log;

private:
    struct Connection {
        std::unique_ptr<FakeChatServer> server;
        std::vector<void*> subscribers;
    };
    std::map<std::string, Connection> _connections;
    std::vector<void*> _none;
    std::map<void*, Drawing::Windows::ChatMessageCallback> _callbacks;
};

} // namespace TestSupport
