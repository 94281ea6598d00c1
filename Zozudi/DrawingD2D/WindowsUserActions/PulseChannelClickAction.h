#pragma once

#include "DrawingD2D/WindowsUserActions/PulseUserAction.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"

namespace Drawing::Windows {

// Which way a digital pulse goes: high writes 1 and then 0, low 0 and then 1.
enum PulseType : int32_t {
    PulseTypeHigh = 0,
    PulseTypeLow = 1,
};
inline constexpr char16_t PulseTypeTypeName[] = u"PulseType";
inline constexpr EnumNameValuePair PulseTypeNVPs[] = {{u"PulseTypeHigh", 0}, {u"PulseTypeLow", 1}, {nullptr, 0}};
using PulseTypePDTraits = EnumPDTraits<PulseType, PulseTypeTypeName, PulseTypeNVPs>;

// Pulses a digital channel from a button.
class PulseChannelClickAction : public PulseUserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    PulseChannelClickAction() = default;
    PulseChannelClickAction* Clone() const override;
    // "Pulse Channel <number>".
    void GetDisplayName(StringBuffer& out) const override;

    PulseType GetPulseType() const noexcept { return _pulseType; }
    void SetPulseType(PulseType pulseType);

protected:
    // Any value other than high behaves as low.
    float GetPressValue() const override { return _pulseType == PulseTypeHigh ? 1.0f : 0.0f; }
    float GetReleaseValue() const override { return _pulseType == PulseTypeHigh ? 0.0f : 1.0f; }
    const char16_t* GetWriteFailedFormat() const override { return u"Could not write %g to channel %d (%s)."; }

private:
    PulseType _pulseType = PulseTypeHigh;
};

} // namespace Drawing::Windows
