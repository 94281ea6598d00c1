// Sheets of renderer output compared with our own reviewed goldens in tests/fixtures/renderer.
// Regenerate them with KOVA_UPDATE_GOLDENS=1 and look at every changed sheet before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <QDir>
#include <QImage>

#include "GoldenImage.h"
#include "RendererCanvas.h"
#include "DrawingLib/PathGeometry.h"

namespace {

using namespace Drawing;
using TestSupport::CompareWithGolden;
using TestSupport::RendererCanvas;

constexpr uint32_t black = 0xFF000000;
constexpr uint32_t navy = 0xFF1F3F8F;
constexpr uint32_t orange = 0xFFE08020;
constexpr uint32_t grey = 0xFF808080;

void Cell(IRenderer& r, float x, float y, float zoom, const std::function<void()>& draw)
{
    Matrix3x2 saved;
    r.GetTransform(&saved);
    const Matrix3x2 cell = Matrix3x2::Scale(zoom, zoom) * Matrix3x2::Translation(x, y);
    r.PushTransform(&cell);
    draw();
    r.SetTransform(&saved);
}

TEST(QtRendererGolden, FillsPatternsLightingsAndShadows)
{
    CompareWithGolden("fills", 480, 320, [](IRenderer& r) {
        // The six hatch patterns; the last one with a transparent colour shows the pattern alone.
        const FillPattern patterns[] = {FillPattern::Solid, FillPattern::AscendingDiagonalStripes,
                                        FillPattern::DescendingDiagonalStripes, FillPattern::SmallCheckerboard,
                                        FillPattern::LargeCheckerboard, FillPattern::SmallWaves};
        for (int i = 0; i < 6; ++i) {
            const Rect box{10.0f + i * 56, 10, 48, 48};
            r.FillRectangle(orange, LightingStyle::None, 0, patterns[i], navy, &box, 0);
        }
        const Rect clear{346, 10, 48, 48};
        r.FillRectangle(0x00000000, LightingStyle::None, 0, FillPattern::SmallCheckerboard, navy, &clear, 0);
        // The pattern repeats every 8 DIPs of the caller's coordinates, so it grows with the zoom.
        Cell(r, 0, 0, 2, [&] {
            const Rect zoomed{201, 5, 24, 24};
            r.FillRectangle(orange, LightingStyle::None, 0, FillPattern::SmallWaves, navy, &zoomed, 0);
        });

        // The four lightings, full and half intensity, with rounded corners on the second row.
        const LightingStyle lightings[] = {LightingStyle::Horizontal, LightingStyle::Vertical, LightingStyle::Radial,
                                           LightingStyle::LinearGradient};
        for (int i = 0; i < 4; ++i) {
            const Rect full{10.0f + i * 70, 70, 60, 40};
            r.FillRectangle(navy, lightings[i], 255, FillPattern::Solid, 0, &full, 0);
            const Rect half{10.0f + i * 70, 118, 60, 40};
            r.FillRectangle(0xFF808080, lightings[i], 128, FillPattern::Solid, 0, &half, 10);
        }

        // Paths: a Bézier blob (nonzero) and a self-crossing star (even-odd leaves its centre open).
        const PointF blob[] = {{300, 80}, {340, 60}, {370, 110}, {330, 120}, {310, 130}, {290, 100}};
        r.FillPath(orange, 0, FillPattern::AscendingDiagonalStripes, black, blob, 6);
        const PointF star[] = {{420, 70}, {440, 130}, {385, 92}, {455, 92}, {400, 130}};
        r.FillPolygon(navy, 0, FillPattern::Solid, 0, star, 5);

        // A gradient whose stops run outside 0–1 and meet at one position.
        GradientDescription g{{{0xFFFF0000, -0.5f}, {0xFF00FF00, 0.5f}, {0xFF0000FF, 0.5f}, {0xFFFFFFFF, 1.5f}},
                              {10, 0},
                              {150, 0}};
        const Rect gradientBox{10, 170, 140, 30};
        r.FillRectangleWithBrush(&g, &gradientBox, 6);

        // Ellipses of our own geometry: glow over a fill, and the two bevel brushes as outlines.
        auto ellipse = [](float cx, float cy, float rx, float ry) {
            PathGeometry e;
            e.BeginFigure({cx + rx, cy});
            e.AddArc({cx - rx, cy}, rx, ry, 0, true, false);
            e.AddArc({cx + rx, cy}, rx, ry, 0, true, false);
            e.EndFigure(true);
            return e;
        };
        const PathGeometry glowing = ellipse(200, 190, 30, 22);
        r.FillGeometry(glowing, BrushDescription::Solid(navy));
        r.FillGeometry(glowing, BrushDescription::Glow(255, 200, 190, 30, 22));
        const PathGeometry raised = ellipse(270, 190, 26, 22);
        r.FillGeometry(raised, BrushDescription::Solid(grey));
        r.StrokeGeometry(raised, BrushDescription::Solid(grey), 6, LineStyle::Raised);
        r.StrokeGeometry(raised, BrushDescription::Bevel(270, 190, 26, 22, LineStyle::Raised), 6, LineStyle::Flat);
        const PathGeometry sunken = ellipse(340, 190, 26, 22);
        r.FillGeometry(sunken, BrushDescription::Solid(grey));
        r.StrokeGeometry(sunken, BrushDescription::Solid(grey), 6, LineStyle::Sunken);
        r.StrokeGeometry(sunken, BrushDescription::Bevel(340, 190, 26, 22, LineStyle::Sunken), 6, LineStyle::Flat);
        // A sector: line, arc and back, filled and dashed.
        PathGeometry sector;
        sector.BeginFigure({420, 190});
        sector.AddLine({450, 190});
        sector.AddArc({420, 220}, 30, 30, 0, true, false);
        sector.EndFigure(true);
        r.FillGeometry(sector, BrushDescription::Patterned(orange, FillPattern::LargeCheckerboard, navy));
        r.StrokeGeometry(sector, BrushDescription::Solid(black), 2, LineStyle::Dashed);

        // Shadows: right, left and surrounding, the colour's alpha ignored.
        const Rect a{20, 240, 80, 50}, b{170, 240, 80, 50}, c{320, 240, 80, 50};
        r.DrawShadow(&a, 0, 0, ShadowStyle::RightShadow, 8, 0x40000000);
        r.FillRectangle(orange, LightingStyle::None, 0, FillPattern::Solid, 0, &a, 0);
        r.DrawShadow(&b, 0, 0, ShadowStyle::LeftShadow, 8, 0xFF000080);
        r.FillRectangle(orange, LightingStyle::None, 0, FillPattern::Solid, 0, &b, 0);
        r.DrawShadow(&c, 0, 0, ShadowStyle::SurroundingShadow, 6, black);
        r.FillRectangle(orange, LightingStyle::None, 0, FillPattern::Solid, 0, &c, 0);
    });
}

TEST(QtRendererGolden, StrokesBevelsDashesCapsPolylinesAndBeziers)
{
    CompareWithGolden("strokes", 560, 540, [](IRenderer& r) {
        // Bevels, then dashed, flat and rounded outlines.
        const Rect raised{10, 10, 70, 44}, sunken{90, 10, 70, 44}, dashed{170, 10, 70, 44}, round{250, 10, 70, 44};
        r.DrawRectangle(0xFF4070C0, LineStyle::Raised, 6, &raised, 0);
        r.DrawRectangle(0xFF4070C0, LineStyle::Sunken, 6, &sunken, 0);
        r.DrawRectangle(black, LineStyle::Dashed, 2, &dashed, 0);
        r.DrawRectangle(navy, LineStyle::Flat, 4, &round, 12);
        const Rect hair{330, 10, 70, 44};
        r.DrawRectangle(black, LineStyle::Flat, -1, &hair, 0);
        r.DrawLine(black, 410, 10, 470, 54, 0);
        r.DrawLine(orange, 420, 10, 550, 30, 3);

        // Caps Flat, Round, Arrow and FilledArrow at both ends, for widths 1, 4 and -2 at zooms 0.5, 1 and 2.
        const CapStyle caps[] = {CapStyle::Flat, CapStyle::Round, CapStyle::Arrow, CapStyle::FilledArrow};
        const float widths[] = {1, 4, -2};
        const float zooms[] = {0.5f, 1, 2};
        float top = 64;
        for (int z = 0; z < 3; ++z) {
            const float zoom = zooms[z], spacing = 8 + 12 * zoom;
            for (int w = 0; w < 3; ++w)
                Cell(r, 10.0f + w * 180, top, zoom, [&] {
                    for (int c = 0; c < 4; ++c) {
                        const float y = (spacing / 2 + c * spacing) / zoom;
                        r.DrawLineWithEnds(black, c == 1 ? LineStyle::Dashed : LineStyle::Flat, widths[w], 6 / zoom, y,
                                           caps[c], 10, 160 / zoom, y, caps[c], 10);
                    }
                });
            top += 4 * spacing + 6;
        }

        // Polylines: open with caps, closed (never capped), dashed; a fixed-width one zoomed.
        const PointF zigzag[] = {{20, 420}, {60, 390}, {100, 430}, {140, 390}};
        r.DrawPolyline(navy, LineStyle::Flat, 3, zigzag, 4, false, CapStyle::Round, 10, CapStyle::FilledArrow, 14);
        const PointF triangle[] = {{170, 430}, {210, 390}, {250, 430}};
        r.DrawPolyline(orange, LineStyle::Flat, 4, triangle, 3, true, CapStyle::FilledArrow, 12, CapStyle::Round, 12);
        const PointF steps[] = {{270, 430}, {300, 430}, {300, 400}, {340, 400}};
        r.DrawPolyline(black, LineStyle::Dashed, 2, steps, 4, false, CapStyle::Arrow, 8, CapStyle::Arrow, 8);
        Cell(r, 360, 390, 2, [&] {
            const PointF v[] = {{0, 20}, {20, 0}, {40, 20}};
            r.DrawPolyline(navy, LineStyle::Raised, -1, v, 3, false, CapStyle::Flat, 0, CapStyle::Flat, 0);
        });

        // Béziers: one cubic and a line (5 points), one cubic and a quadratic (6 points), closed and dashed.
        const PointF five[] = {{20, 520}, {40, 460}, {80, 460}, {100, 520}, {130, 480}};
        r.DrawBezier(navy, LineStyle::Flat, 3, five, 5, false);
        const PointF six[] = {{160, 520}, {180, 460}, {220, 460}, {240, 520}, {280, 460}, {300, 520}};
        r.DrawBezier(orange, LineStyle::Dashed, 2, six, 6, true);
        const PointF sharp[] = {{330, 520}, {420, 460}, {330, 460}, {420, 520}};
        r.DrawBezier(black, LineStyle::Sunken, 5, sharp, 4, false);
    });
}

TEST(QtRendererGolden, ClipsTransformsAndInvertedClip)
{
    CompareWithGolden("clips", 320, 200, [](IRenderer& r) {
        const Rect everything{0, 0, 320, 200};
        r.FillRectangle(0xFFF0F0F0, LightingStyle::None, 0, FillPattern::Solid, 0, &everything, 0);

        // A rotated clip (a layer) with a nested axis-aligned one.
        Cell(r, 80, 60, 1, [&] {
            const Matrix3x2 turn = Matrix3x2::Rotation(30);
            r.PushTransform(&turn);
            const Rect clip{-40, -30, 80, 60};
            bool aligned = true;
            r.PushClipRect(&clip, &aligned);
            const Rect big{-100, -100, 200, 200};
            r.FillRectangle(navy, LightingStyle::None, 0, FillPattern::DescendingDiagonalStripes, orange, &big, 0);
            r.PopClip(aligned);
        });
        const Rect outer{170, 10, 120, 80};
        bool first = false;
        r.PushClipRect(&outer, &first);
        const Rect inner{200, 30, 120, 80};
        bool second = false;
        r.PushClipRect(&inner, &second);
        const Rect fill{150, 0, 170, 120};
        r.FillRectangle(orange, LightingStyle::None, 0, FillPattern::Solid, 0, &fill, 0);
        r.PopClip(second);
        r.DrawLine(black, 150, 20, 320, 100, 4);
        r.PopClip(first);

        // What a frame cuts away shows faintly through the overlay pattern, never inside the frame.
        const Rect frame{60, 130, 100, 50};
        r.PushClipGeometry(&frame);
        const Rect content{20, 110, 260, 85};
        r.FillRectangle(navy, LightingStyle::None, 0, FillPattern::Solid, 0, &content, 0);
        r.PopClip(false);
        r.DrawRectangle(black, LineStyle::Flat, 1, &frame, 0);
    });
}

} // namespace
