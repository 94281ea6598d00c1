/*
 * Prepares and paints the curves of a chart from points kept oldest first, walking each curve from
 * its newest point back to the oldest. A curve is drawn either point by point or decimated, with
 * the points of about one pixel column reduced to their highest and lowest. DecimateCurves builds
 * the geometry of the decimated curves through the PartCrew, and DrawCurve then paints it, so the
 * first has to run before the second in a frame. Curves are split into stretches at gaps, each
 * with a fill of its own.
 */
#include "DrawingD2D/WindowsElements/ChartCurves.h"

#include <cmath>

#include "DrawingD2D/PartCrew.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"

namespace Drawing::Windows::ChartPainting {

// Returns the first of count new slots at the end for the caller to fill. The pointer holds only
// until the next change of the points, as both the erase and the resize may move them.
PointF* CurvePoints::Extend(size_t count)
{
    // Points dropped at the front are let go of before the block grows: it then holds about one window.
    if (_head > 0 && _storage.size() + count > _storage.capacity()) {
        // With 3000 points stored in a capacity of 3000 and 1000 of them dropped, adding 10 first
        // moves 2000 down and then fits without a new allocation.
        _storage.erase(_storage.begin(), _storage.begin() + static_cast<ptrdiff_t>(_head));
        _head = 0;
    }
    const size_t from = _storage.size();
    _storage.resize(from + count);
    return _storage.data() + from;
}

// Usually just advances _head, which makes dropping cheap. The storage is compacted once more than
// half of it, and at least 1024 points, are dropped: 1600 of 3000 moves the other 1400 down, while
// 600 of 1000 stays as it is.
void CurvePoints::DropFront(size_t count)
{
    _head += std::min(count, size());
    if (_head == _storage.size()) {
        clear();
    } else if (_head > _storage.size() / 2 && _head >= 1024) {
        // Moving the rest down costs no more than the points dropped so far.
        _storage.erase(_storage.begin(), _storage.begin() + static_cast<ptrdiff_t>(_head));
        _head = 0;
    }
}

// Cuts the curve at the left edge but keeps one point from beyond it, moved onto the edge, so that
// the line still reaches the edge. Expects x to rise from the oldest point on. Nothing changes
// when no point lies left of the edge.
void TrimAtLeftEdge(CurvePoints& points, float left)
{
    const PointF* first = std::find_if(points.begin(), points.end(), [left](const PointF& p) { return p.x >= left; });
    if (first == points.begin())
        return;
    // Taken as a count because DropFront may move the points and leave first dangling. When all
    // points lie left of the edge, only the newest is kept, where it is.
    const size_t keepFrom = static_cast<size_t>(first - points.begin()) - 1;
    points.DropFront(keepFrom);
    if (points.size() < 2)
        return;
    // The y is interpolated before x is overwritten, as it needs the old x: from (0, 10) to (10,
    // 20) with the edge at 4, the point becomes (4, 14).
    PointF& p0 = points[0];
    const PointF& p1 = points[1];
    if (p1.x != p0.x)
        p0.y = p0.y + (p1.y - p0.y) * (left - p0.x) / (p1.x - p0.x);
    p0.x = left;
}

// Walks down from it over the points right of boundary and returns the last one taken, or it
// unchanged when none was. y grows downwards, so the highest point has the smallest y. The caller
// passes the column's first point in both extremes; on equal y the newer point stays.
const PointF* ScanColumn(const PointF* it, const PointF* oldest, float boundary, PointF& highest, PointF& lowest)
{
    // Out of line, with the extremes held as their y and where they lie: the walk then runs in registers.
    float highY = highest.y;
    float lowY = lowest.y;
    const PointF* high = nullptr;
    const PointF* low = nullptr;
    while (it != oldest && (it - 1)->x > boundary) {
        --it;
        const float y = it->y;
        if (y < highY) {
            highY = y;
            high = it;
        }
        if (y > lowY) {
            lowY = y;
            low = it;
        }
    }
    // Null means that no point passed the extreme handed in, which then stands.
    if (high != nullptr)
        highest = *high;
    if (low != nullptr)
        lowest = *low;
    return it;
}

CurvePaint MakeCurvePaint(uint32_t line, uint32_t fill, uint32_t patternColor, FillPattern pattern, float lineWidth)
{
    CurvePaint paint;
    paint.line = line;
    paint.fill = fill;
    paint.patternColor = patternColor;
    paint.pattern = pattern;
    paint.lineWidth = lineWidth;
    paint.drawLine = !Element::IsTransparent(line) && lineWidth > 0;
    // A pattern in a visible colour is drawn even over a transparent fill colour; a solid fill
    // needs a visible fill colour.
    paint.drawFill = !Element::IsTransparent(fill) ||
                     (pattern != FillPattern::Solid && !Element::IsTransparent(patternColor));
    return paint;
}

// The vertical extent of the drawable points. Without one the answer is false and minY and maxY
// are left as they were, so the caller must check it before using them.
bool DrawableYRange(const CurvePoints& points, float& minY, float& maxY)
{
    bool any = false;
    for (const PointF& p : points) {
        if (!IsDrawable(p))
            continue;
        if (!any || p.y < minY)
            minY = p.y;
        if (!any || p.y > maxY)
            maxY = p.y;
        any = true;
    }
    return any;
}

void DrawPlainCurve(IRenderer* renderer, const CurvePaint& paint, PointF start, const CurvePoints& points,
                    size_t walkEnd, float fillBottom, float fillRight)
{
    PathGeometry line;
    std::vector<PathGeometry> fills;
    // Lays one stretch from its newest point, first, down to its oldest. All lines go into one
    // geometry, stroked once after the fills so that it lies on top of them.
    const auto stretch = [&](PointF first, const PointF* oldestPoint, const PointF* end, bool head) {
        if (paint.drawLine)
            line.BeginFigure(first, false);
        PathGeometry* fill = nullptr;
        if (paint.drawFill) {
            fill = &fills.emplace_back();
            fill->BeginFigure(first, true);
        }
        PointF oldest = first;
        for (const PointF* p = end; p != oldestPoint;) {
            oldest = *--p;
            if (paint.drawLine)
                line.AddLine(oldest);
            if (fill != nullptr)
                fill->AddLine(oldest);
        }
        if (fill != nullptr) {
            // The outline goes down below the oldest point and back along the bottom: a stretch
            // from x 90 to x 40 adds (40, fillBottom) and (90, fillBottom) and closes. The head
            // stretch goes on to fillRight instead of its own first x.
            fill->AddLine({oldest.x, fillBottom});
            fill->AddLine({head ? fillRight : first.x, fillBottom});
            fill->EndFigure(true);
        }
        if (paint.drawLine)
            line.EndFigure(false);
    };
    ForEachStretch(start, points.begin(), points.begin() + walkEnd, stretch);
    // One fill per stretch: in one geometry the nonzero rule would join a stretch's fill with its neighbour's.
    for (const PathGeometry& fill : fills)
        renderer->FillGeometry(fill, BrushDescription::Patterned(paint.fill, paint.pattern, paint.patternColor));
    if (paint.drawLine && !line.GetFigures().empty())
        renderer->StrokeGeometry(line, BrushDescription::Solid(paint.line), paint.lineWidth, LineStyle::Flat);
}

// Ends the figures that DecimateStretch left open and paints them. This changes the geometry, so a
// stretch can be painted only once for each decimation.
void PaintDecimatedCurve(IRenderer* renderer, const CurvePaint& paint, DecimatedCurve& curve, float lastTopX,
                         float fillBottom, float fillRight)
{
    if (paint.drawFill) {
        curve.fill.AddLine({lastTopX, fillBottom});
        curve.fill.AddLine({fillRight, fillBottom});
        curve.fill.EndFigure(false);
        renderer->FillGeometry(curve.fill, BrushDescription::Patterned(paint.fill, paint.pattern, paint.patternColor));
    }
    if (paint.drawLine) {
        curve.top.EndFigure(false);
        curve.bottom.EndFigure(false);
        // The band already holds the highest points from right to left; the lowest are added in
        // reverse to come back from left to right. Highs A B C with lows a b c give the outline A
        // B C c b a.
        for (auto it = curve.returnList.rbegin(); it != curve.returnList.rend(); ++it)
            curve.band.AddLine(*it);
        curve.band.EndFigure(true);
        renderer->DrawCurveLinesAndBand(curve.top, curve.bottom, curve.band, BrushDescription::Solid(paint.line),
                                        paint.lineWidth);
    }
}

namespace {

// One stretch of a decimated curve between gaps: start and the points of [oldest, walkEnd) walked down.
void DecimateStretch(const CurvePaint& paint, PointF start, const PointF* oldest, const PointF* walkEnd,
                     float fillRight, const CurveFrame& frame, DecimatedStretch& stretch)
{
    const size_t columns = ExpectedColumns(frame.plotWidth, static_cast<size_t>(walkEnd - oldest) + 1);
    DecimatedCurve& curve = stretch.curve;
    bool first = true;
    float previousHighX = 0;
    float previousLowX = 0;
    float lastHighX = start.x;

    // A column's points but its first, newest to oldest: those of [joinedBegin, joinedEnd) walked down.
    struct Column {
        PointF highest;
        PointF lowest;
        const PointF* joinedBegin;
        const PointF* joinedEnd;
        void AddJoinedTo(PathGeometry& path) const
        {
            for (const PointF* q = joinedEnd; q != joinedBegin;)
                path.AddLine(*--q);
        }
    };
    Column previous{};
    const auto addColumn = [&](const Column& column) {
        const PointF& hi = column.highest;
        const PointF& lo = column.lowest;
        // The fill follows the highest points when a line is drawn as well, and the lowest ones
        // otherwise.
        const float fillY = paint.drawLine ? hi.y : lo.y;
        if (first) {
            if (paint.drawLine) {
                curve.top.BeginFigure(hi, false);
                curve.bottom.BeginFigure(lo, false);
                curve.band.BeginFigure(hi, true);
                curve.ReserveLines(columns);
                curve.returnList = {lo};
            }
            if (paint.drawFill) {
                curve.fill.BeginFigure({hi.x, fillY}, true);
                // The two more are the bottom corners that PaintDecimatedCurve adds.
                curve.fill.ReserveSegments(columns + 2);
            }
            first = false;
        } else {
            if (paint.drawLine) {
                // The walk goes from right to left, so the differences are positive. After a high
                // at x 50, one at 48.5 joins, while one at 47 counts as a jump when breakAtJumps
                // is set.
                const bool topJoins = !frame.breakAtJumps || previousHighX - hi.x < 2.0f;
                const bool bottomJoins = !frame.breakAtJumps || previousLowX - lo.x < 2.0f;
                if (topJoins) {
                    curve.top.AddLine(hi);
                } else {
                    curve.top.EndFigure(false);
                    curve.top.BeginFigure(hi, false);
                }
                if (bottomJoins) {
                    curve.bottom.AddLine(lo);
                } else {
                    previous.AddJoinedTo(curve.bottom);
                    column.AddJoinedTo(curve.bottom);
                }
                if (topJoins && bottomJoins) {
                    curve.band.AddLine(hi);
                    curve.returnList.push_back(lo);
                } else {
                    // A jump in either edge closes the band over the columns so far, and a new one
                    // starts at this column. The returning edge has to be added before the list is
                    // emptied for the new band.
                    for (auto it = curve.returnList.rbegin(); it != curve.returnList.rend(); ++it)
                        curve.band.AddLine(*it);
                    curve.returnList.clear();
                    curve.band.EndFigure(true);
                    curve.band.BeginFigure(hi, true);
                    curve.returnList = {lo};
                }
            }
            if (paint.drawFill)
                curve.fill.AddLine({hi.x, fillY});
        }
        previousHighX = hi.x;
        previousLowX = lo.x;
        lastHighX = hi.x;
        previous = column;
    };

    const float left = frame.columnLeft;
    const PointF* it = walkEnd;
    // The first point already counts in both extremes, so the joined range starts empty and grows
    // to the points that ScanColumn takes.
    Column column{start, start, it, it};
    float boundary = std::max(start.x - 1.0f, left);
    for (;;) {
        // Points at x 10, 9.6, 9.2 and 8.8 give a boundary of 9: the first three make one column,
        // and 8.8 starts the next with a boundary of 7.8. The boundary never goes below
        // columnLeft. Each round uses up at least one point, so the loop ends at oldest.
        it = ScanColumn(it, oldest, boundary, column.highest, column.lowest);
        column.joinedBegin = it;
        addColumn(column);
        if (it == oldest)
            break;
        --it;
        column = {*it, *it, it, it};
        boundary = std::max(it->x - 1.0f, left);
    }
    stretch.lastTopX = lastHighX;
    stretch.fillRight = fillRight;
}

void DecimateCurve(CurveDrawing& curve)
{
    // Stretches of an earlier frame are dropped, as painting has already ended their figures.
    curve.stretches.clear();
    const CurvePoints& points = *curve.points;
    ForEachStretch(curve.start, points.begin(), points.begin() + curve.walkEnd,
                   [&](PointF first, const PointF* oldest, const PointF* end, bool head) {
                       DecimateStretch(curve.paint, first, oldest, end, head ? curve.frame.fillRight : first.x,
                                       curve.frame, curve.stretches.emplace_back());
                   });
}

} // namespace

void DecimateCurves(std::vector<CurveDrawing>& curves)
{
    std::vector<CurveDrawing*> decimated;
    for (CurveDrawing& curve : curves)
        if (curve.points != nullptr && curve.decimated)
            decimated.push_back(&curve);
    // Each job writes to its own curve only, so the jobs need no lock. They refer to the local
    // list, which relies on Run returning only after the last job is done.
    PartCrew::Shared().Run(static_cast<int>(decimated.size()), [&](int index) {
        DecimateCurve(*decimated[static_cast<size_t>(index)]);
    });
}

void DrawCurve(IRenderer* renderer, CurveDrawing& curve)
{
    if (curve.points == nullptr)
        return;
    if (!curve.decimated) {
        DrawPlainCurve(renderer, curve.paint, curve.start, *curve.points, curve.walkEnd, curve.frame.plainFillBottom,
                       curve.frame.fillRight);
        return;
    }
    // Only paints what DecimateCurves left here; decimated must not change between the two calls,
    // or the stretches do not belong to the frame.
    for (DecimatedStretch& stretch : curve.stretches)
        PaintDecimatedCurve(renderer, curve.paint, stretch.curve, stretch.lastTopX, curve.frame.decimatedFillBottom,
                            stretch.fillRight);
}

} // namespace Drawing::Windows::ChartPainting
