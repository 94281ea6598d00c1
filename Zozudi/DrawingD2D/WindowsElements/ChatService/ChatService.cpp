/*
 * Keeps one connection per server address alive for as long as a context is subscribed there: each
 * context's map entry holds a share of the same ChatServer, so adding and erasing entries decides
 * when it is made and ended.
 */
#include "DrawingD2D/WindowsElements/ChatService/ChatService.h"

namespace Drawing::Windows {

ChatService::ChatService(uint16_t port) : _port(port)
{
    SetChatService(this);
}

ChatService::~ChatService()
{
    if (GetChatService() == this)
        SetChatService(nullptr);
    _servers.clear();
}

void ChatService::Subscribe(const StringBuffer& serverAddress, ChatMessageCallback callback, void* context,
                            IChatServer*& server)
{
    auto& subscribers = _servers[serverAddress];
    auto entry = subscribers.find(context);
    // A context already present keeps its share, and only its callback is handed on below.
    if (entry == subscribers.end()) {
        std::shared_ptr<ChatServer> shared =
            subscribers.empty() ? std::make_shared<ChatServer>(serverAddress, _port) : subscribers.begin()->second;
        entry = subscribers.emplace(context, std::move(shared)).first;
    }
    server = entry->second.get();
    entry->second->AddSubscriber(callback, context);
}

void ChatService::Unsubscribe(const StringBuffer& serverAddress, void* context)
{
    const auto address = _servers.find(serverAddress);
    if (address == _servers.end())
        return;
    const auto subscriber = address->second.find(context);
    if (subscriber == address->second.end())
        return;
    // Done before the share is dropped, because other contexts may keep the connection running and
    // it would go on calling this one.
    subscriber->second->RemoveSubscriber(context);
    address->second.erase(subscriber);
    // With the last share the connection ends here, once its receive thread has.
    if (address->second.empty())
        _servers.erase(address);
}

} // namespace Drawing::Windows
