/*
 * Declares the analog variant of the pulse action, which adds two configurable floats to the
 * shared channel and length. PulseUserAction drives the sequence and calls the protected overrides
 * for the values to write.
 */
#pragma once

#include "DrawingD2D/WindowsUserActions/PulseUserAction.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"

namespace Drawing::Windows {

// Pulses an analog channel from a button: BPValue at the press, BRValue after the pulse length.
class PulseAnalogChannelClickAction : public PulseUserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    PulseAnalogChannelClickAction() = default;
    PulseAnalogChannelClickAction* Clone() const override;
    // "Pulse AnalogChannel <number>".
    void GetDisplayName(StringBuffer& out) const override;

    float GetBPValue() const noexcept { return _bpValue; }
    void SetBPValue(float value);
    float GetBRValue() const noexcept { return _brValue; }
    void SetBRValue(float value);

protected:
    // With the defaults the channel gets 1 at the press and 0 at the release. The two values are
    // independent, so 20 and then 5 is just as possible.
    float GetPressValue() const override { return _bpValue; }
    float GetReleaseValue() const override { return _brValue; }
    const char16_t* GetWriteFailedFormat() const override { return u"Could not write %g to analog channel %d (%s)."; }

private:
    float _bpValue = 1.0f;
    float _brValue = 0.0f;
};

} // namespace Drawing::Windows
