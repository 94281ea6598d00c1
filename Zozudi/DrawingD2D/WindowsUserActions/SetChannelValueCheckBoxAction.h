/*
 * Declares a check box action holding a channel number and one value for each state. The state
 * itself is not stored: it is read from the owner on each run.
 */
#pragma once

#include <cstdint>

#include "DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

// Writes one of two values to a channel by the check box's new state.
class SetChannelValueCheckBoxAction : public Drawing::UserAction, public Drawing::ICheckBoxUserAction {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    SetChannelValueCheckBoxAction() = default;
    SetChannelValueCheckBoxAction(const SetChannelValueCheckBoxAction&) = default;
    // The copy carries the channel and both values over to a new object.
    SetChannelValueCheckBoxAction* Clone() const override { return new SetChannelValueCheckBoxAction(*this); }

    void Execute(Drawing::IDrawingApplication* application, Drawing::IPlayWindow* playWindow,
                 Drawing::IProject* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    float GetUncheckedValue() const noexcept { return _uncheckedValue; }
    void SetUncheckedValue(float value);
    float GetCheckedValue() const noexcept { return _checkedValue; }
    void SetCheckedValue(float value);

private:
    uint32_t _channelNumber = 0;
    // With these values an unconfigured action writes 0 or 1; the descriptors in the .cpp file
    // state the same defaults.
    float _uncheckedValue = 0.0f;
    float _checkedValue = 1.0f;
};
