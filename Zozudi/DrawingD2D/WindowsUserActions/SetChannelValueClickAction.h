#pragma once

#include <cstdint>

#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"
#include "DrawingLib/Variables/SetValueType.h"

namespace Drawing::Windows {

// Hands a value and an operation for one channel to the host, which applies the operation to the channel. The
// operations are the float variable setter's rows ("Set Value" to "Toggle Digital").
class SetChannelValueClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetChannelValueClickAction() = default;
    SetChannelValueClickAction(const SetChannelValueClickAction&) = default;
    SetChannelValueClickAction* Clone() const override { return new SetChannelValueClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;
    // "Set Channel: <number> Value <operation>".
    void GetDisplayName(StringBuffer& out) const override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    _ENUM_SET_VARIABLE GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(_ENUM_SET_VARIABLE setValueType);

private:
    uint32_t _channelNumber = 0;
    float _value = 0.0f;
    _ENUM_SET_VARIABLE _setValueType = SetVariableValue;
};

} // namespace Drawing::Windows
