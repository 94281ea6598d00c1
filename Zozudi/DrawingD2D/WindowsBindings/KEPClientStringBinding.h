/*
 * Declares the text choices with their name table, and a binding that stores one choice and asks
 * the host for that text on each refresh.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

// The texts of the runtime application.
enum class _ENUM_KEPCLIENTSTRING : uint32_t { ActiveLanguage = 0 };
inline constexpr char16_t KEPClientStringTypeName[] = u"GetKCText";
// Each number must equal its enumerator's value, as 0 does for ActiveLanguage; the row with the
// null name ends the table.
inline constexpr Drawing::EnumNameValuePair SelectKCTextTypeIDNVPS[] = {{u"ActiveLanguage", 0}, {nullptr, 0}};
using KEPClientStringPDTraits =
    Drawing::EnumPDTraits<_ENUM_KEPCLIENTSTRING, KEPClientStringTypeName, SelectKCTextTypeIDNVPS>;

// One text of the runtime application, chosen by StringType.
class KEPClientStringBinding
    : public Drawing::Windows::HostStateBinding<Drawing::TranslatableStringPDTraits, KEPClientStringBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    _ENUM_KEPCLIENTSTRING GetStringType() const noexcept { return _stringType; }
    void SetStringType(_ENUM_KEPCLIENTSTRING value);

private:
    // Keep equal to the default passed to the descriptor, so that a new binding starts at its
    // property's declared default.
    _ENUM_KEPCLIENTSTRING _stringType = _ENUM_KEPCLIENTSTRING::ActiveLanguage;
};
