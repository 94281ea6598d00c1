#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingD2D/WindowsElements/IChatService.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing::Windows {

inline constexpr char16_t ChatMessageTypeName[] = u"ChatMessageType";
inline constexpr EnumNameValuePair ChatMessageTypeIDNVPS[] = {{u"UnRead", 1}, {u"Pending", 2}, {nullptr, 0}};
using MessageStatusPDTraits = EnumPDTraits<MessageStatus, ChatMessageTypeName, ChatMessageTypeIDNVPS>;

// The number of messages of one status held by the connection to one chat server. From Start to Stop, and
// only then, the binding subscribes to the chat service with its server address.
class ChatMessageNumberBinding : public HostStateBinding<UInt32PDTraits, ChatMessageNumberBinding> {
public:
    static const Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    ChatMessageNumberBinding() = default;
    // A copy has no connection until it is started itself.
    ChatMessageNumberBinding(const ChatMessageNumberBinding& other);
    ~ChatMessageNumberBinding() override;

    void GetDisplayName(StringBuffer& out) const override;
    void Start() override;
    void Stop() override;
    void Refresh();

    MessageStatus GetChatMessageType() const noexcept { return _chatMessageType; }
    void SetChatMessageType(MessageStatus value);
    const StringBuffer& GetServerIPAddress() const noexcept { return _serverIPAddress; }
    void SetServerIPAddress(const StringBuffer& value);

private:
    void Disconnect();

    MessageStatus _chatMessageType = MessageStatus::Pending;
    StringBuffer _serverIPAddress{u"localhost"};
    IChatServer* _chatServer = nullptr; // the chat service's, between Start and Stop
};

} // namespace Drawing::Windows
