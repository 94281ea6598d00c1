#pragma once

#include <optional>
#include <unordered_map>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

struct SameUnits {
    bool operator()(const StringBuffer& a, const StringBuffer& b) const noexcept { return a.View() == b.View(); }
};

// Paths a drawing reader or writer has converted, so that each is worked out once per file: a drawing
// refers to the same few files again and again. Maps a path to its converted form, or to none when it
// cannot be converted. Keys compare unit for unit.
using PathAnswers = std::unordered_map<StringBuffer, std::optional<StringBuffer>, StringBufferHash, SameUnits>;

} // namespace Drawing
