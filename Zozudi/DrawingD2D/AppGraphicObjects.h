#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include <QFont>
#include <QImage>
#include <QString>

namespace Drawing::Windows {

// Stands in for the process-wide graphics devices: what every renderer and window of the process shares.
// The application object makes exactly one, before anything draws. Direct3D, DXGI and the video device
// managers have no counterpart here: QPainter needs no device.
class AppGraphicObjects {
public:
    AppGraphicObjects() = default;

    // The built-in pictures, by id; id 0 holds the padlock picture. Each is decoded when first asked for: most
    // drawings show none, and decoding them at start-up was a good part of a short process's time.
    mutable std::unordered_map<int32_t, QImage> textures;

    const QImage& GetLockImage() const;
    // 50 x 50, alpha 64 throughout: the shading that glow brushes stretch over an ellipse.
    const QImage& GetGlowImage() const;

    // Drawings name Windows font families; they are drawn with the pinned fonts that stand in for them.
    static QString SubstituteFontFamily(std::u16string_view family);
    // A symbol font (Wingdings) places its marks on Latin code points, and no font here maps them: its text is
    // turned into the Unicode marks, drawn with the family it is substituted by. Other families' text stays.
    static void MapSymbolFontText(std::u16string_view family, QString& text);
    // A font of the substituted family; size in DIPs.
    static QFont MakeFont(std::u16string_view family, float size, int weight = 400, bool italic = false);

private:
    mutable QImage _glowImage;
    mutable bool _glowLoaded = false;
};

} // namespace Drawing::Windows
