#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "DrawingD2D/D2DBitmap.h"
#include "DrawingD2D/QtRenderer.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"

namespace {

using namespace Drawing;

// A rectangle fill (width 0) or a flat outline of the given width, as a grab handle, a frame or a panel draws it.
struct Case {
    const char* name;
    qreal pixelRatio;
    QPointF offset; // the renderer's transform: a translation
    Rect rect;
    float width;
    uint32_t argb;
    bool clipped;
};

// Stripes of four colours, so that a pixel painted over instead of replaced shows.
QImage Background(const Case& c)
{
    QImage image(48, 40, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 4 == 0 ? 0xFF203040 : (x + 2 * y) % 3 == 0 ? 0xFFC08020 : 0xFFF0F0F0);
    image.setDevicePixelRatio(c.pixelRatio);
    return image;
}

void Prepare(QPainter& painter, const Case& c)
{
    if (c.clipped)
        painter.setClipRect(QRectF(3.5, 2, 11, 13));
}

// What the renderer drew before whole-pixel rectangles had a way of their own: an antialiased path.
QImage DrawnAsPath(const Case& c)
{
    QImage image = Background(c);
    QPainter painter(&image);
    Prepare(painter, c);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setWorldTransform(QTransform::fromTranslate(c.offset.x(), c.offset.y()));
    const Rect& r = c.rect;
    QPainterPath path;
    if (c.width == 0) {
        path.addRect(QRectF(r.x, r.y, r.width, r.height).normalized());
        painter.fillPath(path, QColor::fromRgba(c.argb));
    } else {
        const float half = c.width / 2;
        path.addRect(QRectF(QPointF(r.x + half, r.y + half), QPointF(r.x + r.width - half, r.y + r.height - half)));
        QPen pen(QColor::fromRgba(c.argb), c.width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(5);
        painter.strokePath(path, pen);
    }
    return image;
}

QImage DrawnByRenderer(const Case& c)
{
    QImage image = Background(c);
    QPainter painter(&image);
    Prepare(painter, c);
    Windows::QtRenderer renderer(TestSupport::SharedGraphics());
    renderer.BeginDraw(painter, QRegion(0, 0, 48, 40));
    const Matrix3x2 offset = Matrix3x2::Translation(float(c.offset.x()), float(c.offset.y()));
    renderer.SetTransform(&offset);
    if (c.width == 0)
        renderer.FillRectangle(c.argb, LightingStyle::None, 0, FillPattern::Solid, 0, &c.rect, 0);
    else
        renderer.DrawRectangle(c.argb, LineStyle::Flat, c.width, &c.rect, 0);
    renderer.EndDraw();
    return image;
}

TEST(QtRendererWholePixels, RectanglesGiveThePixelsOfTheirAntialiasedPaths)
{
    const Case cases[] = {
        {"handle fill", 1, {0, 0}, {6, 7, 9, 9}, 0, 0xFFFFFFFF, false},
        {"handle outline", 1, {0, 0}, {8, 9, 7, 7}, 1, 0xFF0000FF, false},
        {"primary mark", 1, {0, 0}, {10, 11, 3, 3}, 1, 0xFF0000FF, false},
        {"smallest outline with a hole", 1, {0, 0}, {4, 4, 3, 3}, 1, 0xFF000000, false},
        {"outline without a hole", 1, {0, 0}, {4, 4, 2, 2}, 1, 0xFF000000, false},
        {"outline wider than its hole", 1, {0, 0}, {4, 4, 5, 5}, 2, 0xFF000000, false},
        {"thick outline", 1, {0, 0}, {3, 2, 20, 14}, 3, 0xFF008000, false},
        {"negative size", 1, {0, 0}, {20, 20, -9, -7}, 0, 0xFF800000, false},
        {"translated by whole pixels", 1, {5, -2}, {6, 7, 9, 9}, 1, 0xFF0000FF, false},
        {"translated by half a pixel", 1, {0.5, 0}, {6, 7, 9, 9}, 1, 0xFF0000FF, false},
        {"half-pixel edges", 1, {0, 0}, {6.5f, 7, 9, 9}, 0, 0xFF0000FF, false},
        {"half a pixel wide outline", 1, {0, 0}, {6, 7, 9, 9}, 0.5f, 0xFF0000FF, false},
        {"translucent", 1, {0, 0}, {6, 7, 9, 9}, 0, 0x80FF0000, false},
        {"translucent outline", 1, {0, 0}, {6, 7, 9, 9}, 1, 0x400000FF, false},
        {"clipped", 1, {0, 0}, {2, 1, 8, 8}, 1, 0xFF0000FF, true},
        {"clipped fill", 1, {0, 0}, {2, 1, 15, 15}, 0, 0xFF0000FF, true},
        {"twice the pixels", 2, {0, 0}, {3, 4, 9, 9}, 1, 0xFF0000FF, false},
        {"twice the pixels, half-DIP edges", 2, {0, 0}, {3.5f, 4.5f, 4.5f, 4.5f}, 0.5f, 0xFF0000FF, false},
        {"twice the pixels, quarter-DIP edges", 2, {0, 0}, {3.25f, 4, 5, 5}, 0, 0xFF0000FF, false},
        {"one and a half times the pixels", 1.5, {0, 0}, {2, 4, 8, 6}, 1, 0xFF0000FF, true},
        // Off whole pixels the fill is Qt's path fill, whatever way the renderer asks for it.
        {"fractional fill", 1, {0, 0}, {10.3f, 7.65f, 13.4f, 11.1f}, 0, 0xFF0000FF, false},
        {"fill translated by a fraction", 1, {0.37, 0.81}, {6, 7, 9, 9}, 0, 0xFF008000, false},
        {"fractional translucent fill", 1, {0, 0}, {4.2f, 3.9f, 20.5f, 17.3f}, 0, 0x80FF0000, false},
        {"fractional fill, clipped", 1, {0.25, 0}, {2.6f, 1.3f, 15, 15}, 0, 0xFF0000FF, true},
        {"fractional fill of negative size", 1, {0, 0}, {20.7f, 20.2f, -9.4f, -7.1f}, 0, 0xFF800000, false},
        {"fractional fill, one and a half times the pixels", 1.5, {0, 0}, {2.1f, 4.3f, 8, 6}, 0, 0xFF0000FF, true},
        {"fill thinner than a pixel", 1, {0, 0}, {6.2f, 7, 0.3f, 9}, 0, 0xFF000000, false},
    };
    for (const Case& c : cases) {
        const QImage expected = DrawnAsPath(c), actual = DrawnByRenderer(c);
        EXPECT_EQ(TestSupport::CountDifferingPixels(expected, actual), 0) << c.name;
        EXPECT_NE(actual, Background(c)) << c.name << ": drew nothing";
    }
}

// An opaque image whose every pixel differs from its neighbours, so that a row or column copied to the wrong
// place shows.
// Of 9 × 7 units at the pixel ratio, rounded to whole pixels.
QImage OpaqueImageStamp(qreal ratio)
{
    QImage image(int(std::lround(9 * ratio)), int(std::lround(7 * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((20 + 25 * x) % 256, (30 + 30 * y) % 256, (x * 7 + y * 13) % 256));
    return image;
}

QImage OpaqueImageBackground(QImage::Format format, qreal ratio)
{
    QImage image(int(std::lround(48 * ratio)), int(std::lround(40 * ratio)), format);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 3 == 0 ? 0xFF203040 : 0xFFF0F0F0);
    return image;
}

struct OpaqueImageCase {
    const char* name;
    QPoint at;
    Matrix3x2 transform;
    QRegion clip; // empty: none
    QRect pushedClip; // empty: none
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    // Whether its rows are copied where it lands on whole device pixels.
    bool copied = true;
};

// Drawn through the renderer's own operation, or the way any image is drawn, at the pixel ratio; what was handed
// to Qt counted.
QImage DrawOpaqueImageStamp(const OpaqueImageCase& c, bool throughCopy, qreal ratio,
                            Windows::QtRenderer::WorkMeter& meter)
{
    const QImage stamp = OpaqueImageStamp(ratio);
    QImage image = OpaqueImageBackground(c.format, ratio);
    QPainter painter(&image);
    if (!c.clip.isEmpty())
        painter.setClipRegion(c.clip);
    Windows::QtRenderer renderer(TestSupport::SharedGraphics());
    renderer.SetWorkMeter(&meter);
    renderer.BeginDraw(painter, c.clip.isEmpty() ? QRegion(0, 0, 48, 40) : c.clip);
    renderer.SetTransform(&c.transform);
    bool axisAligned = false;
    const Rect pushed{float(c.pushedClip.x()), float(c.pushedClip.y()), float(c.pushedClip.width()),
                      float(c.pushedClip.height())};
    if (!c.pushedClip.isEmpty())
        renderer.PushClipRect(&pushed, &axisAligned);
    if (throughCopy) {
        renderer.DrawOpaqueImage(stamp, c.at.x(), c.at.y());
    } else {
        auto bitmap = MakeRefCounted<Windows::D2DBitmap>(std::vector<QImage>{stamp});
        renderer.DrawImage(bitmap.Get(),
                           Rect{float(c.at.x()), float(c.at.y()), float(stamp.width() / ratio),
                                float(stamp.height() / ratio)},
                           1);
    }
    if (!c.pushedClip.isEmpty())
        renderer.PopClip(axisAligned);
    renderer.EndDraw();
    painter.end();
    return image;
}

// The copy that grab handles are drawn with must give the pixels of drawing the image, whatever clips, moves
// or scales it, and wherever it falls, at every pixel ratio, the image's the target's; at a whole ratio it is a
// copy wherever the image lands on whole device pixels.
TEST(QtRendererOpaqueImage, GivesThePixelsOfTheImageDrawn)
{
    const Matrix3x2 identity = Matrix3x2::Identity();
    const QRegion twoParts = QRegion(0, 0, 48, 3) + QRegion(10, 12, 6, 20);
    const OpaqueImageCase cases[] = {
        {"unclipped", {5, 6}, identity, {}, {}},
        {"on even units", {8, 4}, identity, {}, {}},
        {"one clip rectangle through it", {5, 6}, identity, QRegion(8, 0, 3, 40), {}},
        {"a clip of two rectangles", {8, -2}, identity, twoParts, {}},
        {"across the image's corner", {44, 36}, identity, {}, {}},
        {"before the image's first row and column", {-4, -3}, identity, {}, {}},
        {"wholly outside the clip", {30, 20}, identity, QRegion(0, 0, 10, 10), {}},
        {"far outside the image", {-100000, 5}, identity, {}, {}},
        {"moved by whole pixels", {5, 6}, Matrix3x2::Translation(3, -2), QRegion(0, 0, 12, 40), {}},
        {"moved by a fraction of a pixel", {5, 6}, Matrix3x2::Translation(0.5f, 0.25f), {}, {}},
        {"scaled", {5, 6}, Matrix3x2::Scale(2, 1.5f), QRegion(0, 0, 30, 30), {}, QImage::Format_ARGB32_Premultiplied,
         false},
        {"inside a pushed clip", {5, 6}, identity, {}, QRect(7, 4, 4, 20), QImage::Format_ARGB32_Premultiplied,
         false},
        {"onto an opaque image", {5, 6}, identity, QRegion(0, 8, 48, 3), {}, QImage::Format_RGB32},
    };
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const OpaqueImageCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio);
            Windows::QtRenderer::WorkMeter copying, drawing;
            const QImage copied = DrawOpaqueImageStamp(c, true, ratio, copying);
            const QImage drawn = DrawOpaqueImageStamp(c, false, ratio, drawing);
            EXPECT_EQ(TestSupport::CountDifferingPixels(drawn, copied), 0);
            const auto whole = [ratio](double v) { return v * ratio == std::floor(v * ratio); };
            const bool onWholePixels = whole(c.at.x() + c.transform.dx) && whole(c.at.y() + c.transform.dy);
            if (c.copied && onWholePixels && ratio == std::floor(ratio) && drawing.images != 0) {
                EXPECT_EQ(copying.images, 0u) << "copied";
            }
        }
}

} // namespace
