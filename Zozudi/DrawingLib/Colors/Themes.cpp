/*
 * Holds the fixed table of themes and finds its entries by id or by name.
 */
#include "DrawingLib/Colors/Themes.h"

namespace Drawing {

namespace {

// FindById uses id - 1 as the index, so the rows must stay in id order without gaps: id 3 reads
// kThemes[2], Dusk.
constexpr ThemeInfo kThemes[Themes::Count] = {
    {Themes::Day, u"Day", 100},
    {Themes::Dawn, u"Dawn", 60},
    {Themes::Dusk, u"Dusk", 40},
    {Themes::Night, u"Night", 20},
};

} // namespace

const ThemeInfo* Themes::GetAll() noexcept
{
    return kThemes;
}

const ThemeInfo* Themes::FindById(uint32_t id) noexcept
{
    return id >= 1 && id <= Count ? &kThemes[id - 1] : nullptr;
}

const ThemeInfo* Themes::FindByName(std::u16string_view name) noexcept
{
    for (const ThemeInfo& theme : kThemes) {
        if (name == theme.name)
            return &theme;
    }
    return nullptr;
}

} // namespace Drawing
