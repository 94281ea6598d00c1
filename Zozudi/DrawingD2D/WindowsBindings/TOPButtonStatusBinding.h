/*
 * Declares a boolean host-state binding addressed by a button number and one of three status
 * kinds, together with the name table and traits that let the kind be handled as an enum property.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

// The states of a TOP button.
enum class _ENUM_TOPBUTTON_STATUS_ID : uint32_t { AlarmStatus = 0, NewAlarmStatus = 1, EASStatus = 2 };
inline constexpr char16_t TOPButtonIDTypeName[] = u"ButtonID";
// The pairs carry plain integers, so they have to follow the enumerators above by hand. The entry
// with the null name closes the list; a new state goes before it.
inline constexpr Drawing::EnumNameValuePair TOPButtonIDNVPS[] = {
    {u"Alarm Status", 0}, {u"New Alarm Status", 1}, {u"EAS Status", 2}, {nullptr, 0}};
using TOPButtonIDPDTraits = Drawing::EnumPDTraits<_ENUM_TOPBUTTON_STATUS_ID, TOPButtonIDTypeName, TOPButtonIDNVPS>;

// One state of a TOP button as the host reports it. Number and type change silently.
class TOPButtonStatusBinding
    : public Drawing::Windows::HostStateBinding<Drawing::BoolPDTraits, TOPButtonStatusBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    uint32_t GetTOPButtonNumber() const noexcept { return _topButtonNumber; }
    void SetTOPButtonNumber(uint32_t value) { _topButtonNumber = value; }
    _ENUM_TOPBUTTON_STATUS_ID GetButtonType() const noexcept { return _buttonType; }
    void SetButtonType(_ENUM_TOPBUTTON_STATUS_ID value) { _buttonType = value; }

private:
    // Until the setters are called, a new binding stands for button 1 and its AlarmStatus.
    uint32_t _topButtonNumber = 1;
    _ENUM_TOPBUTTON_STATUS_ID _buttonType = _ENUM_TOPBUTTON_STATUS_ID::AlarmStatus;
};
