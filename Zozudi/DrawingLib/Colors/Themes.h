#pragma once

#include <cstdint>
#include <string_view>

namespace Drawing {

struct ThemeInfo {
    uint32_t id;
    const char16_t* name;
    uint32_t brightness;
};

// The four themes, ordered by id: 1 Day, 2 Dawn, 3 Dusk, 4 Night.
class Themes {
public:
    static constexpr uint32_t Day = 1;
    static constexpr uint32_t Dawn = 2;
    static constexpr uint32_t Dusk = 3;
    static constexpr uint32_t Night = 4;
    static constexpr uint32_t Count = 4;

    static const ThemeInfo* GetAll() noexcept;
    // Null for an id outside the table.
    static const ThemeInfo* FindById(uint32_t id) noexcept;
    // Exact match on the name; null when none.
    static const ThemeInfo* FindByName(std::u16string_view name) noexcept;
};

} // namespace Drawing
