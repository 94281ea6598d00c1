/*
 * The tests draw small shapes through the renderer onto a white canvas and then read the pixels
 * back. What they read is held against known colours, against a picture painted with plain
 * QPainter calls, or against a second canvas painted whole, in part or by other calls. In each
 * test the drawing on a canvas is finished before its pixels are read. Many comparisons are
 * repeated over the tested pixel ratios and over repaints of separate parts, because rounding and
 * the phase of a pattern depend on both. The last two tests share a table of patterns and a
 * reference tile drawn for the ratio at hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <tuple>
#include <vector>

#include <QRandomGenerator>

#include "RendererCanvas.h"
#include "support/DifferingPixels.h"
#include "support/FatalErrors.h"

namespace {

using namespace Drawing;
using TestSupport::RendererCanvas;

// A canvas starts out in this colour, so a pixel that still has it counts as untouched.
constexpr QRgb white = 0xFFFFFFFF;

// Counts the pixels that differ from white by even a single level, so a faint trace of a fill or a
// shadow is enough to fail a test that expects nothing.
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
    // The third and fourth numbers are width and height: the first box has no width, the second no
    // height. Both are drawn with lighting, whose overlay must stay away as well.
    const Rect flat{5, 5, 0, 20}, thin{5, 5, 20, 0};
    canvas.Renderer().FillRectangle(0xFF000000, LightingStyle::Radial, 255, FillPattern::Solid, 0, &flat, 0);
    canvas.Renderer().FillRectangle(0xFF000000, LightingStyle::LinearGradient, 255, FillPattern::Solid, 0, &thin, 0);
    EXPECT_EQ(CountNonWhite(canvas.Finish()), 0);
}

TEST(QtRendererFill, NegativeWidthFillsToTheLeft)
{
    RendererCanvas canvas(40, 20);
    // A start of 30 and a width of -10 cover 20 up to 30, hence the pixels 20 to 29. The pixels 19
    // and 30 are checked to pin both ends.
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
    // The second row of squares is shifted by one square, so [2,4] is dark here while it is clear
    // in the first row.
    EXPECT_EQ(checker.Pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(checker.Pixel(8, 0), qRgb(0, 0, 0)) << "repeats every 8 DIPs";

    RendererCanvas solid(40, 40);
    // A solid fill ignores the pattern colour, and a lighting of full intensity adds nothing to a
    // fill that is itself transparent. The second call leaves nothing to see either, since both of
    // its colours are transparent.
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
        // These two pixels tell the checkerboards apart. With squares of 2 units the pixel two
        // down is in the fill colour; with squares of 4 it is still in the pattern colour.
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
    // The boxes are 16 wide, two periods of 8, so each starts at the tile's origin and its first
    // pixel is the tile's pixel (0, 0).
    RendererCanvas canvas(16 * count, 16);
    // The boxes are all filled before any is read. Cases 0 and 1 are alike, the next three each
    // change a colour or the pattern, and the last returns to the first one's tile, so a tile kept
    // too long or mixed up with another shows.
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
        // Pixel 70 of 200 is the 35 % at which the band is brightest. The tolerance of 2.5 leaves
        // room for rounding and for reading a pixel's colour beside the exact peak.
        EXPECT_NEAR(qBlue(canvas.Pixel(70, 10)), c.expectedBlue, 2.5) << int(c.intensity);
        // With no intensity there is no overlay to round, so here the colour has to be exact in
        // all channels.
        if (c.intensity == 0) {
            EXPECT_EQ(canvas.Pixel(70, 10), qRgb(0, 0, 128));
        }
    }
}

TEST(QtRendererFill, LinearGradientLightingBrightensTowardsTheTop)
{
    // The grey at the bottom and the one expected at the top. The second case reaches 255, so it
    // also covers the brightest value a channel can hold.
    struct Case {
        int grey;
        int top;
    } const cases[] = {{128, 192}, {192, 255}};
    for (const Case& c : cases) {
        RendererCanvas canvas(20, 400);
        const Rect box{0, 0, 20, 400};
        // The factor copies the grey into red, green and blue: 128 is 0x80 and gives 0xFF808080.
        const uint32_t color = 0xFF000000u | (uint32_t(c.grey) * 0x010101u);
        // The intensity is 0 and the top still has to brighten, unlike the vertical lighting,
        // which vanishes at 0.
        canvas.Renderer().FillRectangle(color, LightingStyle::LinearGradient, 0, FillPattern::Solid, 0, &box, 0);
        EXPECT_NEAR(qRed(canvas.Pixel(10, 399)), c.grey, 1.5) << c.grey;
        EXPECT_NEAR(qRed(canvas.Pixel(10, 0)), c.top, 1.5) << c.grey;
        // Halfway up, the grey is the mean of both ends, 160 for the first case and 223.5 for the
        // second, which shows that the change is even along the height.
        EXPECT_NEAR(qRed(canvas.Pixel(10, 200)), (c.grey + c.top) / 2.0, 2) << c.grey;
    }
}

TEST(QtRendererFill, PolygonFillsEvenOddAndPathFillsNonzero)
{
    // A square traced twice in the same direction: nonzero fills it, even-odd leaves it empty.
    const PointF twice[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}, {30, 10}, {30, 30}, {10, 30}};
    RendererCanvas polygon(40, 40);
    // A line from the middle outwards crosses the doubled outline twice. Two is even, so the
    // middle stays empty, although the outline winds around it.
    polygon.Renderer().FillPolygon(0xFF000000, 0, FillPattern::Solid, 0, twice, 8);
    EXPECT_EQ(polygon.Pixel(20, 20), white);

    // As a path the points pair up as Bézier segments; straight controls keep it a doubled square.
    const PointF path[] = {{10, 10}, {10, 10}, {30, 10}, {30, 10}, {30, 10}, {30, 30}, {30, 30},
                           {30, 30}, {10, 30}, {10, 30}, {10, 30}, {10, 10}, {10, 10}};
    RendererCanvas bezier(40, 40);
    // The 13 points are a start and four cubic segments of three points each. Each segment's
    // controls lie on its own two ends, which makes it a straight side.
    bezier.Renderer().FillPath(0xFF000000, 0, FillPattern::Solid, 0, path, 13);
    EXPECT_EQ(bezier.Pixel(20, 20), qRgb(0, 0, 0));
}

// The renderer hands Qt small shapes without Qt's general path calls; what it hands over must be what those calls
// make, bit for bit, or the pixels move.
TEST(QtRendererFill, TheRoundedRectanglePathHoldsWhatQtsOwnCallAdds)
{
    // The table goes beyond what a drawing would hold, because a copy of Qt's call has to take the
    // same branch for empty, reversed, oversized and non-finite input as well.
    constexpr qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    constexpr qreal inf = std::numeric_limits<qreal>::infinity();
    const struct {
        const char* label;
        QRectF box;
        qreal radius;
    } cases[] = {
        {"whole numbers", {10, 20, 30, 40}, 3},
        {"fractions", {10.37, 20.91, 31.3, 17.77}, 2.25},
        {"radius beyond half the short side", {1.5, 2.5, 8, 30}, 6},
        {"radius beyond both halves", {1.5, 2.5, 8, 6}, 100},
        {"a hair of a radius", {0.1, 0.2, 5, 5}, 1e-9},
        {"no radius", {4, 4, 10, 10}, 0},
        {"negative radius", {4, 4, 10, 10}, -2},
        {"negative width and height", {40, 30, -12.5, -7.25}, 2},
        {"no height", {4, 4, 10, 0}, 2},
        {"no size", {4, 4, 0, 0}, 2},
        {"far off", {1.0e7 + 0.3, -2.5e6 - 0.7, 123.4, 56.7}, 9.5},
        {"a side not finite", {0, 0, inf, 10}, 2},
        {"a corner not a number", {nan, 0, 10, 10}, 2},
        {"a radius not a number", {0, 0, 10, 10}, nan},
    };
    // Compares the coordinates byte by byte instead of with ==. A NaN is unequal to itself, so ==
    // would reject two identical paths, and it would take -0 for 0.
    const auto same = [](const QPainterPath& a, const QPainterPath& b) {
        // The counts are compared first, so the loop below never asks the second path for an
        // element it does not have.
        if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
            return false;
        for (int i = 0; i < a.elementCount(); ++i) {
            const QPainterPath::Element ea = a.elementAt(i), eb = b.elementAt(i);
            if (ea.type != eb.type || std::memcmp(&ea.x, &eb.x, sizeof ea.x) != 0 ||
                std::memcmp(&ea.y, &eb.y, sizeof ea.y) != 0)
                return false;
        }
        return true;
    };
    for (const auto& c : cases) {
        // Both paths start empty, since the calls add to a path and anything already in it would
        // be compared too.
        QPainterPath qt, ours;
        qt.addRoundedRect(c.box, c.radius, c.radius);
        Windows::QtRenderer::AddRoundedRect(ours, c.box, c.radius);
        EXPECT_TRUE(same(qt, ours)) << c.label;
    }
    // And a sweep of the fractional boxes and radii drawings hold.
    QRandomGenerator random(20261225);
    int differing = 0;
    // Corners range from -1000 to 3000 and sides from -10 to 70, so about one side in eight is
    // negative. Mismatches are counted and reported once, to spare up to 20000 messages.
    for (int i = 0; i < 20000; ++i) {
        const QRectF box(random.bounded(4000.0) - 1000, random.bounded(4000.0) - 1000, random.bounded(80.0) - 10,
                         random.bounded(80.0) - 10);
        const qreal radius = random.bounded(30.0);
        QPainterPath qt, ours;
        qt.addRoundedRect(box, radius, radius);
        Windows::QtRenderer::AddRoundedRect(ours, box, radius);
        differing += !same(qt, ours);
    }
    EXPECT_EQ(differing, 0);
}

// A polyline's fill and a thin polyline's stroke go to Qt as their points; each must paint what the path of
// those points painted, at every pixel ratio, whole or in part.
TEST(QtRendererFill, APolygonAndAThinPolylineHandedOverAsPointsPaintWhatTheirPathsPaint)
{
    const struct {
        const char* label;
        std::vector<PointF> points;
    } cases[] = {
        {"a polyline's five points", {{3.7, 30.2}, {11.1, 6.4}, {18.5, 25.9}, {25.9, 5.55}, {33.3, 27.75}}},
        {"a crossing outline", {{5, 5}, {35, 35}, {35, 5}, {5, 35}}},
        {"a triangle on whole pixels", {{4, 4}, {36, 4}, {20, 36}}},
        {"a point repeated", {{5, 5}, {30, 8}, {30, 8}, {12, 33}}},
        {"a point repeated but for a hair", {{5, 5}, {30, 8}, {30, 8 + 1e-13}, {12, 33}}},
        {"the last point on the first", {{5, 5}, {30, 8}, {12, 33}, {5, 5}}},
        {"a line there and back", {{5, 5}, {35, 30}, {5, 5}}},
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const QRegion& dirty : {QRegion(0, 0, 40, 40), QRegion(7, 3, 13, 22)})
            for (const auto& c : cases) {
                const uint32_t count = uint32_t(c.points.size());
                RendererCanvas canvas(40, 40, dirty, ratio);
                // The fill comes first and the line over it, the same order as in the reference
                // picture below, since the line's soft edges blend with the fill.
                canvas.Renderer().FillPolygon(0xFF2266AA, 0, FillPattern::Solid, 0, c.points.data(), count);
                // A width of 0.5 / ratio units is half a device pixel at any ratio, for instance
                // 0.25 units at a ratio of 2. The polyline is left open.
                canvas.Renderer().DrawPolyline(0xFFAA3300, LineStyle::Flat, 0.5f / float(ratio), c.points.data(),
                                               count, false, CapStyle::Flat, 0, CapStyle::Flat, 0);
                // The paths of the points, as the renderer handed them over before. The line is short at some
                // ratios and long at others: Qt blends it one of two ways (see StrokeOnTheSpot).
                const auto expectedFor = [&](bool onTheSpot) {
                    QImage expected = TestSupport::WhiteImage(40, 40, ratio);
                    QPainter painter(&expected);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setClipRegion(dirty);
                    // The stroke uses the open path, the fill a copy of it that is closed. Closing
                    // the path itself would add a stroke from the last point back to the first.
                    QPainterPath line;
                    line.moveTo(c.points[0].x, c.points[0].y);
                    for (uint32_t i = 1; i < count; ++i)
                        line.lineTo(c.points[i].x, c.points[i].y);
                    QPainterPath outline = line;
                    outline.closeSubpath();
                    // A QPainterPath fills by the even-odd rule unless told otherwise, which is
                    // the rule FillPolygon keeps. This matters for the crossing outline.
                    painter.fillPath(outline, QColor::fromRgba(0xFF2266AA));
                    QPen pen(QColor::fromRgba(0xFFAA3300), qreal(0.5f / float(ratio)));
                    pen.setCapStyle(Qt::FlatCap);
                    // Cap and join have to match those of the renderer's polyline, or the pixels
                    // at the ends and corners would differ for a reason the test is not about.
                    pen.setJoinStyle(Qt::RoundJoin);
                    // Without the clip, as the renderer strokes a thin pen; the dirty part alone is compared.
                    painter.setClipping(false);
                    if (onTheSpot)
                        TestSupport::StrokeOnTheSpot(painter, line, pen);
                    else
                        painter.strokePath(line, pen);
                    painter.end();
                    return expected;
                };
                const QImage& actual = canvas.Finish();
                // The device pixels wholly inside the part repainted, where a fractional ratio rounds its edges.
                const QRect within =
                    QTransform::fromScale(ratio, ratio).mapRect(QRectF(dirty.boundingRect())).toAlignedRect().adjusted(
                        1, 1, -2, -2);
                // The smaller count is taken over whole pictures: all the pixels have to match one
                // of the two ways of blending, and a mixture of both fails.
                const int differing = std::min(TestSupport::CountDifferingPixels(actual, expectedFor(false), within),
                                               TestSupport::CountDifferingPixels(actual, expectedFor(true), within));
                EXPECT_EQ(differing, 0) << c.label << " at ratio " << ratio << " within " << dirty.boundingRect().width();
            }
}

TEST(QtRendererFill, ACurvesLinesAndBandDrawnTogetherPaintWhatTheyPaintOneByOneInOnePass)
{
    // A decimated curve's two lines and its band, long enough for our stroker's pieces and tall enough for the
    // filler's bands: drawn together they must blend each pixel as the three calls in turn do, in one pass over
    // the rows wherever the filler takes all three, and stay in order where it takes only the first of them.
    constexpr int Width = 320, Height = 120;
    // Builds the three shapes from 601 shared points, x running from 10 to 310 in half units. The
    // band follows the upper line forwards and the lower one backwards, so its edges lie exactly
    // on the two lines and their pixels are blended more than once.
    const auto curve = [](bool curvedBand) {
        PathGeometry top, bottom, band;
        std::vector<PointF> lows;
        for (int k = 0; k <= 600; ++k) {
            const float x = 10 + 0.5f * static_cast<float>(k);
            const float y = 60 + 45 * std::sin(static_cast<float>(k) * 0.11f);
            // The upper edge wavers between 1 and 5 units above the middle, so the band's height
            // keeps changing while the lower edge runs a steady 3 below.
            const PointF high{x, y - 3 - 2 * std::cos(static_cast<float>(k) * 0.7f)};
            const PointF low{x, y + 3};
            if (k == 0) {
                top.BeginFigure(high, false);
                bottom.BeginFigure(low, false);
                band.BeginFigure(high, true);
            } else {
                top.AddLine(high);
                bottom.AddLine(low);
                band.AddLine(high);
            }
            lows.push_back(low);
        }
        for (auto it = lows.rbegin(); it != lows.rend(); ++it) {
            // Counted from the end, step 300 is the band's middle at x = 160. One curved piece
            // among hundreds of lines is enough for the filler to leave the band to Qt.
            if (curvedBand && it == lows.rbegin() + 300)
                band.AddBezier({it->x, it->y + 5}, {it->x, it->y + 5}, *it); // left to Qt
            else
                band.AddLine(*it);
        }
        // The two lines stay open while the band is closed into an area.
        top.EndFigure(false);
        bottom.EndFigure(false);
        band.EndFigure(true);
        return std::tuple{top, bottom, band};
    };
    // Five staggered strips, 40 wide with gaps of 21. Many rows cross several strips at once, for
    // instance row 60 the first four, so a pass over a row has to deal with more than one piece.
    // The last strip reaches beyond the bottom of the picture.
    QRegion strips;
    for (int i = 0; i < 5; ++i)
        strips += QRegion(7 + 61 * i, 5 + 17 * i, 40, 70);
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const QRegion& dirty : {QRegion(0, 0, Width, Height), strips})
            for (const bool curvedBand : {false, true})
                for (const float width : {1.0f, 2.5f})
                    for (const uint32_t colour : {0xFF2266AAu, 0x80AA3300u}) {
                        SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", " << dirty.rectCount()
                                                        << " rectangles, width " << width << ", colour " << std::hex
                                                        << colour << (curvedBand ? ", a curve in the band" : ""));
                        const auto [top, bottom, band] = curve(curvedBand);
                        const BrushDescription brush = BrushDescription::Solid(colour);
                        // One meter for each way of drawing. They count the work done, since equal
                        // pixels alone would not show whether the shapes shared a pass.
                        Windows::QtRenderer::WorkMeter together, apart;
                        RendererCanvas joint(Width, Height, dirty, ratio);
                        joint.Renderer().SetWorkMeter(&together);
                        joint.Renderer().DrawCurveLinesAndBand(top, bottom, band, brush, width);
                        RendererCanvas single(Width, Height, dirty, ratio);
                        single.Renderer().SetWorkMeter(&apart);
                        // The order is that of the joint call: upper line, lower line, band. With
                        // the half-transparent colour a pixel under both line and band is darkened
                        // twice, so shapes merged into one coverage would differ.
                        single.Renderer().StrokeGeometry(top, brush, width, LineStyle::Flat);
                        single.Renderer().StrokeGeometry(bottom, brush, width, LineStyle::Flat);
                        single.Renderer().FillGeometry(band, brush);
                        EXPECT_EQ(TestSupport::CountDifferingPixels(joint.Finish(), single.Finish()), 0);
                        // Drawing together may save passes but not shapes: both ways must report
                        // the same number drawn and the same number left to the renderer's own
                        // filler.
                        EXPECT_EQ(together.shapes, apart.shapes);
                        EXPECT_EQ(together.ownFills, apart.ownFills);
                        EXPECT_EQ(apart.ownFillPasses, apart.ownFills) << "one pass a shape";
                        // The limit is one device pixel after the ratio is applied. A width of 1
                        // at a ratio of 1 falls in the other branch, whereas at 1.25 it is 1.25
                        // pixels and is filled here.
                        if (width * ratio > 1) {
                            EXPECT_EQ(together.ownFills, curvedBand ? 2u : 3u) << "the lines, and the band of lines";
                            EXPECT_EQ(together.ownFillPasses, 1u) << "all in one pass";
                        } else {
                            EXPECT_EQ(together.ownFillPasses, together.ownFills) << "hairlines are Qt's";
                        }
                    }
}

TEST(QtRendererFill, ShadowOfRadiusZeroDrawsNothing)
{
    RendererCanvas canvas(100, 100);
    const Rect box{20, 20, 50, 50};
    // A radius of 0 must not leave an unblurred copy of the box behind, whatever the style.
    for (ShadowStyle style : {ShadowStyle::RightShadow, ShadowStyle::LeftShadow, ShadowStyle::SurroundingShadow})
        canvas.Renderer().DrawShadow(&box, 0, 0, style, 0, 0xFF000000);
    EXPECT_EQ(CountNonWhite(canvas.Finish()), 0);
}

TEST(QtRendererFill, RightShadowIsABlurredOpaqueBandBelowAndRight)
{
    RendererCanvas canvas(120, 120);
    const Rect box{20, 20, 50, 50};
    // The element covers 20 to 70. With a radius of 10 the pixel 75 lies in the middle of the band
    // to the right and 81 just past its nominal end at 80, where the blur leaves a tone between
    // dark and white.
    canvas.Renderer().DrawShadow(&box, 0, 0, ShadowStyle::RightShadow, 10, 0x00000000); // alpha ignored
    EXPECT_LT(qGray(canvas.Pixel(75, 50)), 128) << "right strip";
    EXPECT_LT(qGray(canvas.Pixel(50, 75)), 128) << "bottom strip";
    EXPECT_EQ(canvas.Pixel(10, 50), white) << "nothing on the left";
    // The space under the element has to stay white, because a translucent element would let a
    // shadow there show through.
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
        // The radius is 2 to the power of 31, one more than the largest 32-bit integer. C++ leaves
        // the conversion of such a float to int undefined, so the cut to the visible part has to
        // happen in floating point.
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
    // The parts are chosen around the element of 20 to 70: one along its right edge, a strip left
    // of it and one across its lower edge. At a zoom of 3 the element covers 60 to 210 and the
    // same parts meet other stretches of the shadow.
    const QRect parts[] = {{70, 30, 20, 20}, {0, 0, 15, 120}, {30, 75, 60, 40}};
    for (ShadowStyle style : {ShadowStyle::RightShadow, ShadowStyle::LeftShadow, ShadowStyle::SurroundingShadow})
        for (const float radius : {8.0f, 1e6f, 1e30f})
            for (const float zoom : {1.0f, 3.0f}) {
                SCOPED_TRACE(testing::Message() << int(style) << " r=" << radius << " zoom=" << zoom);
                const Matrix3x2 scale = Matrix3x2::Scale(zoom, zoom);
                // The whole picture is painted once for a style, radius and zoom, and the three
                // parts are all compared with it. Each part gets a fresh canvas, so nothing
                // carries over from the one before.
                RendererCanvas whole(120, 120);
                whole.Renderer().SetTransform(&scale);
                whole.Renderer().DrawShadow(&box, 0, 0, style, radius, 0xFF000000);
                for (const QRect& part : parts) {
                    RendererCanvas repainted(120, 120, QRegion(part));
                    repainted.Renderer().SetTransform(&scale);
                    repainted.Renderer().DrawShadow(&box, 0, 0, style, radius, 0xFF000000);
                    int differing = 0;
                    // The bounds are inclusive because QRect's bottom() and right() name the last
                    // row and column inside the rectangle, not the ones after it.
                    for (int y = part.top(); y <= part.bottom(); ++y)
                        for (int x = part.left(); x <= part.right(); ++x)
                            differing += repainted.Pixel(x, y) != whole.Pixel(x, y);
                    EXPECT_EQ(differing, 0) << "in " << part.x() << "," << part.y();
                }
            }
}

// A shadow is blurred over the device's pixels: at every pixel ratio it shows what the same shadow shows at
// ratio 1 on the device's pixels, as wide in units of the ratio and as sharp as the device allows, with the
// direct blur and with the blur at a lower resolution, in a repaint of the whole window and of part of it.
TEST(QtRendererFill, AShadowIsBlurredOverTheDevicesPixelsAtEveryPixelRatio)
{
    const Rect box{12.3f, 10.6f, 40, 30};
    struct Case {
        const char* name;
        float zoom;
        ShadowStyle style;
        float radius;
    };
    // A deviation of 3 units a zoom, the ratio times as many device pixels: at zoom 1 blurred directly up to ratio
    // 2 and by blocks at 3, at zooms 3.5 and 4 by blocks at every ratio.
    const Case cases[] = {
        {"zoom 1, right", 1, ShadowStyle::RightShadow, 10},
        {"zoom 1, surrounding", 1, ShadowStyle::SurroundingShadow, 6},
        {"zoom 3.5, left", 3.5f, ShadowStyle::LeftShadow, 8},
        {"zoom 4, surrounding", 4, ShadowStyle::SurroundingShadow, 12},
    };
    // The empty region stands for a repaint of the whole window. The second has parts that touch
    // and one that lies apart.
    const QRegion parts[] = {QRegion(), QRegion(0, 0, 90, 17) + QRegion(40, 17, 50, 30) + QRegion(0, 55, 31, 15)};
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const Case& c : cases)
            for (const QRegion& dirty : parts) {
                SCOPED_TRACE(testing::Message() << c.name << (dirty.isEmpty() ? ", whole" : ", in part")
                                                << ", pixel ratio " << ratio);
                const TestSupport::PaintAtRatio painted = TestSupport::PaintAtRatioAndOnDevicePixels(
                    90, 70, dirty, ratio, [&](IRenderer& r, const Matrix3x2& base) {
                        // Keeps the unit point (11, 9) at (20, 12) whatever the zoom, so the box
                        // stays near the corner in view: at a zoom of 4 its left edge 12.3 lands
                        // at 4 × 1.3 + 20 = 25.2. The base comes last, because it maps the
                        // finished layout onto the picture being painted.
                        const Matrix3x2 m = Matrix3x2::Scale(c.zoom, c.zoom) *
                                            Matrix3x2::Translation(-11 * c.zoom + 20, -9 * c.zoom + 12) * base;
                        r.SetTransform(&m);
                        r.DrawShadow(&box, 0, 0, c.style, c.radius, 0xFF402000);
                    });
                // One level of difference is allowed, since the two pictures may round a blurred
                // value differently.
                EXPECT_LE(TestSupport::LargestChannelDifference(painted.atRatio, painted.onDevicePixels), 1);
            }
}

TEST(QtRendererFill, ShadowsOfUnusableSizesOrTransformsDrawNothingAndStayBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // One canvas takes all the calls in turn, and its picture is compared with an untouched one at
    // the end, so a single pixel from any of them fails the test.
    RendererCanvas canvas(50, 50);
    IRenderer& r = canvas.Renderer();
    const Rect nanBox{nan, 0, 10, 10}, infinite{0, 0, inf, 10}, box{10, 10, 20, 20};
    r.DrawShadow(&nanBox, 0, 0, ShadowStyle::SurroundingShadow, 5, 0xFF000000);
    r.DrawShadow(&infinite, 0, 0, ShadowStyle::SurroundingShadow, 5, 0xFF000000);
    r.DrawShadow(&box, 0, 0, ShadowStyle::SurroundingShadow, nan, 0xFF000000);
    // A transform that is not a number would make the device rectangle so too, although box and
    // radius are valid. SetTransform replaces it below, so it does not spoil the last call.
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
    // Black lies beneath both glows, so whatever brightness is read afterwards comes from the glow
    // alone.
    none.Renderer().FillGeometry(box, BrushDescription::Solid(0xFF000000));
    // The first argument is the alpha: 0 has to leave the black exact, while 255 must lighten it.
    none.Renderer().FillGeometry(box, BrushDescription::Glow(0, 25, 25, 25, 25));
    full.Renderer().FillGeometry(box, BrushDescription::Solid(0xFF000000));
    full.Renderer().FillGeometry(box, BrushDescription::Glow(255, 25, 25, 25, 25));
    EXPECT_EQ(none.Pixel(15, 15), qRgb(0, 0, 0));
    EXPECT_GT(qGray(full.Pixel(15, 15)), 40) << "the highlight near (15, 15) at alpha 64";
    // The pixel (38, 38) lies on the other side of the centre (25, 25), so the glow must be
    // lopsided towards the upper left and not an even disc.
    EXPECT_GT(qGray(full.Pixel(15, 15)), qGray(full.Pixel(38, 38)));
}

TEST(QtRendererFill, BevelBrushWithAnotherStyleIsABrokenInvariant)
{
    RendererCanvas canvas(20, 20);
    // An open line of two points gives the stroke something to draw, so the call gets as far as
    // the brush.
    PathGeometry dot;
    dot.BeginFigure({0, 0});
    dot.AddLine({10, 10});
    dot.EndFigure(false);
    EXPECT_BROKEN_INVARIANT(
        canvas.Renderer().StrokeGeometry(dot, BrushDescription::Bevel(5, 5, 5, 5, LineStyle::Flat), 2, LineStyle::Flat),
        u"false");
}


namespace PatternsAtPixelRatios {

// One period of a pattern as it should show on the device: its drawing of 8 units at the scale of the device's
// pixels, fill colour under pattern colour, each primitive antialiased.
QImage PatternPeriod(FillPattern pattern, QColor fill, QColor ink, qreal scale)
{
    // The tile must be a whole number of device pixels for the pattern to repeat without drifting:
    // at 1.25 its 8 units are exactly 10 pixels.
    const int side = int(std::lround(8 * scale));
    QImage period(side, side, QImage::Format_ARGB32_Premultiplied);
    period.fill(fill);
    QPainter p(&period);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter is scaled, not the finished tile, so the edges are antialiased at the device's
    // resolution and the pen of 1 unit grows with the ratio.
    p.scale(scale, scale);
    QPen pen(ink, 1);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    switch (pattern) {
    case FillPattern::AscendingDiagonalStripes:
        // The stripes are the lines x + y = 3 and x + y = 11. They are 8 apart, so one leaves the
        // tile where the next tile's begins, and both run a unit past the tile to keep their ends
        // out of it.
        p.drawLine(QPointF(-1, 4), QPointF(9, -6));
        p.drawLine(QPointF(-1, 12), QPointF(9, 2));
        break;
    case FillPattern::DescendingDiagonalStripes:
        // The mirrored pair: y - x is 5 on one line and -3 on the other, again 8 apart.
        p.drawLine(QPointF(-1, 4), QPointF(9, 14));
        p.drawLine(QPointF(-1, -4), QPointF(9, 6));
        break;
    case FillPattern::SmallCheckerboard:
        // The start of a row alternates: y = 0 has squares at x = 0 and 4, y = 2 at x = 2 and 6.
        // That makes a checkerboard of squares 2 units wide which repeats after 4 units.
        for (int y = 0; y < 8; y += 2)
            for (int x = y / 2 % 2 * 2; x < 8; x += 4)
                p.fillRect(QRectF(x, y, 2, 2), ink);
        break;
    case FillPattern::LargeCheckerboard:
        p.fillRect(QRectF(0, 0, 4, 4), ink);
        p.fillRect(QRectF(4, 4, 4, 4), ink);
        break;
    default:
        // The waves are the part of a circle's outline that falls inside the tile. It reaches down
        // to 5 in the middle and crosses both side edges at a height of 3, since 4² + 3² = 5², so
        // neighbouring tiles join.
        p.drawEllipse(QPointF(4, 0), 5, 5);
        break;
    }
    return period;
}

using Fill = std::function<void(IRenderer&, FillPattern, uint32_t fill, uint32_t ink)>;
// One way of filling a shape, given pattern, fill colour and pattern colour. The solid fill that
// finds a shape's inside and the patterned ones go through the same call, so they cover the same
// outline.
struct Shape {
    const char* name;
    Fill fill;
};

const Shape shapes[] = {
    {"rectangle",
     [](IRenderer& r, FillPattern p, uint32_t fill, uint32_t ink) {
         const Rect box{3, 3, 52, 42};
         r.FillRectangle(fill, LightingStyle::None, 0, p, ink, &box, 0);
     }},
    {"rounded rectangle",
     [](IRenderer& r, FillPattern p, uint32_t fill, uint32_t ink) {
         const Rect box{3, 3, 52, 42};
         r.FillRectangle(fill, LightingStyle::None, 0, p, ink, &box, 9);
     }},
    {"polygon",
     [](IRenderer& r, FillPattern p, uint32_t fill, uint32_t ink) {
         const PointF corners[] = {{2, 4}, {56, 2}, {50, 46}, {20, 40}, {4, 30}};
         r.FillPolygon(fill, 0, p, ink, corners, 5);
     }},
    {"path",
     [](IRenderer& r, FillPattern p, uint32_t fill, uint32_t ink) {
         // Seven points are a start and two cubic segments. The left side from (4, 40) back to (4,
         // 4) is not drawn; filling closes it.
         const PointF points[] = {{4, 4}, {30, -4}, {60, 4}, {54, 24}, {48, 44}, {20, 52}, {4, 40}};
         r.FillPath(fill, 0, p, ink, points, 7);
     }},
    {"geometry",
     [](IRenderer& r, FillPattern p, uint32_t fill, uint32_t ink) {
         PathGeometry shape;
         shape.BeginFigure({5, 3});
         shape.AddLine({55, 8});
         shape.AddLine({45, 46});
         shape.AddLine({3, 38});
         shape.EndFigure(true);
         // Here the pattern travels in the brush and not as arguments of the call, so this entry
         // covers the other route by which a pattern reaches the renderer.
         r.FillGeometry(shape, BrushDescription::Patterned(fill, p, ink));
     }},
};

// The device pixels whose neighbours all lie inside the filled shape: there the pattern shows alone.
std::vector<QPoint> WellInside(const QImage& solid, QRgb colour)
{
    // A pixel on the edge is antialiased and mixes with the white around it, so it could not be
    // compared with the pattern's tile. Requiring all nine pixels of a 3 by 3 block to have the
    // full colour keeps a margin of one pixel.
    std::vector<QPoint> inside;
    // The outermost rows and columns are skipped, since their neighbours would lie outside the
    // image.
    for (int y = 1; y + 1 < solid.height(); ++y)
        for (int x = 1; x + 1 < solid.width(); ++x) {
            bool all = true;
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx)
                    all = solid.pixel(x + dx, y + dy) == colour;
            if (all)
                inside.push_back({x, y});
        }
    return inside;
}

int LargestDifference(QRgb p, QRgb q)
{
    // The largest gap among red, green and blue. Alpha is left out, so a difference in alpha alone
    // counts as none.
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// The order sets only the number shown in a failure's trace. PatternPeriod draws the waves in its
// default branch, so a pattern added here needs a case of its own there.
const FillPattern patterns[] = {FillPattern::AscendingDiagonalStripes, FillPattern::DescendingDiagonalStripes,
                                FillPattern::SmallCheckerboard, FillPattern::LargeCheckerboard,
                                FillPattern::SmallWaves};

TEST(QtRendererFill, EveryPatternOfEveryShapeIsDrawnAtTheDevicesPixelsAtEveryPixelRatio)
{
    constexpr uint32_t fill = 0xFFFFFF00, ink = 0xFF0000FF;
    // Repainted in part, the pattern keeps its phase: the parts' pixels are the whole paint's.
    const QRegion part = QRegion(0, 0, 27, 19) + QRegion(31, 22, 29, 28);
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const FillPattern pattern : patterns) {
            // The reference tile depends on pattern and ratio only, so one serves all the shapes.
            const QImage period = PatternPeriod(pattern, QColor::fromRgba(fill), QColor::fromRgba(ink), ratio);
            for (const Shape& shape : shapes) {
                SCOPED_TRACE(testing::Message() << shape.name << ", pattern " << int(pattern) << ", pixel ratio "
                                                << ratio);
                RendererCanvas solid(60, 50, QRegion(0, 0, 60, 50), ratio);
                // The pattern colour is passed as the fill colour here, and WellInside is later
                // asked for that same colour.
                shape.fill(solid.Renderer(), FillPattern::Solid, ink, 0);
                RendererCanvas whole(60, 50, QRegion(0, 0, 60, 50), ratio), inPart(60, 50, part, ratio);
                shape.fill(whole.Renderer(), pattern, fill, ink);
                shape.fill(inPart.Renderer(), pattern, fill, ink);
                const QImage& painted = whole.Finish();
                const std::vector<QPoint> inside = WellInside(solid.Finish(), ink);
                // Without enough pixels inside the shape the largest difference would stay 0 and
                // the test would pass on nothing.
                ASSERT_GT(inside.size(), 1000u);
                int largest = 0, partLargest = 0;
                for (const QPoint at : inside) {
                    // The tile is looked up by the pixel's place in the window, not in the shape,
                    // so the pattern must be anchored to the window's origin. At 1.25 the tile is
                    // 10 wide and the pixel (23, 17) has to match its pixel (3, 7).
                    largest = std::max(largest, LargestDifference(painted.pixel(at), period.pixel(at.x() % period.width(),
                                                                                              at.y() % period.height())));
                    // The pixel's square in units. It is compared only if it lies wholly inside
                    // one rectangle of the part: at 1.25 pixel 33 spans 26.4 to 27.2, crosses the
                    // edge at 27 and is skipped.
                    const QRectF pixel(at.x() / ratio, at.y() / ratio, 1 / ratio, 1 / ratio);
                    if (std::any_of(part.begin(), part.end(), [&](const QRect& r) { return QRectF(r).contains(pixel); }))
                        partLargest = std::max(partLargest, LargestDifference(painted.pixel(at), inPart.Pixel(at.x(), at.y())));
                }
                // Against the tile painted by QPainter two levels of rounding are allowed, but the
                // partial repaint must equal the whole one exactly.
                EXPECT_LE(largest, 2);
                EXPECT_EQ(partLargest, 0);
            }
        }
}

TEST(QtRendererClip, TheInvertedClipsOverlayPatternIsDrawnAtTheDevicesPixelsAtEveryPixelRatio)
{
    const Rect everything{-20, -20, 100, 90}, excluded{20, 16, 18, 14};
    const QRegion part = QRegion(0, 0, 27, 19) + QRegion(31, 22, 29, 28);
    // Paints a black fill of everything through the clip that keeps out the excluded rectangle, so
    // what remains is the overlay's own trace. Pattern and transform are set before the clip is
    // pushed, and the copy outlasts the canvas.
    const auto paint = [&](qreal ratio, const QRegion& dirty, FillPattern pattern, const Matrix3x2& transform) {
        RendererCanvas canvas(60, 50, dirty, ratio);
        IRenderer& r = canvas.Renderer();
        r.SetOverlayPattern(pattern);
        r.SetTransform(&transform);
        r.PushClipGeometry(&excluded);
        r.FillRectangle(0xFF000000, LightingStyle::None, 0, FillPattern::Solid, 0, &everything, 0);
        r.PopClip(false);
        return canvas.Finish().copy();
    };
    // Turned, the overlay turns with the clip; repainted in part it keeps its phase.
    const Matrix3x2 turned = Matrix3x2::Rotation(23) * Matrix3x2::Translation(8, -5);
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const FillPattern pattern : patterns) {
            SCOPED_TRACE(testing::Message() << "pattern " << int(pattern) << ", pixel ratio " << ratio);
            // The overlay is a mask: what is drawn through shows with the alpha of the overlay's tile.
            const QImage period = PatternPeriod(pattern, QColor(255, 255, 255, 0x40), QColor(0, 0, 0, 0x40), ratio);
            const QImage painted = paint(ratio, QRegion(0, 0, 60, 50), pattern, Matrix3x2::Identity());
            // The excluded rectangle widened by 3 units on each side: 20 - 3 = 17 across and 18 +
            // 6 = 24 wide. This leaves out the clip's edge, where pixels mix both sides.
            const QRectF keptOut = QRectF(17, 13, 24, 20);
            int largest = 0;
            // The last row of pixels at 1.25 lies half below the image's 50 units.
            for (int y = 0; y + 1 <= 50 * ratio; ++y)
                for (int x = 0; x < painted.width(); ++x) {
                    // The pixel's centre in units decides, so the same area is left out at every
                    // ratio.
                    if (keptOut.contains((x + 0.5) / ratio, (y + 0.5) / ratio))
                        continue;
                    const int alpha = qAlpha(period.pixel(x % period.width(), y % period.height()));
                    // Black drawn with an alpha over white leaves 255 minus that alpha in each
                    // channel, so red alone is enough to read the mask.
                    largest = std::max(largest, std::abs(qRed(painted.pixel(x, y)) - (255 - alpha)));
                }
            EXPECT_LE(largest, 2);
            // The partial repaint is checked straight and turned. Unlike the comparison with the
            // tile, this one takes in the excluded rectangle and its edges too.
            for (const Matrix3x2& transform : {Matrix3x2::Identity(), turned}) {
                const QImage whole = paint(ratio, QRegion(0, 0, 60, 50), pattern, transform);
                const QImage inPart = paint(ratio, part, pattern, transform);
                int partLargest = 0;
                for (int y = 0; y < whole.height(); ++y)
                    for (int x = 0; x < whole.width(); ++x) {
                        const QRectF pixel(x / ratio, y / ratio, 1 / ratio, 1 / ratio);
                        if (std::any_of(part.begin(), part.end(), [&](const QRect& r) { return QRectF(r).contains(pixel); }))
                            partLargest = std::max(partLargest, LargestDifference(whole.pixel(x, y), inPart.pixel(x, y)));
                    }
                EXPECT_EQ(partLargest, 0) << (transform.IsIdentity() ? "straight" : "turned") << ", in part";
            }
        }
}

} // namespace PatternsAtPixelRatios

} // namespace
