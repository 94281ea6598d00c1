#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "DrawingD2D/PartCrew.h"
#include "DrawingD2D/ScanlineFiller.h"
#include "DrawingLib/PathGeometry.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"

namespace {

using Drawing::Windows::ScanlineFiller;

// The filler stands in for Qt's fill, so every picture here is compared with Qt's own. The filler rounds
// where an edge crosses a pixel boundary as its own arithmetic does, which may differ from Qt's by one
// coverage step: a channel may be off by this much on a few edge pixels, nowhere else.
constexpr int Tolerance = 1;
constexpr double ToleratedShare = 0.01; // of the pixels the shape touches

// Stripes of colours, so that a pixel blended wrongly over what is below shows; width × height units at the
// pixel ratio, so ratio times as many pixels each way.
QImage Background(int width, int height, QImage::Format format, qreal pixelRatio = 1)
{
    QImage image(QSize(std::lround(width * pixelRatio), std::lround(height * pixelRatio)), format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 4 == 0 ? 0xFF203040 : (x + 2 * y) % 3 == 0 ? 0xFFC08020 : 0xFFF0F0F0);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

// Whether the device transform of a painter at the ratio scales units onto whole blocks of pixels.
bool IsWholeRatio(qreal pixelRatio)
{
    return pixelRatio == std::floor(pixelRatio);
}

struct Difference {
    int pixels = 0;   // that differ at all
    int largest = 0;  // channel difference
    int touched = 0;  // pixels Qt's picture changed from the background
};

Difference Compare(const QImage& qt, const QImage& ours, const QImage& background)
{
    Difference d;
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
            const QRgb a = qt.pixel(x, y);
            const QRgb b = ours.pixel(x, y);
            if (a != background.pixel(x, y))
                ++d.touched;
            const int largest = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (largest != 0)
                ++d.pixels;
            d.largest = std::max(d.largest, largest);
        }
    return d;
}

void ExpectSamePicture(const QImage& qt, const QImage& ours, const QImage& background)
{
    const Difference d = Compare(qt, ours, background);
    EXPECT_GT(d.touched, 0) << "the shape drew nothing to compare";
    EXPECT_LE(d.largest, Tolerance) << d.pixels << " of " << d.touched << " pixels differ";
    EXPECT_LE(d.pixels, d.touched * ToleratedShare) << "largest difference " << d.largest;
}

// A chart curve as the decimated curve builds it: one top point per pixel column, right to left, steep.
std::vector<QPointF> CurvePoints(int columns, double amplitude, double frequency, double left, double middle)
{
    std::vector<QPointF> points;
    for (int k = 0; k < columns; ++k) {
        const double x = left + columns - k - 0.37;
        points.emplace_back(x, middle + amplitude * std::sin(k * frequency));
    }
    return points;
}

QPainterPath Polyline(const std::vector<QPointF>& points)
{
    QPainterPath path;
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// The band of a decimated curve: along the top points and back along the bottom points, closed.
QPainterPath Band(int columns, double left, double middle)
{
    std::vector<QPointF> top = CurvePoints(columns, 30, 0.45, left, middle);
    QPainterPath path = Polyline(top);
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        path.lineTo(it->x() + 0.24, it->y() + 3 + 2 * std::cos(it->x()));
    path.closeSubpath();
    return path;
}

// A star of many spikes whose edges cross each other: winding and even-odd fill it differently.
QPainterPath Star(QPointF centre, double radius, int spikes, Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    const int step = spikes / 2 - 1; // jumps across, so the edges cross
    for (int i = 0; i <= spikes; ++i) {
        const double angle = 2 * std::numbers::pi * (i * step % spikes) / spikes;
        const QPointF p = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// The clip a painter given the region reports: a rectangle for each of the region's.
QPainterPath RegionPath(const QRegion& region)
{
    QPainterPath path;
    path.addRegion(region);
    return path;
}

struct FillCase {
    const char* name;
    std::function<QPainterPath()> path;
    QRgb argb;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QPainterPath clip{};    // none when empty
    QTransform transform{}; // the painter's
};

// At every pixel ratio: the painter scales the world by it, and the clip, held in units, with it. At a ratio
// that is not whole a clip's edges may fall between pixels, where the fill stays with Qt.
TEST(ScanlineFillerTest, FillsWhatQtFillsForTheSameOutline)
{
#if defined(__SANITIZE_THREAD__)
    // Qt blends these reference fills on its own thread pool, whose hand-overs the uninstrumented library
    // hides from ThreadSanitizer; the plain and address-sanitized runs keep the comparison.
    GTEST_SKIP() << "Qt's own fills under ThreadSanitizer";
#endif
    TestSupport::EnsureQtApplication();
    const FillCase cases[] = {
        {"band of a steep curve, even-odd", [] { return Band(110, 5, 45); }, 0xFF0000FF},
        {"band of a steep curve, translucent", [] { return Band(110, 5, 45); }, 0x80FF8000},
        {"crossing star, winding", [] { return Star({60, 45}, 40, 67, Qt::WindingFill); }, 0xC0008000},
        {"crossing star, even-odd", [] { return Star({60, 45}, 40, 67, Qt::OddEvenFill); }, 0xC0008000},
        {"beyond every edge of the image", [] { return Star({60, 45}, 75, 67, Qt::OddEvenFill); }, 0xFF800080},
        {"clipped to a rectangle of whole pixels", [] { return Star({60, 45}, 40, 67, Qt::WindingFill); },
         0xFF000000, QImage::Format_ARGB32_Premultiplied, RegionPath(QRect(17, 9, 61, 50))},
        // The clips of a window's paint of part of itself: regions of several rectangles.
        {"clipped to the image less a rectangle at its bottom left", [] { return Band(110, 5, 45); }, 0xFF0000FF,
         QImage::Format_ARGB32_Premultiplied, RegionPath(QRegion(0, 0, 120, 90) - QRegion(0, 60, 45, 30))},
        {"clipped to two bands with a gap of ten pixels", [] { return Star({60, 45}, 40, 67, Qt::OddEvenFill); },
         0xC0008000, QImage::Format_ARGB32_Premultiplied,
         RegionPath(QRegion(0, 0, 120, 40) + QRegion(0, 50, 120, 40))},
        {"clipped to a dozen small rectangles, several in the same rows",
         [] { return Star({60, 45}, 44, 67, Qt::WindingFill); }, 0x80FF8000, QImage::Format_ARGB32_Premultiplied,
         [] {
             QRegion dirty;
             for (int i = 0; i < 12; ++i)
                 dirty += QRect(4 + (i % 4) * 29, 3 + (i / 4) * 29, 17 + i % 3, 13 + i % 5);
             return RegionPath(dirty);
         }()},
        {"clipped to outlines of whole pixels, an L and two rectangles overlapping",
         [] { return Band(110, 5, 45); }, 0xFF206020, QImage::Format_ARGB32_Premultiplied,
         [] {
             QPainterPath clip;
             clip.moveTo(5, 5);
             clip.lineTo(50, 5);
             clip.lineTo(50, 40);
             clip.lineTo(30, 40);
             clip.lineTo(30, 85);
             clip.lineTo(5, 85);
             clip.closeSubpath();
             clip.addRect(QRect(60, 10, 40, 40));
             clip.addRect(QRect(80, 30, 35, 50));
             return clip;
         }()},
        {"scaled and moved by the painter", [] { return Band(70, 0, 0); }, 0xFF0000FF,
         QImage::Format_ARGB32_Premultiplied, QPainterPath(), QTransform(1.5, 0, 0, 1.25, 4.3, 40.6)},
        {"on an image without alpha", [] { return Star({60, 45}, 40, 67, Qt::WindingFill); }, 0x90FF0000,
         QImage::Format_RGB32},
        {"edges on pixel boundaries and teeth thinner than a pixel",
         [] {
             QPainterPath comb;
             comb.moveTo(2, 80);
             for (int i = 0; i < 40; ++i) {
                 const double x = 2 + 2.5 * i;
                 const double tooth = i % 2 == 0 ? 1 : 0.1;
                 comb.lineTo(x, 10 + i % 3);
                 comb.lineTo(x + tooth, 10 + i % 3);
                 comb.lineTo(x + tooth, 60);
                 comb.lineTo(x + 2.5, 60);
             }
             comb.lineTo(102, 80);
             comb.closeSubpath();
             return comb;
         },
         0xFF004080},
        {"short edges over one scan line each, steep and shallow, down and up",
         [] {
             // Each edge reaches from one row into the next only; the shallow ones cross several columns.
             QPainterPath saw;
             saw.moveTo(3.2, 20.4);
             double x = 3.2;
             for (int i = 0; i < 36; ++i) {
                 x += i % 2 == 0 ? 0.6 : 3.4;
                 saw.lineTo(x, i % 2 == 0 ? 21.7 : 20.4);
             }
             for (int i = 0; i < 36; ++i) {
                 x -= i % 2 == 0 ? 3.4 : 0.6;
                 saw.lineTo(x, i % 2 == 0 ? 61.5 : 60.2);
             }
             saw.closeSubpath();
             return saw;
         },
         0xFF206020},
        {"many small subpaths left open",
         [] {
             QPainterPath path;
             for (int i = 0; i < 30; ++i) {
                 const QPointF at(7 + (i % 10) * 11.3, 8 + (i / 10) * 27.7);
                 path.moveTo(at);
                 path.lineTo(at + QPointF(9.6, 3.1));
                 path.lineTo(at + QPointF(2.2, 19.4));
             }
             return path;
         },
         0xE0A00000},
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        for (const FillCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio);
            const QImage background = Background(120, 90, c.format, ratio);
            QImage qt = background;
            QImage ours = background;
            const QPainterPath path = c.path();
            const QBrush brush{QColor::fromRgba(c.argb)};
            const QPainterPath& clip = c.clip;
            const bool hasClip = !clip.isEmpty();
            bool fills = false;
            for (QImage* image : {&qt, &ours}) {
                QPainter painter(image);
                painter.setRenderHint(QPainter::Antialiasing);
                if (hasClip)
                    painter.setClipPath(clip);
                painter.setWorldTransform(c.transform);
                if (image == &qt) {
                    painter.fillPath(path, brush);
                    continue;
                }
                fills = ScanlineFiller::CanFill(painter, hasClip, clip, path, brush);
                if (!hasClip || IsWholeRatio(ratio)) {
                    ASSERT_TRUE(fills);
                }
                if (fills)
                    ScanlineFiller().Fill(painter, hasClip, clip, path, brush);
                else
                    painter.fillPath(path, brush);
            }
            ExpectSamePicture(qt, ours, background);
            // Qt's own fill smooths the edges of a clip between pixels.
            if (!hasClip || !fills)
                continue;
            int outside = 0;
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x)
                    if (!clip.contains(QPointF((x + 0.5) / ratio, (y + 0.5) / ratio)) &&
                        ours.pixel(x, y) != background.pixel(x, y))
                        ++outside;
            EXPECT_EQ(outside, 0) << "pixels changed outside the clip";
        }
    }
}

// A tall outline is filled in bands of scan lines, side by side. Filled strip by strip instead, each strip a
// clip too short to cut, it must come out the same to the bit: a band's edge changes nothing.
TEST(ScanlineFillerTest, BandsFillExactlyWhatOneBandFills)
{
    TestSupport::EnsureQtApplication();
    constexpr int Height = 300;
    struct Case {
        const char* name;
        QPainterPath path;
        QRgb premultiplied;
    };
    const QPainterPath band = Band(110, 5, 37.5);
    QTransform tall;
    tall.scale(1, 4); // 30 lines either side of the middle, 120 now
    const Case cases[] = {
        {"band of a steep curve, stretched over most lines", tall.map(band), 0xFF0000FF},
        {"crossing star, winding, translucent", Star({60, 150}, 140, 67, Qt::WindingFill), 0x80402000},
        {"crossing star, even-odd", Star({60, 150}, 140, 67, Qt::OddEvenFill), 0xFF008000},
    };
    constexpr int Strip = ScanlineFiller::MinimumBandRows * 2 - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage background = Background(120, Height, QImage::Format_ARGB32_Premultiplied);
        QImage whole = background;
        QImage strips = background;
        ScanlineFiller filler;
        filler.FillDevicePath(whole, whole.rect(), c.path, c.premultiplied);
        for (int top = 0; top < Height; top += Strip)
            filler.FillDevicePath(strips, QRect(0, top, 120, Strip), c.path, c.premultiplied);
        EXPECT_NE(whole, background);
        EXPECT_EQ(whole, strips);
    }
}

// Every band of a tall fill walks the outline; a long outline that drifts down the rows, as a chart's curve
// across a tall plot, meets each band in a few runs only. Each band looks at the edges of those runs alone, so
// the edges looked at stay a small multiple of the outline's, not its edges times the bands.
TEST(ScanlineFillerTest, ABandPassesOverTheRunsOfALongOutlineThatMissIt)
{
    TestSupport::EnsureQtApplication();
    if (Drawing::Windows::PartCrew::Shared().Size() < 2)
        GTEST_SKIP() << "one processor: one band a thread";
    constexpr int Width = 3000, Height = 300;
    // A zigzag 16 pixels tall drifting from the top to the bottom, two pixels thick.
    const auto y = [](int x) { return 20 + 260.0 * x / Width + 8 * std::sin(x * 1.3); };
    QPainterPath path;
    path.moveTo(0, y(0));
    for (int x = 1; x < Width; ++x)
        path.lineTo(x, y(x));
    for (int x = Width - 1; x >= 0; --x)
        path.lineTo(x, y(x) + 2);
    path.closeSubpath();
    const auto edges = static_cast<uint64_t>(path.elementCount());
    QImage image = Background(Width, Height, QImage::Format_ARGB32_Premultiplied);
    QImage oneBand = image;
    ScanlineFiller filler;
    filler.FillDevicePath(image, image.rect(), path, 0xFF0000FF);
    EXPECT_LE(filler.LastEdgesLookedAt(), 3 * edges);
    for (int top = 0; top < Height; top += ScanlineFiller::MinimumBandRows * 2 - 1)
        filler.FillDevicePath(oneBand, QRect(0, top, Width, ScanlineFiller::MinimumBandRows * 2 - 1), path,
                              0xFF0000FF);
    EXPECT_EQ(image, oneBand);
}

struct StrokeCase {
    const char* name;
    bool closed;
    qreal width;
    Qt::PenCapStyle cap;
    Qt::PenJoinStyle join;
    qreal miterLimit;
    QTransform transform;
};

// The chart's lines: three units wide, flat caps, mitred joins; and the other pens the filler takes.
TEST(ScanlineFillerTest, StrokesWhatQtStrokesWithAWidePen)
{
    TestSupport::EnsureQtApplication();
    const StrokeCase cases[] = {
        {"chart line", false, 3, Qt::FlatCap, Qt::MiterJoin, 5, {}},
        {"bevelled joins, square caps", false, 4.5, Qt::SquareCap, Qt::BevelJoin, 2, {}},
        {"mitred or bevelled joins, closed", true, 2.5, Qt::FlatCap, Qt::SvgMiterJoin, 0.5, {}},
        {"a unit pen scaled three times", false, 1, Qt::FlatCap, Qt::MiterJoin, 5,
         QTransform(3, 0, 0, 3, -100, -60)},
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        for (const StrokeCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio);
            QPainterPath path = Polyline(CurvePoints(100, 28, 0.5, 8, 45));
            if (c.closed)
                path.closeSubpath();
            QPen pen(QColor(0, 0, 255), c.width, Qt::SolidLine, c.cap, c.join);
            pen.setMiterLimit(c.miterLimit);
            const QImage background = Background(120, 90, QImage::Format_ARGB32_Premultiplied, ratio);
            QImage qt = background;
            QImage ours = background;
            for (QImage* image : {&qt, &ours}) {
                QPainter painter(image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setWorldTransform(c.transform);
                if (image == &qt) {
                    painter.strokePath(path, pen);
                    continue;
                }
                ASSERT_TRUE(ScanlineFiller::CanStroke(painter, false, {}, path, pen));
                ScanlineFiller().Stroke(painter, false, {}, path, pen);
            }
            ExpectSamePicture(qt, ours, background);
        }
    }
}

// What the filler cannot draw as Qt does stays with Qt.
TEST(ScanlineFillerTest, LeavesToQtWhatItCannotDrawAlike)
{
    TestSupport::EnsureQtApplication();
    const QPainterPath large = Band(110, 5, 45);
    const QPen chartPen(QColor(0, 0, 255), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    QPainterPath rectangle;
    rectangle.addRect(QRect(10, 10, 50, 40));
    QPainterPath halfPixels;
    halfPixels.addRect(QRectF(10.5, 10, 50, 40));
    QPainterPath twoRectangles = rectangle;
    twoRectangles.addRect(QRect(70, 10, 20, 20));

    struct Case {
        const char* name;
        bool fills;
        std::function<bool(QPainter&)> ask;
    };
    const Case cases[] = {
        {"a large outline", true, [&](QPainter& p) { return ScanlineFiller::CanFill(p, false, {}, large, Qt::red); }},
        {"a small outline", false,
         [&](QPainter& p) { return ScanlineFiller::CanFill(p, false, {}, Star({60, 45}, 40, 7, Qt::WindingFill), Qt::red); }},
        {"a curved outline", false,
         [&](QPainter& p) {
             QPainterPath curved = large;
             curved.cubicTo(10, 10, 20, 20, 30, 10);
             return ScanlineFiller::CanFill(p, false, {}, curved, Qt::red);
         }},
        {"a flat outline", false,
         [&](QPainter& p) { return ScanlineFiller::CanFill(p, false, {}, Polyline(CurvePoints(100, 0.1, 1, 0, 5)), Qt::red); }},
        {"a pattern", false,
         [&](QPainter& p) { return ScanlineFiller::CanFill(p, false, {}, large, QBrush(Qt::red, Qt::Dense4Pattern)); }},
        {"half opacity", false,
         [&](QPainter& p) {
             p.setOpacity(0.5);
             return ScanlineFiller::CanFill(p, false, {}, large, Qt::red);
         }},
        {"another composition", false,
         [&](QPainter& p) {
             p.setCompositionMode(QPainter::CompositionMode_Multiply);
             return ScanlineFiller::CanFill(p, false, {}, large, Qt::red);
         }},
        {"no antialiasing", false,
         [&](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing, false);
             return ScanlineFiller::CanFill(p, false, {}, large, Qt::red);
         }},
        {"a clip of whole pixels", true,
         [&](QPainter& p) {
             p.setClipPath(rectangle);
             return ScanlineFiller::CanFill(p, true, rectangle, large, Qt::red);
         }},
        {"a clip on half pixels", false,
         [&](QPainter& p) {
             p.setClipPath(halfPixels);
             return ScanlineFiller::CanFill(p, true, halfPixels, large, Qt::red);
         }},
        {"a clip of two rectangles", true,
         [&](QPainter& p) {
             p.setClipPath(twoRectangles);
             return ScanlineFiller::CanFill(p, true, twoRectangles, large, Qt::red);
         }},
        {"a clip with a slanted edge", false,
         [&](QPainter& p) {
             QPainterPath slanted;
             slanted.moveTo(10, 10);
             slanted.lineTo(60, 10);
             slanted.lineTo(50, 50);
             slanted.lineTo(10, 50);
             slanted.closeSubpath();
             p.setClipPath(slanted);
             return ScanlineFiller::CanFill(p, true, slanted, large, Qt::red);
         }},
        {"the chart's pen", true, [&](QPainter& p) { return ScanlineFiller::CanStroke(p, false, {}, large, chartPen); }},
        {"a pen of one pixel", false,
         [&](QPainter& p) {
             QPen pen = chartPen;
             pen.setWidthF(1);
             return ScanlineFiller::CanStroke(p, false, {}, large, pen);
         }},
        {"a wide pen scaled below a pixel", false,
         [&](QPainter& p) {
             p.scale(0.3, 1);
             return ScanlineFiller::CanStroke(p, false, {}, large, chartPen);
         }},
        {"a turned pen", false,
         [&](QPainter& p) {
             p.rotate(30);
             return ScanlineFiller::CanStroke(p, false, {}, large, chartPen);
         }},
        {"a cosmetic pen", false,
         [&](QPainter& p) {
             QPen pen = chartPen;
             pen.setCosmetic(true);
             return ScanlineFiller::CanStroke(p, false, {}, large, pen);
         }},
        {"round joins", false,
         [&](QPainter& p) {
             QPen pen = chartPen;
             pen.setJoinStyle(Qt::RoundJoin);
             return ScanlineFiller::CanStroke(p, false, {}, large, pen);
         }},
        {"dashes", false,
         [&](QPainter& p) {
             QPen pen = chartPen;
             pen.setStyle(Qt::DashLine);
             return ScanlineFiller::CanStroke(p, false, {}, large, pen);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(120, 90, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        EXPECT_EQ(c.ask(painter), c.fills);
    }
    // Targets other than a plain 32-bit image.
    const auto asksOn = [&](QImage image) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        return ScanlineFiller::CanFill(painter, false, {}, large, Qt::red);
    };
    EXPECT_FALSE(asksOn(QImage(120, 90, QImage::Format_RGB16)));
}

// A screen's pixel ratio scales the painter's device transform and, with it, the clip the painter holds in
// units. The filler takes what scales onto whole pixels, at every ratio; a clip whose edges the ratio puts
// between pixels stays with Qt.
TEST(ScanlineFillerTest, TakesTheFillsOfEveryPixelRatioWhoseClipFallsOnWholePixels)
{
    TestSupport::EnsureQtApplication();
    const QPainterPath large = Band(110, 5, 45);
    const QPen chartPen(QColor(0, 0, 255), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    QPainterPath oddUnits; // whole units with odd edges: between pixels at one and a half
    oddUnits.addRect(QRect(11, 9, 51, 41));
    QPainterPath evenUnits;
    evenUnits.addRect(QRect(10, 8, 50, 40));
    QPainterPath halfUnits; // whole pixels at a ratio of two
    halfUnits.addRect(QRectF(10.5, 8.5, 50, 40));
    struct Case {
        const char* name;
        qreal ratio;
        const QPainterPath* clip;
        bool fills;
    };
    const Case cases[] = {
        {"ratio 2, no clip", 2, nullptr, true},
        {"ratio 3, no clip", 3, nullptr, true},
        {"ratio 1.5, no clip", 1.5, nullptr, true},
        {"ratio 1.25, no clip", 1.25, nullptr, true},
        {"ratio 2, a clip of whole units", 2, &oddUnits, true},
        {"ratio 3, a clip of whole units", 3, &oddUnits, true},
        {"ratio 2, a clip of half units", 2, &halfUnits, true},
        {"ratio 1, a clip of half units", 1, &halfUnits, false},
        {"ratio 1.5, a clip of even units", 1.5, &evenUnits, true},
        {"ratio 1.5, a clip of odd units", 1.5, &oddUnits, false},
        {"ratio 1.25, a clip of even units", 1.25, &evenUnits, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Background(120, 90, QImage::Format_ARGB32_Premultiplied, c.ratio);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool hasClip = c.clip != nullptr;
        const QPainterPath clip = hasClip ? *c.clip : QPainterPath();
        if (hasClip)
            painter.setClipPath(clip);
        EXPECT_EQ(ScanlineFiller::CanFill(painter, hasClip, clip, large, Qt::red), c.fills);
        EXPECT_EQ(ScanlineFiller::CanStroke(painter, hasClip, clip, large, chartPen), c.fills);
    }
}

// A geometry of the path's subpaths, each a figure of lines (its points as floats), closed as given.
Drawing::PathGeometry FillerGeometryOf(const QPainterPath& path, bool closed)
{
    Drawing::PathGeometry geometry;
    geometry.SetFillMode(path.fillRule() == Qt::WindingFill ? Drawing::PathGeometry::FillMode::Winding
                                                            : Drawing::PathGeometry::FillMode::Alternate);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const Drawing::PointF p{static_cast<float>(e.x), static_cast<float>(e.y)};
        if (e.isMoveTo()) {
            if (i != 0)
                geometry.EndFigure(closed);
            geometry.BeginFigure(p, true);
        } else {
            geometry.AddLine(p);
        }
    }
    geometry.EndFigure(closed);
    return geometry;
}

// The path the renderer hands Fill for the geometry's filled figures.
QPainterPath FillerPathOfFilledFigures(const Drawing::PathGeometry& geometry)
{
    QPainterPath path;
    path.setFillRule(geometry.GetFillMode() == Drawing::PathGeometry::FillMode::Winding ? Qt::WindingFill
                                                                                         : Qt::OddEvenFill);
    for (const Drawing::PathGeometry::Figure& figure : geometry.GetFigures()) {
        if (!figure.filled)
            continue;
        path.moveTo(figure.start.x, figure.start.y);
        for (const Drawing::PathGeometry::Segment& s : figure.segments)
            path.lineTo(s.end.x, s.end.y);
        if (figure.closed)
            path.closeSubpath();
    }
    return path;
}

struct GeometryFillCase {
    const char* name;
    std::function<Drawing::PathGeometry()> geometry;
    QRgb argb;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QRect clip{};           // none when null
    QTransform transform{}; // the painter's
};

// A geometry of lines reaches the filler from its own points: not one pixel differs from the fill of the
// path the renderer would have made of it.
TEST(ScanlineFillerTest, FillsAGeometryExactlyAsThePathMadeOfIt)
{
    TestSupport::EnsureQtApplication();
    const GeometryFillCase cases[] = {
        {"band of a steep curve, even-odd", [] { return FillerGeometryOf(Band(110, 5, 45), true); }, 0xFF0000FF},
        {"crossing star, winding, scaled and moved by the painter",
         [] { return FillerGeometryOf(Star({40, 30}, 30, 67, Qt::WindingFill), true); }, 0xC0008000,
         QImage::Format_ARGB32_Premultiplied, QRect(), QTransform(1.5, 0, 0, 1.25, 4.3, 10.6)},
        {"crossing star, even-odd, only moved, clipped",
         [] { return FillerGeometryOf(Star({60, 45}, 40, 67, Qt::OddEvenFill), true); }, 0xFF800080,
         QImage::Format_ARGB32_Premultiplied, QRect(17, 9, 61, 50), QTransform::fromTranslate(3.5, -2.25)},
        {"mirrored by the painter, translucent, on an image without alpha",
         [] { return FillerGeometryOf(Band(100, 5, 45), true); }, 0x90FF0000, QImage::Format_RGB32, QRect(),
         QTransform(-1, 0, 0, 1, 118, 0)},
        {"open figures, repeated points, a hollow figure between",
         [] {
             Drawing::PathGeometry g;
             for (int i = 0; i < 12; ++i) {
                 const float x = 6 + static_cast<float>(i % 4) * 28.3f;
                 const float y = 5 + static_cast<float>(i / 4) * 27.1f;
                 g.BeginFigure({x, y}, i != 5);
                 g.AddLine({x + 20.5f, y + 3.25f});
                 g.AddLine({x + 20.5f, y + 3.25f}); // dropped by the path
                 g.AddLine({x + 4.75f, y + 22.5f});
                 g.AddLine({x + 11.1f, y + 9.6f});
                 g.AddLine({x + 2.2f, y + 1.4f});
                 g.AddLine({x, y});
                 g.EndFigure(i % 2 == 0);
             }
             return g;
         },
         0xE0A00000},
        {"a closed figure that ends away from its start",
         [] { return FillerGeometryOf(Polyline(CurvePoints(100, 28, 0.5, 8, 45)), true); }, 0xFF004080},
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        for (const GeometryFillCase& c : cases) {
            // The clip's edges fall between pixels at the fractional ratios: neither way fills then.
            if (!c.clip.isNull() && !IsWholeRatio(ratio))
                continue;
            SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio);
            const Drawing::PathGeometry geometry = c.geometry();
            const QPainterPath path = FillerPathOfFilledFigures(geometry);
            const QBrush brush{QColor::fromRgba(c.argb)};
            QPainterPath clip;
            if (!c.clip.isNull())
                clip.addRect(c.clip);
            const QImage background = Background(120, 90, c.format, ratio);
            QImage viaPath = background;
            QImage viaGeometry = background;
            ScanlineFiller filler; // one filler for both: its kept storage must not show
            for (QImage* image : {&viaPath, &viaGeometry}) {
                QPainter painter(image);
                painter.setRenderHint(QPainter::Antialiasing);
                if (!c.clip.isNull())
                    painter.setClipPath(clip);
                painter.setWorldTransform(c.transform);
                if (image == &viaPath) {
                    ASSERT_TRUE(ScanlineFiller::CanFill(painter, !c.clip.isNull(), clip, path, brush));
                    filler.Fill(painter, !c.clip.isNull(), clip, path, brush);
                    continue;
                }
                ASSERT_TRUE(ScanlineFiller::CanFillGeometry(painter, !c.clip.isNull(), clip, geometry, brush));
                filler.FillGeometry(painter, !c.clip.isNull(), clip, geometry, brush);
            }
            EXPECT_NE(viaPath, background);
            EXPECT_TRUE(viaPath == viaGeometry);
        }
    }
}

// Where the path would not hold the geometry's points as given, or the filler would not take the path, the
// geometry goes the path's way.
TEST(ScanlineFillerTest, LeavesToThePathAGeometryItDoesNotHoldAlike)
{
    TestSupport::EnsureQtApplication();
    const Drawing::PathGeometry band = FillerGeometryOf(Band(110, 5, 45), true);
    struct Case {
        const char* name;
        bool fills;
        std::function<Drawing::PathGeometry()> geometry;
        QTransform transform{};
    };
    const Case cases[] = {
        {"a band of lines", true, [&] { return band; }},
        {"a curve in it", false,
         [&] {
             Drawing::PathGeometry g = band;
             g.BeginFigure({10, 10}, true);
             g.AddBezier({20, 20}, {30, 10}, {40, 20});
             g.EndFigure(true);
             return g;
         }},
        {"a figure whose lines stay on its start", false,
         [&] {
             Drawing::PathGeometry g = band;
             g.BeginFigure({10, 10}, true);
             g.AddLine({10, 10});
             g.EndFigure(true);
             return g;
         }},
        {"a coordinate that is not a number", false,
         [&] {
             Drawing::PathGeometry g = band;
             g.BeginFigure({10, 10}, true);
             g.AddLine({std::nanf(""), 20});
             g.AddLine({30, 40});
             g.EndFigure(true);
             return g;
         }},
        {"a turned painter", false, [&] { return band; }, QTransform().rotate(10)},
        {"fewer points than lines: each repeated", false,
         [] {
             // 40 points and 80 lines, of which the path keeps 40: too few for the filler.
             Drawing::PathGeometry g;
             g.BeginFigure({5, 5}, true);
             for (int i = 1; i < 40; ++i) {
                 const Drawing::PointF p{5 + 2.5f * static_cast<float>(i), 5 + static_cast<float>((i * 37) % 80)};
                 g.AddLine(p);
                 g.AddLine(p);
             }
             g.EndFigure(true);
             return g;
         }},
        {"only hollow figures", false,
         [] {
             Drawing::PathGeometry g;
             g.BeginFigure({5, 5}, false);
             for (int i = 1; i < 80; ++i)
                 g.AddLine({5 + static_cast<float>(i), 5 + static_cast<float>((i * 37) % 80)});
             g.EndFigure(false);
             return g;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(120, 90, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setWorldTransform(c.transform);
        EXPECT_EQ(ScanlineFiller::CanFillGeometry(painter, false, {}, c.geometry(), Qt::red), c.fills);
    }
}

// Through the renderer, a chart's decimated curve (top line, bottom line, band, in its clip) looks as the
// renderer drew it when every path went to Qt, and the renderer's own filler draws all three, at every pixel
// ratio and in every repaint of part of the window (read from the renderer's work meter).
TEST(ScanlineFillerTest, RendererDrawsChartCurvesAsQtDid)
{
    TestSupport::EnsureQtApplication();
    const std::vector<QPointF> top = CurvePoints(150, 35, 0.4, 10, 50);
    Drawing::PathGeometry topLine;
    Drawing::PathGeometry bottomLine;
    Drawing::PathGeometry band;
    QPainterPath qtTop;
    QPainterPath qtBottom;
    QPainterPath qtBand;
    qtBand.setFillRule(Qt::OddEvenFill);
    std::vector<QPointF> bottom;
    for (size_t i = 0; i < top.size(); ++i) {
        const QPointF t = top[i];
        const QPointF b(t.x() + 0.3, t.y() + 4 + 3 * std::cos(0.7 * static_cast<double>(i)));
        bottom.push_back(b);
        const Drawing::PointF tp{static_cast<float>(t.x()), static_cast<float>(t.y())};
        const Drawing::PointF bp{static_cast<float>(b.x()), static_cast<float>(b.y())};
        if (i == 0) {
            topLine.BeginFigure(tp, false);
            bottomLine.BeginFigure(bp, false);
            band.BeginFigure(tp, true);
            qtTop.moveTo(tp.x, tp.y);
            qtBottom.moveTo(bp.x, bp.y);
            qtBand.moveTo(tp.x, tp.y);
        } else {
            topLine.AddLine(tp);
            bottomLine.AddLine(bp);
            band.AddLine(tp);
            qtTop.lineTo(tp.x, tp.y);
            qtBottom.lineTo(bp.x, bp.y);
            qtBand.lineTo(tp.x, tp.y);
        }
    }
    for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) {
        const Drawing::PointF bp{static_cast<float>(it->x()), static_cast<float>(it->y())};
        band.AddLine(bp);
        qtBand.lineTo(bp.x, bp.y);
    }
    topLine.EndFigure(false);
    bottomLine.EndFigure(false);
    band.EndFigure(true);
    qtBand.closeSubpath();
    const uint32_t colour = 0xFFFF8000;
    const Drawing::Rect chart{4, 2, 150, 96};
    const Drawing::Matrix3x2 moved{1, 0, 0, 1, 2, 3};

    // The whole image, and the clips of a window's paint of part of itself (see D2DWindow::PaintCycle).
    const QRect all(0, 0, 170, 110);
    struct Clip {
        const char* name;
        QRegion region;
    };
    QRegion dirty;
    for (int i = 0; i < 10; ++i)
        dirty += QRect(3 + (i % 5) * 33, 4 + (i / 5) * 50, 20, 30);
    const Clip clips[] = {
        {"no clip", QRegion()},
        {"the image less a rectangle at its bottom left", QRegion(all) - QRegion(0, 70, 60, 40)},
        {"two bands with a gap of ten pixels", QRegion(0, 0, 170, 45) + QRegion(0, 55, 170, 55)},
        {"ten dirty rectangles", dirty},
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
      for (const Clip& clip : clips) {
        SCOPED_TRACE(testing::Message() << clip.name << ", pixel ratio " << ratio);
        QImage ours = TestSupport::WhiteImage(170, 110, ratio);
        Drawing::Windows::QtRenderer::WorkMeter meter;
        {
            QPainter painter(&ours);
            if (!clip.region.isEmpty())
                painter.setClipRegion(clip.region);
            Drawing::Windows::QtRenderer renderer(TestSupport::SharedGraphics());
            renderer.SetWorkMeter(&meter);
            renderer.BeginDraw(painter, clip.region.isEmpty() ? QRegion(all) : clip.region);
            renderer.SetTransform(&moved);
            bool axisAligned = false;
            renderer.PushClipRect(&chart, &axisAligned);
            const auto brush = Drawing::BrushDescription::Solid(colour);
            renderer.StrokeGeometry(topLine, brush, 3, Drawing::LineStyle::Flat);
            renderer.StrokeGeometry(bottomLine, brush, 3, Drawing::LineStyle::Flat);
            renderer.FillGeometry(band, brush);
            renderer.PopClip(axisAligned);
            renderer.EndDraw();
        }

        // What the renderer handed Qt for the same calls: a flat-capped, mitred pen (limit 10 half widths).
        QImage qt = TestSupport::WhiteImage(170, 110, ratio);
        {
            QPainter painter(&qt);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRegion((clip.region.isEmpty() ? QRegion(all) : clip.region) & QRect(6, 5, 150, 96));
            painter.setWorldTransform(QTransform::fromTranslate(2, 3));
            QPen pen(QColor::fromRgba(colour), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(5);
            painter.strokePath(qtTop, pen);
            painter.strokePath(qtBottom, pen);
            painter.fillPath(qtBand, QColor::fromRgba(colour));
        }
        ExpectSamePicture(qt, ours, TestSupport::WhiteImage(170, 110, ratio));
        EXPECT_EQ(meter.shapes, 3u);
        EXPECT_EQ(meter.ownFills, 3u) << "the curve's lines and band filled by our own filler";
      }
    }
}

// A wide line long enough is outlined, and its outline taken onto the filler's grid, in parts side by side at
// every pixel ratio where it is wider than a device pixel; a short one by one walk on the calling thread.
TEST(ScanlineFillerTest, ALongLineIsOutlinedInPartsSideBySide)
{
    TestSupport::EnsureQtApplication();
    if (Drawing::Windows::PartCrew::Shared().Size() < 2)
        GTEST_SKIP() << "one processor: every part runs on the calling thread";
    // A steep wave right to left, as a chart's decimated line runs.
    const auto wave = [](int count, float step) {
        Drawing::PathGeometry geometry;
        geometry.BeginFigure({200, 40}, false);
        for (int k = 1; k < count; ++k)
            geometry.AddLine({200 - static_cast<float>(k) * step, 40 + 35 * std::sin(static_cast<float>(k) * 0.37f)});
        geometry.EndFigure(false);
        return geometry;
    };
    const struct {
        const char* name;
        Drawing::PathGeometry line;
        bool inParts;
    } cases[] = {{"200 points", wave(200, 0.9f), false}, {"3000 points", wave(3000, 0.06f), true}};
    for (const qreal ratio : {1.5, 2.0, 3.0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio);
            Drawing::Windows::QtRenderer::WorkMeter meter;
            TestSupport::RendererCanvas canvas(300, 120, QRegion(0, 0, 300, 120), ratio);
            canvas.Renderer().SetWorkMeter(&meter);
            canvas.Renderer().StrokeGeometry(c.line, Drawing::BrushDescription::Solid(0xFF000000), 1,
                                             Drawing::LineStyle::Flat);
            canvas.Finish();
            ASSERT_EQ(meter.ownFills, 1u);
            EXPECT_EQ(meter.outlinePointsInOneWalk, c.inParts ? 0 : 2 * meter.segments);
        }
    }
}

// A large opaque rectangle, as a window's background or a chart's body, under a clip a window paints with
// (empty: none) and one an element pushes (empty: none).
struct LargeFillCase {
    const char* name;
    QRegion clip;
    QRect pushedClip;
    Drawing::Rect box;
};

constexpr int LargeWidth = 800;
constexpr int LargeHeight = 480;

// Filled through the renderer, or by Qt's own fill under the same clips, over stripes that show a pixel left
// as it was.
QImage FillLarge(const LargeFillCase& c, qreal ratio, QImage::Format format, bool byRenderer,
                 Drawing::Windows::QtRenderer::WorkMeter& meter)
{
    QImage image(int(std::lround(LargeWidth * ratio)), int(std::lround(LargeHeight * ratio)), format);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (x + y) % 3 == 0 ? 0xFF203040 : 0xFFF0F0F0;
    }
    image.setDevicePixelRatio(ratio);
    constexpr uint32_t colour = 0xFF336699;
    QPainter painter(&image);
    if (!c.clip.isEmpty())
        painter.setClipRegion(c.clip);
    if (byRenderer) {
        Drawing::Windows::QtRenderer renderer(TestSupport::SharedGraphics());
        renderer.SetWorkMeter(&meter);
        renderer.BeginDraw(painter, c.clip.isEmpty() ? QRegion(0, 0, LargeWidth, LargeHeight) : c.clip);
        bool axisAligned = false;
        const Drawing::Rect pushed{float(c.pushedClip.x()), float(c.pushedClip.y()), float(c.pushedClip.width()),
                          float(c.pushedClip.height())};
        if (!c.pushedClip.isEmpty())
            renderer.PushClipRect(&pushed, &axisAligned);
        renderer.FillRectangle(colour, Drawing::LightingStyle::None, 0, Drawing::FillPattern::Solid, 0, &c.box, 0);
        if (!c.pushedClip.isEmpty())
            renderer.PopClip(axisAligned);
        renderer.EndDraw();
    } else {
        if (!c.pushedClip.isEmpty())
            painter.setClipRect(c.pushedClip, c.clip.isEmpty() ? Qt::ReplaceClip : Qt::IntersectClip);
        painter.fillRect(QRectF(c.box.x, c.box.y, c.box.width, c.box.height), QColor::fromRgba(colour));
    }
    painter.end();
    return image;
}

// A window's background at a high pixel ratio is megabytes set on one thread, and the pixels a clip region
// keeps as many copied twice: both are shared by the part crew, with Qt's very pixels, under every clip and
// at every pixel ratio and target format.
TEST(ScanlineFillerTest, LargeOpaqueRectanglesAreSharedByTheCrewWithQtsPixels)
{
    TestSupport::EnsureQtApplication();
    const Drawing::Rect window{0, 0, LargeWidth, LargeHeight};
    QRegion dirty;
    for (int i = 0; i < 12; ++i)
        dirty += QRect(20 + (i % 4) * 200, 20 + (i / 4) * 150, 120, 90);
    const LargeFillCase cases[] = {
        {"the window's background", {}, {}, window},
        {"reaching beyond the window on every side", {}, {}, {-50, -30, 900, 600}},
        {"within the window", {}, {}, {40, 20, 720, 440}},
        {"a repaint of one rectangle", QRegion(20, 20, 760, 440), {}, window},
        {"a repaint of two far corners", QRegion(0, 0, 400, 240) + QRegion(400, 240, 400, 240), {}, window},
        {"a repaint of twelve dirty rectangles", dirty, {}, window},
        {"all but a corner repainted", QRegion(0, 0, LargeWidth, LargeHeight) - QRegion(0, 360, 300, 120), {},
         window},
        {"a panel's clip", {}, QRect(40, 20, 720, 440), window},
        {"a panel's clip in a repaint of two far corners", QRegion(0, 0, 400, 240) + QRegion(400, 240, 400, 240),
         QRect(40, 20, 720, 440), window},
    };
    const bool crewShares = Drawing::Windows::PartCrew::Shared().Size() > 1;
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (const qreal ratio : {1.0, 1.5, 2.0})
            for (const LargeFillCase& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio << ", format " << format);
                Drawing::Windows::QtRenderer::WorkMeter meter, unused;
                const QImage expected = FillLarge(c, ratio, format, false, unused);
                const QImage actual = FillLarge(c, ratio, format, true, meter);
                if (expected != actual)
                    ADD_FAILURE() << TestSupport::CountDifferingPixels(expected, actual) << " pixels differ";
                if (crewShares) {
                    EXPECT_EQ(meter.largePassPixelsInOneWalk, 0);
                }
            }
}

} // namespace
