/*
 * Answers Windows system colour queries from the application's Qt palette. A switch turns the
 * index into a palette group and role, GetSysColor reads that entry and packs it as 0x00BBGGRR,
 * and the other two getters unpack that value into floats or into 0xFFRRGGBB. Both therefore share
 * its fallback: an index without an entry comes out as opaque black. The palette is read anew at
 * each call, so a changed theme shows at the next one.
 */
#include "DrawingD2D/SysColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace Drawing::Windows {

namespace {

// It takes both to name a colour: the same role can differ between active, inactive and disabled
// windows.
struct PaletteColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette entry that plays each system colour's part: Windows' "window" is the background of text and
// lists (Qt's base), its "button face" the background of dialogs and controls.
bool FindPaletteColor(int32_t index, PaletteColor& out)
{
    constexpr QPalette::ColorGroup active = QPalette::Active;
    constexpr QPalette::ColorGroup inactive = QPalette::Inactive;
    // out is written only on a hit. Several indices may share an entry: COLOR_MENU and
    // COLOR_MENUBAR both read the active Window role.
    switch (index) {
    case COLOR_SCROLLBAR: out = {active, QPalette::Button}; return true;
    case COLOR_BACKGROUND: out = {active, QPalette::Dark}; return true;
    case COLOR_ACTIVECAPTION: out = {active, QPalette::Highlight}; return true;
    case COLOR_INACTIVECAPTION: out = {inactive, QPalette::Highlight}; return true;
    case COLOR_MENU: out = {active, QPalette::Window}; return true;
    case COLOR_WINDOW: out = {active, QPalette::Base}; return true;
    case COLOR_WINDOWFRAME: out = {active, QPalette::Shadow}; return true;
    case COLOR_MENUTEXT: out = {active, QPalette::WindowText}; return true;
    case COLOR_WINDOWTEXT: out = {active, QPalette::Text}; return true;
    case COLOR_CAPTIONTEXT: out = {active, QPalette::HighlightedText}; return true;
    case COLOR_ACTIVEBORDER: out = {active, QPalette::Button}; return true;
    case COLOR_INACTIVEBORDER: out = {inactive, QPalette::Button}; return true;
    case COLOR_APPWORKSPACE: out = {active, QPalette::Dark}; return true;
    case COLOR_HIGHLIGHT: out = {active, QPalette::Highlight}; return true;
    case COLOR_HIGHLIGHTTEXT: out = {active, QPalette::HighlightedText}; return true;
    case COLOR_BTNFACE: out = {active, QPalette::Button}; return true;
    case COLOR_BTNSHADOW: out = {active, QPalette::Mid}; return true;
    // Grey text is the Text role as a disabled control shows it, the one entry here outside the
    // active and inactive groups.
    case COLOR_GRAYTEXT: out = {QPalette::Disabled, QPalette::Text}; return true;
    case COLOR_BTNTEXT: out = {active, QPalette::ButtonText}; return true;
    case COLOR_INACTIVECAPTIONTEXT: out = {inactive, QPalette::HighlightedText}; return true;
    case COLOR_BTNHIGHLIGHT: out = {active, QPalette::Light}; return true;
    case COLOR_3DDKSHADOW: out = {active, QPalette::Shadow}; return true;
    case COLOR_3DLIGHT: out = {active, QPalette::Midlight}; return true;
    case COLOR_INFOTEXT: out = {active, QPalette::ToolTipText}; return true;
    case COLOR_INFOBK: out = {active, QPalette::ToolTipBase}; return true;
    case COLOR_HOTLIGHT: out = {active, QPalette::Link}; return true;
    case COLOR_GRADIENTACTIVECAPTION: out = {active, QPalette::Highlight}; return true;
    case COLOR_GRADIENTINACTIVECAPTION: out = {inactive, QPalette::Highlight}; return true;
    case COLOR_MENUHILIGHT: out = {active, QPalette::Highlight}; return true;
    case COLOR_MENUBAR: out = {active, QPalette::Window}; return true;
    default: return false;
    }
}

} // namespace

uint32_t GetSysColor(int32_t index)
{
    PaletteColor entry{};
    if (!FindPaletteColor(index, entry))
        return 0;
    // Without an application object Qt's built-in palette answers.
    const QPalette palette = QGuiApplication::instance() != nullptr ? QGuiApplication::palette() : QPalette();
    const QColor color = palette.color(entry.group, entry.role);
    // Red goes into the low byte, the reverse of Qt's order: red 0x12, green 0x34 and blue 0x56
    // pack to 0x00563412. The palette colour's alpha is dropped.
    return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.blue()) << 16;
}

ColorF GetSysColorF(int32_t index)
{
    const uint32_t bgr = GetSysColor(index);
    // Dividing by 255 rather than 256 lets 0xFF reach exactly 1; 0x80 gives about 0.502.
    return {static_cast<float>(bgr & 0xFF) / 255.0f, static_cast<float>((bgr >> 8) & 0xFF) / 255.0f,
            static_cast<float>((bgr >> 16) & 0xFF) / 255.0f, 1.0f};
}

uint32_t GetSysColorArgb(int32_t index)
{
    const uint32_t bgr = GetSysColor(index);
    // Red and blue change places and green stays where it is: 0x00563412 becomes 0xFF123456.
    return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

} // namespace Drawing::Windows
