/*
 * Each primitive a drawing hands over becomes a handful of points and a margin for what is painted
 * beyond them, and colours, styles and text play no part in the sums. The draw overrides pass
 * these to Count directly, or through CountRect and CountGeometry, which turn their shapes into
 * points first. Count alone updates the public cost, and it only ever adds, so a caller measuring
 * one drawing starts from a fresh cost. It reads the transform in force at that moment, so the
 * same primitive can cost more under a larger scale.
 */
#include "support/CountingRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "DrawingLib/PathGeometry.h"

namespace TestSupport {

using namespace Drawing;

CountingRenderer::CountingRenderer(float windowWidth, float windowHeight)
    : RecordingRenderer(false), _windowWidth(windowWidth), _windowHeight(windowHeight)
{
    SetDirtyRect({0, 0, windowWidth, windowHeight});
}

void CountingRenderer::DrawLineWithEnds(uint32_t, LineStyle, float width, float x0, float y0, CapStyle,
                                        float startSize, float x1, float y1, CapStyle, float endSize)
{
    const PointF points[] = {{x0, y0}, {x1, y1}};
    // The larger end size widens every side, not just the end it belongs to: width 2 with ends of
    // 6 and 4 gives a margin of 1 + 6 = 7.
    Count(points, 2, width / 2 + std::max(startSize, endSize));
}

void CountingRenderer::DrawLine(uint32_t, float x0, float y0, float x1, float y1, float width)
{
    const PointF points[] = {{x0, y0}, {x1, y1}};
    // Half the width is what gives a level line an area. From (0, 10) to (100, 10) at width 2,
    // untransformed, the box runs from 9 to 11 in y and, cut at the window's left edge, from 0 to
    // 101 in x: 202 pixels.
    Count(points, 2, width / 2);
}

void CountingRenderer::DrawRectangle(uint32_t, LineStyle, float width, const Rect* rect, float)
{
    CountRect(rect, width / 2);
}

void CountingRenderer::DrawPolyline(uint32_t, LineStyle, float width, const PointF* points, uint32_t count, bool,
                                    CapStyle, float startSize, CapStyle, float endSize)
{
    Count(points, count, width / 2 + std::max(startSize, endSize));
}

void CountingRenderer::DrawBezier(uint32_t, LineStyle, float width, const PointF* points, uint32_t count, bool)
{
    Count(points, count, width / 2);
}

void CountingRenderer::FillRectangle(uint32_t, LightingStyle, uint8_t, FillPattern, uint32_t, const Rect* rect,
                                     float)
{
    CountRect(rect, 0);
}

void CountingRenderer::FillRectangleWithBrush(const GradientDescription*, const Rect* rect, float)
{
    CountRect(rect, 0);
}

void CountingRenderer::FillPath(uint32_t, uint8_t, FillPattern, uint32_t, const PointF* points, uint32_t count)
{
    Count(points, count, 0);
}

void CountingRenderer::FillPolygon(uint32_t, uint8_t, FillPattern, uint32_t, const PointF* points, uint32_t count)
{
    Count(points, count, 0);
}

void CountingRenderer::FillGeometry(const PathGeometry& geometry, const BrushDescription&)
{
    CountGeometry(geometry, 0);
}

void CountingRenderer::StrokeGeometry(const PathGeometry& geometry, const BrushDescription&, float width, LineStyle)
{
    CountGeometry(geometry, width / 2);
}

void CountingRenderer::DrawTextLayout(ITextLayout*, float x, float y, uint32_t, Matrix3x2, const Rect* clip,
                                      HorzAlignment)
{
    // The clip stands for the text's extent, as the layout is not measured. Without one, the
    // single point has no area, so the text adds a call and a point but no pixels.
    if (clip != nullptr) {
        CountRect(clip, 0);
    } else {
        const PointF at[] = {{x, y}};
        Count(at, 1, 0);
    }
}

void CountingRenderer::DrawImageFrame(IImage*, uint32_t, Rect rect, float)
{
    CountRect(&rect, 0);
}

void CountingRenderer::DrawImage(IImage*, Rect rect, float)
{
    CountRect(&rect, 0);
}

void CountingRenderer::DrawShadow(const Rect* rect, float, float, ShadowStyle, float radius, uint32_t)
{
    // The radius grows with the transform as a stroke's margin does, while the reach stays in
    // device pixels and only moves the limits of the cut.
    CountRect(rect, radius, ShadowBlurMaxReachPixels);
}

// The points' bounds, widened by the margin in the caller's units, mapped to the device and cut to the window,
// itself widened by the reach in device pixels. Coordinates that are not numbers cover nothing; infinite ones
// reach the window's edge.
void CountingRenderer::Count(const PointF* points, uint32_t count, float margin, double reachPixels)
{
    ++cost.calls;
    cost.points += count;
    Matrix3x2 transform;
    GetTransform(&transform);
    // One factor serves both axes, the larger stretch of the two, so the box may be too large but
    // not too small. A turn by 45 degrees gives 0.707 + 0.707 = 1.414.
    const float scale = std::max(std::abs(transform.m11) + std::abs(transform.m21),
                                 std::abs(transform.m12) + std::abs(transform.m22));
    // A margin that is infinite or not a number becomes a huge finite one, which the cut below
    // brings back to the window's edges. A negative margin widens by its size.
    const double widen = std::isfinite(margin) ? std::abs(double(margin) * scale) : 1e30;
    // The box starts inside out, so with no usable point it stays that way through the cut and
    // fails the test at the end.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (uint32_t i = 0; i < count; ++i) {
        const PointF p = transform.TransformPoint(points[i]);
        if (std::isnan(p.x) || std::isnan(p.y))
            continue;
        left = std::min(left, double(p.x));
        right = std::max(right, double(p.x));
        top = std::min(top, double(p.y));
        bottom = std::max(bottom, double(p.y));
    }
    left = std::max(left - widen, -reachPixels);
    top = std::max(top - widen, -reachPixels);
    right = std::min(right + widen, _windowWidth + reachPixels);
    bottom = std::min(bottom + widen, _windowHeight + reachPixels);
    // Both sides are tested because a box beyond the right and the bottom edge has two negative
    // extents, whose product would count as a positive area.
    if (right > left && bottom > top)
        cost.pixels += (right - left) * (bottom - top);
}

void CountingRenderer::CountRect(const Rect* rect, float margin, double reachPixels)
{
    // A missing rectangle still counts as a call, with no points and no pixels.
    if (rect == nullptr) {
        Count(nullptr, 0, 0);
        return;
    }
    // Two opposite corners would not do: turned by 45 degrees, a square's corners (0, 0) and (10,
    // 10) can land on the same x, leaving a box without width.
    const PointF corners[] = {{rect->x, rect->y},
                              {rect->x + rect->width, rect->y},
                              {rect->x, rect->y + rect->height},
                              {rect->x + rect->width, rect->y + rect->height}};
    Count(corners, 4, margin, reachPixels);
}

// The whole geometry is one call, however many figures it has. Control points count as vertices: a
// figure of one line and one Bezier gives 1 + 1 + 3 = 5.
void CountingRenderer::CountGeometry(const PathGeometry& geometry, float margin)
{
    std::vector<PointF> points;
    for (const PathGeometry::Figure& figure : geometry.GetFigures()) {
        points.push_back(figure.start);
        for (const PathGeometry::Segment& segment : figure.segments) {
            if (segment.kind == PathGeometry::SegmentKind::Bezier) {
                points.push_back(segment.control1);
                points.push_back(segment.control2);
            } else if (segment.kind == PathGeometry::SegmentKind::Arc) {
                // An arc stays within its radii of its end.
                points.push_back({segment.end.x - segment.radiusX, segment.end.y - segment.radiusY});
                points.push_back({segment.end.x + segment.radiusX, segment.end.y + segment.radiusY});
            }
            points.push_back(segment.end);
        }
    }
    Count(points.data(), static_cast<uint32_t>(points.size()), margin);
}

} // namespace TestSupport
