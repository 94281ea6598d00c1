#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "DrawingD2D/WindowsElements/IChatService.h"

namespace grpcChat::protos::KOVA {
class Message;
}

namespace Drawing::Windows {

// The messages received on one message stream, in ascending order of their id taken as unsigned (so a
// negative id sorts last), with the number of messages sent and read. Everything here comes from the server:
// it is taken as it is, never trusted to be in order, unique or within the known states. Not locked: the
// connection guards it, apart from the counts, which any thread may read.
class ChatMessageTable {
public:
    struct Arrival {
        std::shared_ptr<ChatMessage> message;
        int32_t index; // the message's position in the table
    };

    // A message whose id is new is added whole; a known id changes only the held message's status.
    Arrival TakeIn(const grpcChat::protos::KOVA::Message& reply);
    // Empties the table and both counts, for a new stream.
    void Clear();
    // The number of held messages of the status (sent or read); 0 for any other status.
    uint32_t GetCount(uint32_t status) const noexcept;

    size_t GetSize() const noexcept { return _messages.size(); }
    // The held messages in ascending key order.
    const std::map<uint32_t, std::shared_ptr<ChatMessage>>& GetMessages() const noexcept { return _messages; }

private:
    void Count(uint32_t status, int32_t change) noexcept;

    std::map<uint32_t, std::shared_ptr<ChatMessage>> _messages;
    std::atomic<int32_t> _sentCount{0};
    std::atomic<int32_t> _readCount{0};
};

} // namespace Drawing::Windows
