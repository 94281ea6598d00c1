/*
 * Declares a binding that yields a button's status as a boolean, along with the button numbers and
 * the name table by which the button property is described. The binding keeps a panel number, a
 * button and an inversion flag; Refresh turns them into a value, GetDisplayName into a label.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

// The buttons of an EAS cabin panel.
enum class _ENUM_EAS_BUTTON_ID : uint32_t {
    // These numbers go to the host as they stand, cast to uint32_t in Refresh, and are repeated by
    // hand in EASButtonIDNVPS, so a change here has to be made there too.
    DutySelect = 0,
    StandbyDuty = 1,
    StandbyEngActive = 2,
    Call = 3,
    IsCabinnrValid = 4,
    IsCabinnrFailure = 5,
    CallAll = 6,
    SetAttended = 7,
    SetUnattended = 8,
    SetAlongside = 9,
    SetSailing = 10,
    FollowDhvRules = 11,
    UnattRequestPending = 12,
    OndutyAlarmPending = 13,
};
inline constexpr char16_t EASButtonIDTypeName[] = u"ButtonID";
// Each named entry carries the number of the enumerator of the same name. The closing entry has a
// null name; its 0 is also the number of DutySelect, so the value alone does not mark the end.
inline constexpr Drawing::EnumNameValuePair EASButtonIDNVPS[] = {{u"DutySelect", 0},
                                                                 {u"StandbyDuty", 1},
                                                                 {u"StandbyEngActive", 2},
                                                                 {u"Call", 3},
                                                                 {u"IsCabinnrValid", 4},
                                                                 {u"IsCabinnrFailure", 5},
                                                                 {u"CallAll", 6},
                                                                 {u"SetAttended", 7},
                                                                 {u"SetUnattended", 8},
                                                                 {u"SetAlongside", 9},
                                                                 {u"SetSailing", 10},
                                                                 {u"FollowDhvRules", 11},
                                                                 {u"UnattRequestPending", 12},
                                                                 {u"OndutyAlarmPending", 13},
                                                                 {nullptr, 0}};
using EASButtonIDPDTraits = Drawing::EnumPDTraits<_ENUM_EAS_BUTTON_ID, EASButtonIDTypeName, EASButtonIDNVPS>;

// The status of one button of an EAS cabin panel, negated while InvertCondition is set. Panel and type
// change silently.
class EASButtonStatusBinding
    : public Drawing::Windows::HostStateBinding<Drawing::BoolPDTraits, EASButtonStatusBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    uint32_t GetCabinPanelNumber() const noexcept { return _cabinPanelNumber; }
    // Only stores the number; the status is not asked for again until Refresh runs.
    void SetCabinPanelNumber(uint32_t value) { _cabinPanelNumber = value; }
    _ENUM_EAS_BUTTON_ID GetButtonType() const noexcept { return _buttonType; }
    void SetButtonType(_ENUM_EAS_BUTTON_ID value) { _buttonType = value; }
    bool GetInvertCondition() const noexcept { return _invertCondition; }
    // Through its descriptor, which notifies.
    void SetInvertCondition(bool value);

private:
    // Lets the descriptors name the private _invertCondition member.
    friend struct EASButtonStatusBindingDescriptors;

    // Zero-based; the display name adds one.
    uint32_t _cabinPanelNumber = 0;
    _ENUM_EAS_BUTTON_ID _buttonType = _ENUM_EAS_BUTTON_ID::DutySelect;
    bool _invertCondition = false;
};
