#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// What a text box's text is: plain text, a user name or a password. The last two take keyboard input even
// without actions; a password is shown as asterisks. The names are the values written to files.
enum class TextType : uint8_t { Default = 0, UserName = 1, PassWord = 2 };

inline constexpr char16_t TextTypeName[] = u"TextType";
inline constexpr EnumNameValuePair TextTypeNVPs[] = {
    {u"Default", 0}, {u"UserName", 1}, {u"PassWord", 2}, {nullptr, 0}};

using TextTypePDTraits = EnumPDTraits<TextType, TextTypeName, TextTypeNVPs>;

} // namespace Drawing
