// A Bézier's paint box, which its repaints and dirty test use, holds every pixel the curve draws, and follows the
// curve rather than its control points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Bezier.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/Matrix3x2.h"
#include "RendererCanvas.h"

namespace {

using namespace Drawing;
using TestSupport::RendererCanvas;

struct CurveCase {
    const char* name;
    std::vector<PointF> points;
    bool closed;
    bool tighter; // the control points reach past the curve and its corners' miters
};

const CurveCase curveCases[] = {
    {"an S-curve", {{10, 50}, {40, -40}, {60, 140}, {90, 50}}, false, true},
    {"a loop", {{10, 50}, {130, 5}, {-30, 5}, {90, 50}}, false, true},
    {"a cusp", {{20, 80}, {80, 20}, {20, 20}, {80, 80}}, false, false},
    {"nearly a cusp", {{20, 80}, {80, 20}, {45, 20}, {80, 80}}, false, false},
    {"a tight turn", {{20, 80}, {80, 20}, {60, 20}, {80, 80}}, false, true},
    {"collinear, turning back beyond the ends", {{30, 50}, {-20, 50}, {120, 50}, {70, 50}}, false, false},
    {"control points on the ends", {{10, 40}, {10, 40}, {90, 60}, {90, 60}}, false, false},
    {"all in one place", {{50, 50}, {50, 50}, {50, 50}, {50, 50}}, false, false},
    {"a line of two points", {{10, 20}, {90, 70}}, false, false},
    {"a quadratic of three", {{10, 80}, {50, -60}, {90, 80}}, false, true},
    {"two segments joined at a corner", {{10, 60}, {30, -20}, {50, 60}, {50, 60}, {70, -20}, {90, 60}}, false, true},
    {"three segments, far control points", {{0, 0}, {60, -90}, {40, 90}, {50, 10}, {70, -80}, {90, 30}, {100, 0}},
     false, true},
    {"closed with sharp corners", {{10, 90}, {45, -50}, {55, -50}, {90, 90}}, true, true},
    {"closed loop", {{10, 50}, {130, 5}, {-30, 5}, {90, 50}}, true, true},
};

RefCountedPtr<Bezier> MakeCurve(const CurveCase& c, float width, LineStyle style)
{
    auto curve = MakeRefCounted<Bezier>();
    for (const PointF p : c.points)
        curve->InsertPoint(curve->GetPointCount(), p.x, p.y);
    curve->SetWidth(width);
    curve->SetLineStyle(style);
    curve->SetClosedOutline(c.closed);
    curve->SetLineColor(Element::GetPredefinedColorId(u"Foreground"));
    return curve;
}

Rect Grown(const Rect& r, float by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// Every curve of every width and style, drawn whole at zooms and pixel ratios in play and in the design view,
// leaves no pixel outside its paint box and the DIP of smoothing every repaint adds; the box is tighter than the
// control points' where they stick out.
TEST(BezierPaintBox, HoldsEveryPixelTheCurveDrawsAndFollowsTheCurve)
{
    for (const CurveCase& c : curveCases)
        for (const float width : {0.0f, 0.4f, 1.0f, 7.0f, 24.0f, -3.0f})
            for (const LineStyle style : {LineStyle::Flat, LineStyle::Dashed, LineStyle::Raised}) {
                const RefCountedPtr<Bezier> curve = MakeCurve(c, width, style);
                const Rect box = curve->GetPaintBox();
                Rect controls;
                curve->GetControlPoints(&controls);
                const Rect controlBox = Grown(controls, std::max(std::fabs(width) / 2, 0.5f));
                if (c.tighter && width <= 1) {
                    SCOPED_TRACE(testing::Message() << c.name << ", width " << width);
                    EXPECT_LT(box.width * box.height, 0.9f * controlBox.width * controlBox.height);
                }
                for (const float zoom : {0.37f, 1.0f, 2.6f})
                    for (const qreal ratio : {1.0, 1.5, 2.0})
                        for (const bool designView : {false, true}) {
                            SCOPED_TRACE(testing::Message() << c.name << ", width " << width << ", style "
                                                            << int(style) << ", zoom " << zoom << ", ratio " << ratio
                                                            << (designView ? ", design view" : ", playing"));
                            // The window holds the control points and any reach past them, with room around.
                            const float room = 6 * std::max(std::fabs(width), 1.0f) + 8;
                            const Rect all = Grown(controls, room);
                            const Matrix3x2 view{zoom, 0, 0, zoom, 2.3f - all.x * zoom, 1.7f - all.y * zoom};
                            const int w = int(std::ceil(all.width * zoom + 5)), h = int(std::ceil(all.height * zoom + 4));
                            RendererCanvas canvas(w, h, QRegion(0, 0, w, h), ratio);
                            canvas.Renderer().SetTransform(&view);
                            DrawContext context;
                            context.designView = designView;
                            curve->Draw(&canvas.Renderer(), context);
                            const QImage& image = canvas.Finish();
                            // The box in window units, as a repaint widens it, then in device pixels.
                            const PointF a = view.TransformPoint({box.x, box.y});
                            const PointF b = view.TransformPoint({box.x + box.width, box.y + box.height});
                            const double left = (a.x - 1) * ratio, top = (a.y - 1) * ratio;
                            const double right = (b.x + 1) * ratio, bottom = (b.y + 1) * ratio;
                            int outside = 0;
                            for (int y = 0; y < image.height(); ++y) {
                                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                                for (int x = 0; x < image.width(); ++x)
                                    if (row[x] != 0xFFFFFFFFu && (x + 1 <= left || x >= right || y + 1 <= top ||
                                                                  y >= bottom))
                                        ++outside;
                            }
                            EXPECT_EQ(outside, 0);
                        }
            }
}

// A repaint of the part beside a curve that its control points reach into, but not the curve, draws nothing of
// it, at any pixel ratio; a repaint of a part the curve passes through draws it.
TEST(BezierPaintBox, ARepaintBesideTheCurveWhereOnlyItsControlPointsReachDrawsNothingOfIt)
{
    // The S-curve's control points reach to y -40 and 140; the curve itself to about 24 and 76.
    const CurveCase& s = curveCases[0];
    struct Case {
        const char* name;
        QRect part;
        bool drawn;
    } const cases[] = {
        {"above the curve, below a control point", QRect(30, 0, 20, 20), false},
        {"below the curve, above a control point", QRect(50, 150, 20, 20), false},
        {"across the curve", QRect(40, 85, 20, 20), true},
    };
    for (const qreal ratio : {1.0, 2.0})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", ratio " << ratio);
            const RefCountedPtr<Bezier> curve = MakeCurve(s, 1, LineStyle::Flat);
            RendererCanvas canvas(120, 180, QRegion(c.part), ratio);
            Windows::QtRenderer::WorkMeter meter;
            canvas.Renderer().SetWorkMeter(&meter);
            const Matrix3x2 view = Matrix3x2::Translation(0, 45);
            canvas.Renderer().SetTransform(&view);
            curve->Draw(&canvas.Renderer(), DrawContext{});
            canvas.Finish();
            EXPECT_EQ(meter.pathsMade > 0, c.drawn);
        }
}

} // namespace
