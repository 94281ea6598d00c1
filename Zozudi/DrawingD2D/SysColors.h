#pragma once

#include <cstdint>

namespace Drawing::Windows {

// Stands in for the Windows system colours: the indices keep their Windows values, the colours come from
// the application's Qt palette, so a dark desktop theme gives dark window colours here too.

// The Windows system colour indices.
enum SysColorIndex : int32_t {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};

// A Direct2D colour: red, green, blue and alpha, each from 0 to 1.
struct ColorF {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    bool operator==(const ColorF&) const = default;
};

// The system colour as Windows gives it, 0x00BBGGRR; an index Windows does not know gives 0 (black).
// GUI thread: it reads the application's palette.
uint32_t GetSysColor(int32_t index);

// The system colour as an opaque Direct2D colour: red, green and blue each divided by 255, alpha 1.
ColorF GetSysColorF(int32_t index);

// The system colour as an opaque renderer colour, 0xFFRRGGBB.
uint32_t GetSysColorArgb(int32_t index);

} // namespace Drawing::Windows
