/*
 * Counts the chat messages of one status on one server and writes the number to the bound
 * property. Start subscribes to the chat service, which hands back the server connection in
 * _chatServer, then writes a first value and subscribes to the tick. Refresh reads the count
 * through that connection, and Stop and the destructor give it up through Disconnect.
 */
#include "DrawingD2D/WindowsBindings/ChatMessageNumberBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

// StaticType is given this table and the setters go through the same descriptors, so a new
// property needs an entry in the table as well as a descriptor.
struct ChatMessageNumberBindingDescriptors {
    using B = ChatMessageNumberBinding;

    // Pending is also the field's initializer in the class; change both together.
    static inline StaticValuePropertyDescriptor<MessageStatusPDTraits> chatMessageTypePD{
        u"ChatMessageTypePD",
        u"Select message type to count",
        nullptr,
        true,
        true,
        MessageStatus::Pending,
        Members<&B::GetChatMessageType, &B::SetChatMessageType>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> serverIPAddressPD{
        u"ServerIPAddress",
        u"IP address of messaging server",
        nullptr,
        true,
        true,
        StringBuffer(u"localhost"),
        Members<&B::GetServerIPAddress, &B::SetServerIPAddress>{}};

    static inline PropertyDescriptor* const table[] = {&chatMessageTypePD, &serverIPAddressPD};
};

using D = ChatMessageNumberBindingDescriptors;

const Type ChatMessageNumberBinding::StaticType(
    u"ChatMessageNumberBinding", u"Chat Message Number", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChatMessageNumberBinding()); }, D::table, std::size(D::table));
const char16_t* const ChatMessageNumberBinding::description =
    u"Binds the property to the Chat application message number";
const char16_t* const ChatMessageNumberBinding::assertSource =
    u"WindowsBindings\\ChatMessageNumberBinding";

// _chatServer is left at its null default: with a copied pointer, the copy's Disconnect would
// unsubscribe a listener that was never subscribed.
ChatMessageNumberBinding::ChatMessageNumberBinding(const ChatMessageNumberBinding& other)
    : HostStateBinding(other), _chatMessageType(other._chatMessageType), _serverIPAddress(other._serverIPAddress)
{
}

ChatMessageNumberBinding::~ChatMessageNumberBinding()
{
    // The tick handler goes with the base.
    if (IsStarted())
        Disconnect();
}

void ChatMessageNumberBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"Chat Message Number");
}

void ChatMessageNumberBinding::Start()
{
    // Reported before the chat service sees a second subscription, so its bookkeeping stays balanced.
    if (IsStarted()) {
        SubscribeTick();
        return;
    }
    // Without a chat service there is nothing to count; the binding still follows its tick.
    if (IChatService* service = GetChatService()) {
        service->Subscribe(_serverIPAddress, nullptr, this, _chatServer);
        if (_chatServer == nullptr)
            AssertFailed(u"_chatServer != nullptr", assertSource, __LINE__);
    }
    // Writes the count at once instead of leaving the old value until a later refresh.
    Refresh();
    SubscribeTick();
}

void ChatMessageNumberBinding::Stop()
{
    if (IsStarted())
        Disconnect();
    // Reports a stop without a start.
    UnsubscribeTick();
}

void ChatMessageNumberBinding::Refresh()
{
    // Without a connection nothing is written, so the last value stays.
    if (_chatServer != nullptr)
        SetValue(_chatServer->GetMessageCount(static_cast<uint32_t>(_chatMessageType)));
}

void ChatMessageNumberBinding::SetChatMessageType(MessageStatus value)
{
    // The next Refresh asks for the new status; the subscription does not depend on it.
    D::chatMessageTypePD.SetIfChanged(this, _chatMessageType, value);
}

void ChatMessageNumberBinding::SetServerIPAddress(const StringBuffer& value)
{
    D::serverIPAddressPD.SetIfChanged(this, _serverIPAddress, value);
}

void ChatMessageNumberBinding::Disconnect()
{
    if (IChatService* service = GetChatService(); service != nullptr && _chatServer != nullptr)
        service->Unsubscribe(_serverIPAddress, this);
    // Cleared even when the service is gone, so that a later Refresh does not use a stale pointer.
    _chatServer = nullptr;
}

} // namespace Drawing::Windows
