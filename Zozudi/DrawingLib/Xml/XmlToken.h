#pragma once

#include <string_view>

#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/Xml/CharRange.h"

namespace Drawing {

// An attribute value or a run of character data. Without entity references it is a range of the reader's
// text and nothing is copied; with one it owns the decoded units. The range is worked out on each request,
// because a short decoded copy lives inside the token and moves with it.
class XmlToken {
public:
    XmlToken() = default;
    explicit XmlToken(CharRange range) : _range(range) {}
    explicit XmlToken(StringBuffer decoded) : _decoded(std::move(decoded)) {}

    bool IsDecoded() const noexcept { return !_decoded.IsEmpty(); }
    CharRange GetRange() const noexcept
    {
        if (!IsDecoded())
            return _range;
        const auto [begin, end] = _decoded.GetRange();
        return {begin, end};
    }
    std::u16string_view View() const noexcept { return GetRange().View(); }

private:
    CharRange _range;
    StringBuffer _decoded; // empty unless the token held a reference, which always adds a unit
};

} // namespace Drawing
