/*
 * Compares fonts field by field and holds the two shared fonts; until SetStartupFonts assigns them
 * in place, both accessors return a default Font of size 0 with no style flags.
 */
#include "DrawingLib/Font.h"

namespace Drawing {

bool operator==(const Font& a, const Font& b)
{
    return a._name == b._name && a._size == b._size && a._bold == b._bold && a._italic == b._italic &&
           a._underline == b._underline;
}

namespace {
Font g_defaultTextFont;
Font g_messageFont;
} // namespace

const Font& DefaultTextFont()
{
    return g_defaultTextFont;
}

const Font& MessageFont()
{
    return g_messageFont;
}

void SetStartupFonts()
{
    g_defaultTextFont = Font{StringBuffer(u"Segoe UI"), 18.0f, true, false, false};
    g_messageFont = Font{StringBuffer(u"Microsoft Sans Serif"), 13.0f, false, false, false};
}

} // namespace Drawing
