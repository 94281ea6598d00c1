#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// One row of an enum's name/value table. A table ends with a row whose name is null; values need be
// neither contiguous nor ordered.
struct EnumNameValuePair {
    const char16_t* name;
    int32_t value;
};

// The enum reader: the value of the first row whose name equals the whole text, ignoring the case of the
// ASCII letters only. False, with the value untouched, when no row matches.
bool FindEnumValueByName(const EnumNameValuePair* table, std::u16string_view text, int32_t& value);

// The enum writer: the name of the first row holding the value, or the value as a decimal number when no row
// holds it.
void GetEnumNameByValue(const EnumNameValuePair* table, int32_t value, StringBuffer& text);
// The same name as plain text (PutPlainText) at out; null when it is not plain or no row holds the value,
// which GetEnumNameByValue then writes.
char* PutEnumNameByValue(const EnumNameValuePair* table, int32_t value, char* out, size_t room) noexcept;

} // namespace Drawing
