/*
 * Declares a boolean binding that asks the host for one permission, together with the enumeration
 * of permissions and the name list its property uses.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

// What the host is asked to allow.
enum class _ENUM_ALLOW_WHAT : uint32_t { ChannelConfigChange = 0, AcknowledgeChannel = 1, MouseMenuAllowed = 2 };
// A named array, because a string literal cannot be a template argument of EnumPDTraits.
inline constexpr char16_t AllowWhatTypeName[] = u"AllowWhat";
// The numbers must equal the enumerators' values, and the null name ends the list, so new rows go
// before it.
inline constexpr Drawing::EnumNameValuePair AllowWhatListNVPs[] = {
    {u"Channel Config Change", 0}, {u"Acknowledge Channel", 1}, {u"Mouse Menu Allowed", 2}, {nullptr, 0}};
using AllowWhatPDTraits = Drawing::EnumPDTraits<_ENUM_ALLOW_WHAT, AllowWhatTypeName, AllowWhatListNVPs>;

// Whether the host allows AllowWhat now.
class AllowanceCheckBinding : public Drawing::Windows::HostStateBinding<Drawing::BoolPDTraits, AllowanceCheckBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    _ENUM_ALLOW_WHAT GetAllowWhat() const noexcept { return _allowWhat; }
    void SetAllowWhat(_ENUM_ALLOW_WHAT value);

private:
    _ENUM_ALLOW_WHAT _allowWhat = _ENUM_ALLOW_WHAT::ChannelConfigChange;
};
