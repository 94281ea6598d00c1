#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "DrawingLib/PropertyDescriptors/EnumNameValuePair.h"
#include "DrawingLib/PropertyDescriptors/PlainText.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// The traits of an enum property: the enum's type name and its name/value table, the value stored at the
// enum's own width. For example
//     inline constexpr char16_t FlashStateTypeName[] = u"FlashState";
//     using FlashStatePDTraits = EnumPDTraits<FlashState, FlashStateTypeName, FlashStateNVPs>;
template <typename E, const char16_t* TypeName, const EnumNameValuePair* Table>
    requires std::is_enum_v<E>
struct EnumPDTraits {
    using ValueType = E;
    static const char16_t* GetDataTypeName() { return TypeName; }
    static const EnumNameValuePair* GetEnumNameValuePairs() { return Table; }
    static char* ToPlainText(E value, char* out)
    {
        return PutEnumNameByValue(Table, static_cast<int32_t>(value), out, PlainTextRoom);
    }
    static void ToString(E value, StringBuffer& text) { GetEnumNameByValue(Table, static_cast<int32_t>(value), text); }
    static bool FromString(std::u16string_view text, E& value)
    {
        int32_t parsed = 0;
        if (!FindEnumValueByName(Table, text, parsed))
            return false;
        value = static_cast<E>(parsed);
        return true;
    }
    static bool Equals(E a, E b) { return a == b; }
};

} // namespace Drawing
