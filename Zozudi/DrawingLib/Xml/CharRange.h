#pragma once

#include <cstdint>
#include <string_view>

namespace Drawing {

// A run of units inside a reader's text or a token's decoded copy. An empty range stands for absence
// (both ends null when nothing was found).
struct CharRange {
    const char16_t* begin = nullptr;
    const char16_t* end = nullptr;

    bool IsEmpty() const noexcept { return begin == end; }
    uint32_t GetLength() const noexcept { return static_cast<uint32_t>(end - begin); }
    std::u16string_view View() const noexcept { return {begin, GetLength()}; }
};

} // namespace Drawing
