#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "DrawingD2D/QtRenderer.h"
#include "RendererCanvas.h"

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
    };
    for (const Case& c : cases) {
        const QImage expected = DrawnAsPath(c), actual = DrawnByRenderer(c);
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                differing += expected.pixel(x, y) != actual.pixel(x, y);
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_NE(actual, Background(c)) << c.name << ": drew nothing";
    }
}

} // namespace
