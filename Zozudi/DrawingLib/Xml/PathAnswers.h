#pragma once

#include <optional>
#include <unordered_map>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// Transparent, with the hash: a path asked about again is looked up by its text, not copied into a key first.
struct SameUnits {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept { return a == b; }
    bool operator()(const StringBuffer& a, std::u16string_view b) const noexcept { return a.View() == b; }
    bool operator()(std::u16string_view a, const StringBuffer& b) const noexcept { return a == b.View(); }
    bool operator()(const StringBuffer& a, const StringBuffer& b) const noexcept { return a.View() == b.View(); }
};

// Paths a drawing reader or writer has converted, so that each is worked out once per file: a drawing
// refers to the same few files again and again. Maps a path to its converted form, or to none when it
// cannot be converted. Keys compare unit for unit.
using PathAnswers = std::unordered_map<StringBuffer, std::optional<StringBuffer>, StringBufferHash, SameUnits>;

} // namespace Drawing
