/*
 * Turns string values into file text and back for the descriptors built over these traits; the
 * plain route writes bytes straight out, and ToString serves text which that route turns down.
 */
#pragma once

#include <string_view>

#include "DrawingLib/PropertyDescriptors/PlainText.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// Any text: read unchanged, never refused; written up to its first 0 unit.
struct StringPDTraits {
    using ValueType = StringBuffer;
    static const char16_t* GetDataTypeName() { return u"String"; }
    static char* ToPlainText(const StringBuffer& value, char* out)
    {
        // Null for text that needs escaping or exceeds the room: "a<b" gives null, as do 97 ASCII
        // letters, while 96 fit.
        return PutPlainText(value.View(), out, PlainTextRoom);
    }
    static void ToString(const StringBuffer& value, StringBuffer& text) { text = value.GetText(); }
    static bool FromString(std::u16string_view text, StringBuffer& value)
    {
        value.Assign(text.data(), static_cast<uint32_t>(text.size()));
        return true;
    }
    static bool Equals(const StringBuffer& a, const StringBuffer& b) { return a == b; }
};

} // namespace Drawing
