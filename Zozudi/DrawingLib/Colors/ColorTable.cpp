/*
 * Holds a table of colours with one ARGB value per theme and resolves a colour id to the value for
 * the current theme. Listed colours live in two members that must hold the same ids: _values finds
 * a colour's theme values, and _colors keeps the listing order. Edits check for an owner first,
 * then change both members and raise an event. Colours made for bindings stay in a separate
 * bounded list, which lookups consult only when an id is not listed.
 */
#include "DrawingLib/Colors/ColorTable.h"

#include <algorithm>
#include <stdexcept>

#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PropertyDescriptors/SerializedColorInfoPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"

namespace Drawing {

namespace {

ColorTable* AsTable(Object* object)
{
    return static_cast<ColorTable*>(object);
}
const ColorTable* AsTable(const Object* object)
{
    return static_cast<const ColorTable*>(object);
}

struct ColorTableDescriptors {
    static inline TypedValueCollectionPropertyDescriptor<ThemeInfoPDTraits> themesPD{
        u"Themes", nullptr, nullptr, true, false, false, nullptr, nullptr, u"Theme", u"String", nullptr, nullptr};
    // Loading passes each colour to SetColorFromInfo, which goes by the name in the info and
    // ignores the index; saving reads the colours back by their position in _colors.
    static inline TypedValueCollectionPropertyDescriptor<SerializedColorInfoPDTraits> colorsPD{
        u"Colors", nullptr, nullptr, false, true, false,
        [](const Object* o) { return static_cast<uint32_t>(AsTable(o)->GetColors().size()); }, nullptr, u"Color",
        u"String",
        [](Object* o, uint32_t index, const SerializedColorInfo& info) {
            try {
                AsTable(o)->SetColorFromInfo(index, info);
            } catch (const std::runtime_error&) {
                // A read-only table keeps its colours whatever a file says.
            }
        },
        [](const Object* o, uint32_t index) { return AsTable(o)->GetColorInfo(index); }};

    static inline PropertyDescriptor* const table[] = {&themesPD, &colorsPD};
};

using D = ColorTableDescriptors;

} // namespace

const Type ColorTable::StaticType(u"ThemeCollection", nullptr, &Object::StaticType, nullptr, D::table,
                                  std::size(D::table));

namespace {

// Reports a miss through found because 0 is also a possible ARGB value, a fully transparent black.
uint32_t FindThemeValue(const std::vector<std::pair<uint32_t, uint32_t>>& values, uint32_t theme, bool& found)
{
    for (const auto& [id, argb] : values) {
        if (id == theme) {
            found = true;
            return argb;
        }
    }
    found = false;
    return 0;
}

void SetThemeValue(std::vector<std::pair<uint32_t, uint32_t>>& values, uint32_t theme, uint32_t argb)
{
    for (auto& [id, value] : values) {
        if (id == theme) {
            value = argb;
            return;
        }
    }
    values.emplace_back(theme, argb);
}

} // namespace

// Fills the table through Append, which neither checks for an owner nor raises events, so a
// read-only table gets its predefined colours too.
ColorTable::ColorTable(SharedColorTableFile* owner) : _owner(owner)
{
    const PredefinedColor* predefined = ColorNames::GetPredefined();
    for (uint32_t i = 0; i < ColorNames::PredefinedCount; ++i) {
        ThemeValues values;
        // Theme ids start at 1 while the array starts at 0: argb[0] is stored under theme 1 and
        // argb[3] under theme 4.
        for (uint32_t theme = 0; theme < Themes::Count; ++theme)
            values.emplace_back(theme + 1, predefined[i].argb[theme]);
        Append(predefined[i].id, std::move(values));
    }
}

// The id must not be listed yet: _values would merely be overwritten, but _colors would list the
// colour twice.
void ColorTable::Append(ColorId id, ThemeValues values)
{
    _values[id] = std::move(values);
    _colors.push_back(id);
}

void ColorTable::CheckWritable() const
{
    if (IsReadOnly())
        throw std::runtime_error("Table is read-only.");
}

ColorTable::ThemeValues& ColorTable::FindOrThrow(ColorId id)
{
    const auto it = _values.find(id);
    if (it == _values.end())
        throw std::runtime_error("Table does not contain the specified color.");
    return it->second;
}

// Scans the whole order, and gives the size of _colors when the id is not listed.
uint32_t ColorTable::IndexOf(ColorId id) const
{
    return static_cast<uint32_t>(std::find(_colors.begin(), _colors.end(), id) - _colors.begin());
}

uint32_t ColorTable::GetArgb(ColorId id) const
{
    // Not cached: a change of theme shows on the next call.
    const auto it = _values.find(id);
    // A listed colour wins over a binding colour with the same id, which can arise when a file
    // later adds that name to the table.
    if (it == _values.end()) {
        const BindingColor* transient = _bindingColors.empty() ? nullptr : FindBindingColor(id);
        return transient != nullptr ? transient->argb : MissingColorArgb;
    }
    bool found = false;
    const uint32_t argb = FindThemeValue(it->second, GetSelectedThemeOrDay(), found);
    return found ? argb : MissingThemeArgb;
}

uint32_t ColorTable::GetDisplayArgb(ColorId id, bool dimmed) const
{
    const uint32_t argb = GetArgb(id);
    if (!dimmed)
        return argb;
    // Dimming quarters the alpha and keeps red, green and blue: 0xFF00FF00 has alpha 255, 255 / 4
    // is 63, and the result is 0x3F00FF00.
    return (((argb >> 24) / 4) << 24) | (argb & 0x00FFFFFFu);
}

uint32_t ColorTable::GetLuminance(ColorId id) const
{
    const uint32_t argb = GetArgb(id);
    const uint32_t r = (argb >> 16) & 0xFF;
    const uint32_t g = (argb >> 8) & 0xFF;
    const uint32_t b = argb & 0xFF;
    // The weights add up to 1024, so the shift by 10 brings the sum back to 0 to 255. White gives
    // 255; pure red gives 306 * 255 >> 10 = 76.
    return (306 * r + 601 * g + 117 * b) >> 10;
}

void ColorTable::SetArgb(ColorId id, uint32_t theme, uint32_t argb)
{
    CheckWritable();
    // FindOrThrow runs before anything is written, so an unknown colour leaves the table as it was
    // and raises no event.
    SetThemeValue(FindOrThrow(id), theme, argb);
    RaiseEvent<ColorArgbChangedEvent>(this, this, ColorTableEventArgs{IndexOf(id), id});
}

void ColorTable::SetArgbAllThemes(ColorId id, uint32_t argb)
{
    CheckWritable();
    ThemeValues& values = FindOrThrow(id);
    for (uint32_t theme = 1; theme <= Themes::Count; ++theme)
        SetThemeValue(values, theme, argb);
    RaiseEvent<ColorArgbChangedEvent>(this, this, ColorTableEventArgs{IndexOf(id), id});
}

void ColorTable::InsertColor(ColorId id)
{
    CheckWritable();
    if (Contains(id))
        throw std::runtime_error("The table already contains the specified color.");
    // The colour starts without theme values, so GetArgb answers MissingThemeArgb until SetArgb
    // adds one.
    Append(id, {});
    RaiseEvent<ColorInsertedEvent>(this, this, ColorTableEventArgs{static_cast<uint32_t>(_colors.size() - 1), id});
}

void ColorTable::RemoveColor(ColorId id)
{
    CheckWritable();
    // Called only for its exception, so that no removal is announced for a colour the table does
    // not hold.
    FindOrThrow(id);
    // Raised before the erasure, so handlers can still read the colour's values and its index is
    // still valid.
    RaiseEvent<ColorRemovingEvent>(this, this, ColorTableEventArgs{IndexOf(id), id});
    // A handler may have changed the table: look the colour up again.
    _values.erase(id);
    _colors.erase(std::remove(_colors.begin(), _colors.end(), id), _colors.end());
}

void ColorTable::GetColorText(ColorId id, StringBuffer& out) const
{
    SerializedColorInfo info;
    info.name = ColorNames::GetColorName(id);
    // A colour missing from the table still gives text: its name alone, without theme values.
    const auto it = _values.find(id);
    if (it != _values.end())
        info.values = it->second;
    if (!info.ToText(out))
        throw std::out_of_range("theme");
}

SerializedColorInfo ColorTable::GetColorInfo(uint32_t index) const
{
    // An index past the end throws std::out_of_range.
    const ColorId id = _colors.at(index);
    SerializedColorInfo info;
    info.name = ColorNames::GetColorName(id);
    info.values = _values.at(id);
    return info;
}

void ColorTable::SetColorFromInfo(uint32_t, const SerializedColorInfo& info)
{
    CheckWritable();
    // Older names came with older files; the current colour of that name is kept as it is.
    if (ColorNames::LegacyColorName(info.name.View()))
        return;
    const ColorId id = ColorNames::GetColorIdByName(info.name.View());
    const auto it = _values.find(id);
    if (it == _values.end()) {
        Append(id, info.values);
        RaiseEvent<ColorInsertedEvent>(this, this, ColorTableEventArgs{static_cast<uint32_t>(_colors.size() - 1), id});
        return;
    }
    // Replaces the whole list instead of merging it: a theme absent from info loses its value, and
    // GetArgb then answers MissingThemeArgb for it.
    it->second = info.values;
    RaiseEvent<ColorArgbChangedEvent>(this, this, ColorTableEventArgs{IndexOf(id), id});
}

bool ColorTable::AddColorFromText(std::u16string_view text, ColorId& id, bool& added)
{
    SerializedColorInfo info;
    added = false;
    if (!SerializedColorInfo::Parse(text, info))
        return false;
    id = ColorNames::GetColorIdByName(info.name.View());
    // An existing colour keeps its own values, and a read-only table takes nothing. The text was
    // well formed in both cases, so the result is true with id set and added false.
    if (Contains(id) || IsReadOnly())
        return true;
    Append(id, info.values);
    added = true;
    RaiseEvent<ColorInsertedEvent>(this, this, ColorTableEventArgs{static_cast<uint32_t>(_colors.size() - 1), id});
    return true;
}

ColorId ColorTable::EnsureBindingColor(uint32_t argb)
{
    const uint32_t theme = GetSelectedThemeOrDay();
    for (const ColorId id : _colors) {
        bool found = false;
        // The found test matters when argb is 0, since a colour without this theme also returns 0.
        if (FindThemeValue(_values[id], theme, found) == argb && found)
            return id;
    }
    // Serves as a clock for lastUse: each request that no listed colour satisfies gets a higher
    // number, so the smallest lastUse marks the colour unused for longest.
    ++_bindingColorUses;
    for (BindingColor& color : _bindingColors) {
        if (color.argb == argb) {
            color.lastUse = _bindingColorUses;
            return color.id;
        }
    }
    if (_bindingColors.size() >= MaxBindingColors) {
        // Every colour binding writes again at each tick, so a binding still showing the recycled id gets
        // its own colour back at its next tick.
        BindingColor& oldest = *std::min_element(
            _bindingColors.begin(), _bindingColors.end(),
            [](const BindingColor& a, const BindingColor& b) { return a.lastUse < b.lastUse; });
        // The id and its registered name stay while the value changes, so a long run of new values
        // does not use up the process-wide ids.
        oldest.argb = argb;
        oldest.lastUse = _bindingColorUses;
        return oldest.id;
    }
    // The name registry is process-wide: a name a file already gave to a listed colour is passed over.
    ColorId id = 0;
    do {
        // The count is per table, so two tables can both arrive at BindingColor1 and share its id.
        // Each keeps its own argb for it, so their values do not mix.
        const StringBuffer name = StringBuffer::Formatted(u"BindingColor%d", ++_bindingColorCount);
        id = ColorNames::GetColorIdByName(name.View());
    } while (Contains(id) || FindBindingColor(id) != nullptr);
    _bindingColors.push_back(BindingColor{id, argb, _bindingColorUses});
    return id;
}

const ColorTable::BindingColor* ColorTable::FindBindingColor(ColorId id) const
{
    // A linear scan is enough for at most MaxBindingColors entries. The pointer returned is valid
    // only until _bindingColors grows.
    for (const BindingColor& color : _bindingColors) {
        if (color.id == id)
            return &color;
    }
    return nullptr;
}

} // namespace Drawing
