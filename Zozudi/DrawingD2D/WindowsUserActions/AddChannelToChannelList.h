#pragma once

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/IChannelListInputBoxUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Adds the channel number or name typed into a channel-list input box to the channel list beside it, and
// leaves the next channel number in the box.
class AddChannelToChannelList : public UserAction,
                                public ICheckBoxUserAction,
                                public IButtonUserAction,
                                public IChannelListInputBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    AddChannelToChannelList() = default;
    AddChannelToChannelList(const AddChannelToChannelList&) = default;
    AddChannelToChannelList* Clone() const override { return new AddChannelToChannelList(*this); }

    // Needs a channel-list input box as owner: buttons and check boxes accept the action by their markers
    // but have no text to add, which is refused with a Drawing::Exception.
    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);

private:
    friend struct AddChannelToChannelListDescriptors;

    uint32_t _channelNumber = 0;
};

} // namespace Drawing::Windows
