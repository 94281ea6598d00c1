/*
 * Checks what the renderer reports, keeps and leaves on the image: dirty tests, clips, transforms,
 * pending invalidations, snapshots and messages. Most tests open a paint on a RendererCanvas, call
 * its renderer, then read pixels back from the white image or from what Finish returns. The order
 * of calls matters within a paint: a clip is taken in the transform current when it is pushed, and
 * is popped with the flag its push reported. Tests of state alone build a QtRenderer with no paint
 * open, and the widget tests reach the renderer through the callback that RendererWidget runs when
 * it paints. Where a picture must match exactly, the same drawing is made a second time by Qt
 * itself or at another scale and the two images are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/RendererWidget.h"
#include "DrawingD2D/ScanlineFiller.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"
#include "support/FatalErrors.h"

namespace {

using namespace Drawing;
using TestSupport::RendererCanvas;

// The canvases start out white, so a pixel that still has this value is one that no drawing
// reached.
constexpr QRgb stateWhite = 0xFFFFFFFF;

// One call of IsRectDirty and the answer it must give for the repainted region the test sets up.
struct DirtyCase {
    const char* name;
    // Given before the transform is applied. The box tested is the one around the transformed
    // points, so their order does not matter, but there must be at least two of them.
    std::vector<PointF> points;
    // Left as {} in the table, it leaves the points where they are.
    Matrix3x2 transform;
    bool dirty;
};

// The region being repainted is the pixels 10 to 29 on both axes.
TEST(QtRendererDirty, IsRectDirtyTestsTheRoundedOutBoxAgainstTheRegion)
{
    // An infinite corner turns into not a number as soon as a transform multiplies it by one of
    // its zeros, which is why the infinite box counts as clean while the huge finite one counts as
    // dirty.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The far edges are exclusive once rounded out. A box ending at x = 9.2 rounds out to 10 and
    // covers pixels up to 9, so it misses the region; one ending at 10.2 rounds out to 11, covers
    // pixel 10 and is dirty. On the other side 29.9 rounds down to 29, the region's last pixel,
    // while 30 is already past it. A line of no width counts inside the region but not on its left
    // edge.
    const DirtyCase cases[] = {
        {"no points", {}, {}, false},
        {"one point inside", {{15, 15}}, {}, false},
        {"box inside", {{12, 12}, {20, 20}}, {}, true},
        {"box covering the region", {{0, 0}, {100, 100}}, {}, true},
        {"box ending on the left edge", {{0, 12}, {10, 20}}, {}, false},
        {"box rounded out over the left edge", {{0, 12}, {9.2f, 20}}, {}, false},
        {"box reaching into the left edge", {{0, 12}, {10.2f, 20}}, {}, true},
        {"box starting on the right edge", {{30, 12}, {40, 20}}, {}, false},
        {"box starting just inside the right edge", {{29.9f, 12}, {40, 20}}, {}, true},
        {"box below", {{12, 31}, {20, 40}}, {}, false},
        {"corners in any order", {{20, 20}, {12, 25}, {25, 12}, {14, 14}}, {}, true},
        {"line of no width inside", {{15, 12}, {15, 20}}, {}, true},
        {"line of no width on the left edge", {{10, 12}, {10, 20}}, {}, false},
        {"moved into the region", {{0, 0}, {5, 5}}, Matrix3x2::Translation(12, 12), true},
        {"moved out of the region", {{12, 12}, {20, 20}}, Matrix3x2::Translation(100, 0), false},
        {"scaled into the region", {{1, 1}, {2, 2}}, Matrix3x2::Scale(10, 10), true},
        {"turned into the region", {{0, 0}, {10, 5}}, Matrix3x2::Rotation(90) * Matrix3x2::Translation(20, 12), true},
        {"huge box", {{-1e30f, -1e30f}, {1e30f, 1e30f}}, {}, true},
        {"infinite box (not a number once transformed)", {{-inf, -inf}, {inf, inf}}, {}, false},
        {"not a number", {{nan, 12}, {20, 20}}, {}, false},
    };
    for (const DirtyCase& c : cases) {
        // A new canvas for each case, so that no transform carries over from the case before.
        RendererCanvas canvas(40, 40, QRegion(10, 10, 20, 20));
        canvas.Renderer().SetTransform(&c.transform);
        EXPECT_EQ(canvas.Renderer().IsRectDirty(c.points.data(), uint32_t(c.points.size())), c.dirty) << c.name;
    }
}

TEST(QtRendererDirty, IsRectDirtyLooksAtEachRectangleOfTheRegion)
{
    // The bounds of these two corners are the whole canvas. The box from 20 to 80 lies within
    // those bounds yet touches neither corner, so a test against the bounds alone would wrongly
    // call it dirty; the box from 85 to 95 overlaps the second corner.
    RendererCanvas canvas(100, 100, QRegion(0, 0, 10, 10) + QRegion(90, 90, 10, 10));
    const PointF between[] = {{20, 20}, {80, 80}};
    const PointF corner[] = {{85, 85}, {95, 95}};
    EXPECT_FALSE(canvas.Renderer().IsRectDirty(between, 2));
    EXPECT_TRUE(canvas.Renderer().IsRectDirty(corner, 2));
}

TEST(QtRendererClip, PushClipRectReportsWhichKindOfClipItPushed)
{
    // The transforms that keep a rectangle's sides parallel to the axes, quarter turns and mirrors
    // included, give the axis-aligned kind. Any other angle gives the layer kind.
    struct Case {
        const char* name;
        Matrix3x2 transform;
        bool axisAligned;
    } const cases[] = {
        {"identity", {}, true},
        {"zoom", Matrix3x2::Scale(2.5f, 2.5f), true},
        {"quarter turn", Matrix3x2::Rotation(90), true},
        {"half turn", Matrix3x2::Rotation(180), true},
        {"mirror", Matrix3x2::Scale(-1, 1), true},
        {"45 degrees", Matrix3x2::Rotation(45), false},
        {"30 degrees", Matrix3x2::Rotation(-30), false},
    };
    for (const Case& c : cases) {
        RendererCanvas canvas(20, 20);
        canvas.Renderer().SetTransform(&c.transform);
        const Rect box{0, 0, 5, 5};
        // Starts as the opposite of the expected answer, so the check fails if PushClipRect leaves
        // the flag unwritten.
        bool axisAligned = !c.axisAligned;
        canvas.Renderer().PushClipRect(&box, &axisAligned);
        EXPECT_EQ(axisAligned, c.axisAligned) << c.name;
        // The flag goes back to PopClip as reported, because a pop has to name the kind of clip
        // that was pushed.
        canvas.Renderer().PopClip(axisAligned);
    }
}

TEST(QtRendererClip, PopClipOfTheOtherKindIsABrokenInvariant)
{
    // Collects the broken invariants as text, so the test can go on past the first one and compare
    // both.
    TestSupport::RecordFatalErrors recorded;
    RendererCanvas canvas(20, 20);
    const Rect box{0, 0, 5, 5};
    canvas.Renderer().PushClipRect(&box, nullptr); // always a layer
    // The wrong kind for a layer. The clip is popped in spite of the mismatch, which is why the
    // next call finds the stack empty and reports a different expression.
    canvas.Renderer().PopClip(true);
    canvas.Renderer().PopClip(false); // nothing left to pop
    ASSERT_EQ(recorded.Expressions().size(), 2u);
    EXPECT_EQ(recorded.Expressions()[0], u"axisAligned == _clips.back().axisAligned");
    EXPECT_EQ(recorded.Expressions()[1], u"!_clips.empty()");
}

TEST(QtRendererClip, PopClipRestoresTheOuterClip)
{
    RendererCanvas canvas(40, 40);
    IRenderer& r = canvas.Renderer();
    // Rect is x, y, width, height. The outer clip is the left 20 columns and the inner one the top
    // 10 rows, so together they let through only the 20 by 10 corner where they meet.
    const Rect outer{0, 0, 20, 40}, inner{0, 0, 40, 10}, all{0, 0, 40, 40};
    bool a = false, b = false;
    r.PushClipRect(&outer, &a);
    r.PushClipRect(&inner, &b);
    r.FillRectangle(0xFF0000FF, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
    r.PopClip(b);
    // Drawn after the inner clip is gone: red covers the blue corner and the rest of the left
    // columns, down to the bottom.
    r.FillRectangle(0xFFFF0000, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
    r.PopClip(a);
    EXPECT_EQ(canvas.Pixel(5, 5), qRgb(255, 0, 0));
    // In the inner clip's rows but outside the outer clip's columns. It would be blue if the inner
    // clip had replaced the outer one instead of narrowing it.
    EXPECT_EQ(canvas.Pixel(30, 5), stateWhite);
    EXPECT_EQ(canvas.Pixel(5, 30), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(30, 30), stateWhite);
}

TEST(QtRendererClip, RotatedClipStaysWithTheTransform)
{
    RendererCanvas canvas(60, 60);
    IRenderer& r = canvas.Renderer();
    // The product applies its left factor first: the square is turned about the origin, then moved
    // to the middle of the canvas.
    const Matrix3x2 turn = Matrix3x2::Rotation(45) * Matrix3x2::Translation(30, 30);
    r.SetTransform(&turn);
    // The square's half side is 10, so once turned its corners lie about 14.1 from the centre at
    // (30, 30).
    const Rect diamond{-10, -10, 20, 20}, big{-50, -50, 100, 100};
    bool aligned = true;
    r.PushClipRect(&diamond, &aligned);
    r.FillRectangle(0xFF000000, LightingStyle::None, 0, FillPattern::Solid, 0, &big, 0);
    r.PopClip(aligned);
    EXPECT_EQ(canvas.Pixel(30, 30), qRgb(0, 0, 0));
    // 12 below the centre: within the 14.1 of the diamond's corner, but outside the unrotated
    // square, which ends at 40.
    EXPECT_EQ(canvas.Pixel(30, 42), qRgb(0, 0, 0)) << "near a corner of the diamond";
    // 9 away on both axes, which sums to 18 and so lies beyond the diamond's slanted side, where
    // the two distances sum to 14.1.
    EXPECT_EQ(canvas.Pixel(21, 21), stateWhite) << "inside the unrotated square, outside the diamond";
}

// One clip rectangle under one transform, painted once by Qt and once by the renderer, with the
// same part of the image repainted.
struct FractionalClipCase {
    const char* name;
    Matrix3x2 transform;
    Rect clip;     // in the transform's units
    QRegion dirty; // none: the whole image is repainted
};

// A chart clips its curves to its plot, whose edges fall between pixels at most zooms. Qt's raster engine clips
// to such a rectangle with its edges rounded to whole device pixels. A repaint of part of the window must clip as
// a whole repaint does, and the clip must stay one rectangle of whole pixels, the kind the filler fills within, at
// every pixel ratio: a part of several rectangles is clipped to their bounds, its other pixels kept.
TEST(QtRendererClip, AFractionalRectangleClipsAsQtRoundsItInAWholeOrAPartRepaint)
{
    const QSize size(60, 50);
    const Matrix3x2 identity = Matrix3x2::Identity();
    // Under this zoom the plot spans x from 4.82 to 47.43 and y from 3.61 to 38.82, so at a ratio
    // of 1 the rounded clip is 5 to 47 by 4 to 39.
    const Matrix3x2 zoom = Matrix3x2::Scale(1.37f, 1.37f) * Matrix3x2::Translation(0.3f, 0.6f);
    const Matrix3x2 turn = Matrix3x2::Rotation(90) * Matrix3x2::Translation(55.3f, 2.6f);
    const Rect plot{3.3f, 2.2f, 31.1f, 25.7f};
    // Edges exactly halfway between pixels at a ratio of 1, where two ways of rounding would come
    // apart.
    const Rect halves{5.5f, 4.5f, 40, 30};
    // The parts are chosen by where they cut the clip. The last one starts at (52, 42), past the
    // zoomed plot's right and bottom edges, so nothing may be drawn in it.
    const FractionalClipCase cases[] = {
        {"whole pixels, whole repaint", identity, {5, 4, 40, 30}, {}},
        {"fractions, whole repaint", zoom, plot, {}},
        {"halves, whole repaint", identity, halves, {}},
        {"a quarter turn, whole repaint", turn, plot, {}},
        {"fractions, a part across two edges", zoom, plot, QRegion(0, 0, 30, 25)},
        {"halves, a part across an edge", identity, halves, QRegion(3, 3, 10, 44)},
        {"a quarter turn, a part across an edge", turn, plot, QRegion(20, 10, 30, 30)},
        {"fractions, two parts", zoom, plot, QRegion(0, 0, 60, 8) + QRegion(40, 20, 20, 30)},
        {"fractions, a part outside the plot", zoom, plot, QRegion(52, 42, 8, 8)},
    };
    // Reaches well past the image under each of the transforms, so the clip alone decides where
    // the black ends.
    const Rect everything{-100, -100, 300, 300};
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        for (const FractionalClipCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio);
            const Matrix3x2& m = c.transform;
            // The clip as Qt sees it before the pixel ratio is applied: the bounds of the
            // transformed rectangle, which are the rectangle itself since the transforms here only
            // scale, move or turn by a quarter.
            const QRectF deviceClip = QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy)
                                          .mapRect(QRectF(c.clip.x, c.clip.y, c.clip.width, c.clip.height));
            // The reference, drawn by Qt alone. The inner block ends the painter before the image
            // is compared.
            QImage expected = TestSupport::WhiteImage(size.width(), size.height(), ratio);
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                if (!c.dirty.isEmpty())
                    painter.setClipRegion(c.dirty);
                QPainterPath plotPath;
                plotPath.addRect(deviceClip);
                // With a part to repaint, the plot is met with the region already set. ReplaceClip
                // there would drop the region and blacken the plot outside the part.
                painter.setClipPath(plotPath, c.dirty.isEmpty() ? Qt::ReplaceClip : Qt::IntersectClip);
                // Qt meets a region with a rectangle exactly, rounding the rectangle as it rounds it alone.
                painter.fillRect(QRectF(0, 0, size.width(), size.height()), Qt::black);
            }
            // The same fill through the renderer. The region is set on the painter and also handed
            // to BeginDraw, as a paint of part of a window would have it.
            QImage ours = TestSupport::WhiteImage(size.width(), size.height(), ratio);
            {
                QPainter painter(&ours);
                if (!c.dirty.isEmpty())
                    painter.setClipRegion(c.dirty);
                Windows::QtRenderer renderer(TestSupport::SharedGraphics());
                // An empty region in the table means a whole repaint, so it is replaced here by
                // the full image; passed on as it is, it would say that nothing is dirty.
                renderer.BeginDraw(painter, c.dirty.isEmpty() ? QRegion(QRect(QPoint(), size)) : c.dirty);
                renderer.SetTransform(&c.transform);
                bool axisAligned = false;
                renderer.PushClipRect(&c.clip, &axisAligned);
                EXPECT_TRUE(axisAligned) << c.name;
                // Skipped when the part misses the plot: the clip is then empty, and there is no
                // rectangle whose edges could be checked.
                if (c.dirty.isEmpty() || c.dirty.intersects(deviceClip.toAlignedRect())) {
                    EXPECT_TRUE(Windows::ScanlineFiller::IsWholePixelRectangle(renderer.GetDeviceClip())) << c.name;
                }
                renderer.FillRectangle(0xFF000000, LightingStyle::None, 0, FillPattern::Solid, 0, &everything, 0);
                renderer.PopClip(axisAligned);
                renderer.EndDraw();
            }
            EXPECT_EQ(TestSupport::CountDifferingPixels(expected, ours), 0) << c.name;
        }
    }
}

// An overlay pattern and the range of strengths, 0 to 255, that black drawn through an inverted
// clip may have outside the frame.
struct InvertedCase {
    FillPattern pattern;
    int minAlpha, maxAlpha; // of the drawing let through, over 255
};

TEST(QtRendererClip, InvertedClipLetsDrawingThroughFaintlyAndOnlyOutside)
{
    // A quarter of 255 is 63.75, which gives the range 63 to 65 for the plain case. Under a
    // pattern the upper end rises to 113, just above 44 % of 255, which is 112.
    const InvertedCase cases[] = {
        {FillPattern::Solid, 63, 65},                      // no overlay brush: a uniform quarter
        {FillPattern::LargeCheckerboard, 63, 113},          // 25 %, or about 44 % under the pattern
        {FillPattern::DescendingDiagonalStripes, 63, 113},
    };
    for (const InvertedCase& c : cases) {
        RendererCanvas canvas(64, 64);
        canvas.Renderer().SetOverlayPattern(c.pattern);
        const Rect frame{16, 16, 32, 32}, all{0, 0, 64, 64};
        // Unlike PushClipRect, this keeps the inside of the rectangle free of drawing. It reports
        // no flag, and its clip is popped as a layer, with false.
        canvas.Renderer().PushClipGeometry(&frame);
        canvas.Renderer().FillRectangle(0xFF000000, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
        canvas.Renderer().PopClip(false);
        const QImage& image = canvas.Finish();
        int darkest = 255, lightest = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // How much black reached the white pixel: 0 for none, 255 for all of it. A quarter
                // of black leaves a grey of about 191, so about 64 here.
                const int through = 255 - qGray(image.pixel(x, y));
                // The frame covers pixels 16 to 47 on both axes. Nothing at all may show there,
                // not even at an edge.
                if (x >= 16 && x < 48 && y >= 16 && y < 48) {
                    ASSERT_EQ(through, 0) << x << "," << y;
                    continue;
                }
                darkest = std::max(darkest == 255 ? 0 : darkest, through);
                lightest = std::min(lightest == 0 ? 255 : lightest, through);
            }
        EXPECT_GE(lightest, c.minAlpha) << int(c.pattern);
        EXPECT_LE(darkest, c.maxAlpha) << int(c.pattern);
        if (c.pattern != FillPattern::Solid) {
            // The levels under and between the pattern's marks are about 112 and 64, so a gap of
            // more than 30 tells a visible pattern from rounding.
            EXPECT_GT(darkest, lightest + 30) << "the pattern shows";
        }
    }
}

// What a clip lets through is drawn at the device's resolution, whatever the clip's shape: at every pixel
// ratio a paint shows what the same paint shows at ratio 1 on the device's pixels, in a repaint of the whole
// window and of part of it. An inverted clip draws into a layer of its own, which must have the device's pixels
// too, or what shows through it would be scaled up from a quarter of them at ratio 2. (An overlay pattern's tile
// is drawn at the ratio's pixels, not scaled up from ratio 1: its own test holds it.)
TEST(QtRendererClip, EveryClipShapeLetsThroughWhatIsDrawnAtTheDevicesResolution)
{
    using Draw = std::function<void(IRenderer&, const Matrix3x2&)>;
    // Edges at every slant and a thin line, between pixels.
    const auto content = [](IRenderer& r, const Matrix3x2& base) {
        // The drawing sets a transform of its own, independent of the one the clip was pushed
        // under. A turned clip therefore must not turn the drawing inside it.
        const Matrix3x2 m = Matrix3x2::Translation(0.3f, 0.45f) * base;
        r.SetTransform(&m);
        const Rect all{-10, -10, 100, 80};
        r.FillRectangle(0xFF2060C0, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
        const PointF triangle[] = {{6.2f, 40.5f}, {30.7f, 3.3f}, {58.1f, 44.9f}};
        r.FillPolygon(0xFFE04010, 0, FillPattern::Solid, 0, triangle, 3);
        const Rect ring{14.4f, 9.6f, 33.3f, 27.7f};
        r.DrawRectangle(0xFF000000, LineStyle::Flat, 1.3f, &ring, 9);
        r.DrawLine(0xFF008000, 2.5f, 45.1f, 61.7f, 20.2f, 1);
    };
    // base comes last in each product, so it scales the whole picture, clip and drawing alike, and
    // the two paints compared differ in nothing else.
    const auto turned = [](const Matrix3x2& base) {
        return Matrix3x2::Rotation(23) * Matrix3x2::Translation(32, 6) * base;
    };
    const Rect box{11.3f, 8.6f, 37.4f, 27.7f};
    const Draw withinBox = [&](IRenderer& r, const Matrix3x2& base) {
        r.SetTransform(&base);
        bool aligned = false;
        r.PushClipRect(&box, &aligned);
        content(r, base);
        // Puts back the transform the clip was pushed under, since the drawing left its own
        // behind. The inverted clips below are popped with the drawing's transform still set.
        r.SetTransform(&base);
        r.PopClip(aligned);
    };
    const Draw withinTurned = [&](IRenderer& r, const Matrix3x2& base) {
        const Matrix3x2 m = turned(base);
        r.SetTransform(&m);
        const Rect local{0, 0, 30, 24};
        bool aligned = true;
        r.PushClipRect(&local, &aligned);
        content(r, base);
        r.SetTransform(&m);
        r.PopClip(aligned);
    };
    const Draw outsideBox = [&](IRenderer& r, const Matrix3x2& base) {
        r.SetTransform(&base);
        r.PushClipGeometry(&box);
        content(r, base);
        r.PopClip(false);
    };
    const Draw outsideTurned = [&](IRenderer& r, const Matrix3x2& base) {
        const Matrix3x2 m = turned(base);
        r.SetTransform(&m);
        const Rect local{0, 0, 30, 24};
        r.PushClipGeometry(&local);
        content(r, base);
        r.PopClip(false);
    };
    // Nests the inverted clip in an ordinary one, so its layer has to respect the clip around it
    // as well as its own rectangle.
    const Draw outsideBoxWithin = [&](IRenderer& r, const Matrix3x2& base) {
        r.SetTransform(&base);
        const Rect outer{3.5f, 2.25f, 55, 40};
        bool aligned = false;
        r.PushClipRect(&outer, &aligned);
        outsideBox(r, base);
        r.PopClip(aligned);
    };
    struct Case {
        const char* name;
        FillPattern overlay;
        // Refers to one of the functions named above, which live until the test ends.
        const Draw& draw;
    };
    const Case cases[] = {
        {"a rectangle", FillPattern::Solid, withinBox},
        {"a turned rectangle", FillPattern::Solid, withinTurned},
        {"an inverted rectangle", FillPattern::Solid, outsideBox},
        {"an inverted turned rectangle", FillPattern::Solid, outsideTurned},
        {"an inverted rectangle within a rectangle", FillPattern::Solid, outsideBoxWithin},
    };
    struct Repaint {
        const char* name;
        QRegion dirty;
    };
    // The second repaint is made of three rectangles that leave gaps between them. Pixels in the
    // gaps have to be kept in both paints for the images to agree.
    const Repaint repaints[] = {
        {"whole", QRegion()},
        {"several rectangles", QRegion(0, 0, 64, 13) + QRegion(9, 13, 31, 20) + QRegion(45, 30, 19, 18)},
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const Case& c : cases)
            for (const Repaint& repaint : repaints) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << repaint.name << ", pixel ratio " << ratio);
                const TestSupport::PaintAtRatio painted = TestSupport::PaintAtRatioAndOnDevicePixels(
                    64, 48, repaint.dirty, ratio, [&](IRenderer& r, const Matrix3x2& base) {
                        // A renderer starts with diagonal stripes as its overlay pattern, so Solid
                        // has to be set for the inverted clips to let through one even strength.
                        r.SetOverlayPattern(c.overlay);
                        c.draw(r, base);
                    });
                // Smoothed edges may round differently in the two paints, so two levels in a
                // channel are allowed here, where the rounded rectangle clips above must match
                // exactly.
                EXPECT_LE(TestSupport::LargestChannelDifference(painted.atRatio, painted.onDevicePixels), 2);
            }
}

// Setting or pushing a transform that changes nothing leaves the painter alone; what a call did to the
// painter's transform on the way (arrow heads, shadows) must be undone by then.
TEST(QtRendererState, UnchangedTransformsDrawWhereTheCurrentOneSays)
{
    RendererCanvas canvas(80, 40);
    Windows::QtRenderer& renderer = canvas.Renderer();
    const Matrix3x2 moved = Matrix3x2::Translation(40, 0);
    renderer.SetTransform(&moved);
    // The arrow lies around row 35 and the shadow around row 20, both clear of the pixels read
    // below. They are drawn for what they do to the painter's transform, not for how they look.
    renderer.DrawLineWithEnds(0xFF0000FF, LineStyle::Flat, 2, 0, 35, CapStyle::FilledArrow, 8, 30, 35,
                              CapStyle::FilledArrow, 8);
    const Rect shadowed{0, 20, 10, 5};
    renderer.DrawShadow(&shadowed, 0, 0, ShadowStyle::RightShadow, 3, 0xFF000000);
    const Matrix3x2 identity = Matrix3x2::Identity();
    // Neither this nor the next call changes the effective transform, so neither would repair a
    // painter left moved by the calls above. The box then lands at x 40 to 49 only if those calls
    // cleaned up after themselves.
    renderer.PushTransform(&identity);
    renderer.SetTransform(&moved);
    const Rect box{0, 0, 10, 10};
    renderer.FillRectangle(0xFF000000, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 0);
    EXPECT_EQ(canvas.Pixel(45, 5), 0xFF000000);
    EXPECT_EQ(canvas.Pixel(5, 5), stateWhite);
}

TEST(QtRendererState, RenderFlagAndOverlayPatternRepaintOnlyWhenChanged)
{
    TestSupport::EnsureQtApplication();
    Windows::QtRenderer renderer(TestSupport::SharedGraphics());
    EXPECT_TRUE(renderer.GetRenderFlag());
    EXPECT_EQ(renderer.GetOverlayPattern(), FillPattern::DescendingDiagonalStripes);
    {
        // One empty paint tells the renderer its area, 30 by 20, which is what it invalidates when
        // a setting changes.
        QImage image(30, 20, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        renderer.BeginDraw(painter, QRegion(image.rect()));
        renderer.EndDraw();
    }
    // Drops whatever is pending from the setup, so the checks below see only what their own calls
    // add.
    renderer.TakePendingInvalidation();

    // The values already set: true and the default stripes. Setting them again must leave nothing
    // to repaint.
    renderer.SetRenderFlag(true);
    renderer.SetOverlayPattern(FillPattern::DescendingDiagonalStripes);
    EXPECT_TRUE(renderer.TakePendingInvalidation().isEmpty());

    renderer.SetRenderFlag(false);
    EXPECT_EQ(renderer.TakePendingInvalidation(), QRegion(0, 0, 30, 20));
    renderer.SetRenderFlag(true);
    EXPECT_EQ(renderer.TakePendingInvalidation(), QRegion(0, 0, 30, 20));
    renderer.SetOverlayPattern(FillPattern::Solid);
    EXPECT_EQ(renderer.TakePendingInvalidation(), QRegion(0, 0, 30, 20));
}

TEST(QtRendererState, InvalidateRectNormalisesAndRoundsOut)
{
    TestSupport::EnsureQtApplication();
    Windows::QtRenderer renderer(TestSupport::SharedGraphics());
    renderer.TakePendingInvalidation();
    // RectF is left, top, right, bottom, and here both pairs are reversed. Sorted, it is 10.5 to
    // 20.5 by 5.9 to 10.2; rounded out, 10 to 21 by 5 to 11, which makes a region 11 wide and 6
    // high.
    const RectF reversed{20.5f, 10.2f, 10.5f, 5.9f};
    renderer.InvalidateRect(&reversed);
    EXPECT_EQ(renderer.TakePendingInvalidation(), QRegion(10, 5, 11, 6));
}

TEST(QtRendererState, ConversionsRoundAsPixelsNeed)
{
    TestSupport::EnsureQtApplication();
    Windows::QtRenderer r(TestSupport::SharedGraphics());
    // A point is cut towards zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(r.DipsToPixels(-2.7f, 3.9f), (PixelPoint{-2, 3}));
    const RectF dips{-0.5f, 0.5f, 10.1f, 10};
    // A rectangle is rounded outwards so that it loses no pixel it touches: -0.5 goes down to -1
    // and 10.1 up to 11.
    EXPECT_EQ(r.DipsRectToPixels(&dips), (PixelRect{-1, 0, 11, 10}));
    // A plain C++ conversion of either value to an integer is undefined. Not a number has to
    // become 0, and a value too large has to stop at the largest integer.
    EXPECT_EQ(r.DipsToPixels(std::numeric_limits<float>::quiet_NaN(), 1e20f), (PixelPoint{0, INT32_MAX}));
    const PixelRect pixels{1, 2, 3, 4};
    EXPECT_EQ(r.PixelRectToDips(&pixels), (RectF{1, 2, 3, 4}));
    EXPECT_EQ(r.PixelSizeToDips(640, 480), (SizeF{640, 480}));
}

// The caret is a segment: a text turned with its container turns its caret, reversed or slanted.
TEST(QtRendererState, CaretRectIsASegmentInAnyDirection)
{
    TestSupport::EnsureQtApplication();
    Windows::QtRenderer r(TestSupport::SharedGraphics());
    // Upright, slanted and reversed. The last must come back with its ends unswapped, unlike the
    // rectangle given to InvalidateRect, which is sorted.
    for (const RectF& segment : {RectF{5, 5, 5, 20}, RectF{5, 5, 10, 20}, RectF{5, 20, 5, 5}}) {
        r.SetCaretRect(&segment);
        EXPECT_EQ(r.GetCaretRect(), segment);
    }
}

TEST(QtRendererState, OnlyTheLastSnapshotPathIsWrittenAtTheNextPaint)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.png")), second = dir.filePath(QStringLiteral("second.png"));
    {
        // The paint ends when the canvas goes out of scope at the end of this block. The second
        // path replaces the first, and the snapshot includes what is drawn after it was asked for.
        RendererCanvas canvas(20, 10);
        canvas.Renderer().SaveSnapshot(Windows::FromQString(first));
        canvas.Renderer().SaveSnapshot(Windows::FromQString(second));
        const Rect box{0, 0, 10, 10};
        canvas.Renderer().FillRectangle(0xFF00FF00, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 0);
        EXPECT_FALSE(QFile::exists(second)) << "written only when the paint ends";
    }
    EXPECT_FALSE(QFile::exists(first));
    const QImage written(second);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(written.pixel(15, 5), stateWhite);
}

// Counts clearly red pixels, leaving out white, grey and the faint edges of letters. The tests
// compare the count with a low threshold because the exact shapes depend on the font.
int RedPixels(const QImage& image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 200 && qGreen(p) < 120 && qBlue(p) < 120;
        }
    return count;
}

TEST(QtRendererState, MessageBoxWrapsAtItsWidthAndRunsPastItsFrame)
{
    RendererCanvas canvas(200, 200);
    const Rect box{10, 10, 120, 20};
    canvas.Renderer().DrawMessageBox(u"The drawing could not be shown because its frame file is missing", &box);
    const QImage& image = canvas.Finish();
    EXPECT_GT(RedPixels(image, QRect(10, 10, 120, 20)), 20);
    // The frame ends at row 29, so text from row 31 down can only be lines that wrapped.
    EXPECT_GT(RedPixels(image, QRect(10, 31, 120, 60)), 20) << "wrapped lines continue below the frame";
    EXPECT_EQ(RedPixels(image, QRect(131, 0, 69, 200)), 0) << "nothing past the box's width";
    const QRgb frame = image.pixel(10, 20);
    EXPECT_LT(qRed(frame), 200) << "grey frame";
    EXPECT_EQ(qRed(frame), qBlue(frame)) << "grey frame";
}

TEST(QtRendererState, OverlayMessageIsDrawnOverEverythingAtTheEndOfEachPaint)
{
    RendererCanvas canvas(200, 60);
    // Set before the black fill on purpose: the red can show only if the message is drawn when the
    // paint ends, over that fill.
    canvas.Renderer().SetOverlayMessage(u"Offline");
    const Rect all{0, 0, 200, 60};
    canvas.Renderer().FillRectangle(0xFF000000, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
    EXPECT_GT(RedPixels(canvas.Finish(), QRect(0, 0, 100, 30)), 10);
}

TEST(QtRendererWindow, WidgetPaintsThroughTheRenderer)
{
    TestSupport::EnsureQtApplication();
    int paints = 0;
    Windows::RendererWidget widget(TestSupport::SharedGraphics(), [&](IRenderer& r) {
        ++paints;
        const Rect all{0, 0, 80, 40}, left{0, 0, 40, 40};
        const PointF corners[] = {{0, 0}, {80, 40}};
        if (!r.IsRectDirty(corners, 2))
            return;
        r.FillRectangle(0xFFFFFFFF, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
        r.FillRectangle(0xFF0000FF, LightingStyle::None, 0, FillPattern::Solid, 0, &left, 0);
    });
    widget.resize(80, 40);
    EXPECT_NE(widget.GetRenderer().GetWindowHandle(), nullptr);
    // Makes the widget paint at once without being shown. The count is only checked to be at least
    // one, since a grab may paint more than once.
    const QImage image = widget.grab().toImage();
    EXPECT_GE(paints, 1);
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(60, 10), stateWhite);
}

// A window painted straight through the renderer measures itself in units, not in the device pixels of its
// screen: long thin lines reach its far side at every ratio.
TEST(QtRendererWidget, LongThinLinesReachTheFarSideOfTheWindowAtEveryRatio)
{
    TestSupport::EnsureQtApplication();
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio);
        TestSupport::AtPixelRatio<Windows::RendererWidget> widget(TestSupport::SharedGraphics(), [&](IRenderer& r) {
            const Rect all{0, 0, 200, 120};
            r.FillRectangle(0xFFFFFFFF, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
            // A device pixel wide, and half of one.
            for (const float devicePixels : {1.0f, 0.5f}) {
                const float y = devicePixels == 1 ? 100.5f : 110.5f;
                // The width is divided by the ratio to be a fixed number of device pixels: at a
                // ratio of 2, one device pixel is half a unit.
                r.DrawLine(0xFF000000, 2, y, 198, y, devicePixels / float(ratio));
                r.DrawLine(0xFF000000, devicePixels == 1 ? 190.5f : 180.5f, 2, devicePixels == 1 ? 190.5f : 180.5f,
                           118, devicePixels / float(ratio));
            }
        });
        widget.SetPixelRatio(ratio);
        widget.resize(200, 120);
        const QImage image = widget.grab().toImage();
        ASSERT_EQ(image.width(), int(std::lround(200 * ratio)));
        // Each point lies on one line, beyond where the others cross it: x = 195 is to the right
        // of both upright lines and y = 115 is below both level ones. A line that stops short
        // therefore cannot be hidden by another.
        for (const QPointF at : {QPointF(195, 100.5), QPointF(195, 110.5), QPointF(190.5, 115), QPointF(180.5, 115)}) {
            const QPoint pixel(int(at.x() * ratio), int(at.y() * ratio));
            EXPECT_NE(image.pixel(pixel), stateWhite) << "nothing drawn at " << at.x() << ", " << at.y();
        }
    }
}

TEST(QtRendererToolTip, ACarriageReturnBreaksTheLineAsALineFeedDoes)
{
    TestSupport::EnsureQtApplication();
    // Draws one text on a canvas of its own and returns a copy, since the canvas is gone when the
    // lambda returns.
    const auto tip = [](const char16_t* text) {
        RendererCanvas canvas(120, 60);
        canvas.Renderer().DrawToolTip(text, 5, 5, 1.0f);
        return canvas.Finish().copy();
    };
    const QImage lineFeed = tip(u"X:1\nW:2");
    EXPECT_TRUE(tip(u"X:1\rW:2") == lineFeed) << "a lone CR";
    EXPECT_TRUE(tip(u"X:1\r\nW:2") == lineFeed) << "CR LF";
    // Guards the comparisons above: if a break and a blank looked the same, they would prove
    // nothing.
    EXPECT_FALSE(tip(u"X:1 W:2") == lineFeed) << "a blank";
}

TEST(QtRendererWindow, InvalidateRectRepaintsThatPartOfTheWidget)
{
    TestSupport::EnsureQtApplication();
    // Filled by each paint with its two answers. Empty means that no paint has come since it was
    // last cleared.
    std::vector<bool> dirtyAnswers;
    Windows::RendererWidget widget(TestSupport::SharedGraphics(), [&](IRenderer& r) {
        const PointF inside[] = {{12, 12}, {18, 18}}, outside[] = {{50, 50}, {60, 60}};
        dirtyAnswers = {r.IsRectDirty(inside, 2), r.IsRectDirty(outside, 2)};
    });
    // Repaints arrive through the event loop, so events are run until the callback has answered.
    // After five seconds it gives up, and the test fails instead of hanging.
    auto waitForPaint = [&] {
        QElapsedTimer timer;
        timer.start();
        while (dirtyAnswers.empty() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !dirtyAnswers.empty();
    };
    widget.resize(80, 80);
    widget.show();
    ASSERT_TRUE(waitForPaint());
    EXPECT_EQ(dirtyAnswers, (std::vector<bool>{true, true})) << "the first paint covers the whole widget";
    // Must come before the invalidation, or the answers of the first paint would be taken for
    // those of the second.
    dirtyAnswers.clear();
    const RectF part{10, 10, 20.5f, 20};
    widget.GetRenderer().InvalidateRect(&part);
    ASSERT_TRUE(waitForPaint());
    EXPECT_EQ(dirtyAnswers, (std::vector<bool>{true, false}));
}

} // namespace
