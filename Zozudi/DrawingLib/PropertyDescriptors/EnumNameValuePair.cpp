#include "DrawingLib/PropertyDescriptors/EnumNameValuePair.h"

#include "DrawingLib/PropertyDescriptors/PlainText.h"

namespace Drawing {

namespace {

// The C library's single-character lower-casing in the C locale: only A to Z change.
char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool NameEqualsIgnoringAsciiCase(const char16_t* name, std::u16string_view text)
{
    size_t i = 0;
    for (; i < text.size(); ++i) {
        if (name[i] == 0 || FoldAscii(name[i]) != FoldAscii(text[i]))
            return false;
    }
    return name[i] == 0;
}

} // namespace

bool FindEnumValueByName(const EnumNameValuePair* table, std::u16string_view text, int32_t& value)
{
    for (const EnumNameValuePair* row = table; row->name != nullptr; ++row) {
        if (NameEqualsIgnoringAsciiCase(row->name, text)) {
            value = row->value;
            return true;
        }
    }
    return false;
}

void GetEnumNameByValue(const EnumNameValuePair* table, int32_t value, StringBuffer& text)
{
    for (const EnumNameValuePair* row = table; row->name != nullptr; ++row) {
        if (row->value == value) {
            text = row->name;
            return;
        }
    }
    // A value in no row (a binding or an older file can store one) shows as its number: the grid paints every
    // row, and a paint must not end the program.
    text = StringBuffer::Formatted(u"%d", value);
}

char* PutEnumNameByValue(const EnumNameValuePair* table, int32_t value, char* out, size_t room) noexcept
{
    for (const EnumNameValuePair* row = table; row->name != nullptr; ++row) {
        if (row->value == value)
            return PutPlainText(row->name, out, room);
    }
    return nullptr;
}

} // namespace Drawing
