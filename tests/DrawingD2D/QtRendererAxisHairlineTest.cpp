#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>

#include "DrawingD2D/QtRenderer.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"

namespace {

struct Line {
    float x0, y0, x1, y1;
};

struct AxisHairlineCase {
    const char* name;
    float zoom;
    float spacing;
    float originX; // device pixels
    float originY;
    bool part;    // a repaint of part of the window: the painter clips to two rectangles
    uint32_t colour;
};

constexpr int Width = 240;
constexpr int Height = 170;

// A grid over the image and past its sides, as the editor draws a container's, with lines that run backwards,
// stop within a pixel, or lie beside the image's edges.
std::vector<Line> GridLines(const AxisHairlineCase& c)
{
    std::vector<Line> lines;
    const float left = -c.originX / c.zoom - 3 * c.spacing, right = (Width - c.originX) / c.zoom + 3 * c.spacing;
    const float top = -c.originY / c.zoom - 3 * c.spacing, bottom = (Height - c.originY) / c.zoom + 3 * c.spacing;
    for (float x = std::floor(left / c.spacing) * c.spacing; x <= right; x += c.spacing)
        lines.push_back({x, top, x, bottom});
    for (float y = std::floor(top / c.spacing) * c.spacing; y <= bottom; y += c.spacing)
        lines.push_back({right, y, left, y});
    const float unit = 1 / c.zoom;
    lines.push_back({10.3f, 5.1f, 10.3f, 5.1f + 0.4f * unit});
    lines.push_back({12.6f, 9.2f, 12.6f + 0.7f * unit, 9.2f});
    lines.push_back({20.2f, 7.4f, 20.2f, 7.4f + 1.3f * unit});
    for (const float edge : {-1.2f, -0.6f, -0.2f}) {
        const float x = (edge - c.originX) / c.zoom, y = (edge - c.originY) / c.zoom;
        lines.push_back({x, top, x, bottom});
        lines.push_back({left, y, right, y});
        const float farX = (Width - edge - c.originX) / c.zoom, farY = (Height - edge - c.originY) / c.zoom;
        lines.push_back({farX, top, farX, bottom});
        lines.push_back({left, farY, right, farY});
    }
    return lines;
}

QImage Blank(qreal pixelRatio)
{
    QImage image = TestSupport::WhiteImage(Width, Height, pixelRatio);
    image.fill(QColor(250, 240, 200));
    return image;
}

// Hairlines along the axes draw through the renderer exactly what Qt's cosmetic stroker draws for each line's
// path, over zooms, grid spacings, fractional origins, clips and colours (a translucent one shows a pixel
// blended twice or at another coverage), at every pixel ratio: a hairline is a device pixel wide at any. So do
// lines of a pen exactly one device pixel wide (a chart grid's half unit at ratio 2), which Qt strokes as
// hairlines, and of a narrower pen, which Qt draws fainter; only the first two are not handed to Qt.
TEST(QtRendererAxisHairlineTest, AHairlineAlongAnAxisDrawsWhatQtStrokesForIt)
{
    TestSupport::EnsureQtApplication();
    const AxisHairlineCase cases[] = {
        {"at 50 %, whole origin", 0.5f, 10, 0, 0, false, 0xFF808080},
        {"at 1, quarter origin", 1, 10, 0.25f, 0.75f, false, 0xFF8080C0},
        {"at 2, odd origin", 2, 5, 13.4f, -7.3f, false, 0xFF404040},
        {"at 4, fractional spacing", 4, 2.5f, -31.6f, 17.9f, false, 0xFF808080},
        {"at 4, repaint of a part", 4, 2.5f, -31.6f, 17.9f, true, 0xFF808080},
        {"at 3.3, translucent", 3.3f, 3.7f, 5.55f, 2.45f, false, 0x80204060},
        {"at 0.37, translucent part", 0.37f, 25, 1.1f, 0.9f, true, 0xC0A02010},
        {"at 8, a line a cell", 8, 1, 0.5f, 0.5f, false, 0xFF000000},
    };
    // The pen's width in device pixels; 0 is the hairline. A wider pen's line the renderer fills as its outline,
    // unlike Qt's line rasterizer.
    for (const float devicePixels : {0.0f, 1.0f, 0.75f}) {
      for (const qreal ratio : TestSupport::TestedPixelRatios) {
        for (const AxisHairlineCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio << ", pen " << devicePixels
                                            << " device pixels");
            const float width = devicePixels / static_cast<float>(c.zoom * ratio);
            const bool hairline = devicePixels == 0 || qreal(width) * c.zoom * ratio == 1;
            if (devicePixels == 1 && !hairline)
                continue; // a hair wider or narrower in units: one of the other two
            const std::vector<Line> lines = GridLines(c);
            Drawing::Windows::QtRenderer::WorkMeter meter;
            const QRegion part = QRegion(17, 9, 61, 40) + QRegion(120, 70, 93, 88);

            QImage ours = Blank(ratio);
            {
                QPainter painter(&ours);
                if (c.part)
                    painter.setClipRegion(part);
                Drawing::Windows::QtRenderer renderer(TestSupport::SharedGraphics());
                renderer.SetWorkMeter(&meter);
                renderer.BeginDraw(painter, c.part ? part : QRegion(0, 0, Width, Height));
                const Drawing::Matrix3x2 transform{c.zoom, 0, 0, c.zoom, c.originX, c.originY};
                renderer.SetTransform(&transform);
                for (const Line& l : lines)
                    renderer.DrawLine(c.colour, l.x0, l.y0, l.x1, l.y1, width);
                renderer.EndDraw();
            }

            // The grid's lines run across the image: long strokes, which the renderer blends on the spot; the lines
            // that stop within a pixel or so are blended span by span (see StrokeOnTheSpot).
            QImage qt = Blank(ratio);
            {
                QPainter painter(&qt);
                painter.setRenderHint(QPainter::Antialiasing);
                if (c.part)
                    painter.setClipRegion(part);
                painter.setWorldTransform(QTransform(c.zoom, 0, 0, c.zoom, c.originX, c.originY));
                QPen pen(QBrush(QColor::fromRgba(c.colour)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                for (const Line& l : lines) {
                    QPainterPath path;
                    path.moveTo(l.x0, l.y0);
                    path.lineTo(l.x1, l.y1);
                    const QRectF reach = painter.deviceTransform().mapRect(path.controlPointRect());
                    if (reach.width() + reach.height() < 8)
                        painter.strokePath(path, pen);
                    else
                        TestSupport::StrokeOnTheSpot(painter, path, pen);
                }
            }

            ASSERT_NE(qt, Blank(ratio)) << "nothing drawn";
            EXPECT_EQ(TestSupport::CountDifferingPixels(ours, qt), 0);
            if (hairline) {
                EXPECT_EQ(meter.shapes, 0u) << "drawn as hairlines, none handed to Qt";
            }
        }
      }
    }
}

} // namespace
