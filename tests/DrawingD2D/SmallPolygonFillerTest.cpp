/*
 * Paints each polygon twice on identical striped images, once with QPainter::fillPath and once
 * with SmallPolygonFiller::Fill, and compares the results pixel by pixel. Fill returns whether it
 * took the polygon, and the tests use that answer as well as the pixels. Fixed shapes must all be
 * taken, random ones are counted and compared when taken, and polygons or painter states it has to
 * decline must leave the image as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "DrawingD2D/SmallPolygonFiller.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"

namespace {

using Drawing::Windows::SmallPolygonFiller;

// Stripes of colours, so that a pixel blended wrongly over what is below shows; 100 × 90 units at the pixel
// ratio.
QImage Background(QImage::Format format, qreal pixelRatio)
{
    // Rounded because an image has whole pixels only: at ratio 1.5 it is 150 × 135.
    QImage image(QSize(std::lround(100 * pixelRatio), std::lround(90 * pixelRatio)), format);
    // The first test wins, so (0, 0) is dark, (1, 1) with 2 and 3 is orange and (1, 0) with 1 and
    // 1 is light. All three are opaque, so the same values are valid in the premultiplied format
    // and in RGB32.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 4 == 0 ? 0xFF203040 : (x + 2 * y) % 3 == 0 ? 0xFFC08020 : 0xFFF0F0F0);
    // setPixel above counts device pixels whatever the ratio; a painter opened on the image
    // afterwards works in units, so at 1.5 unit 10 lies at pixel 15.
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

// The clip as the renderer holds a window's region: the device pixels Qt clips it to, in units.
QPainterPath ClipOfRegion(const QRegion& region, qreal pixelRatio)
{
    // A QRegion holds whole numbers only, so mapping it to device pixels rounds its edges. At
    // ratio 1.5 a left edge of 3 would be 4.5, and the path has to carry the whole pixel chosen
    // instead, divided by 1.5 again, not the original 3.
    QPainterPath pixels;
    pixels.addRegion(QTransform::fromScale(pixelRatio, pixelRatio).map(region));
    return QTransform::fromScale(1 / pixelRatio, 1 / pixelRatio).map(pixels);
}

// The corners are listed without repeating the first one; the edge from the last back to the first
// is implied.
struct PolygonCase {
    const char* name;
    std::vector<QPointF> corners;
};

// A bevel's side as the renderer makes it, of the box x, y, right, bottom and the width w.
std::vector<QPointF> LeftSide(double x, double y, double bottom, double w)
{
    // Goes down the outer edge and back up the inner one: y 12.5, bottom 30.1 and w 3 give inner
    // corners at 27.1 and 15.5. When the height is less than 2w the inner corners swap and the
    // outline crosses itself: 15.25 to 22.25 with w 5 gives 17.25 and then 20.25.
    return {{x, y}, {x, bottom}, {x + w, bottom - w}, {x + w, y + w}};
}

// Every small polygon is filled as Qt fills its closed path, to the bit: level, upright, 45° and other edges, at
// fractional and whole places, crossing itself, reaching past the image, thinner than a pixel, opaque and
// translucent, on both 32-bit formats, without a clip and within a window's region of one rectangle or several,
// at every pixel ratio and at a zoom.
TEST(SmallPolygonFiller, FillsSmallPolygonsAsQtFillsTheirPaths)
{
    TestSupport::EnsureQtApplication();
    // The starting corner matters: the rectangle here begins at the top right, because one
    // beginning at the top left is expected to be declined in the last test.
    const PolygonCase polygons[] = {
        {"a rectangle off whole pixels, from the top right", {{30.3, 7.65}, {30.3, 18.75}, {10.3, 18.75}, {10.3, 7.65}}},
        {"a bevel's left side", LeftSide(20.37, 12.5, 30.1, 3)},
        {"a bevel's top side", {{20.37, 12.5}, {23.37, 15.5}, {27.37, 15.5}, {30.37, 12.5}}},
        {"a bevel's side crossing itself", LeftSide(15.5, 15.25, 22.25, 5)},
        {"an octagon", {{10.25, 4.5}, {16.25, 4.5}, {20.25, 8.5}, {20.25, 14.5}, {16.25, 18.5}, {10.25, 18.5},
                        {6.25, 14.5}, {6.25, 8.5}}},
        {"a triangle on whole pixels", {{4, 30}, {14, 30}, {4, 40}}},
        {"reaching past the image's top left", {{-3.3, -2.6}, {8.7, 9.4}, {-3.3, 9.4}}},
        {"thinner than a pixel", {{40.6, 3}, {40.6, 25}, {40.2, 25}, {40.2, 3}}},
        {"a wide line's outline", {{10.83, 21.41}, {49.23, 48.41}, {50.37, 46.77}, {11.98, 19.77}}},
        {"a steep wide line's outline, drawn upwards", {{31.2, 44.9}, {27.1, 2.3}, {25.1, 2.5}, {29.2, 45.1}}},
        {"a polyline's fill", {{13.8, 41.6}, {21.5, 25.4}, {29.2, 38.9}, {36.9, 24.1}, {44.6, 40.3}}},
        {"a triangle at other slopes", {{10.3, 5.2}, {30.3, 15.2}, {10.3, 25.2}}},
        {"a star crossing itself", {{30, 2.2}, {41.1, 36.4}, {12, 15.3}, {48, 15.3}, {18.9, 36.4}}},
        {"slants within one pixel", {{20.1, 20.1}, {20.9, 20.3}, {20.4, 20.8}}},
        {"slants reaching past the image", {{-5.37, 3.1}, {15.5, -4.2}, {6.25, 25.3}}},
    };
    // An empty region has to be treated apart, since setting it on the painter would clip away
    // everything.
    const struct {
        const char* name;
        QRegion region; // empty: no clip
    } clips[] = {{"no clip", {}}, {"one rectangle", QRegion(3, 2, 28, 19)},
                 {"several rectangles", QRegion(0, 0, 20, 15) + QRegion(22, 10, 30, 20) + QRegion(5, 30, 60, 40)}};
    // The second doubles and then shifts, so the corner (10.3, 7.65) lands at (20.85, 12.3) before
    // the pixel ratio applies.
    const QTransform transforms[] = {QTransform(), QTransform(2, 0, 0, 2, 0.25, -3)};
    // Shared by all combinations, so anything carried over wrongly from one polygon to the next
    // would show as differing pixels.
    SmallPolygonFiller filler;
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
            for (const QRgb colour : {0xFF3366CCu, 0x80FF2000u})
                for (const auto& clip : clips)
                    for (const QTransform& transform : transforms)
                        for (const PolygonCase& c : polygons) {
                            SCOPED_TRACE(testing::Message() << c.name << ", " << clip.name << ", pixel ratio " << ratio
                                                            << ", colour " << std::hex << colour << ", format "
                                                            << format << ", zoom " << transform.m11());
                            // Both fills get a fresh background and the same painter state, so
                            // only the callback can make the two images differ.
                            const auto paint = [&](const std::function<void(QPainter&)>& fill) {
                                QImage image = Background(format, ratio);
                                QPainter painter(&image);
                                painter.setRenderHint(QPainter::Antialiasing);
                                // Set before the world transform, because the painter reads a clip
                                // in the coordinates current at that moment. Set later, the region
                                // would be zoomed too and no longer match ClipOfRegion, which
                                // scales by the pixel ratio only.
                                if (!clip.region.isEmpty())
                                    painter.setClipRegion(clip.region);
                                painter.setWorldTransform(transform);
                                fill(painter);
                                // The painter would otherwise still be active on the image while
                                // it is being returned.
                                painter.end();
                                return image;
                            };
                            const QImage qt = paint([&](QPainter& painter) {
                                QPainterPath path;
                                path.addPolygon(QPolygonF(QList<QPointF>(c.corners.begin(), c.corners.end())));
                                // addPolygon leaves the path open; this adds the edge from the
                                // last corner to the first.
                                path.closeSubpath();
                                painter.fillPath(path, QColor::fromRgba(colour));
                            });
                            bool taken = false;
                            const QImage ours = paint([&](QPainter& painter) {
                                const QPainterPath painterClip =
                                    clip.region.isEmpty() ? QPainterPath() : ClipOfRegion(clip.region, ratio);
                                taken = filler.Fill(painter, !clip.region.isEmpty(), painterClip, c.corners.data(),
                                                    int(c.corners.size()), QBrush(QColor::fromRgba(colour)));
                            });
                            // The pixel comparison alone would miss some refusals: the polyline's
                            // fill starts at y 24.1, below the single clip rectangle that ends at
                            // 21, so without zoom both images stay bare. The filler must return
                            // true even then.
                            EXPECT_TRUE(taken);
                            // Within a clip an untouched image can be the right result, so only
                            // unclipped fills must change the background.
                            if (clip.region.isEmpty()) {
                                EXPECT_NE(qt, Background(format, ratio)) << "Qt drew nothing to compare";
                            }
                            EXPECT_EQ(TestSupport::CountDifferingPixels(ours, qt), 0);
                        }
}

// Polygons of corners anywhere on Qt's grid and off it, of every slope and either turn, many crossing themselves:
// each filled as Qt fills its closed path, to the bit, without a clip and within a window's region.
TEST(SmallPolygonFiller, FillsPolygonsOfAnyCornersAsQtFillsTheirPaths)
{
    TestSupport::EnsureQtApplication();
    // The fixed seed repeats the same polygons on the next run, so the number in a failure's trace
    // finds its polygon again.
    std::mt19937 dice(20261225);
    const auto coordinate = [&dice](int range) {
        // A quarter on Qt's 1/64 grid, the rest anywhere.
        const int sixtyFourths = int(dice() % uint32_t(range * 64));
        // The extra part is at most 999 thousandths of a 1/64 step, so the value stays below the
        // next step and below the range: 641 with 500 gives 10.015625 + 0.0078125 = 10.0234375.
        return dice() % 4 == 0 ? sixtyFourths / 64.0 : sixtyFourths / 64.0 + (dice() % 1000) / 64000.0;
    };
    const QRegion window = QRegion(3, 2, 60, 50) + QRegion(40, 55, 50, 30);
    SmallPolygonFiller filler;
    // Counted out of 3 × 300 = 900. Without the minimum at the end, a filler that declined nearly
    // everything would pass with hardly a pixel compared.
    int taken = 0;
    for (const qreal ratio : {1.0, 1.5, 2.0})
        for (int polygon = 0; polygon < 300; ++polygon) {
            // Three to eight corners; eight are still taken, as the octagon shows, and nine are
            // declined in the last test.
            std::vector<QPointF> corners(3 + dice() % 6);
            // Shifted by 5 so that some corners fall left of or above the image: x runs from -5 to
            // below 95, y from -5 to below 85.
            for (QPointF& corner : corners)
                corner = QPointF(coordinate(100) - 5, coordinate(90) - 5);
            // Odd polygons are clipped, which gives 150 with and 150 without a clip at each ratio.
            const bool clipped = polygon % 2 == 1;
            SCOPED_TRACE(testing::Message() << "polygon " << polygon << ", pixel ratio " << ratio
                                            << (clipped ? ", clipped" : ""));
            const auto paint = [&](const std::function<void(QPainter&)>& fill) {
                QImage image = Background(QImage::Format_ARGB32_Premultiplied, ratio);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                if (clipped)
                    painter.setClipRegion(window);
                fill(painter);
                painter.end();
                return image;
            };
            const QImage qt = paint([&](QPainter& painter) {
                QPainterPath path;
                path.addPolygon(QPolygonF(QList<QPointF>(corners.begin(), corners.end())));
                path.closeSubpath();
                painter.fillPath(path, QColor(0x33, 0x66, 0xCC, 0xC0));
            });
            bool took = false;
            const QImage ours = paint([&](QPainter& painter) {
                took = filler.Fill(painter, clipped, clipped ? ClipOfRegion(window, ratio) : QPainterPath(),
                                   corners.data(), int(corners.size()), QBrush(QColor(0x33, 0x66, 0xCC, 0xC0)));
            });
            // After a refusal the image is still the bare background, so comparing it with Qt's
            // would fail for no reason.
            if (took) {
                ++taken;
                EXPECT_EQ(TestSupport::CountDifferingPixels(ours, qt), 0);
            }
        }
    // Only the polygons Qt takes for rectangles, and those too large, are left to Qt.
    EXPECT_GE(taken, 850);
}

// Where the painter would draw otherwise, or the polygon is too large, the filler declines and draws nothing.
TEST(SmallPolygonFiller, LeavesToQtWhatItCannotFillAlike)
{
    TestSupport::EnsureQtApplication();
    // The first test requires this same shape to be filled, so where it is declined below, the
    // painter's state or the brush is the cause.
    const std::vector<QPointF> bevelSide = LeftSide(20.37, 12.5, 30.1, 3);
    const QBrush solid(QColor(0x33, 0x66, 0xCC));
    const auto nothing = [](QPainter&) {};
    // Each case departs in one respect from what is taken. The 1000 × 300 rectangle starts at its
    // top right, so its size is the reason for the refusal and not the corner order.
    const struct {
        const char* name;
        std::vector<QPointF> corners;
        std::function<void(QPainter&)> prepare;
        QBrush brush;
    } cases[] = {
        {"a rectangle from the top left, which Qt fills as a rectangle",
         {{10.3, 7.65}, {30.3, 7.65}, {30.3, 18.75}, {10.3, 18.75}}, nothing, solid},
        {"more corners than it takes",
         {{10, 4}, {16, 4}, {20, 8}, {20, 14}, {16, 18}, {10, 18}, {6, 14}, {6, 8}, {8, 6}}, nothing, solid},
        {"larger than it takes", {{1000.5, 0}, {1000.5, 300}, {0.5, 300}, {0.5, 0}}, nothing, solid},
        {"rotated", bevelSide, [](QPainter& p) { p.rotate(30); }, solid},
        {"a pattern", bevelSide, nothing, QBrush(Qt::black, Qt::Dense4Pattern)},
        {"half opacity", bevelSide, [](QPainter& p) { p.setOpacity(0.5); }, solid},
        {"another composition", bevelSide,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); }, solid},
        {"not antialiased", bevelSide, [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }, solid},
        {"an elliptic clip", bevelSide,
         [](QPainter& p) {
             // The bevel side lies wholly inside this ellipse, so clipping would not change a
             // pixel of it; the kind of clip alone must lead to the refusal.
             QPainterPath ellipse;
             ellipse.addEllipse(QRectF(0, 0, 50, 40));
             p.setClipPath(ellipse);
         },
         solid},
    };
    SmallPolygonFiller filler;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Background(QImage::Format_ARGB32_Premultiplied, 1);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Runs after the antialiasing hint so that a case can switch it off again.
        c.prepare(painter);
        // Read after prepare, which may have set the clip.
        const QPainterPath clip = painter.hasClipping() ? painter.clipPath() : QPainterPath();
        EXPECT_FALSE(
            filler.Fill(painter, painter.hasClipping(), clip, c.corners.data(), int(c.corners.size()), c.brush));
        painter.end();
        // A refusal leaves the drawing to Qt, so a part already filled here would be painted
        // twice.
        EXPECT_EQ(TestSupport::CountDifferingPixels(image, Background(QImage::Format_ARGB32_Premultiplied, 1)), 0);
    }
}

} // namespace
