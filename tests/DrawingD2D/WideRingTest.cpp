#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "DrawingLib/Elements/RadarChart.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PathGeometry.h"
#include "RendererCanvas.h"

namespace {

using namespace Drawing;
using TestSupport::RendererCanvas;

struct RingCase {
    const char* name;
    float radius; // device pixels
    float width;  // device pixels
    float zoom;
    LineStyle style;
};

PathGeometry Ring(PointF centre, float radius)
{
    PathGeometry geometry;
    geometry.BeginFigure({centre.x + radius, centre.y});
    geometry.AddArc({centre.x - radius, centre.y}, radius, radius, 0, true, false);
    geometry.AddArc({centre.x + radius, centre.y}, radius, radius, 0, true, false);
    geometry.EndFigure(true);
    return geometry;
}

// A ring whose pen is wide enough to be filled as its bands looks as Qt strokes it: pixels differ only in the shades of
// smoothed edges, and a dash's end may lie up to a pixel from Qt's, which measures dashes along its flattened curve.
// The radii put the dash ends at different phases of the ring, and the pen from narrower than the ring to wider than
// its diameter.
TEST(WideRingTest, AFilledWideRingMatchesQtsStrokeButForItsSmoothedEdges)
{
    const RingCase cases[] = {
        {"solid, pen narrower than the ring", 90, 70, 4, LineStyle::Flat},
        {"solid, pen as wide as the ring's diameter", 40, 80, 2, LineStyle::Flat},
        {"solid, pen wider than the ring's diameter", 30, 150, 4, LineStyle::Flat},
        {"dashed, one dash over the whole ring", 70, 100, 2, LineStyle::Dashed},
        {"dashed, pen wider than the ring's diameter", 50, 200, 4, LineStyle::Dashed},
        {"dashed, one dash and part of the ring bare", 100, 70, 1, LineStyle::Dashed},
        {"dashed, two dashes, the second cut at the start", 115, 65, 1.5f, LineStyle::Dashed},
        {"dashed, the second dash ending past the start", 120, 66, 3, LineStyle::Dashed},
        {"dashed, at a fractional zoom", 125, 64.5f, 0.5f + 1.0f / 3, LineStyle::Dashed},
    };
    constexpr int Size = 260;
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.width, RadarChart::WideRingPixels);
        const float radius = c.radius / c.zoom, width = c.width / c.zoom;
        const Matrix3x2 transform = Matrix3x2::Scale(c.zoom, c.zoom);
        const PointF centre{Size / 2.0f / c.zoom + 0.3f, Size / 2.0f / c.zoom - 0.2f};
        RendererCanvas stroked(Size, Size), filled(Size, Size);
        stroked.Renderer().SetTransform(&transform);
        stroked.Renderer().StrokeGeometry(Ring(centre, radius), BrushDescription::Solid(0xFF000000), width, c.style);
        filled.Renderer().SetTransform(&transform);
        RadarChart::DrawScaleRing(&filled.Renderer(), centre, radius, 0xFF000000, width, c.style, c.zoom);
        const QImage& a = stroked.Finish();
        const QImage& b = filled.Finish();
        int opposite = 0;
        double inkA = 0, inkB = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const int da = 255 - qRed(a.pixel(x, y)), db = 255 - qRed(b.pixel(x, y));
                inkA += da;
                inkB += db;
                // Wholly inked in one and bare (or nearly) in the other: not an edge's shade.
                if (std::abs(da - db) > 200)
                    ++opposite;
            }
        EXPECT_GT(inkA, 0);
        // Across each dash end, a pixel's shift of the pen's width.
        const int dashEnds =
            c.style == LineStyle::Dashed ? 2 * static_cast<int>(std::ceil(2 * std::numbers::pi * c.radius / (12 * c.width))) : 0;
        EXPECT_LE(opposite, 4 + dashEnds * static_cast<int>(std::ceil(c.width)))
            << "ink " << inkA / 255 << " vs " << inkB / 255;
        EXPECT_NEAR(inkB, inkA, 0.01 * inkA + 255 * 20);
    }
}

// A repaint of part of the window fills only the dashes and pieces that meet it, and paints there what a repaint of the
// whole window paints.
TEST(WideRingTest, ARepaintOfPartOfAWideRingPaintsWhatAWholeRepaintPaints)
{
    constexpr int Size = 260;
    const QRect part(150, 20, 60, 90);
    for (const LineStyle style : {LineStyle::Dashed, LineStyle::Flat}) {
        SCOPED_TRACE(static_cast<int>(style));
        const float zoom = 4;
        const Matrix3x2 transform = Matrix3x2::Scale(zoom, zoom);
        RendererCanvas whole(Size, Size), partial(Size, Size, QRegion(part));
        for (RendererCanvas* canvas : {&whole, &partial}) {
            canvas->Renderer().SetTransform(&transform);
            RadarChart::DrawScaleRing(&canvas->Renderer(), {32.5f, 32.5f}, 25, 0xFF000000, 16.5f, style, zoom);
        }
        const QImage& a = whole.Finish();
        const QImage& b = partial.Finish();
        int differing = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                differing = std::max(differing, std::abs(qRed(a.pixel(x, y)) - qRed(b.pixel(x, y))));
        EXPECT_EQ(differing, 0);
        EXPECT_NE(a.copy(part), QImage(part.size(), a.format())) << "the part shows some of the ring";
    }
}

} // namespace
