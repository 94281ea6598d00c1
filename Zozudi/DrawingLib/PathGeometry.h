#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DrawingLib/PointF.h"

namespace Drawing {

// A path as plain data, built figure by figure the way a geometry sink is fed, and drawn with the
// renderer's FillGeometry and StrokeGeometry. Hollow figures are stroked but never filled.
class PathGeometry {
public:
    enum class FillMode : uint8_t { Alternate = 0, Winding = 1 }; // even-odd or nonzero
    enum class SegmentKind : uint8_t { Line, Bezier, Arc };

    // Line: end. Bezier: control1, control2, end. Arc: end with the ellipse's radii and rotation (degrees),
    // the sweep direction (clockwise on screen) and whether the larger of the two possible arcs is meant.
    struct Segment {
        SegmentKind kind = SegmentKind::Line;
        PointF control1;
        PointF control2;
        PointF end;
        float radiusX = 0;
        float radiusY = 0;
        float rotation = 0;
        bool clockwise = true;
        bool largeArc = false;
    };

    struct Figure {
        PointF start;
        bool filled = true;
        bool closed = false;
        std::vector<Segment> segments;
    };

    void SetFillMode(FillMode mode) { _fillMode = mode; }
    FillMode GetFillMode() const { return _fillMode; }

    void BeginFigure(PointF start, bool filled = true);
    void AddLine(PointF end);
    void AddBezier(PointF control1, PointF control2, PointF end);
    // Raised to the equivalent cubic segment.
    void AddQuadraticBezier(PointF control, PointF end);
    void AddArc(PointF end, float radiusX, float radiusY, float rotation, bool clockwise, bool largeArc);
    void EndFigure(bool closed);
    // Room for count more segments in the open figure, for a caller that knows about how many will come.
    void ReserveSegments(size_t count);

    const std::vector<Figure>& GetFigures() const { return _figures; }

    // The cubic segments (control1, control2, end each) that trace an arc segment starting at start:
    // none when start and end coincide, a straight line (as a degenerate cubic) for a zero radius.
    static void ArcToBeziers(PointF start, const Segment& arc, std::vector<Segment>& out);

private:
    Figure& OpenFigure();

    std::vector<Figure> _figures;
    FillMode _fillMode = FillMode::Alternate;
    bool _figureOpen = false;
};

} // namespace Drawing
