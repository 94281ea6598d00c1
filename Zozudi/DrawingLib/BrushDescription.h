#pragma once

#include <cstdint>

#include "DrawingLib/FillPattern.h"
#include "DrawingLib/GradientDescription.h"
#include "DrawingLib/LineStyle.h"

namespace Drawing {

// What a geometry is filled or stroked with, as data; the renderer makes the brush itself. The kinds are the
// renderer's four brush factories: a colour with a hatch pattern, the glow picture over an ellipse box, the
// bevel gradient over an ellipse box, and a linear gradient.
struct BrushDescription {
    enum class Kind : uint8_t { Pattern, Glow, Bevel, Gradient };

    Kind kind = Kind::Pattern;
    uint32_t color = 0;                  // Pattern
    FillPattern pattern = FillPattern::Solid;
    uint32_t patternColor = 0;
    uint8_t alpha = 0;                   // Glow: opacity alpha / 255
    float centerX = 0;                   // Glow, Bevel: the ellipse box
    float centerY = 0;
    float radiusX = 0;
    float radiusY = 0;
    LineStyle bevelStyle = LineStyle::Raised; // Bevel: Raised lights the top-left, Sunken the bottom-right
    GradientDescription gradient;        // Gradient

    static BrushDescription Solid(uint32_t color) { return Patterned(color, FillPattern::Solid, 0); }
    static BrushDescription Patterned(uint32_t color, FillPattern pattern, uint32_t patternColor)
    {
        BrushDescription b;
        b.color = color;
        b.pattern = pattern;
        b.patternColor = patternColor;
        return b;
    }
    static BrushDescription Glow(uint8_t alpha, float centerX, float centerY, float radiusX, float radiusY)
    {
        BrushDescription b;
        b.kind = Kind::Glow;
        b.alpha = alpha;
        b.centerX = centerX;
        b.centerY = centerY;
        b.radiusX = radiusX;
        b.radiusY = radiusY;
        return b;
    }
    static BrushDescription Bevel(float centerX, float centerY, float radiusX, float radiusY, LineStyle style)
    {
        BrushDescription b = Glow(0, centerX, centerY, radiusX, radiusY);
        b.kind = Kind::Bevel;
        b.bevelStyle = style;
        return b;
    }
    static BrushDescription LinearGradient(GradientDescription gradient)
    {
        BrushDescription b;
        b.kind = Kind::Gradient;
        b.gradient = std::move(gradient);
        return b;
    }
};

} // namespace Drawing
