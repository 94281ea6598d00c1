/*
 * Declares a binding that shows one host text, together with the enum traits that give its type
 * property names. The enum's numbers serve both as values in the name table and as arguments to
 * the host, so renumbering one of them changes what the host is asked for.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

// The host's miscellaneous texts.
enum class _ENUM_MISC_STRING_BINDING : uint32_t { TimeType = 0, KCDateTime = 1 };
inline constexpr char16_t MiscStringTypeName[] = u"GetText";
// The row with the null name ends the table and its 0 means nothing; new rows go before it.
inline constexpr Drawing::EnumNameValuePair SelectTextTypeIDNVPS[] = {
    {u"TimeType", 0}, {u"KCDateTime", 1}, {nullptr, 0}};
using MiscStringPDTraits = Drawing::EnumPDTraits<_ENUM_MISC_STRING_BINDING, MiscStringTypeName, SelectTextTypeIDNVPS>;

// One miscellaneous text of the host, chosen by StringType and ItemIndex.
class MiscellaneousStringBinding
    : public Drawing::Windows::HostStateBinding<Drawing::TranslatableStringPDTraits, MiscellaneousStringBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    _ENUM_MISC_STRING_BINDING GetStringType() const noexcept { return _stringType; }
    void SetStringType(_ENUM_MISC_STRING_BINDING value);
    uint32_t GetItemIndex() const noexcept { return _itemIndex; }
    void SetItemIndex(uint32_t value);

private:
    // Must equal the default given in the type's property descriptor.
    _ENUM_MISC_STRING_BINDING _stringType = _ENUM_MISC_STRING_BINDING::TimeType;
    uint32_t _itemIndex = 0;
};
