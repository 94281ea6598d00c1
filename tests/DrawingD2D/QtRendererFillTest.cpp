#include <gtest/gtest.h>

#include <iterator>
#include <limits>

#include "RendererCanvas.h"
#include "support/FatalErrors.h"

namespace {

using namespace Drawing;
using TestSupport::RendererCanvas;

constexpr QRgb white = 0xFFFFFFFF;

int CountNonWhite(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != white;
    return count;
}

TEST(QtRendererFill, RectangleOfZeroWidthOrHeightFillsNothing)
{
    RendererCanvas canvas(40, 40);
    const Rect flat{5, 5, 0, 20}, thin{5, 5, 20, 0};
    canvas.Renderer().FillRectangle(0xFF000000, LightingStyle::Radial, 255, FillPattern::Solid, 0, &flat, 0);
    canvas.Renderer().FillRectangle(0xFF000000, LightingStyle::LinearGradient, 255, FillPattern::Solid, 0, &thin, 0);
    EXPECT_EQ(CountNonWhite(canvas.Finish()), 0);
}

TEST(QtRendererFill, NegativeWidthFillsToTheLeft)
{
    RendererCanvas canvas(40, 20);
    const Rect box{30, 5, -10, 10};
    canvas.Renderer().FillRectangle(0xFF000000, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 0);
    EXPECT_EQ(canvas.Pixel(19, 10), white);
    EXPECT_EQ(canvas.Pixel(20, 10), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(29, 10), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(30, 10), white);
}

TEST(QtRendererFill, TransparentColourShowsOnlyAVisiblePattern)
{
    RendererCanvas checker(40, 40);
    const Rect box{0, 0, 16, 16};
    checker.Renderer().FillRectangle(0x00000000, LightingStyle::None, 0, FillPattern::SmallCheckerboard, 0xFF000000,
                                     &box, 0);
    // The squares of the first tile row: [0,2] dark, [2,4] clear.
    EXPECT_EQ(checker.Pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(checker.Pixel(3, 0), white);
    EXPECT_EQ(checker.Pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(checker.Pixel(8, 0), qRgb(0, 0, 0)) << "repeats every 8 DIPs";

    RendererCanvas solid(40, 40);
    solid.Renderer().FillRectangle(0x00000000, LightingStyle::Radial, 255, FillPattern::Solid, 0xFF000000, &box, 0);
    solid.Renderer().FillRectangle(0x00000000, LightingStyle::None, 0, FillPattern::LargeCheckerboard, 0x00000000,
                                   &box, 0);
    EXPECT_EQ(CountNonWhite(solid.Finish()), 0);
}

// Fills of many like elements share one tile; each change of pattern or colour still gets its own.
TEST(QtRendererFill, EachPatternedFillShowsItsOwnPatternAndColours)
{
    constexpr uint32_t black = 0xFF000000, blue = 0xFF0000FF, red = 0xFFFF0000;
    struct Case {
        FillPattern pattern;
        uint32_t color, patternColor;
        QRgb atOrigin, twoDown; // the tile's pixels (0, 0) and (0, 2)
    } const cases[] = {
        {FillPattern::SmallCheckerboard, 0xFFFFFFFF, black, qRgb(0, 0, 0), white},
        {FillPattern::SmallCheckerboard, 0xFFFFFFFF, black, qRgb(0, 0, 0), white},
        {FillPattern::SmallCheckerboard, 0xFFFFFFFF, blue, qRgb(0, 0, 255), white},
        {FillPattern::SmallCheckerboard, red, blue, qRgb(0, 0, 255), qRgb(255, 0, 0)},
        {FillPattern::LargeCheckerboard, red, blue, qRgb(0, 0, 255), qRgb(0, 0, 255)},
        {FillPattern::SmallCheckerboard, 0xFFFFFFFF, black, qRgb(0, 0, 0), white},
    };
    const int count = static_cast<int>(std::size(cases));
    RendererCanvas canvas(16 * count, 16);
    for (int i = 0; i < count; ++i) {
        const Rect box{16.0f * static_cast<float>(i), 0, 16, 16};
        canvas.Renderer().FillRectangle(cases[i].color, LightingStyle::None, 0, cases[i].pattern,
                                        cases[i].patternColor, &box, 0);
    }
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(canvas.Pixel(16 * i, 0), cases[i].atOrigin);
        EXPECT_EQ(canvas.Pixel(16 * i, 2), cases[i].twoDown);
    }
}

// The gloss band is brightest, white at 45 %, at 35 % of the width; the overlay's opacity is
// alpha × intensity / 65025.
TEST(QtRendererFill, LightingIntensityScalesTheOverlay)
{
    struct Case {
        uint8_t intensity;
        double expectedBlue;
    } const cases[] = {{0, 128}, {255, 0.45 * 255 + 0.55 * 128}, {128, 128 + (255 - 128) * 0.45 * 128 / 255}};
    for (const Case& c : cases) {
        RendererCanvas canvas(200, 20);
        const Rect box{0, 0, 200, 20};
        canvas.Renderer().FillRectangle(0xFF000080, LightingStyle::Vertical, c.intensity, FillPattern::Solid, 0, &box, 0);
        EXPECT_NEAR(qBlue(canvas.Pixel(70, 10)), c.expectedBlue, 2.5) << int(c.intensity);
        if (c.intensity == 0) {
            EXPECT_EQ(canvas.Pixel(70, 10), qRgb(0, 0, 128));
        }
    }
}

TEST(QtRendererFill, LinearGradientLightingBrightensTowardsTheTop)
{
    struct Case {
        int grey;
        int top;
    } const cases[] = {{128, 192}, {192, 255}};
    for (const Case& c : cases) {
        RendererCanvas canvas(20, 400);
        const Rect box{0, 0, 20, 400};
        const uint32_t color = 0xFF000000u | (uint32_t(c.grey) * 0x010101u);
        canvas.Renderer().FillRectangle(color, LightingStyle::LinearGradient, 0, FillPattern::Solid, 0, &box, 0);
        EXPECT_NEAR(qRed(canvas.Pixel(10, 399)), c.grey, 1.5) << c.grey;
        EXPECT_NEAR(qRed(canvas.Pixel(10, 0)), c.top, 1.5) << c.grey;
        EXPECT_NEAR(qRed(canvas.Pixel(10, 200)), (c.grey + c.top) / 2.0, 2) << c.grey;
    }
}

TEST(QtRendererFill, PolygonFillsEvenOddAndPathFillsNonzero)
{
    // A square traced twice in the same direction: nonzero fills it, even-odd leaves it empty.
    const PointF twice[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}, {30, 10}, {30, 30}, {10, 30}};
    RendererCanvas polygon(40, 40);
    polygon.Renderer().FillPolygon(0xFF000000, 0, FillPattern::Solid, 0, twice, 8);
    EXPECT_EQ(polygon.Pixel(20, 20), white);

    // As a path the points pair up as Bézier segments; straight controls keep it a doubled square.
    const PointF path[] = {{10, 10}, {10, 10}, {30, 10}, {30, 10}, {30, 10}, {30, 30}, {30, 30},
                           {30, 30}, {10, 30}, {10, 30}, {10, 30}, {10, 10}, {10, 10}};
    RendererCanvas bezier(40, 40);
    bezier.Renderer().FillPath(0xFF000000, 0, FillPattern::Solid, 0, path, 13);
    EXPECT_EQ(bezier.Pixel(20, 20), qRgb(0, 0, 0));
}

TEST(QtRendererFill, ShadowOfRadiusZeroDrawsNothing)
{
    RendererCanvas canvas(100, 100);
    const Rect box{20, 20, 50, 50};
    for (ShadowStyle style : {ShadowStyle::RightShadow, ShadowStyle::LeftShadow, ShadowStyle::SurroundingShadow})
        canvas.Renderer().DrawShadow(&box, 0, 0, style, 0, 0xFF000000);
    EXPECT_EQ(CountNonWhite(canvas.Finish()), 0);
}

TEST(QtRendererFill, RightShadowIsABlurredOpaqueBandBelowAndRight)
{
    RendererCanvas canvas(120, 120);
    const Rect box{20, 20, 50, 50};
    canvas.Renderer().DrawShadow(&box, 0, 0, ShadowStyle::RightShadow, 10, 0x00000000); // alpha ignored
    EXPECT_LT(qGray(canvas.Pixel(75, 50)), 128) << "right strip";
    EXPECT_LT(qGray(canvas.Pixel(50, 75)), 128) << "bottom strip";
    EXPECT_EQ(canvas.Pixel(10, 50), white) << "nothing on the left";
    EXPECT_EQ(canvas.Pixel(40, 40), white) << "nothing under the element";
    // Blurred: the edge of the band fades rather than cuts.
    const int outer = qGray(canvas.Pixel(81, 50));
    EXPECT_GT(outer, 60);
    EXPECT_LT(outer, 250);
}

// A frame's ShadowRadius of 2147483648 reaches beyond what an integer rectangle holds: the shadow is cut to
// the visible part first and still shows there.
TEST(QtRendererFill, AShadowReachingBeyondTheIntegerRangeShowsItsVisiblePart)
{
    for (ShadowStyle style : {ShadowStyle::RightShadow, ShadowStyle::SurroundingShadow}) {
        RendererCanvas canvas(120, 120);
        const Rect box{20, 20, 50, 50};
        canvas.Renderer().DrawShadow(&box, 0, 0, style, 2147483648.0f, 0xFF000000);
        EXPECT_LT(qGray(canvas.Pixel(100, 50)), 128) << "right of the element";
        EXPECT_LT(qGray(canvas.Pixel(50, 100)), 128) << "below the element";
    }
}

// A shadow is blurred over the repainted part only, whatever its radius: the part shows the pixels a whole
// repaint shows there, so a huge radius costs no more than the part it is seen in.
TEST(QtRendererFill, AShadowRepaintedInPartShowsThereWhatAWholeRepaintShows)
{
    const Rect box{20, 20, 50, 50};
    const QRect parts[] = {{70, 30, 20, 20}, {0, 0, 15, 120}, {30, 75, 60, 40}};
    for (ShadowStyle style : {ShadowStyle::RightShadow, ShadowStyle::LeftShadow, ShadowStyle::SurroundingShadow})
        for (const float radius : {8.0f, 1e6f, 1e30f})
            for (const float zoom : {1.0f, 3.0f}) {
                SCOPED_TRACE(testing::Message() << int(style) << " r=" << radius << " zoom=" << zoom);
                const Matrix3x2 scale = Matrix3x2::Scale(zoom, zoom);
                RendererCanvas whole(120, 120);
                whole.Renderer().SetTransform(&scale);
                whole.Renderer().DrawShadow(&box, 0, 0, style, radius, 0xFF000000);
                for (const QRect& part : parts) {
                    RendererCanvas repainted(120, 120, QRegion(part));
                    repainted.Renderer().SetTransform(&scale);
                    repainted.Renderer().DrawShadow(&box, 0, 0, style, radius, 0xFF000000);
                    int differing = 0;
                    for (int y = part.top(); y <= part.bottom(); ++y)
                        for (int x = part.left(); x <= part.right(); ++x)
                            differing += repainted.Pixel(x, y) != whole.Pixel(x, y);
                    EXPECT_EQ(differing, 0) << "in " << part.x() << "," << part.y();
                }
            }
}

TEST(QtRendererFill, ShadowsOfUnusableSizesOrTransformsDrawNothingAndStayBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    RendererCanvas canvas(50, 50);
    IRenderer& r = canvas.Renderer();
    const Rect nanBox{nan, 0, 10, 10}, infinite{0, 0, inf, 10}, box{10, 10, 20, 20};
    r.DrawShadow(&nanBox, 0, 0, ShadowStyle::SurroundingShadow, 5, 0xFF000000);
    r.DrawShadow(&infinite, 0, 0, ShadowStyle::SurroundingShadow, 5, 0xFF000000);
    r.DrawShadow(&box, 0, 0, ShadowStyle::SurroundingShadow, nan, 0xFF000000);
    const Matrix3x2 broken{nan, 0, 0, 1, 0, 0};
    r.SetTransform(&broken);
    r.DrawShadow(&box, 0, 0, ShadowStyle::SurroundingShadow, 5, 0xFF000000);
    // An enormous zoom blurs no wider than a bound, over the visible part only: this box lies far beyond it.
    const Matrix3x2 zoom = Matrix3x2::Scale(10000, 10000);
    r.SetTransform(&zoom);
    r.DrawShadow(&box, 0, 0, ShadowStyle::SurroundingShadow, 5, 0xFF000000);
    RendererCanvas untouched(50, 50);
    EXPECT_EQ(canvas.Finish(), untouched.Finish());
}

TEST(QtRendererFill, GlowBrushOpacityFollowsItsAlpha)
{
    PathGeometry box;
    box.BeginFigure({0, 0});
    box.AddLine({50, 0});
    box.AddLine({50, 50});
    box.AddLine({0, 50});
    box.EndFigure(true);
    RendererCanvas none(50, 50), full(50, 50);
    none.Renderer().FillGeometry(box, BrushDescription::Solid(0xFF000000));
    none.Renderer().FillGeometry(box, BrushDescription::Glow(0, 25, 25, 25, 25));
    full.Renderer().FillGeometry(box, BrushDescription::Solid(0xFF000000));
    full.Renderer().FillGeometry(box, BrushDescription::Glow(255, 25, 25, 25, 25));
    EXPECT_EQ(none.Pixel(15, 15), qRgb(0, 0, 0));
    EXPECT_GT(qGray(full.Pixel(15, 15)), 40) << "the highlight near (15, 15) at alpha 64";
    EXPECT_GT(qGray(full.Pixel(15, 15)), qGray(full.Pixel(38, 38)));
}

TEST(QtRendererFill, BevelBrushWithAnotherStyleIsABrokenInvariant)
{
    RendererCanvas canvas(20, 20);
    PathGeometry dot;
    dot.BeginFigure({0, 0});
    dot.AddLine({10, 10});
    dot.EndFigure(false);
    EXPECT_BROKEN_INVARIANT(
        canvas.Renderer().StrokeGeometry(dot, BrushDescription::Bevel(5, 5, 5, 5, LineStyle::Flat), 2, LineStyle::Flat),
        u"false");
}

} // namespace
