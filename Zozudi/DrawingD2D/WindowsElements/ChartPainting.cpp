/*
 * Turns a run's points into a painted curve and draws the axis, grid, legend and readout around
 * it; it also decides when to repaint and how the scroll bar moves the time window. DrawCurve
 * splits a curve at its gaps and sends the stretches to DrawPlainCurve or through ScanColumn to
 * PaintDecimatedCurve. InvalidateChart and InvalidateScrollBar save the bar's state, which
 * RepaintAtTick later compares with the live bar. ScrollBars owns one bar per window and remembers
 * the current one, while ScrollWindow and WheelZoom translate between a bar and the time shown.
 */
#include "DrawingD2D/WindowsElements/ChartPainting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "DrawingD2D/WindowsElements/NiceScale.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/PathGeometry.h"

namespace Drawing::Windows::ChartPainting {

namespace {

constexpr HorzAlignment TextAlignment = HorzAlignment::Center;

// Accepts a null layout and then draws nothing, so callers can pass on the result of a failed
// creation unchecked.
void DrawText(IRenderer* renderer, ITextLayout* layout, float x, float y, uint32_t color)
{
    if (layout != nullptr)
        renderer->DrawTextLayout(layout, x, y, color, Matrix3x2::Identity(), nullptr, TextAlignment);
}

// Bypasses the TextLayoutCache, so the layout lives just as long as the caller's reference. Null
// without an application.
RefCountedPtr<ITextLayout> CreateUncachedLayout(const StringBuffer& text, const Font& font)
{
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr)
        return nullptr;
    return application->CreateTextLayout(text.GetText(), -1, font, 0, true);
}

} // namespace

// The pointer returned is valid until the block next grows or is compacted, so the caller must
// write its points before touching the container again.
PointF* CurvePoints::Extend(size_t count)
{
    // Points dropped at the front are let go of before the block grows: it then holds about one window.
    if (_head > 0 && _storage.size() + count > _storage.capacity()) {
        // Erasing keeps the capacity, so the resize below can often reuse the block instead of
        // allocating a larger one.
        _storage.erase(_storage.begin(), _storage.begin() + static_cast<ptrdiff_t>(_head));
        _head = 0;
    }
    const size_t from = _storage.size();
    _storage.resize(from + count);
    return _storage.data() + from;
}

void CurvePoints::DropFront(size_t count)
{
    // Dropping normally just moves the index. With 3000 stored points and 1600 of them dropped,
    // 1600 exceeds both 1500 and 1023, so the remaining 1400 are moved down; with 1000 dropped
    // nothing moves.
    _head += std::min(count, size());
    if (_head == _storage.size()) {
        clear();
    } else if (_head > _storage.size() / 2 && _head >= 1024) {
        // Moving the rest down costs no more than the points dropped so far.
        _storage.erase(_storage.begin(), _storage.begin() + static_cast<ptrdiff_t>(_head));
        _head = 0;
    }
}

// Expects x to ascend from oldest to newest. Keeping one point left of the edge lets the curve
// enter the plot at the edge instead of at the first point inside it.
void TrimAtLeftEdge(CurvePoints& points, float left)
{
    const PointF* first = std::find_if(points.begin(), points.end(), [left](const PointF& p) { return p.x >= left; });
    if (first == points.begin())
        return;
    // Taken as an index before DropFront, which may move the points and leave first dangling. If
    // no point reaches the edge, first is the end and this is the newest point.
    const size_t keepFrom = static_cast<size_t>(first - points.begin()) - 1;
    points.DropFront(keepFrom);
    if (points.size() < 2)
        return;
    PointF& p0 = points[0];
    const PointF& p1 = points[1];
    // Interpolates y at the edge: with points at x 6 and 14, y 20 and 40, and the edge at 10, the
    // result is 20 + 20 * 4 / 8 = 30. The test avoids dividing by zero for two points at the same
    // x. If either y is GapY the result is no number too, so the gap survives. The y must be
    // computed before p0.x is overwritten.
    if (p1.x != p0.x)
        p0.y = p0.y + (p1.y - p0.y) * (left - p0.x) / (p1.x - p0.x);
    p0.x = left;
}

// Brings the stored points in line with a window that has moved on since the last drawing, by
// shifting them instead of recomputing them from their samples.
void RunCurve::Follow(int64_t start, int64_t end, int64_t lastDrawnEnd, float width)
{
    if (rebuild) {
        rebuild = false;
        points.clear();
        // With the points gone, sampling has to begin again at the window's start.
        lastSampleTime = start;
    }
    if (end != start) {
        // The distance the window's end has moved, in plot units: a width of 500, a window 10000
        // long and an end 200 later give 10. The division is done in double and narrowed
        // afterwards, as the times are 64 bit integers. An empty window is skipped above because
        // it would divide by zero.
        const double shift =
            static_cast<double>(width) * static_cast<double>(end - lastDrawnEnd) / static_cast<double>(end - start);
        const float dx = static_cast<float>(shift);
        for (PointF& p : points)
            p.x -= dx;
    }
}

// Walks from newest to oldest; it points just past the next candidate, or at the column's first
// point, which the caller has already put into highest and lowest.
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
        // Screen y grows downwards, so the highest point has the least y. Strict comparisons keep
        // the first point met when several are equal.
        if (y < highY) {
            highY = y;
            high = it;
        }
        if (y > lowY) {
            lowY = y;
            low = it;
        }
    }
    // A null pointer means that the caller's starting extreme was never beaten and stays as it is.
    if (high != nullptr)
        highest = *high;
    if (low != nullptr)
        lowest = *low;
    return it;
}

// Returns lo, lo + step and so on up to hi, at most MaxAxisLabels of them. A step that is zero,
// negative or not finite, or a bound that is not finite, gives an empty list.
std::vector<float> AxisLabelValues(float lo, float hi, float step)
{
    std::vector<float> values;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi))
        return values;
    // Half a step of tolerance keeps the label at hi despite rounding. From 0 to 10 in steps of
    // 2.5 the limit is 11.25, so 10 is taken and 12.5 ends the loop.
    const float limit = hi + step * 0.5f;
    for (int32_t k = 0; k < MaxAxisLabels; ++k) {
        // Multiplied afresh for each label, so that rounding errors do not add up along the axis.
        const float v = lo + static_cast<float>(k) * step;
        if (!(v < limit))
            break;
        values.push_back(v);
    }
    return values;
}

// Draws the labels and the vertical line of one axis. An axis without its own scale has its range
// and step replaced by those of NiceScale.
void DrawValueAxis(IRenderer* renderer, TextLayoutCache& cache, const Font& axisFont, const ValueAxis& axis)
{
    float lo = axis.bottom;
    float hi = axis.top;
    float step = axis.ownStep;
    if (!axis.useOwnScale) {
        const NiceScaleResult nice = NiceScale(lo, hi);
        step = nice.step;
        lo = nice.lo;
        hi = nice.hi;
    }
    const Rect& c = axis.chart;
    // Adds headroom worth 10 units of body height above hi: for 0 to 100 and a body 200 high the
    // top value is 105, so the highest label does not stick to the upper edge.
    const float valueTop = axis.bodyHeight > 0 ? hi + (hi - lo) * 10 / axis.bodyHeight : hi;
    const auto yOf = [&](float v) {
        // Maps valueTop to the chart's top and lo to bottomEdge, then clamps, so that no label or
        // line end leaves the plot.
        float y = c.y + (axis.bottomEdge - c.y) * (valueTop - v) / (valueTop - lo);
        if (y < c.y)
            y = c.y;
        if (y > axis.bottomEdge)
            y = axis.bottomEdge;
        return y;
    };
    // Even indices go to the left side and odd ones to the right, each pair one column further in.
    // Index 3 with columns 50 wide lies on the right, 100 in from the edge.
    const int32_t column = axis.axisIndex / 2;
    const bool left = axis.axisIndex % 2 == 0;
    const float x = left ? c.x + static_cast<float>(column + 1) * axis.columnWidth
                         : c.x + c.width - static_cast<float>(column + 1) * axis.columnWidth;
    // Steps of 1 or more need no decimals. The number is padded on the side away from the axis, so
    // that the dashes line up along it.
    const bool whole = step >= 1.0f;
    for (float v : AxisLabelValues(lo, hi, step)) {
        StringBuffer text;
        if (left)
            text.Format(whole ? u"%7.0f -" : u"%7.3f -", v);
        else
            text.Format(whole ? u"- %-7.0f" : u"- %-7.3f", v);
        RefCountedPtr<ITextLayout> layout = cache.GetOrCreateTextLayout(text, axisFont);
        if (!layout)
            continue;
        // Left labels end at the axis line and right labels start there.
        const float tx = left ? x - layout->GetWidth() : x;
        DrawText(renderer, layout.Get(), tx, yOf(v) - layout->GetHeight() * 0.5f, axis.color);
    }
    if (std::isfinite(lo) && std::isfinite(hi))
        renderer->DrawLine(axis.color, x, yOf(lo), x, yOf(hi), 1.0f);
}

// Takes the first, and so finest, step with span / step below maxLines. The result is in the units
// of span, not in milliseconds. A span of ten minutes with at most 8 lines passes over one minute
// (10 lines) and gives two minutes (5). Returns 0 when even 1000 hours are too fine.
int64_t ChooseGridStep(int64_t span, int64_t unitsPerMs, int64_t maxLines)
{
    static constexpr int64_t Second = 1000;
    static constexpr int64_t Minute = 60 * Second;
    static constexpr int64_t Hour = 60 * Minute;
    static constexpr int64_t StepsMs[] = {Second,      2 * Second,  5 * Second,  10 * Second,  30 * Second,
                                          Minute,      2 * Minute,  5 * Minute,  10 * Minute,  30 * Minute,
                                          Hour,        2 * Hour,    5 * Hour,    10 * Hour,    20 * Hour,
                                          50 * Hour,   100 * Hour,  200 * Hour,  500 * Hour,   1000 * Hour};
    for (int64_t stepMs : StepsMs) {
        const int64_t step = stepMs * unitsPerMs;
        if (span / step < maxLines)
            return step;
    }
    return 0;
}

// Rounds down to a step counted in local clock time, so that lines fall on round local times
// whatever the zone's offset. At 14:37:52 a ten minute step drops 7 * 60 + 52 = 472 seconds and
// gives 14:30:00.
int64_t TruncateToGridStep(int64_t seconds, int64_t stepMs, const LocalTime& local)
{
    int64_t drop = 0;
    if (stepMs < 60000) {
        // At least 1, so that a step shorter than a second does not make the remainder divide by
        // zero.
        const int64_t s = std::max<int64_t>(stepMs / 1000, 1);
        drop = local.second % s;
    } else if (stepMs < 3600000) {
        const int64_t m = stepMs / 60000;
        drop = (local.minute % m) * 60 + local.second;
    } else {
        const int64_t h = stepMs / 3600000;
        // For steps longer than a day the remainder is the hour itself, which puts the line on
        // local midnight.
        drop = (local.hour % h) * 3600 + local.minute * 60 + local.second;
    }
    return seconds - drop;
}

// Finds the step whose time labels still fit side by side. The probe layout is handed back to the
// caller, and 0 means that there is no usable step.
int64_t ChooseLabelledGridStep(TextLayoutCache& cache, const Font& font, int64_t span, int64_t unitsPerMs, float width,
                               RefCountedPtr<ITextLayout>& probe)
{
    probe = cache.GetOrCreateTextLayout(StringBuffer(u"00:00:00"), font);
    if (!probe || !(probe->GetWidth() > 0))
        return 0;
    // Labels may take up two thirds of the width: 600 wide with a probe of 50 allows 8 lines. The
    // width was checked above, as dividing by zero would give a value that cannot be cast.
    const int64_t maxLines = static_cast<int64_t>(std::floor(width * 0.6666667f / probe->GetWidth()));
    return ChooseGridStep(span, unitsPerMs, maxLines);
}

// Finds the last grid line at or before endTicks, cut to whole seconds first. On failure ticks is
// left unchanged.
bool NewestGridLine(const IDrawingApplication& application, int64_t endTicks, int64_t stepMs, int64_t& ticks)
{
    // A tick is 100 nanoseconds, the unit SystemClockTicks returns as well.
    constexpr int64_t TicksPerSecond = 10000000;
    const int64_t endSeconds = endTicks / TicksPerSecond;
    LocalTime local{};
    if (!application.GetLocalTime(endSeconds, local))
        return false;
    ticks = TruncateToGridStep(endSeconds, stepMs, local) * TicksPerSecond;
    return true;
}

GridLineColors MakeGridLineColors(uint32_t resolved, uint32_t raw, bool faded)
{
    if (faded)
        return {resolved, resolved};
    // Keeps the colour of raw but replaces its alpha by 128 and 64, whatever it was before.
    return {(raw & 0x00FFFFFFu) | 0x80000000u, (raw & 0x00FFFFFFu) | 0x40000000u};
}

void DrawGridLine(IRenderer* renderer, const GridLineColors& colors, float x, float top, float bottom)
{
    renderer->DrawLine(colors.side, x - 0.5f, top, x - 0.5f, bottom, 0.5f);
    renderer->DrawLine(colors.centre, x, top, x, bottom, 0.5f);
    renderer->DrawLine(colors.side, x + 0.5f, top, x + 0.5f, bottom, 0.5f);
}

// Centres the label on x. The layout is returned so that the caller can measure what was drawn; it
// is null when nothing was.
RefCountedPtr<ITextLayout> DrawGridLabel(IRenderer* renderer, TextLayoutCache& cache, const Font& font,
                                         const StringBuffer& text, float x, float y, uint32_t color)
{
    RefCountedPtr<ITextLayout> layout = cache.GetOrCreateTextLayout(text, font);
    if (layout)
        renderer->DrawTextLayout(layout.Get(), x - layout->GetWidth() * 0.5f, y, color, Matrix3x2::Identity(),
                                 nullptr, HorzAlignment::Center);
    return layout;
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
    // A transparent fill still counts when a pattern with a visible colour lies on it.
    paint.drawFill = !Element::IsTransparent(fill) ||
                     (pattern != FillPattern::Solid && !Element::IsTransparent(patternColor));
    return paint;
}

bool DrawableYRange(const CurvePoints& points, float& minY, float& maxY)
{
    bool any = false;
    for (const PointF& p : points) {
        if (!IsDrawable(p))
            continue;
        // The first drawable point sets both bounds, so the caller need not initialise them;
        // without such a point they are not written.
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
    // Adds one stretch to the geometries. The lines of all stretches share one geometry as
    // separate open figures, while a fill gets its own.
    const auto stretch = [&](PointF first, const PointF* oldestPoint, const PointF* end, bool head) {
        if (paint.drawLine)
            line.BeginFigure(first, false);
        PathGeometry* fill = nullptr;
        if (paint.drawFill) {
            // The pointer is used within this call alone, since the next stretch may make fills
            // reallocate.
            fill = &fills.emplace_back();
            fill->BeginFigure(first, true);
        }
        PointF oldest = first;
        // Walks down to the oldest point, which is remembered because the fill has to drop to the
        // bottom right under it.
        for (const PointF* p = end; p != oldestPoint;) {
            oldest = *--p;
            if (paint.drawLine)
                line.AddLine(oldest);
            if (fill != nullptr)
                fill->AddLine(oldest);
        }
        if (fill != nullptr) {
            fill->AddLine({oldest.x, fillBottom});
            // The newest stretch is filled across to fillRight, the others just to below their own
            // newest point, so that a gap stays unfilled.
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

// Appends the closing segments to the curve's own geometries, so it must be called once per curve
// and after its last column. A figure for the line or the fill must have been begun if paint draws
// it.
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
        // The band runs along the highest points from newest to oldest, so the lowest points are
        // added in reverse to come back to the start without crossing it.
        for (auto it = curve.returnList.rbegin(); it != curve.returnList.rend(); ++it)
            curve.band.AddLine(*it);
        curve.band.EndFigure(true);
        const BrushDescription brush = BrushDescription::Solid(paint.line);
        renderer->StrokeGeometry(curve.top, brush, paint.lineWidth, LineStyle::Flat);
        renderer->StrokeGeometry(curve.bottom, brush, paint.lineWidth, LineStyle::Flat);
        // Filled in the line's colour: the band stands for the dense strokes that lie between the
        // extremes of the columns.
        renderer->FillGeometry(curve.band, brush);
    }
}

namespace {

// One stretch of a decimated curve between gaps: start and the points of [oldest, walkEnd) walked down.
void DrawDecimatedStretch(IRenderer* renderer, const CurvePaint& paint, PointF start, const PointF* oldest,
                          const PointF* walkEnd, float fillRight, const CurveFrame& frame)
{
    // The added 1 counts start, which is not among the walked points.
    const size_t columns = ExpectedColumns(frame.plotWidth, static_cast<size_t>(walkEnd - oldest) + 1);
    DecimatedCurve curve;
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
    // The column before, kept for its own points in case the lowest line has to bridge a jump.
    Column previous{};
    const auto emit = [&](const Column& column) {
        const PointF& hi = column.highest;
        const PointF& lo = column.lowest;
        // Under a line the fill reaches up to the highest points and the band covers the rest.
        // Without a line it follows the lowest points.
        const float fillY = paint.drawLine ? hi.y : lo.y;
        // The first column opens the figures, since segments can be reserved and added just after
        // that.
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
                curve.fill.ReserveSegments(columns + 2);
            }
            first = false;
        } else {
            if (paint.drawLine) {
                // x falls along the walk, so the differences are not negative: from 50 to 48.5
                // joins, from 50 to 48 breaks. Highest and lowest are tested separately, as they
                // may come from different points of a column.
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
                    // Instead of breaking, the lowest line passes through the points of both
                    // columns, without the first point of either.
                    previous.AddJoinedTo(curve.bottom);
                    column.AddJoinedTo(curve.bottom);
                }
                if (topJoins && bottomJoins) {
                    curve.band.AddLine(hi);
                    curve.returnList.push_back(lo);
                } else {
                    // Closes the band before the jump with its return path, then starts a new one,
                    // so that the space across the jump is not filled.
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
    Column column{start, start, it, it};
    // A column reaches less than one unit left of its first point: starting at 100.4 it takes the
    // points with x above 99.4. The boundary is never set left of the plot's column edge.
    float boundary = std::max(start.x - 1.0f, left);
    for (;;) {
        it = ScanColumn(it, oldest, boundary, column.highest, column.lowest);
        // Set after the scan, when the oldest point of the column is known; the points that joined
        // are then [it, joinedEnd).
        column.joinedBegin = it;
        emit(column);
        if (it == oldest)
            break;
        // The first point that did not join opens the next column as its highest and lowest at
        // once. It is left out of the joined range, which ends at it.
        --it;
        column = {*it, *it, it, it};
        boundary = std::max(it->x - 1.0f, left);
    }
    PaintDecimatedCurve(renderer, paint, curve, lastHighX, frame.decimatedFillBottom, fillRight);
}

} // namespace

// Both ways of drawing see the same stretches, from newest to oldest. In the decimated case each
// stretch is painted before the next is begun, so its geometries never mix with another's.
void DrawCurve(IRenderer* renderer, const CurvePaint& paint, PointF start, const CurvePoints& points, size_t walkEnd,
               bool decimated, const CurveFrame& frame)
{
    if (!decimated) {
        DrawPlainCurve(renderer, paint, start, points, walkEnd, frame.plainFillBottom, frame.fillRight);
        return;
    }
    ForEachStretch(start, points.begin(), points.begin() + walkEnd,
                   [&](PointF first, const PointF* oldest, const PointF* end, bool head) {
                       DrawDecimatedStretch(renderer, paint, first, oldest, end, head ? frame.fillRight : first.x,
                                            frame);
                   });
}

// Works in two passes: the first creates the layouts and finds the widest text, the second paints.
// The recorded rectangles are in the same coordinates as box and are keyed by the row, so the
// caller can look up a click.
void DrawLegend(IRenderer* renderer, TextLayoutCache& cache, const Font& legendFont, const LegendBox& box,
                const std::vector<LegendRow>& rows, std::unordered_map<const void*, Rect>& closeBoxes)
{
    if (rows.empty())
        return;
    const SizeF ag = MeasureText(cache, StringBuffer(u"Ag"), legendFont);
    const float h = ag.height;
    const StringBuffer times(u"\u00D7");
    const SizeF x = MeasureText(cache, times, legendFont);
    const float b = h <= x.width + 2 ? x.width + 2 : h;
    closeBoxes.clear();
    std::vector<RefCountedPtr<ITextLayout>> layouts;
    float maxW = 0;
    for (const LegendRow& row : rows) {
        layouts.push_back(cache.GetOrCreateTextLayout(row.text, legendFont));
        // A text without a layout adds no width but keeps its place, so the indices of layouts and
        // rows stay equal.
        if (layouts.back())
            maxW = std::max(maxW, layouts.back()->GetWidth());
    }
    const float rowH = h + box.rowGap;
    const float width = box.closeBoxColumn ? maxW + 35 + 10 + b : maxW + 40;
    const Rect frame{box.x, box.y, width, static_cast<float>(rows.size()) * rowH + 10};
    renderer->DrawRectangle(box.border, LineStyle::Flat, 1.0f, &frame, 5.0f);
    const Rect inner{frame.x + 1, frame.y + 1, frame.width - 2, frame.height - 2};
    const uint32_t panelAlpha = ((box.panel >> 24) * 2) / 3;
    const uint32_t panel = (box.panel & 0x00FFFFFFu) | (panelAlpha << 24);
    renderer->FillRectangle(panel, LightingStyle::None, 0, FillPattern::Solid, 0, &inner, 4.0f);
    // rowInset shifts the samples and texts, while the close boxes below are placed from the
    // frame's edge without it.
    const float ox = frame.x + box.rowInset + 5;
    float rowY = frame.y + box.rowInset + 5;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LegendRow& row = rows[i];
        if (Element::IsTransparent(row.fillColor)) {
            renderer->DrawLine(row.lineColor, ox, rowY + h * 0.5f, ox + 30, rowY + h * 0.5f, row.lineWidth);
        } else {
            const float yq = rowY + h * 0.25f;
            renderer->DrawLine(row.lineColor, ox, yq, ox + 30, yq, row.lineWidth);
            const Rect swatch{ox, yq + row.lineWidth * 0.5f, 30, h * 0.5f - row.lineWidth * 0.5f};
            renderer->FillRectangle(row.fillColor, LightingStyle::None, 0, FillPattern::Solid, 0, &swatch, 0);
        }
        DrawText(renderer, layouts[i].Get(), ox + 30, rowY, row.lineColor);
        if (box.closeBoxColumn && row.key != nullptr) {
            const Rect r{box.x + maxW + 40, box.y + 5 + static_cast<float>(i) * rowH, b, b};
            closeBoxes[row.key] = r;
            renderer->DrawRectangle(box.closeBox, LineStyle::Flat, 1.0f, &r, b / 2);
            renderer->FillRectangle(box.closeBox, LightingStyle::None, 0, FillPattern::Solid, 0, &r, b / 2);
            RefCountedPtr<ITextLayout> cross = cache.GetOrCreateTextLayout(times, legendFont);
            DrawText(renderer, cross.Get(), r.x + r.width / 2 - x.width / 2, r.y + r.height / 2 - x.height / 2,
                     0xFFFFFFFFu);
        }
        rowY += rowH;
    }
}

// Places the box with a corner at the cursor, then one line for the time and one per row. Without
// rows nothing is painted, not even the time.
void DrawReadout(IRenderer* renderer, const Font& legendFont, const Readout& readout,
                 const std::vector<ReadoutRow>& rows)
{
    if (rows.empty())
        return;
    const float rowStep = readout.fontSize + 10;
    // The time line is counted even when there is no time, so the rows keep their places: font
    // size 12 and 3 rows give 4 * 22 + 10 = 98.
    const float boxH = static_cast<float>(rows.size() + 1) * rowStep + 10;
    float x = readout.cursor.x;
    float y = readout.cursor.y;
    // A box that would cross the right or lower limit is moved to the other side of the cursor,
    // each direction on its own.
    if (x + readout.boxWidth > readout.plotRight)
        x -= readout.boxWidth;
    if (y + boxH > readout.bottomLimit)
        y -= boxH;
    const Rect box{x, y, readout.boxWidth, boxH};
    renderer->FillRectangle(readout.background, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 4.0f);
    if (readout.hasTime) {
        RefCountedPtr<ITextLayout> layout = CreateUncachedLayout(readout.time, legendFont);
        DrawText(renderer, layout.Get(), x + 10, y + 10, readout.foreground);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const float rowY = y + 10 + static_cast<float>(i + 1) * rowStep;
        RefCountedPtr<ITextLayout> layout = CreateUncachedLayout(rows[i].value, legendFont);
        DrawText(renderer, layout.Get(), x + 35, rowY, readout.foreground);
        const Rect swatch{x + 10, rowY, readout.fontSize, readout.fontSize};
        renderer->FillRectangle(rows[i].swatch, LightingStyle::None, 0, FillPattern::Solid, 0, &swatch, 4.0f);
    }
}

// The time is left out at first; the caller sets both time and hasTime once the text is known.
Readout MakeReadout(PointF cursor, float plotRight, float bottomLimit, bool shortSpan, float fontSize,
                    uint32_t background, uint32_t foreground)
{
    Readout readout;
    readout.cursor = cursor;
    readout.plotRight = plotRight;
    readout.bottomLimit = bottomLimit;
    // The wider box leaves room for the date that FormatReadoutTime puts before the time for
    // longer spans, so both must be given the same shortSpan.
    readout.boxWidth = shortSpan ? 100.0f : 140.0f;
    readout.fontSize = fontSize;
    readout.background = background;
    readout.foreground = foreground;
    readout.hasTime = false;
    return readout;
}

// Returns false and leaves text alone when there is no application or the time cannot be
// converted. The short form looks like 9:05:07, with the hour unpadded.
bool FormatReadoutTime(int64_t seconds, bool shortSpan, StringBuffer& text)
{
    LocalTime lt{};
    IDrawingApplication* application = GetDrawingApplication();
    if (application == nullptr || !application->GetLocalTime(seconds, lt))
        return false;
    if (shortSpan)
        text.Format(u"%d:%02d:%02d", lt.hour, lt.minute, lt.second);
    else
        text.Format(u"%d-%d-%d %d:%02d:%02d", lt.year, lt.month, lt.day, lt.hour, lt.minute, lt.second);
    return true;
}

void DrawWheelHint(IRenderer* renderer, const Rect& chart, float scrollBarSize, uint32_t background,
                   uint32_t foreground)
{
    RefCountedPtr<ITextLayout> layout =
        CreateUncachedLayout(StringBuffer(u"You can use the mouse wheel for easier navigation."), MessageFont());
    if (!layout)
        return;
    const float tw = layout->GetWidth();
    const float th = layout->GetHeight();
    // Drops the blended colour's alpha and sets it to 192, so that the chart shows faintly through
    // the box.
    const uint32_t fill = (BlendColor(background, foreground, 75) & 0x00FFFFFFu) | 0xC0000000u;
    const Rect box{chart.x + 8, chart.y + chart.height - scrollBarSize - 8 - th - 4, tw + 8, th + 8};
    renderer->FillRectangle(fill, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 4.0f);
    renderer->DrawRectangle(foreground, LineStyle::Flat, 1.0f, &box, 4.0f);
    DrawText(renderer, layout.Get(), box.x + 4, box.y + 4, foreground);
}

bool IsBodyDirty(IRenderer* renderer, const Rect& chart, float scrollBarSize)
{
    const float x = chart.x;
    const float y = chart.y;
    const float w = chart.width;
    const float h = chart.height;
    const PointF inner[4] = {{x + 1, y + 1},
                             {x + w - 1, y + 1},
                             {x + w - 1, y + h - scrollBarSize - 1},
                             {x + 1, y + h - scrollBarSize - 1}};
    return renderer->IsRectDirty(inner, 4);
}

void DrawBody(IRenderer* renderer, const DrawContext& context, const Rect& chart, float scrollBarSize,
              uint32_t outline, uint32_t fill, uint32_t border)
{
    if (context.designView)
        renderer->DrawRectangle(outline, LineStyle::Flat, 1.0f, &chart, 0);
    const Rect body{chart.x, chart.y, chart.width, chart.height - scrollBarSize};
    if (!context.noFill)
        renderer->FillRectangle(fill, LightingStyle::None, 0, FillPattern::Solid, 0, &body, 0);
    renderer->DrawRectangle(border, LineStyle::Flat, 1.0f, &body, 0);
}

void DrawScrollBar(IRenderer* renderer, const DrawContext& context, ScrollBar* bar, const Rect& chart,
                   float scrollBarSize, uint32_t background, uint32_t foreground)
{
    if (!(scrollBarSize > 0) || bar == nullptr)
        return;
    bar->Draw(renderer, context);
    if (bar->GetPressedPart() == ScrollBar::PartThumb)
        DrawWheelHint(renderer, chart, scrollBarSize, background, foreground);
}

// The new bar becomes the current one. The map owns it, so the reference is good until the bar is
// removed or another is added for the same window.
ScrollBar& ScrollBars::Add(IPlayWindow* window, Element* owner, const Rect& strip)
{
    auto bar = std::make_unique<ScrollBar>(owner, 0, 0);
    bar->bounds = strip;
    current = bar.get();
    // Taken before the pointer is moved into the map; the bar itself stays where it is.
    ScrollBar& added = *bar;
    _bars[window] = std::move(bar);
    return added;
}

// Hands ownership to the caller, or null for a window without a bar.
std::unique_ptr<ScrollBar> ScrollBars::Remove(IPlayWindow* window)
{
    const auto it = _bars.find(window);
    if (it == _bars.end())
        return nullptr;
    std::unique_ptr<ScrollBar> bar = std::move(it->second);
    _bars.erase(it);
    // Another window's bar stays the one the chart scrolls by.
    if (current == bar.get())
        current = nullptr;
    return bar;
}

// Removes the bar and ends the subscription before handing it over, so that the caller can keep or
// destroy it without the handler being reached through it.
std::unique_ptr<ScrollBar> ScrollBars::Detach(IPlayWindow* window, EventHandler<ScrollBar::ScrolledEvent> onScrolled,
                                              void* context)
{
    std::unique_ptr<ScrollBar> bar = Remove(window);
    if (bar != nullptr)
        UnsubscribeEvent<ScrollBar::ScrolledEvent>(bar.get(), onScrolled, context);
    return bar;
}

void StartChartTimers(std::unique_ptr<ITimerHandle>& layoutTimer, IScheduler::TimerCallback onLayoutTimer,
                      void* context, TickSubscription<AnimationTickEvent>& tick)
{
    if (IDrawingApplication* application = GetDrawingApplication()) {
        if (IScheduler* scheduler = application->GetScheduler())
            scheduler->ScheduleTimer1(layoutTimer, onLayoutTimer, context, 10000, true);
        tick.Add();
    }
}

void OnLayoutTimer(const Element& chart, bool cancelled, std::unique_ptr<ITimerHandle>& layoutTimer,
                   TextLayoutCache& layouts)
{
    if (cancelled) {
        layoutTimer.reset();
        return;
    }
    IProjectOrFrame* projectOrFrame = chart.TryGetProjectOrFrame();
    if (projectOrFrame != nullptr && projectOrFrame->IsPlaying())
        layouts.Clear();
}

// Formats its probe like the fractional left labels of DrawValueAxis: seven characters, a space
// and a dash. Longer numbers can be wider than the column.
float ValueAxisColumnWidth(TextLayoutCache& layouts, const Font& axisFont)
{
    StringBuffer probe;
    probe.Format(u"%7.3f -", 0.0);
    return MeasureText(layouts, probe, axisFont).width + 2.0f;
}

ScrollBar* ScrollBars::Find(IPlayWindow* window) const
{
    const auto it = _bars.find(window);
    return it != _bars.end() ? it->second.get() : nullptr;
}

// Gives the bars of all windows the same strip, since they show the same chart.
void ScrollBars::Layout(const Rect& strip)
{
    for (auto& [window, bar] : _bars)
        bar->bounds = strip;
}

void ScrollBars::Recolor(ColorId track, ColorId button, ColorId arrow)
{
    for (auto& [window, bar] : _bars)
        ColorScrollBar(*bar, track, button, arrow);
}

SavedScroll SaveScroll(const ScrollBar& bar)
{
    return {bar.GetMinimum(), bar.GetMaximum(), bar.GetPosition(), bar.GetLineSize(), bar.GetVisibleSize()};
}

// The whole chart is repainted with its bar, so the bar's state is saved as the one last shown.
// Without a current bar saved keeps its old values.
void InvalidateChart(RectangularElement& chart, const ScrollBars& bars, SavedScroll& saved)
{
    PointF corners[4];
    GetRectCorners(chart.GetBounds(), corners);
    chart.InvalidatePolygon(corners, 4, 0);
    if (bars.current != nullptr)
        saved = SaveScroll(*bars.current);
}

void InvalidateScrollBar(RectangularElement& chart, const ScrollBar& bar, SavedScroll& saved)
{
    PointF corners[4];
    GetRectCorners(bar.bounds, corners);
    chart.InvalidatePolygon(corners, 4, 0);
    saved = SaveScroll(bar);
}

// Picks the smallest repaint that a tick needs. The chart is tested first because its repaint
// includes the bar.
TickRepaint RepaintAtTick(TimeWindow window, int64_t lastDrawnWindowEnd, float plotPixels, bool smoothScrolling,
                          const ScrollBar* bar, const SavedScroll& saved, float chartWidth)
{
    // A plot narrower than one unit counts as one unit wide.
    const int64_t pixels = std::max<int64_t>(static_cast<int64_t>(plotPixels), 1);
    // The time one pixel stands for: 60000 units over 600 pixels give 100. The chart is repainted
    // once its end has moved by more than that, or by more than 50 with smooth scrolling.
    int64_t perPixel = (window.end - window.start) / pixels;
    if (smoothScrolling)
        perPixel /= 2;
    if (window.end - lastDrawnWindowEnd > perPixel)
        return TickRepaint::Chart;
    if (bar != nullptr && ScrollBarMovedEnough(*bar, saved, chartWidth))
        return TickRepaint::ScrollBar;
    return TickRepaint::Nothing;
}

bool ScrollBarMovedEnough(const ScrollBar& bar, const SavedScroll& saved, float width)
{
    // A changed span changes the thumb's length, so no distance needs to be measured.
    if (bar.GetVisibleSize() != saved.span)
        return true;
    const int64_t pixels = std::max<int64_t>(static_cast<int64_t>(width), 1);
    // Two pixels' worth of the bar's range: 10000 over 200 pixels give 100. The division is in
    // integers, so a range smaller than the pixel count gives 0 and the answer is then true.
    const double threshold = 2.0 * static_cast<double>((bar.GetMaximum() - bar.GetMinimum()) / pixels);
    // Compares distances to the range's ends, not positions. When range and view move on together
    // the thumb stays in place and both differences are 0.
    const double endMoved = std::abs(static_cast<double>((bar.GetPosition() + bar.GetVisibleSize() - bar.GetMaximum()) -
                                                         (saved.position + saved.span - saved.maximum)));
    const double startMoved = std::abs(static_cast<double>((bar.GetMinimum() - bar.GetPosition()) -
                                                           (saved.minimum - saved.position)));
    return endMoved + startMoved >= threshold;
}

// Leaves the bar alone when all five values are the same. A line step is a twentieth of the
// visible span.
void SetScrollIfChanged(ScrollBar& bar, int64_t minimum, int64_t maximum, int64_t position, int64_t span, bool notify)
{
    const int64_t lineSize = span / 20;
    if (bar.GetMinimum() == minimum && bar.GetMaximum() == maximum && bar.GetPosition() == position &&
        bar.GetLineSize() == lineSize && bar.GetVisibleSize() == span)
        return;
    bar.SetRange(minimum, maximum, position, lineSize, span, notify);
}

TimeWindow ScrollWindow(const ScrollBar& bar, int64_t now, int64_t unitsPerBarUnit, bool mayFollow)
{
    const int64_t position = bar.GetPosition();
    const int64_t span = bar.GetVisibleSize();
    // A view that touches the end of the range follows the clock: its length is kept and its end
    // becomes now. Otherwise the bar's position is converted: position 300, span 100 and 1000
    // units per bar unit give 300000 to 400000.
    if (mayFollow && position + span >= bar.GetMaximum())
        return {now - span * unitsPerBarUnit, now, true};
    return {position * unitsPerBarUnit, (position + span) * unitsPerBarUnit};
}

// Moves are passed on just while a part of the bar is held, so moving over the bar without a press
// does nothing here.
void MoveOnScrollBar(ScrollBar* bar, bool playing, float x, float y)
{
    if (playing && bar != nullptr && bar->GetPressedPart() != ScrollBar::PartNone)
        bar->OnMouseMove(x, y);
}

bool ReleaseOnScrollBar(ScrollBar* bar, bool playing)
{
    // The part is tested before the release is passed on, as that is what tells whether the bar
    // was held. True tells the caller that the bar took the event.
    if (!playing || bar == nullptr || bar->GetPressedPart() == ScrollBar::PartNone)
        return false;
    bar->OnMouseButtonUp();
    return true;
}

// The press goes to the bar first, which finds out itself whether a part was hit.
bool PressOnScrollBar(ScrollBar& bar, float x, float y)
{
    bar.OnMouseButtonDown(x, y);
    return bar.GetPressedPart() != ScrollBar::PartNone;
}

// Expresses a zoom command as a turn of the wheel: 1 and 2 act at the left edge, 3 and 4 in the
// middle, higher ones just inside the right edge. Odd numbers zoom in and even ones out, by one
// wheel notch of 120.
WheelTurn ZoomOperationTurn(const Rect& chart, float scrollBarSize, uint32_t operation)
{
    const float x = operation <= 2   ? chart.x
                    : operation <= 4 ? chart.x + chart.width * 0.5f
                                     : chart.x + chart.width - 1.0f;
    return {x, chart.y + chart.height * 0.5f - scrollBarSize, operation % 2 == 1 ? 120 : -120};
}

// Scales the visible span by 4/5 or 5/4 around the time under the cursor, where fraction is the
// cursor's place within the span. Returns false when the limits leave the span as it was.
bool WheelZoom(ScrollBar& bar, float fraction, int32_t delta, int64_t minSpan, int64_t maxSpan)
{
    const int64_t num = delta > 0 ? 4 : 5;
    const int64_t den = delta > 0 ? 5 : 4;
    const int64_t p = bar.GetPosition();
    const int64_t s = bar.GetVisibleSize();
    const int64_t m = bar.GetMaximum();
    // A fraction that is not finite counts as the left edge, as casting it to an integer would be
    // undefined.
    const double offset = static_cast<double>(s) * static_cast<double>(std::isfinite(fraction) ? fraction : 0.0f);
    const int64_t anchor = p + static_cast<int64_t>(offset);
    int64_t newSpan = s * num / den;
    newSpan = std::max(newSpan, minSpan);
    newSpan = std::min(newSpan, maxSpan);
    if (newSpan == s)
        return false;
    int64_t newPosition = 0;
    // A view at the end of the range, with the cursor in its last fifth, keeps touching the end,
    // so that ScrollWindow goes on following the clock.
    if (p + s >= m && anchor >= p + s * 4 / 5)
        newPosition = m - newSpan;
    else
        newPosition = anchor - (anchor - p) * num / den;
    // Keeps the view from starting more than maxSpan before the end of the range.
    newPosition = std::max(newPosition, m - maxSpan);
    // Sets the bar without notifying, so the caller has to act on the true returned.
    bar.SetRange(bar.GetMinimum(), m, newPosition, newSpan / 20, newSpan, false);
    return true;
}

Font MakeFont(const char16_t* name, float size, bool bold)
{
    Font font;
    font._name = StringBuffer(name);
    font._size = size;
    font._bold = bold;
    return font;
}

int64_t SystemClockTicks()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

// An empty size stands for a missing layout, so callers can calculate with the result without a
// test.
SizeF MeasureText(TextLayoutCache& cache, const StringBuffer& text, const Font& font)
{
    RefCountedPtr<ITextLayout> layout = cache.GetOrCreateTextLayout(text, font);
    return layout ? layout->GetSize() : SizeF{0, 0};
}

} // namespace Drawing::Windows::ChartPainting
