/*
 * Readies a curve's kept points for a new window, before the newer samples are appended.
 */
#include "DrawingD2D/WindowsElements/ChartRuns.h"

namespace Drawing::Windows::ChartPainting {

void RunCurve::Follow(int64_t start, int64_t end, int64_t lastDrawnEnd, float width)
{
    if (rebuild) {
        rebuild = false;
        points.clear();
        lastSampleTime = start;
    }
    // An empty window would divide by zero. For a width of 600, a span of 60 moved by 6 shifts the
    // points 60 left.
    if (end != start) {
        const double shift =
            static_cast<double>(width) * static_cast<double>(end - lastDrawnEnd) / static_cast<double>(end - start);
        const float dx = static_cast<float>(shift);
        for (PointF& p : points)
            p.x -= dx;
    }
}

} // namespace Drawing::Windows::ChartPainting
