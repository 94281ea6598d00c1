/*
 * Merges each message of a stream into an id-keyed map and keeps the sent and read tallies in step
 * with the statuses held there, so that a count is read without walking the map.
 */
#include "DrawingD2D/WindowsElements/ChatService/ChatMessageTable.h"

#include <iterator>

#include "KOVA.pb.h"

namespace Drawing::Windows {

ChatMessageTable::Arrival ChatMessageTable::TakeIn(const grpcChat::protos::KOVA::Message& reply)
{
    // A status outside the four states is kept as received; it counts nowhere.
    const uint32_t status = static_cast<uint32_t>(reply.status());
    const uint32_t key = static_cast<uint32_t>(reply.id());
    auto found = _messages.find(key);
    if (found == _messages.end()) {
        auto message = std::make_shared<ChatMessage>();
        message->id = reply.id();
        message->title = StringBuffer::FromUtf8(reply.title());
        message->content = StringBuffer::FromUtf8(reply.content());
        message->sender = StringBuffer::FromUtf8(reply.sender());
        // Without a time the message counts as sent at the epoch; nanoseconds are dropped.
        message->sendTime = reply.has_sendtimestamp() ? reply.sendtimestamp().seconds() : 0;
        message->status.store(status);
        Count(status, +1);
        found = _messages.emplace(key, std::move(message)).first;
    } else if (const uint32_t held = found->second->status.load(); held != status) {
        // The two counts change one after the other, so a reader on another thread can briefly
        // find the message in neither.
        Count(held, -1);
        Count(status, +1);
        found->second->status.store(status);
    }
    // Counted from the start of the map, so the index holds only until a lower id arrives: with 5
    // and 9 held, 7 gets index 1 and 9 moves to 2.
    return {found->second, static_cast<int32_t>(std::distance(_messages.begin(), found))};
}

void ChatMessageTable::Clear()
{
    // Messages still held elsewhere live on, but the same id arriving later makes a new object and
    // leaves the old one's status unchanged.
    _messages.clear();
    _sentCount = 0;
    _readCount = 0;
}

uint32_t ChatMessageTable::GetCount(uint32_t status) const noexcept
{
    if (status == static_cast<uint32_t>(MessageStatus::Sent))
        return static_cast<uint32_t>(_sentCount.load());
    if (status == static_cast<uint32_t>(MessageStatus::Read))
        return static_cast<uint32_t>(_readCount.load());
    return 0;
}

void ChatMessageTable::Count(uint32_t status, int32_t change) noexcept
{
    if (status == static_cast<uint32_t>(MessageStatus::Sent))
        _sentCount += change;
    else if (status == static_cast<uint32_t>(MessageStatus::Read))
        _readCount += change;
}

} // namespace Drawing::Windows
