#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"

#include "DrawingLib/PropertyDescriptors/EnumNameValuePair.h"

namespace Drawing {

namespace {

// Read with the enum rules: whole text, ASCII letters without regard to case.
constexpr EnumNameValuePair boolNames[] = {{u"False", 0}, {u"True", 1}, {nullptr, 0}};

} // namespace

void BoolToText(bool value, StringBuffer& text)
{
    text = value ? u"True" : u"False";
}

bool BoolPDTraits::FromString(std::u16string_view text, bool& value)
{
    int32_t parsed = 0;
    if (!FindEnumValueByName(boolNames, text, parsed))
        return false;
    value = parsed != 0;
    return true;
}

} // namespace Drawing
