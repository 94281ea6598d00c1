/*
 * Turns shape outlines into straight segments for hit testing, and settles for the shapes'
 * repaints which colour table applies, whether anything shows and how far a stroke reaches. Both
 * hit tests call FlattenGeometry with the transform applied first, so their tolerances are
 * measured after it, and then walk the resulting points without a renderer. The one thing kept
 * between calls is a shared table of predefined colours.
 */
#include "DrawingLib/Elements/ShapeHelpers.h"

#include <algorithm>
#include <cmath>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IProjectOrFrame.h"

namespace Drawing {

namespace {

// Appends the points after p0, which the caller must already have pushed; the last one, at t = 1,
// is p3. Consecutive curves therefore join without repeated points.
void AddCubic(std::vector<PointF>& points, PointF p0, PointF p1, PointF p2, PointF p3, float tolerance)
{
    // The largest second difference bounds how far the chords stray from the curve.
    const float ddx = std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
    const float ddy = std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
    const float dd = std::sqrt(ddx * ddx + ddy * ddy);
    // A cubic strays from n equal chords by at most 0.75 * dd / n², solved here for n. With dd =
    // 12 and a tolerance of 0.25 that is sqrt(36), so 6 chords.
    const float wanted = std::ceil(std::sqrt(0.75f * dd / tolerance));
    // A straight, evenly spaced curve gives 0 and still needs its end point, hence at least 1. NaN
    // and infinity have no int value, so they are tested before the cast and get a single chord.
    const int n = std::isfinite(wanted) ? std::clamp(static_cast<int>(wanted), 1, 1000) : 1;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        points.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

// Projects p onto the line and clamps the foot to the segment, so past an end the distance is to
// that end. From (13, 4) to the segment (0, 0)-(10, 0), t is 1.3, clamped to 1, and the distance
// is 5. A segment of no length takes t = 0 and measures to a.
float DistanceToSegment(PointF p, PointF a, PointF b)
{
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float lengthSquared = vx * vx + vy * vy;
    float t = lengthSquared > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / lengthSquared : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

ColorTable* GetRepaintColorTableInDrawing(const Element* element)
{
    IProjectOrFrame* projectOrFrame = element->TryGetProjectOrFrame();
    if (projectOrFrame == nullptr)
        return nullptr;
    // Asked of the element's own project or frame, before the climb to the outer project.
    if (!projectOrFrame->HasPlayWindows())
        return nullptr;
    // A frame's drawing takes its colours from the project that shows the frame.
    for (int depth = 0; projectOrFrame->AsProject() == nullptr && depth < 64; ++depth) {
        // Each round steps from a frame to the drawing that holds it. The climb ends at a project,
        // at a frame held by nothing, or after 64 rounds, so that a circular nesting cannot loop
        // without end.
        Element* frame = projectOrFrame->AsElement();
        IProjectOrFrame* outer = frame != nullptr ? frame->TryGetProjectOrFrame() : nullptr;
        if (outer == nullptr)
            break;
        projectOrFrame = outer;
    }
    if (const auto* root = dynamic_cast<const ProjectRootElement*>(projectOrFrame->GetRootElement())) {
        if (SharedColorTableFile* file = root->GetSharedColorTableFile(); file != nullptr && file->GetTable() != nullptr)
            return file->GetTable();
    }
    // Created at first need and shared by every project without a table of its own; callers get a
    // plain pointer and do not own it.
    static const RefCountedPtr<ColorTable> predefined(new ColorTable(), adoptRef);
    return predefined.Get();
}

float GetFixedWidthReach(IRenderer* renderer, float lineWidth)
{
    // Written as a negated test so that a NaN width also gives 0.
    if (!(lineWidth < 0))
        return 0;
    Matrix3x2 transform;
    renderer->GetTransform(&transform);
    // The root of the determinant's size is the mean scale, which rotation and mirroring leave
    // alone. A width of -3 at scale 2 reaches 3 / 2 / 2 = 0.75 units. A collapsed transform has
    // scale 0 and must not be divided by.
    const float scale = std::sqrt(std::fabs(transform.Determinant()));
    return scale > 0 && std::isfinite(scale) ? -lineWidth / 2 / scale : 0;
}

bool IsShownInDesignView(const Element& element)
{
    const IProjectOrFrame* projectOrFrame = element.TryGetProjectOrFrame();
    return projectOrFrame != nullptr && projectOrFrame->ShowsDesignView();
}

bool ShapeShowsAnything(const Element& element, const ColorTable& table, ColorId lineColor, float lineWidth,
                        ColorId fillColor, FillPattern pattern, ColorId patternColor)
{
    if (element.GetFlash() || IsShownInDesignView(element))
        return true;
    if (lineWidth > 0 && !Element::IsTransparent(table.GetArgb(lineColor)))
        return true;
    return Element::IsFillVisible(table.GetArgb(fillColor), pattern, table.GetArgb(patternColor));
}

uint8_t GetLightingIntensity(const DrawContext& context)
{
    if (context.colorTable == nullptr)
        return 0;
    return static_cast<uint8_t>(context.colorTable->GetLuminance(Element::GetPredefinedColorId(u"Intensity3DEffect")));
}

void GetRectCorners(const Rect& r, PointF corners[4])
{
    corners[0] = {r.x, r.y};
    corners[1] = {r.x + r.width, r.y};
    corners[2] = {r.x + r.width, r.y + r.height};
    corners[3] = {r.x, r.y + r.height};
}

// Appends one flat figure per figure to out without clearing it. The closing side is not added as
// a point: the closed flag is passed on and callers add that side themselves.
void FlattenGeometry(const PathGeometry& geometry, const Matrix3x2& transform, float tolerance,
                     std::vector<FlatFigure>& out)
{
    std::vector<PathGeometry::Segment> cubics;
    for (const PathGeometry::Figure& figure : geometry.GetFigures()) {
        FlatFigure flat;
        flat.filled = figure.filled;
        flat.closed = figure.closed;
        PointF current = figure.start;
        flat.points.push_back(transform.TransformPoint(current));
        for (const PathGeometry::Segment& segment : figure.segments) {
            switch (segment.kind) {
            case PathGeometry::SegmentKind::Line:
                flat.points.push_back(transform.TransformPoint(segment.end));
                break;
            case PathGeometry::SegmentKind::Bezier:
                AddCubic(flat.points, transform.TransformPoint(current), transform.TransformPoint(segment.control1),
                         transform.TransformPoint(segment.control2), transform.TransformPoint(segment.end), tolerance);
                break;
            case PathGeometry::SegmentKind::Arc: {
                cubics.clear();
                // The arc becomes cubics in the geometry's own coordinates and those are
                // transformed afterwards, since its radii would no longer fit after a skew or an
                // uneven scale.
                PathGeometry::ArcToBeziers(current, segment, cubics);
                PointF from = current;
                for (const PathGeometry::Segment& cubic : cubics) {
                    AddCubic(flat.points, transform.TransformPoint(from), transform.TransformPoint(cubic.control1),
                             transform.TransformPoint(cubic.control2), transform.TransformPoint(cubic.end), tolerance);
                    from = cubic.end;
                }
                break;
            }
            }
            // Kept untransformed, because the next segment transforms its own start.
            current = segment.end;
        }
        out.push_back(std::move(flat));
    }
}

// Counts the edges crossed by a ray from the point to the right. For the square (0, 0)-(10, 10)
// and the point (5, 5), the right edge crosses at x = 10 and counts, the left one at 0 does not:
// one crossing, inside by either fill rule.
bool GeometryFillContains(const PathGeometry& geometry, const Matrix3x2& transform, float x, float y)
{
    std::vector<FlatFigure> figures;
    FlattenGeometry(geometry, transform, HitTestFlatteningTolerance, figures);
    int winding = 0;
    int crossings = 0;
    for (const FlatFigure& figure : figures) {
        if (!figure.filled)
            continue;
        const size_t n = figure.points.size();
        for (size_t i = 0; i < n; ++i) {
            const PointF a = figure.points[i];
            const PointF b = figure.points[(i + 1) % n];
            // An end exactly at y counts as not below it, so a corner shared by two edges is not
            // counted twice. Horizontal edges are skipped too, which keeps the division below from
            // meeting zero.
            if ((a.y > y) == (b.y > y))
                continue;
            const float crossX = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x < crossX) {
                ++crossings;
                winding += b.y > a.y ? 1 : -1;
            }
        }
    }
    if (geometry.GetFillMode() == PathGeometry::FillMode::Winding)
        return winding != 0;
    return (crossings & 1) != 0;
}

bool GeometryStrokeContains(const PathGeometry& geometry, const Matrix3x2& transform, float width, float tolerance,
                            float x, float y)
{
    std::vector<FlatFigure> figures;
    FlattenGeometry(geometry, transform, HitTestFlatteningTolerance, figures);
    const float scale = std::sqrt(std::fabs(transform.Determinant()));
    // A width of 4 at scale 3 reaches 6. A width of 1 at scale 1 with a tolerance of 3 reaches 3,
    // so thin lines can still be picked.
    const float reach = std::max(std::fabs(width) * scale / 2, tolerance);
    const PointF p{x, y};
    for (const FlatFigure& figure : figures) {
        const size_t n = figure.points.size();
        // A figure of one point has no segment for the loop below and is tested as a dot.
        if (n == 1 && DistanceToSegment(p, figure.points[0], figure.points[0]) <= reach)
            return true;
        for (size_t i = 1; i < n; ++i) {
            if (DistanceToSegment(p, figure.points[i - 1], figure.points[i]) <= reach)
                return true;
        }
        // With two points the closing side would be the segment already tested.
        if (figure.closed && n > 2 && DistanceToSegment(p, figure.points[n - 1], figure.points[0]) <= reach)
            return true;
    }
    return false;
}

} // namespace Drawing
