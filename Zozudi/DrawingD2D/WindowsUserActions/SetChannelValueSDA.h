#pragma once

#include <cstdint>

#include "DrawingLib/UserActions/ISliderUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

// Writes the slider's position to a channel; in the dragging list every step of a drag is written.
class SetChannelValueSDA : public Drawing::UserAction, public Drawing::ISliderUserAction {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    SetChannelValueSDA() = default;
    SetChannelValueSDA(const SetChannelValueSDA&) = default;
    SetChannelValueSDA* Clone() const override { return new SetChannelValueSDA(*this); }

    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* playWindow,
                 Drawing::IProject* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);

private:
    uint32_t _channelNumber = 0;
};
