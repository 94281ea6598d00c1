/*
 * Converts a point to and from "x;y" text, dropping the sign of a zero component on output.
 */
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"

#include "DrawingLib/NumberText.h"

namespace Drawing {

void VectorPDTraits::ToString(const PointF& value, StringBuffer& text)
{
    StringBuffer y;
    FormatFloat(WithoutSignOfZero(value.x), text);
    FormatFloat(WithoutSignOfZero(value.y), y);
    text.Append(u";", 1);
    text.Append(y);
}

char* VectorPDTraits::ToPlainText(const PointF& value, char* out)
{
    out = FormatFloat(WithoutSignOfZero(value.x), out);
    *out++ = ';';
    return FormatFloat(WithoutSignOfZero(value.y), out);
}

bool VectorPDTraits::FromString(std::u16string_view text, PointF& value)
{
    float x = 0;
    const size_t end = ScanFloat(text, x);
    // "1;2" stops the scan at 1 and leaves "2" for y; "1" alone has no separator and fails.
    if (end == 0 || end >= text.size() || text[end] != u';')
        return false;
    float y = 0;
    if (!ParseNumber(text.substr(end + 1), y))
        return false;
    // Assigned last, so text that fails leaves the caller's point unchanged.
    value = {x, y};
    return true;
}

} // namespace Drawing
