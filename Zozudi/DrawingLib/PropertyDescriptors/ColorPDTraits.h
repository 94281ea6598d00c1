#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/PropertyDescriptors/PlainText.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A colour id, written as the colour's registered name. Any text reads: a name not seen before is
// registered with the next free id.
struct ColorPDTraits {
    using ValueType = ColorId;
    static const char16_t* GetDataTypeName() { return u"Color"; }
    static char* ToPlainText(ColorId value, char* out)
    {
        return ColorNames::PutPlainColorName(value, out, PlainTextRoom);
    }
    static void ToString(ColorId value, StringBuffer& text)
    {
        // A plain copy: the name needs no formatting, and the writer asks for every colour of a drawing.
        const StringBuffer name = ColorNames::GetColorName(value);
        text.Assign(name.GetText(), name.GetLength());
    }
    static bool FromString(std::u16string_view text, ColorId& value)
    {
        value = ColorNames::GetColorIdByName(text);
        return true;
    }
    static bool Equals(ColorId a, ColorId b) { return a == b; }
};

} // namespace Drawing
