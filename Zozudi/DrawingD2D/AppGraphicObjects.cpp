/*
 * Loads the built-in pictures on first use and turns the Windows font names in drawings into fonts
 * that Qt can draw with here. MakeFont sends the family through SubstituteFontFamily itself.
 * MapSymbolFontText must be given the drawing's original family name, because a substituted name
 * no longer says that the text holds symbol codes.
 */
#include "DrawingD2D/AppGraphicObjects.h"

#include "DrawingD2D/PngResources.h"

namespace Drawing::Windows {

namespace {

struct FontSubstitution {
    const char16_t* windowsFamily;
    const char* pinnedFamily;
};

// Metric-compatible families where they exist (Liberation), DejaVu for the rest.
constexpr FontSubstitution fontSubstitutions[] = {
    {u"Arial", "Liberation Sans"},
    {u"Microsoft Sans Serif", "Liberation Sans"},
    {u"MS Sans Serif", "Liberation Sans"},
    {u"Helvetica", "Liberation Sans"},
    {u"Times New Roman", "Liberation Serif"},
    {u"Courier New", "Liberation Mono"},
    {u"Segoe UI", "DejaVu Sans"},
    {u"Tahoma", "DejaVu Sans"},
    {u"Verdana", "DejaVu Sans"},
    {u"Calibri", "DejaVu Sans"},
    {u"Consolas", "DejaVu Sans Mono"},
    {u"Lucida Console", "DejaVu Sans Mono"},
    {u"Wingdings", "DejaVu Sans"},
};

// The marks of the symbol font that drawings use, and the Unicode marks DejaVu Sans draws for them.
struct SymbolMark {
    char16_t symbol;
    char16_t unicode;
};
constexpr SymbolMark wingdingsMarks[] = {
    {0x00FB, 0x2717}, // ballot x
    {0x00FC, 0x2714}, // check mark
    {0x00FD, 0x2612}, // ballot box with x
    {0x00FE, 0x2611}, // ballot box with check
};

// Folds only A to Z; any other character has to match exactly.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

const QImage& AppGraphicObjects::GetLockImage() const
{
    // An image already stored under id 0 is returned as it is. The reference stays valid when
    // other ids are added, since unordered_map does not move its elements.
    auto it = textures.find(0);
    if (it == textures.end())
        it = textures.emplace(0, LoadPngResource(QStringLiteral("Lock"))).first;
    return it->second;
}

const QImage& AppGraphicObjects::GetGlowImage() const
{
    // The flag, not the image, records the attempt, so the picture is loaded once whatever the
    // load yields.
    if (!_glowLoaded) {
        _glowImage = LoadPngResource(QStringLiteral("Glow"));
        _glowLoaded = true;
    }
    return _glowImage;
}

QString AppGraphicObjects::SubstituteFontFamily(std::u16string_view family)
{
    for (const FontSubstitution& s : fontSubstitutions)
        if (EqualsIgnoringCase(family, s.windowsFamily))
            return QString::fromLatin1(s.pinnedFamily);
    // An unlisted family keeps its own name. The length is passed because a view need not end in a
    // null.
    return QString::fromUtf16(family.data(), static_cast<qsizetype>(family.size()));
}

void AppGraphicObjects::MapSymbolFontText(std::u16string_view family, QString& text)
{
    if (!EqualsIgnoringCase(family, u"Wingdings"))
        return;
    // One unit replaces one unit, so the text's length and positions hold: 0x00FC becomes 0x2714.
    // Characters outside the table stay.
    for (QChar& c : text) {
        for (const SymbolMark& mark : wingdingsMarks) {
            if (c.unicode() == mark.symbol) {
                c = QChar(mark.unicode);
                break;
            }
        }
    }
}

// Sizes round to the nearest whole pixel and never fall below 1: 12.5 gives 13, 0.3 gives 1.
QFont AppGraphicObjects::MakeFont(std::u16string_view family, float size, int weight, bool italic)
{
    QFont font(SubstituteFontFamily(family));
    // Sizes are DIPs, which are pixels at the 96 DPI the renderer draws at.
    font.setPixelSize(std::max(1, static_cast<int>(size + 0.5f)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Keeps Qt from borrowing missing glyphs from other fonts.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace Drawing::Windows
