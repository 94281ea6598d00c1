/*
 * Adds a channel number and the final write to the shared date and time parsing, which stays in
 * the base class.
 */
#pragma once

#include "DrawingD2D/WindowsUserActions/SetDateTimeTEABase.h"

namespace Drawing::Windows {

// Writes the typed date or time to a channel.
class SetDateTimeToChannelValueTEA : public SetDateTimeTEABase {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetDateTimeToChannelValueTEA() = default;
    SetDateTimeToChannelValueTEA(const SetDateTimeToChannelValueTEA&) = default;
    SetDateTimeToChannelValueTEA* Clone() const override { return new SetDateTimeToChannelValueTEA(*this); }

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);

protected:
    // Called by the base's Execute after a successful parse; value is a packed date or seconds
    // since midnight, depending on the format.
    void WriteValue(IDrawingApplication* application, uint32_t value) override;

private:
    uint32_t _channelNumber = 0;
};

} // namespace Drawing::Windows
