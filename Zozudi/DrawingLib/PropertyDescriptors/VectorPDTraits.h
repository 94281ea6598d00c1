#pragma once

#include <string_view>

#include "DrawingLib/PointF.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// Two floats written "%g;%g"; read as a float, ";" and a float, each at least one unit, the whole text
// consumed. Components compare as floats, so a NaN component never equals.
struct VectorPDTraits {
    using ValueType = PointF;
    static const char16_t* GetDataTypeName() { return u"Vector"; }
    static char* ToPlainText(const PointF& value, char* out);
    static void ToString(const PointF& value, StringBuffer& text);
    static bool FromString(std::u16string_view text, PointF& value);
    static bool Equals(const PointF& a, const PointF& b) { return a.x == b.x && a.y == b.y; }
};

} // namespace Drawing
