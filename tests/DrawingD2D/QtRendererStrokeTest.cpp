#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "RendererCanvas.h"
#include "support/DifferingPixels.h"
#include "support/FatalErrors.h"

namespace {

using namespace Drawing;
using TestSupport::RendererCanvas;

// The shades the renderer gives a raised bevel's sides (left, top, right, bottom), read from the middle of
// the sides of a large bevel on whole pixels.
using BevelShades = std::array<QRgb, 4>;
BevelShades RaisedBevelShades(uint32_t colour)
{
    RendererCanvas canvas(100, 100);
    const Rect large{10, 10, 80, 80};
    canvas.Renderer().DrawRectangle(colour, LineStyle::Raised, 10, &large, 0);
    return {canvas.Pixel(14, 50), canvas.Pixel(50, 14), canvas.Pixel(85, 50), canvas.Pixel(50, 85)};
}

// A bevel's four sides as Qt fills their closed paths, each in its shade.
void FillBevelSides(QPainter& painter, float x, float y, float right, float bottom, float W, const BevelShades& shades)
{
    const auto side = [&](std::initializer_list<QPointF> corners, QRgb shade) {
        QPainterPath path;
        path.addPolygon(QPolygonF(corners));
        path.closeSubpath();
        painter.fillPath(path, QColor::fromRgba(shade));
    };
    side({{x, y}, {x, bottom}, {x + W, bottom - W}, {x + W, y + W}}, shades[0]);
    side({{x, y}, {x + W, y + W}, {right - W, y + W}, {right, y}}, shades[1]);
    side({{right, y}, {right - W, y + W}, {right - W, bottom - W}, {right, bottom}}, shades[2]);
    side({{x, bottom}, {right, bottom}, {right - W, bottom - W}, {x + W, bottom - W}}, shades[3]);
}

constexpr uint32_t strokeBlack = 0xFF000000;

int Lightness255(QRgb p)
{
    return (std::max({qRed(p), qGreen(p), qBlue(p)}) + std::min({qRed(p), qGreen(p), qBlue(p)})) / 2;
}

struct BevelCase {
    LineStyle style;
    double top, left, right, bottom; // expected lightness of each side
};

// Qt strokes a pen of a device pixel or less a level or two apart in its smoothed pixels under a clip and
// without one, as a repaint of the whole window draws. Outlines, lines and a polyline of thin pens at a zoom that
// puts them between pixels (pens as many device pixels wide at every ratio), repainted in parts as a window
// repaints them: every pixel of a part must be the one a
// repaint of the whole gives, and none beyond change, at every pixel ratio (the pixels beyond a part that a thin
// stroke drawn without the clip reached are put back, and those beside a clip of several parts kept).
TEST(QtRendererStroke, ThinStrokesRepaintedInPartShowWhatAWholeRepaintShowsAtEveryPixelRatio)
{
    const auto draw = [](IRenderer& r, float unitsAPixel) {
        const Matrix3x2 zoom{0.73f, 0, 0, 0.73f, 0.25f, 0};
        r.SetTransform(&zoom);
        for (int i = 0; i < 24; ++i) {
            const float x = 10 + float(i % 6) * 50 + float(i) / 3, y = 10 + float(i / 6) * 50 + float(i) / 7;
            const Rect box{x, y, 30 + float(i % 5), 20 + float(i % 3)};
            r.DrawRectangle(0xFF000000, LineStyle::Flat, unitsAPixel, &box, i % 2 == 0 ? 0 : 3);
            r.DrawLine(0xFF2040C0, x, y + 25, x + 35, y + 40, unitsAPixel);
            const PointF zigzag[] = {{x, y + 45}, {x + 12, y + 38}, {x + 24, y + 47}};
            r.DrawPolyline(0xFFC02020, LineStyle::Flat, 1.2f * unitsAPixel, zigzag, 3, false, CapStyle::Flat, 0,
                           CapStyle::Flat, 0);
            r.DrawLine(0xC0208020, x + 3, y + 2, x + 30, y + 14, -1);
        }
    };
    struct Case {
        const char* name;
        QRegion part;
    } const cases[] = {
        {"one part cutting shapes", QRegion(17, 13, 44, 39)},
        {"a few parts side by side", QRegion(0, 0, 40, 40) + QRegion(40, 40, 55, 30) + QRegion(130, 10, 70, 110)},
        {"thin strips beside a large part",
         QRegion(0, 0, 200, 150) + QRegion(200, 0, 36, 3) + QRegion(236, 0, 4, 160)},
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        const auto paint = [&](const QRegion& dirty) {
            RendererCanvas canvas(240, 160, dirty, ratio);
            draw(canvas.Renderer(), float(1 / ratio));
            return canvas.Finish();
        };
        const QImage whole = paint(QRegion(0, 0, 240, 160));
        const QImage white = TestSupport::WhiteImage(240, 160, ratio);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio);
            const QImage partial = paint(c.part);
            const QRegion pixels = QTransform::fromScale(ratio, ratio).map(c.part);
            ASSERT_GT(TestSupport::CountDifferingPixels(whole, white, pixels), 0) << "nothing drawn in the part";
            EXPECT_EQ(TestSupport::CountDifferingPixels(partial, whole, pixels), 0);
            EXPECT_EQ(TestSupport::CountDifferingPixels(partial, white, QRegion(partial.rect()) - pixels), 0);
        }
    }
}

// Mid-grey (lightness 0.5): light 0.95, mid-light 0.725, mid-dark 0.325, dark 0.15.
TEST(QtRendererStroke, BevelSidesTakeTheLightnessOfTheirSide)
{
    const BevelCase cases[] = {
        {LineStyle::Raised, 0.95, 0.725, 0.325, 0.15},
        {LineStyle::Sunken, 0.15, 0.325, 0.725, 0.95},
    };
    for (const BevelCase& c : cases) {
        RendererCanvas canvas(100, 100);
        const Rect box{10, 10, 80, 80};
        canvas.Renderer().DrawRectangle(0xFF808080, c.style, 10, &box, 0);
        SCOPED_TRACE(c.style == LineStyle::Raised ? "Raised" : "Sunken");
        // The middle of each side, well inside its trapezoid.
        EXPECT_NEAR(Lightness255(canvas.Pixel(50, 14)), c.top * 255, 1.5);
        EXPECT_NEAR(Lightness255(canvas.Pixel(14, 50)), c.left * 255, 1.5);
        EXPECT_NEAR(Lightness255(canvas.Pixel(85, 50)), c.right * 255, 1.5);
        EXPECT_NEAR(Lightness255(canvas.Pixel(50, 85)), c.bottom * 255, 1.5);
        EXPECT_EQ(canvas.Pixel(50, 50), qRgb(255, 255, 255)) << "a bevel is an outline, not a fill";
    }
}

TEST(QtRendererStroke, BevelKeepsHueAndSaturation)
{
    RendererCanvas canvas(100, 100);
    const Rect box{10, 10, 80, 80};
    canvas.Renderer().DrawRectangle(0xFF3366CC, LineStyle::Raised, 10, &box, 0);
    const QColor base(0x33, 0x66, 0xCC);
    for (QPoint p : {QPoint(50, 14), QPoint(14, 50), QPoint(85, 50), QPoint(50, 85)}) {
        const QColor side = QColor::fromRgb(canvas.Pixel(p.x(), p.y()));
        EXPECT_NEAR(side.hslHueF(), base.hslHueF(), 0.01) << p.x() << "," << p.y();
        EXPECT_NEAR(side.hslSaturationF(), base.hslSaturationF(), 0.03) << p.x() << "," << p.y();
    }
}

struct BevelFillCase {
    const char* name;
    Rect box;
    float width;
    Matrix3x2 transform;
    QRegion clip; // empty: the whole image
};

// A bevel's sides are filled exactly as Qt fills the closed path of each side's corners, in the side's shade:
// raised and sunken, at fractional places, on whole pixels, zoomed, rotated, with sides wider than half the box
// (they cross), under a clip of parts of the window and reaching past it, at every pixel ratio.
TEST(QtRendererStroke, BevelSidesFillAsQtFillsTheirClosedPathsAtEveryPixelRatio)
{
    TestSupport::EnsureQtApplication();
    const uint32_t colour = 0xFF3366CC;
    const BevelShades raised = RaisedBevelShades(colour);
    // Sunken swaps the shades of the opposite sides.
    const BevelShades sunken = {raised[2], raised[3], raised[0], raised[1]};
    const Matrix3x2 identity = Matrix3x2::Identity();
    const BevelFillCase cases[] = {
        {"fractional", {10.3f, 7.65f, 23.4f, 31.1f}, 3, identity, {}},
        {"whole pixels", {10, 8, 24, 30}, 3, identity, {}},
        {"a panel of the pipeline", {20.37f, 12.5f, 10, 17.6f}, 3, identity, {}},
        {"a panel cut by the repaint's edge", {20.37f, 12.5f, 10, 17.6f}, 3, identity, QRegion(0, 0, 26, 40)},
        {"a panel zoomed twice", {20.37f, 12.5f, 10, 17.6f}, 3, {2, 0, 0, 2, 0.5f, -3}, {}},
        {"zoomed to 73 %", {20.37f, 12.9f, 40.2f, 27.45f}, 2.5f, {0.73f, 0, 0, 0.73f, 3.25f, 1.5f}, {}},
        {"rotated", {12.2f, 8.7f, 30.5f, 20.25f}, 4, {0.8f, 0.3f, -0.3f, 0.8f, 40, 5}, {}},
        {"sides crossing", {15.5f, 15.25f, 9, 7}, 5, identity, {}},
        {"clipped to parts", {10.6f, 10.2f, 50, 40}, 6, identity, QRegion(0, 0, 120, 25) + QRegion(30, 25, 17, 65)},
        {"past the window", {90.4f, 70.3f, 60, 50}, 4, identity, {}},
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        for (const LineStyle style : {LineStyle::Raised, LineStyle::Sunken}) {
            for (const BevelFillCase& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (style == LineStyle::Raised ? ", raised" : ", sunken") +
                             ", pixel ratio " + std::to_string(ratio));
                const QRegion clip = c.clip.isEmpty() ? QRegion(0, 0, 120, 90) : c.clip;
                QImage ours = TestSupport::WhiteImage(120, 90, ratio);
                {
                    QPainter painter(&ours);
                    if (!c.clip.isEmpty())
                        painter.setClipRegion(clip);
                    Windows::QtRenderer renderer(TestSupport::SharedGraphics());
                    renderer.BeginDraw(painter, clip);
                    renderer.SetTransform(&c.transform);
                    renderer.DrawRectangle(colour, style, c.width, &c.box, 0);
                    renderer.EndDraw();
                }

                QImage qt = TestSupport::WhiteImage(120, 90, ratio);
                {
                    QPainter painter(&qt);
                    painter.setRenderHint(QPainter::Antialiasing);
                    if (!c.clip.isEmpty())
                        painter.setClipRegion(clip);
                    const Matrix3x2& m = c.transform;
                    painter.setWorldTransform(QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy));
                    const float x = c.box.x, y = c.box.y, right = c.box.x + c.box.width;
                    const float bottom = c.box.y + c.box.height;
                    FillBevelSides(painter, x, y, right, bottom, c.width,
                                   style == LineStyle::Raised ? raised : sunken);
                }

                int drawn = 0;
                for (int py = 0; py < qt.height(); ++py)
                    for (int px = 0; px < qt.width(); ++px)
                        drawn += qt.pixel(px, py) != qRgb(255, 255, 255) ? 1 : 0;
                EXPECT_GT(drawn, 50);
                EXPECT_EQ(TestSupport::CountDifferingPixels(ours, qt), 0);
            }
        }
    }
}

struct WidthCase {
    const char* name;
    float zoom;
    float width;
    bool withEnds; // DrawLineWithEnds (caps Flat) instead of DrawLine
    double pixels; // stroke width on screen
};

// Horizontal lines at pixel-centre height; the darkness of a column adds up to the stroke width in pixels.
TEST(QtRendererStroke, LineWidthsOnScreenFollowTheWidthRules)
{
    const WidthCase cases[] = {
        {"DrawLine 2 at zoom 2 scales", 2, 2, false, 4},
        {"DrawLine 0 is a hairline", 2, 0, false, 1},
        {"DrawLine 0 is a hairline zoomed out", 0.5f, 0, false, 1},
        {"DrawLine -2 is fixed zoomed in", 2, -2, false, 2},
        {"DrawLine -2 is fixed zoomed out", 0.5f, -2, false, 2},
        {"ends 4 at zoom 0.5 scales", 0.5f, 4, true, 2},
        {"ends -2 at zoom 0.5 keeps its pixels", 0.5f, -2, true, 2},
        {"ends -2 at zoom 1", 1, -2, true, 2},
        {"ends -2 at zoom 2 grows", 2, -2, true, 4},
    };
    for (const WidthCase& c : cases) {
        RendererCanvas canvas(120, 60);
        const Matrix3x2 zoom = Matrix3x2::Scale(c.zoom, c.zoom);
        canvas.Renderer().SetTransform(&zoom);
        const float y = 30 / c.zoom, x0 = 10 / c.zoom, x1 = 110 / c.zoom;
        if (c.withEnds)
            canvas.Renderer().DrawLineWithEnds(strokeBlack, LineStyle::Flat, c.width, x0, y, CapStyle::Flat, 0, x1, y,
                                               CapStyle::Flat, 0);
        else
            canvas.Renderer().DrawLine(strokeBlack, x0, y, x1, y, c.width);
        EXPECT_NEAR(canvas.ColumnCoverage(60, 0, 59), c.pixels, 0.1) << c.name;
    }
}

// A quarter turn has no x scale in m11; the width must still come out of the whole transform.
TEST(QtRendererStroke, FixedWidthLineWithEndsUnderQuarterTurnKeepsItsWidth)
{
    RendererCanvas canvas(60, 120);
    const Matrix3x2 turn = Matrix3x2::Rotation(90) * Matrix3x2::Translation(30, 0);
    canvas.Renderer().SetTransform(&turn);
    canvas.Renderer().DrawLineWithEnds(strokeBlack, LineStyle::Flat, -2, 10, 0, CapStyle::Flat, 0, 110, 0,
                                       CapStyle::FilledArrow, 10);
    EXPECT_NEAR(canvas.RowCoverage(40, 0, 59), 2, 0.1);
}

TEST(QtRendererStroke, DashedRectangleOfWidthTwoHasTwelveDipDashes)
{
    RendererCanvas canvas(130, 60);
    const Rect box{10, 10, 110, 40};
    canvas.Renderer().DrawRectangle(strokeBlack, LineStyle::Dashed, 2, &box, 0);
    // The top edge runs from x = 11 (the outline is inset by half the width): on 11–23, off 23–35, on 35–47, off 47–59.
    for (int x : {13, 21, 37, 45})
        EXPECT_LT(qGray(canvas.Pixel(x, 11)), 20) << x;
    for (int x : {25, 33, 53})
        EXPECT_GT(qGray(canvas.Pixel(x, 11)), 235) << x;
}

TEST(QtRendererStroke, RectangleOutlineLiesInsideTheRectangle)
{
    RendererCanvas canvas(60, 60);
    const Rect box{10, 10, 40, 40};
    canvas.Renderer().DrawRectangle(strokeBlack, LineStyle::Flat, 4, &box, 0);
    EXPECT_EQ(canvas.Pixel(9, 30), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(10, 30), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(13, 30), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(14, 30), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(49, 49), qRgb(0, 0, 0)) << "square corner";
    EXPECT_EQ(canvas.Pixel(50, 30), qRgb(255, 255, 255));
}

TEST(QtRendererStroke, CornerRadiusUpToHalfTheWidthKeepsCornersSquare)
{
    for (float radius : {0.0f, 2.0f}) {
        RendererCanvas canvas(60, 60);
        const Rect box{10, 10, 40, 40};
        canvas.Renderer().DrawRectangle(strokeBlack, LineStyle::Flat, 4, &box, radius);
        EXPECT_EQ(canvas.Pixel(10, 10), qRgb(0, 0, 0)) << radius;
    }
    RendererCanvas rounded(60, 60);
    const Rect box{10, 10, 40, 40};
    rounded.Renderer().DrawRectangle(strokeBlack, LineStyle::Flat, 4, &box, 12);
    EXPECT_EQ(rounded.Pixel(10, 10), qRgb(255, 255, 255));
}

TEST(QtRendererStroke, InvisibleOutlinesDrawNothing)
{
    RendererCanvas canvas(60, 60);
    const Rect box{10, 10, 40, 40};
    const PointF points[] = {{10, 10}, {50, 50}};
    canvas.Renderer().DrawRectangle(strokeBlack, LineStyle::Flat, 0, &box, 0);
    canvas.Renderer().DrawRectangle(0x00000000, LineStyle::Flat, 4, &box, 0);
    canvas.Renderer().DrawPolyline(0x00FF0000, LineStyle::Flat, 4, points, 2, false, CapStyle::Round, 8,
                                   CapStyle::Round, 8);
    canvas.Renderer().DrawRectangle(strokeBlack, static_cast<LineStyle>(7), 4, &box, 0);
    const QImage& image = canvas.Finish();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(QtRendererStroke, ClosedPolylineNeverGetsCaps)
{
    RendererCanvas open(100, 100), closed(100, 100);
    const PointF points[] = {{20, 50}, {80, 50}, {50, 80}};
    open.Renderer().DrawPolyline(strokeBlack, LineStyle::Flat, 2, points, 3, false, CapStyle::Round, 16,
                                 CapStyle::Flat, 0);
    closed.Renderer().DrawPolyline(strokeBlack, LineStyle::Flat, 2, points, 3, true, CapStyle::Round, 16,
                                   CapStyle::Flat, 0);
    // The start dot (centre (28, 50), radius 8) reaches up to y = 42.
    EXPECT_LT(qGray(open.Pixel(28, 44)), 20);
    EXPECT_EQ(closed.Pixel(28, 44), qRgb(255, 255, 255));
}

TEST(QtRendererStroke, RoundCapPolylineStartsAtTheDotCentre)
{
    RendererCanvas canvas(100, 60);
    const PointF points[] = {{10, 30}, {90, 30}};
    canvas.Renderer().DrawPolyline(0x80000000, LineStyle::Flat, 2, points, 2, false, CapStyle::Round, 20,
                                   CapStyle::Flat, 0);
    // Half-transparent: where line and dot overlap, the pixel is darker. The dot spans x 10–30, the line
    // starts at its centre (x 20).
    EXPECT_EQ(canvas.Pixel(15, 30), canvas.Pixel(15, 26)) << "only the dot left of the centre";
    EXPECT_LT(qGray(canvas.Pixel(25, 30)), qGray(canvas.Pixel(25, 24))) << "dot and line right of the centre";
}

TEST(QtRendererStroke, BezierLeftoversBecomeLineOrQuadratic)
{
    // Five points: a cubic and a straight segment to the fifth.
    RendererCanvas five(140, 80);
    const PointF p5[] = {{10, 70}, {10, 10}, {50, 10}, {50, 70}, {130, 70}};
    five.Renderer().DrawBezier(strokeBlack, LineStyle::Flat, 2, p5, 5, false);
    EXPECT_LT(qGray(five.Pixel(90, 70)), 40);
    // Six points: a cubic and a quadratic; the quadratic bulges up between 50 and 130.
    RendererCanvas six(140, 80);
    const PointF p6[] = {{10, 70}, {10, 10}, {50, 10}, {50, 70}, {90, 10}, {130, 70}};
    six.Renderer().DrawBezier(strokeBlack, LineStyle::Flat, 2, p6, 6, false);
    EXPECT_EQ(six.Pixel(90, 70), qRgb(255, 255, 255));
    EXPECT_LT(six.ColumnCoverage(90, 30, 50), 2.5);
    EXPECT_GT(six.ColumnCoverage(90, 30, 50), 1.5);
}

// Lines, fills and bevels reaching far beyond the window: cut short of Qt's range (and half the pen beyond the
// window) before their corners are made, they give the pixels Qt gives the same shape reaching 1e12 away,
// where Qt's own filler would fill a wedge past about 1e18 device units.
TEST(QtRendererStroke, FarReachingShapesGiveThePixelsOfTheirPartNearTheWindow)
{
    TestSupport::EnsureQtApplication();
    constexpr int width = 120, height = 90;
    qreal ratio = 1; // the screen's pixel ratio, for each in turn below
    const auto white = [&] { return TestSupport::WhiteImage(width, height, ratio); };
    const auto byRenderer = [&](float zoom, const std::function<void(Windows::QtRenderer&)>& draw) {
        QImage image = white();
        QPainter painter(&image);
        Windows::QtRenderer renderer(TestSupport::SharedGraphics());
        renderer.BeginDraw(painter, QRegion(0, 0, width, height));
        const Matrix3x2 transform = Matrix3x2::Scale(zoom, zoom);
        renderer.SetTransform(&transform);
        draw(renderer);
        renderer.EndDraw();
        return image;
    };
    const auto byQt = [&](float zoom, const QPolygonF& polygon, QRgb colour) {
        QImage image = white();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setWorldTransform(QTransform::fromScale(zoom, zoom));
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        painter.fillPath(path, QColor::fromRgba(colour));
        return image;
    };
    // The quadrilateral around a line from a to b, w wide.
    const auto band = [](QPointF a, QPointF b, qreal w) {
        const QPointF along = b - a;
        const QPointF side = QPointF(-along.y(), along.x()) * (w / 2 / std::hypot(along.x(), along.y()));
        return QPolygonF({a + side, b + side, b - side, a - side});
    };
    const uint32_t red = 0xFFE02020, grey = 0xFF3366CC;
    // The bevel's four sides as Qt fills their closed paths, in the shades the renderer gives them.
    const BevelShades shades = RaisedBevelShades(grey);
    const auto bevelByQt = [&](float zoom, float x, float y, float right, float bottom, float W) {
        QImage image = white();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setWorldTransform(QTransform::fromScale(zoom, zoom));
        FillBevelSides(painter, x, y, right, bottom, W, shades);
        return image;
    };
    // At the whole pixel ratios: at one and a half Qt's own long line strays a level further from the short one.
    for (const qreal pixelRatio : {1.0, 2.0, 3.0}) {
        for (const float zoom : {1.0f, 2.0f}) {
            ratio = pixelRatio;
            for (const float extent : {1e6f, 1e12f, 1e18f, 1e26f}) {
                const std::string label = "zoom " + std::to_string(zoom) + ", extent " + std::to_string(extent) +
                                          ", pixel ratio " + std::to_string(ratio);
                SCOPED_TRACE(label);
                // Qt fills the shape right up to about 1e16: beyond, the pixels it gives at 1e12 are those wanted.
                const double near = std::min(double(extent), 1e12);
                const struct {
                    const char* name;
                    QImage ours;
                    QImage qt;
                } cases[] = {
                    {"line down",
                     byRenderer(zoom, [&](Windows::QtRenderer& r) { r.DrawLine(strokeBlack, 30, 0, 30, extent, 20); }),
                     byQt(zoom, band({30, 0}, {30, near}, 20), strokeBlack)},
                    {"diagonal line",
                     byRenderer(zoom,
                                [&](Windows::QtRenderer& r) {
                                    r.DrawLine(strokeBlack, -extent, -extent / 2, extent, extent / 2, 9);
                                }),
                     byQt(zoom, band({-near, -near / 2}, {near, near / 2}, 9), strokeBlack)},
                    {"strip",
                     byRenderer(zoom,
                                [&](Windows::QtRenderer& r) {
                                    const Rect strip{-extent, 10.5f, 2 * extent, 30.3f};
                                    r.FillRectangle(red, LightingStyle::None, 0, FillPattern::Solid, 0, &strip, 0);
                                }),
                     byQt(zoom, QPolygonF({{near, 10.5}, {near, 40.8}, {-near, 40.8}, {-near, 10.5}}), red)},
                    {"bevel",
                     byRenderer(zoom,
                                [&](Windows::QtRenderer& r) {
                                    const Rect box{-extent, 20.5f, 2 * extent, 30.25f};
                                    r.DrawRectangle(grey, LineStyle::Raised, 6, &box, 0);
                                }),
                     bevelByQt(zoom, float(-near), 20.5f, float(near), 50.75f, 6)},
                };
                // Qt's own pixels of one long diagonal line differ by up to two levels along its edges with the
                // line's length (where Qt cuts it on its own), and the renderer cuts it at the window's reach.
                constexpr int shadeTolerance = 2;
                for (const auto& c : cases) {
                    int drawn = 0, differing = 0;
                    for (int y = 0; y < c.qt.height(); ++y) {
                        for (int x = 0; x < c.qt.width(); ++x) {
                            drawn += c.qt.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
                            const QRgb p = c.ours.pixel(x, y), q = c.qt.pixel(x, y);
                            differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                                   std::abs(qBlue(p) - qBlue(q))}) > shadeTolerance
                                             ? 1
                                             : 0;
                        }
                    }
                    EXPECT_GT(drawn, 200) << c.name;
                    EXPECT_EQ(differing, 0) << c.name;
                }
            }
        }
    }
}

} // namespace
