#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Colors/SerializedColorInfo.h"
#include "DrawingLib/Object.h"

namespace Drawing {

class SharedColorTableFile;

// Sender and argument of a colour table's events: the colour's index in the table's order and its id.
struct ColorTableEventArgs {
    uint32_t index;
    ColorId id;
};

// A drawing's colours: for each colour id, one ARGB per theme, and the order in which the colours are
// listed and written. A table without an owning colour-table file is read-only.
class ColorTable : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    struct ColorInsertedEvent {
        using Sender = ColorTable;
        using Argument = ColorTableEventArgs;
    };
    struct ColorRemovingEvent {
        using Sender = ColorTable;
        using Argument = ColorTableEventArgs;
    };
    struct ColorArgbChangedEvent {
        using Sender = ColorTable;
        using Argument = ColorTableEventArgs;
    };

    static constexpr uint32_t MissingColorArgb = 0xFF800080; // the table lacks the colour
    static constexpr uint32_t MissingThemeArgb = 0xFFFF00FF; // the colour lacks the theme

    // Holds the predefined colours with their default values.
    explicit ColorTable(SharedColorTableFile* owner = nullptr);

    SharedColorTableFile* GetOwner() const noexcept { return _owner; }
    bool IsReadOnly() const noexcept { return _owner == nullptr; }

    uint32_t GetArgb(ColorId id) const;
    uint32_t GetDisplayArgb(ColorId id, bool dimmed) const;
    uint32_t GetLuminance(ColorId id) const;
    // Listed colours only; the transient binding colours are not part of the table's content.
    bool Contains(ColorId id) const { return _values.count(id) != 0; }
    const std::vector<ColorId>& GetColors() const noexcept { return _colors; }

    // The write operations throw std::runtime_error with the system's texts; the table is then unchanged.
    void SetArgb(ColorId id, uint32_t theme, uint32_t argb);
    void SetArgbAllThemes(ColorId id, uint32_t argb);
    void InsertColor(ColorId id);
    void RemoveColor(ColorId id);

    void GetColorText(ColorId id, StringBuffer& out) const;
    SerializedColorInfo GetColorInfo(uint32_t index) const;
    void SetColorFromInfo(uint32_t index, const SerializedColorInfo& info);
    // The colour the text names, appended with the text's values when the table lacks it and may change.
    // False when the text is malformed.
    bool AddColorFromText(std::u16string_view text, ColorId& id, bool& added);
    // The id of the first colour whose value in the current theme is argb; without one, a transient
    // "BindingColor<n>" colour of that value in every theme. Transient colours serve colour bindings while
    // a drawing plays: they are never listed, saved or announced, a read-only table takes them too, at
    // most MaxBindingColors live per table (the least recently used gives its id to the next), and this
    // never throws.
    ColorId EnsureBindingColor(uint32_t argb);
    static constexpr uint32_t MaxBindingColors = 256;

    static void RenameColor(ColorId id, const StringBuffer& newName) { ColorNames::RenameColor(id, newName); }

private:
    using ThemeValues = std::vector<std::pair<uint32_t, uint32_t>>; // theme id, ARGB, in order added

    void CheckWritable() const;
    ThemeValues& FindOrThrow(ColorId id);
    uint32_t IndexOf(ColorId id) const;
    void Append(ColorId id, ThemeValues values);

    SharedColorTableFile* _owner;
    std::unordered_map<ColorId, ThemeValues> _values;
    std::vector<ColorId> _colors;
    struct BindingColor {
        ColorId id;
        uint32_t argb;
        uint64_t lastUse;
    };
    const BindingColor* FindBindingColor(ColorId id) const;

    uint32_t _bindingColorCount = 0;
    std::vector<BindingColor> _bindingColors;
    uint64_t _bindingColorUses = 0;
};

} // namespace Drawing
