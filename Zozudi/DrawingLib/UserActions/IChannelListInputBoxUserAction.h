#pragma once

namespace Drawing {

// Marks the actions a channel-list input box runs when an entry is confirmed.
class IChannelListInputBoxUserAction {
public:
    virtual ~IChannelListInputBoxUserAction() = default;
};

} // namespace Drawing
