#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "DrawingLib/FillPattern.h"
#include "DrawingLib/PathGeometry.h"
#include "DrawingLib/PointF.h"

namespace Drawing {
class IRenderer;
} // namespace Drawing

// A run's curve on a chart: its screen points and gaps, and their painting point by point or decimated into
// columns. GUI thread only (the curves of a repaint are decimated on the part crew while it waits).
namespace Drawing::Windows::ChartPainting {

// The screen points of a curve, oldest first, in one block: new points go on at the end and old ones leave
// at the front without moving the others until most of the block is unused, so that a repaint walks, shifts
// and appends them as a plain array.
class CurvePoints {
public:
    size_t size() const noexcept { return _storage.size() - _head; }
    bool empty() const noexcept { return _storage.size() == _head; }
    const PointF* begin() const noexcept { return _storage.data() + _head; }
    const PointF* end() const noexcept { return _storage.data() + _storage.size(); }
    PointF* begin() noexcept { return _storage.data() + _head; }
    PointF* end() noexcept { return _storage.data() + _storage.size(); }
    const PointF& operator[](size_t i) const { return _storage[_head + i]; }
    PointF& operator[](size_t i) { return _storage[_head + i]; }
    const PointF& front() const { return _storage[_head]; }
    const PointF& back() const { return _storage.back(); }

    void clear() noexcept
    {
        _storage.clear();
        _head = 0;
    }
    void push_back(PointF p) { _storage.push_back(p); }
    // Count more points at the end, for the caller to write.
    PointF* Extend(size_t count);
    // Drops the count oldest points (at most all of them).
    void DropFront(size_t count);

private:
    std::vector<PointF> _storage;
    size_t _head = 0; // the oldest point's index in _storage
};

// The y of a point in a gap of a curve: no number, which every comparison answers false.
inline constexpr float GapY = std::numeric_limits<float>::quiet_NaN();
inline bool IsDrawable(const PointF& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Calls draw(start, oldest, walkEnd, head) for each stretch of a curve between its gaps, newest first: start
// and the points of [oldest, walkEnd) walked down, all drawable; head is true for the stretch that begins at
// the curve's own start. A stretch of fewer than two points is left out, as a curve of one point is.
template <typename Draw>
void ForEachStretch(PointF start, const PointF* oldest, const PointF* walkEnd, Draw draw)
{
    const PointF* end = walkEnd;
    bool head = true;
    for (;;) {
        const PointF* from = end;
        while (from != oldest && IsDrawable(*(from - 1)))
            --from;
        if (IsDrawable(start) && from != end)
            draw(start, from, end, head);
        head = false;
        while (from != oldest && !IsDrawable(*(from - 1)))
            --from;
        if (from == oldest)
            return;
        --from;
        start = *from;
        end = from;
    }
}

// The lowest and highest y of the drawable points; false when there is none.
bool DrawableYRange(const CurvePoints& points, float& minY, float& maxY);

// Drops the points left of the edge but the last of them, which moves onto the edge along the segment to
// its successor. When no point reaches the edge only the newest point stays.
void TrimAtLeftEdge(CurvePoints& points, float left);

// How a run's curve is painted; nothing when neither line nor fill shows.
struct CurvePaint {
    bool drawLine = false;
    bool drawFill = false;
    uint32_t line = 0;
    uint32_t fill = 0;
    uint32_t patternColor = 0;
    FillPattern pattern = FillPattern::Solid;
    float lineWidth = 0;
};
CurvePaint MakeCurvePaint(uint32_t line, uint32_t fill, uint32_t patternColor, FillPattern pattern, float lineWidth);

// A curve from start through points[walkEnd - 1] down to points[0] (newest to oldest), broken at its gaps; the
// fill of each stretch closes at fillBottom under its oldest point and at fillRight for the stretch at start,
// under its newest point for the others. Fills are painted before lines.
void DrawPlainCurve(IRenderer* renderer, const CurvePaint& paint, PointF start, const CurvePoints& points,
                    size_t walkEnd, float fillBottom, float fillRight);

// One column of a decimated curve: walks down from it over the points right of boundary, down to oldest at
// most, and widens highest (least y) and lowest (greatest y) by them, the first met winning a tie. Returns
// the last point taken, or it when none was.
const PointF* ScanColumn(const PointF* it, const PointF* oldest, float boundary, PointF& highest, PointF& lowest);

// About how many columns a decimated curve of that many points has over a plot that wide: storage to
// reserve, no more.
inline size_t ExpectedColumns(float plotWidth, size_t points)
{
    const float columns = plotWidth + 2;
    if (!(columns > 0))
        return 0;
    return columns < static_cast<float>(points) ? static_cast<size_t>(columns) : points;
}

// A decimated curve as built column by column: the highest points (top), the lowest (bottom), the band
// between them (its return path in returnList, oldest last) and the fill under the highest.
struct DecimatedCurve {
    PathGeometry top;
    PathGeometry bottom;
    PathGeometry band;
    PathGeometry fill;
    std::vector<PointF> returnList;

    // Room in the lines, the band and the return path for about that many columns, once their figures begin.
    void ReserveLines(size_t columns)
    {
        top.ReserveSegments(columns);
        bottom.ReserveSegments(columns);
        band.ReserveSegments(2 * columns);
        returnList.reserve(columns);
    }
};
// Where a chart paints a run's curve: the plot's left edge and width (for the columns of a decimated curve),
// the edge no column reaches past on the left, the bottoms a plain and a decimated curve's fill close at, and
// the right edge the newest stretch's fill closes at. With breakAtJumps a column two or more pixels from its
// neighbour starts new lines and a new band, and the lowest line takes the column's own points.
struct CurveFrame {
    float plotWidth;
    float columnLeft;
    float plainFillBottom;
    float decimatedFillBottom;
    float fillRight;
    bool breakAtJumps;
};
// One stretch of a decimated curve between its gaps, built: its figures, the x of its last column's highest
// point and the right edge its fill closes at.
struct DecimatedStretch {
    DecimatedCurve curve;
    float lastTopX;
    float fillRight;
};

// A curve of a repaint, from its preparation to its painting: the curve from start through points[walkEnd - 1]
// down to points[0], broken at its gaps, drawn point by point or decimated column by column, and its stretches
// once decimated. points is null for a curve that draws nothing.
struct CurveDrawing {
    CurvePaint paint;
    PointF start;
    const CurvePoints* points = nullptr;
    size_t walkEnd = 0;
    bool decimated = false;
    CurveFrame frame{};
    std::vector<DecimatedStretch> stretches;
};

// Builds the stretches of each curve drawn decimated, the curves side by side on the process's part crew: each
// reads its own points and writes its own stretches, and draws nothing. The calling thread waits for them all.
void DecimateCurves(std::vector<CurveDrawing>& curves);

// Draws the curve: point by point, or its stretches decimated (DecimateCurves built them), newest first.
void DrawCurve(IRenderer* renderer, CurveDrawing& curve);

// Closes the figures and paints them: the fill (down to fillBottom under lastTopX and across to fillRight)
// first, then both lines and the band.
void PaintDecimatedCurve(IRenderer* renderer, const CurvePaint& paint, DecimatedCurve& curve, float lastTopX,
                         float fillBottom, float fillRight);

} // namespace Drawing::Windows::ChartPainting
