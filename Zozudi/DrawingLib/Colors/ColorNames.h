#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

using ColorId = uint16_t;

// One predefined colour: its name, id and default ARGB per theme (Day, Dawn, Dusk, Night).
struct PredefinedColor {
    const char16_t* name;
    ColorId id;
    uint32_t argb[4];
};

// The process-wide colour names: the 50 predefined colours have ids 1 to 50, every other name gets the
// next id from 1024 on, in order of first use, for the rest of the process. Names match exactly.
// Safe to use from the translation-table export thread as well as the GUI thread.
class ColorNames {
public:
    static constexpr ColorId FirstUserId = 1024;
    static constexpr ColorId MissingColorId = 14; // the predefined "MissingColor"
    static constexpr uint32_t PredefinedCount = 50;

    // The predefined colours in table order (which is not id order).
    static const PredefinedColor* GetPredefined() noexcept;

    // Registers a name not seen before. When every id is taken, further names get MissingColorId
    // (IsExhausted then tells the reader to report it) rather than wrapping onto existing colours.
    static ColorId GetColorIdByName(std::u16string_view name);

    // The name of an id that the registry gave out; an unknown id is a broken invariant.
    static StringBuffer GetColorName(ColorId id);
    // The same name as plain text (PutPlainText) at out, without a copy of the name; null when it is not
    // plain or the id is unknown, which GetColorName then reports.
    static char* PutPlainColorName(ColorId id, char* out, size_t room);

    // Renames for the whole process; the id must be registered.
    static void RenameColor(ColorId id, const StringBuffer& newName);

    static bool IsExhausted();

    static bool IsPredefined(ColorId id) noexcept { return id >= 1 && id <= PredefinedCount; }

    // The current name of an older colour name, or none.
    static std::optional<StringBuffer> LegacyColorName(std::u16string_view name);
};

} // namespace Drawing
