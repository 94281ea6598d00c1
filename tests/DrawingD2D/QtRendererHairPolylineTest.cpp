#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "DrawingLib/PathGeometry.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"

namespace {

struct HairPolylineCase {
    const char* name;
    float width; // as the renderer takes it: 0 a hairline, negative fixed in device pixels
    float scale;
    bool clipped;
};

// A chart curve as its column decimation makes it, right to left, with points repeated as a flat stretch
// repeats them.
std::vector<QPointF> HairPolylinePoints()
{
    std::vector<QPointF> points;
    for (int k = 0; k < 150; ++k) {
        const double x = 180.25 - k;
        points.emplace_back(x, 40 + 25 * std::sin(k * 0.3));
        points.emplace_back(x, 55 + 8 * std::cos(k * 0.7));
        if (k % 7 == 0)
            points.emplace_back(x, 55 + 8 * std::cos(k * 0.7));
    }
    return points;
}

// A pen no wider than a device pixel draws an open polyline through the renderer exactly as Qt strokes the
// QPainterPath of the same points, at every pixel ratio (a pen of one unit is two pixels wide at a ratio of 2,
// and no longer thin).
TEST(QtRendererHairPolylineTest, ThinOpenPolylineDrawsWhatQtStrokesForItsPath)
{
    TestSupport::EnsureQtApplication();
    const HairPolylineCase cases[] = {
        {"hairline", 0, 1, false},
        {"half a pixel", 0.5f, 1, false},
        {"one pixel", 1, 1, false},
        {"one pixel fixed, scaled", -1, 2, false},
        {"scaled to under a pixel", 0.75f, 1.25f, false},
        {"one pixel, clipped", 1, 1, true},
    };
    const std::vector<QPointF> points = HairPolylinePoints();
    const uint32_t colour = 0xC02060A0; // translucent: a pixel blended twice would show
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        for (const HairPolylineCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pixel ratio " << ratio);
            const Drawing::Matrix3x2 transform{c.scale, 0, 0, c.scale, 3, 7};
            const Drawing::Rect chart{40, 20, 100, 50};
            Drawing::PathGeometry geometry;
            geometry.BeginFigure({static_cast<float>(points.front().x()), static_cast<float>(points.front().y())},
                                 false);
            for (size_t i = 1; i < points.size(); ++i)
                geometry.AddLine({static_cast<float>(points[i].x()), static_cast<float>(points[i].y())});
            geometry.EndFigure(false);

            const QImage ours = TestSupport::StrokedByRenderer(420, 200, transform, c.clipped ? &chart : nullptr,
                                                               geometry, colour, c.width, ratio);

            QImage qt = TestSupport::WhiteImage(420, 200, ratio);
            QPainter painter(&qt);
            painter.setRenderHint(QPainter::Antialiasing);
            const QTransform world(c.scale, 0, 0, c.scale, 3, 7);
            if (c.clipped) {
                QPainterPath clip;
                clip.addRect(world.mapRect(QRectF(chart.x, chart.y, chart.width, chart.height)));
                painter.setClipPath(clip);
            }
            painter.setWorldTransform(world);
            QPen pen(QBrush(QColor::fromRgba(colour)), c.width < 0 ? -c.width : c.width, Qt::SolidLine, Qt::FlatCap,
                     Qt::MiterJoin);
            pen.setCosmetic(c.width < 0);
            pen.setMiterLimit(5);
            // The polyline crosses the image: a long stroke, which the renderer blends on the spot.
            TestSupport::StrokeOnTheSpot(painter, TestSupport::LinePathOf(geometry), pen);
            painter.end();

            ASSERT_NE(qt, TestSupport::WhiteImage(420, 200, ratio)) << "nothing drawn";
            EXPECT_EQ(TestSupport::CountDifferingPixels(qt, ours), 0);
        }
    }
}

} // namespace
