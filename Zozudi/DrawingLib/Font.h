#pragma once

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A font as elements store it: family name, size in points and the three style flags.
struct Font {
    StringBuffer _name;
    float _size = 0;
    bool _bold = false;
    bool _italic = false;
    bool _underline = false;
};

// Names compare exactly and sizes as floats, so a NaN size never equals.
bool operator==(const Font& a, const Font& b);

// The two process-wide fonts, set at start-up by RegisterLibraryTypes and read-only afterwards: the initial
// font of buttons, text boxes and input boxes ("Segoe UI" 18 bold), and the font of hint and error texts
// drawn inside elements ("Microsoft Sans Serif" 13).
const Font& DefaultTextFont();
const Font& MessageFont();
void SetStartupFonts();

} // namespace Drawing
