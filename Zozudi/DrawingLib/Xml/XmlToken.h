#pragma once

#include <string_view>

#include "DrawingLib/Xml/CharRange.h"

namespace Drawing {

// An attribute value or a run of character data: a range of the units its reader keeps, which stay valid as
// long as the reader lives. A token that held an entity reference is marked as decoded: its units are
// not those of the text.
class XmlToken {
public:
    XmlToken() = default;
    explicit XmlToken(CharRange range, bool decoded = false) : _range(range), _decoded(decoded) {}

    bool IsDecoded() const noexcept { return _decoded; }
    CharRange GetRange() const noexcept { return _range; }
    std::u16string_view View() const noexcept { return _range.View(); }

private:
    CharRange _range;
    bool _decoded = false;
};

} // namespace Drawing
