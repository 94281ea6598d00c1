#include "DrawingLib/Elements/RadarChart.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/VertAlignment.h"
#include "DrawingLib/VirtualKey.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IZoomable.h"
#include "DrawingLib/PathGeometry.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\RadarChart");

namespace {

const RadarChart* AsChart(const Object* object)
{
    return static_cast<const RadarChart*>(object);
}

void InsertPointPD(Object* object, uint32_t index, Object* point)
{
    static_cast<RadarChart*>(object)->InsertPoint(index, dynamic_cast<RadarChartPoint*>(point));
}
bool RemovePointPD(Object* object, uint32_t index)
{
    static_cast<RadarChart*>(object)->RemovePoint(index);
    return true;
}
uint32_t CountPoints(const Object* object)
{
    return AsChart(object)->GetPointCount();
}
Object* PointAt(const Object* object, uint32_t index)
{
    return AsChart(object)->GetPoint(index);
}
void PointTypes(const Object*, std::vector<const Type*>& types)
{
    types.push_back(&RadarChartPoint::StaticType);
}
// A file may name any object among the points: refused here, it becomes a load message.
bool AcceptsPoint(const Object*, const Object* item)
{
    const auto* point = dynamic_cast<const RadarChartPoint*>(item);
    return point != nullptr && point->GetParent() == nullptr;
}

// A circle as two half arcs.
void AddCircleFigure(PathGeometry& geometry, PointF centre, float radius)
{
    geometry.BeginFigure({centre.x + radius, centre.y});
    geometry.AddArc({centre.x - radius, centre.y}, radius, radius, 0, true, false);
    geometry.AddArc({centre.x + radius, centre.y}, radius, radius, 0, true, false);
    geometry.EndFigure(true);
}
PathGeometry Circle(PointF centre, float radius)
{
    PathGeometry geometry;
    AddCircleFigure(geometry, centre, radius);
    return geometry;
}

// The band between two radii through the angles at(0)..at(steps) (radians, clockwise from the rightmost point,
// each step at most a quarter turn): the outline of an arc stroked with flat caps, whose ends are radial.
template <typename AngleAt>
void AddBandFigure(PathGeometry& geometry, PointF centre, double inner, double outer, int steps, AngleAt at)
{
    const auto point = [&](double radius, double angle) {
        return PointF{static_cast<float>(centre.x + radius * std::cos(angle)),
                      static_cast<float>(centre.y + radius * std::sin(angle))};
    };
    const auto ro = static_cast<float>(outer), ri = static_cast<float>(inner);
    geometry.BeginFigure(point(outer, at(0)));
    for (int i = 1; i <= steps; ++i)
        geometry.AddArc(point(outer, at(i)), ro, ro, 0, true, false);
    geometry.AddLine(point(inner, at(steps)));
    for (int i = steps - 1; i >= 0; --i)
        geometry.AddArc(point(inner, at(i)), ri, ri, 0, false, false);
    geometry.EndFigure(true);
}

} // namespace

namespace {

constexpr double Turn = 2 * std::numbers::pi;
constexpr int RingPieces = 16;

// One scale ring as a repaint meets it: its centre, radius and pen in drawing units, and the renderer that knows
// what is being repainted.
struct ScaleRing {
    IRenderer* renderer;
    PointF centre;
    double radius;
    double pen;
    // Half the pen and a device pixel, around an arc's box.
    double margin;

    PointF PointAt(double angle) const
    {
        return PointF{static_cast<float>(centre.x + radius * std::cos(angle)),
                      static_cast<float>(centre.y + radius * std::sin(angle))};
    }

    // Whether the box of the arc from one angle to the other (radians, clockwise from the rightmost point),
    // widened by the margin, meets the repaint: its ends, and the rightmost, lowest, leftmost and highest
    // points it passes.
    bool IsArcDirty(double from, double to) const
    {
        double left = std::min(std::cos(from), std::cos(to)), right = std::max(std::cos(from), std::cos(to));
        double top = std::min(std::sin(from), std::sin(to)), bottom = std::max(std::sin(from), std::sin(to));
        for (int quarter = 0; quarter <= 4; ++quarter) {
            const double angle = quarter * Turn / 4;
            if (angle > from && angle < to) {
                left = std::min(left, std::cos(angle));
                right = std::max(right, std::cos(angle));
                top = std::min(top, std::sin(angle));
                bottom = std::max(bottom, std::sin(angle));
            }
        }
        const auto x = [&](double v) { return static_cast<float>(centre.x + v * radius); };
        const auto y = [&](double v) { return static_cast<float>(centre.y + v * radius); };
        const float l = static_cast<float>(x(left) - margin), t = static_cast<float>(y(top) - margin);
        const float r = static_cast<float>(x(right) + margin), b = static_cast<float>(y(bottom) + margin);
        const PointF corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
        return renderer->IsRectDirty(corners, 4);
    }
};

// The dashes of a wide dashed ring: dash k lies along 12k..12k+6 pens of the ring from its start.
struct RingDashes {
    double period;
    double dash;
    double inner;
    double outer;
};

// Adds the band of each dash in the periods first..last that meets the repaint, halving the periods, so that a
// ring of many periods costs what meets the repaint. A dash over the whole ring sets whole instead.
void AddDirtyDashBands(const ScaleRing& ring, const RingDashes& dashes, double first, double last,
                       PathGeometry& bands, bool& whole)
{
    const double from = first * dashes.period, to = std::min(Turn, last * dashes.period);
    if (!(from < Turn) || !ring.IsArcDirty(from, to))
        return;
    if (last - first > 1) {
        const double middle = std::floor((first + last) / 2);
        AddDirtyDashBands(ring, dashes, first, middle, bands, whole);
        AddDirtyDashBands(ring, dashes, middle, last, bands, whole);
        return;
    }
    const double end = std::min(Turn, from + dashes.dash);
    if (from == 0 && end == Turn) {
        whole = true;
        return;
    }
    const int steps = std::max(1, static_cast<int>(std::ceil((end - from) / (Turn / 4))));
    AddBandFigure(bands, ring.centre, dashes.inner, dashes.outer, steps,
                  [&](int i) { return i == steps ? end : from + (end - from) * i / steps; });
}

// A wide dashed ring, filled dash by dash where it meets the repaint.
void FillDashedRing(const ScaleRing& ring, const BrushDescription& brush, double inner, double outer)
{
    const RingDashes dashes{12 * ring.pen / ring.radius, 6 * ring.pen / ring.radius, inner, outer};
    PathGeometry bands;
    bool whole = false;
    AddDirtyDashBands(ring, dashes, 0, std::ceil(Turn / dashes.period), bands, whole);
    if (whole) {
        // One dash covers the ring: the band between two circles.
        bands = PathGeometry();
        AddCircleFigure(bands, ring.centre, static_cast<float>(outer));
        if (inner > 0)
            AddCircleFigure(bands, ring.centre, static_cast<float>(inner));
    }
    if (!bands.GetFigures().empty())
        ring.renderer->FillGeometry(bands, brush);
}

// The ring cut into pieces of one angle (the last one shorter), and the runs of pieces that meet the repaint.
struct RingPieceRuns {
    double pieceAngle;
    int pieces;
    std::vector<std::pair<int, int>> runs; // first piece, piece after the last

    double PieceStart(int j) const { return std::min(Turn, j * pieceAngle); }
    bool IsWholeRing() const { return runs.size() == 1 && runs.front().first == 0 && runs.front().second == pieces; }
};

RingPieceRuns DirtyPieceRuns(const ScaleRing& ring, double pieceAngle)
{
    RingPieceRuns cut{pieceAngle, FloatToInteger<int>(std::ceil(Turn / pieceAngle - 1e-9)), {}};
    for (int j = 0; j < cut.pieces; ++j) {
        if (!ring.IsArcDirty(cut.PieceStart(j), cut.PieceStart(j + 1)))
            continue;
        if (!cut.runs.empty() && cut.runs.back().second == j)
            cut.runs.back().second = j + 1;
        else
            cut.runs.emplace_back(j, j + 1);
    }
    return cut;
}

// Piece j's arc, in steps of at most a quarter turn.
void AddPieceArc(PathGeometry& geometry, const ScaleRing& ring, const RingPieceRuns& cut, int j)
{
    const double from = cut.PieceStart(j), to = cut.PieceStart(j + 1);
    const auto ra = static_cast<float>(ring.radius);
    const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / (Turn / 4))));
    for (int i = 1; i <= steps; ++i)
        geometry.AddArc(ring.PointAt(i == steps ? to : from + (to - from) * i / steps), ra, ra, 0, true, false);
}

// A wide solid ring, each dirty run filled as its band through the same piece ends however the run is cut, so
// that a partial repaint fills the same curves.
void FillRingRuns(const ScaleRing& ring, const RingPieceRuns& cut, const BrushDescription& brush, double outer)
{
    PathGeometry bands;
    for (const auto& [first, last] : cut.runs)
        AddBandFigure(bands, ring.centre, std::fabs(ring.radius - ring.pen / 2), outer, last - first,
                      [&, first = first](int i) { return cut.PieceStart(first + i); });
    if (!bands.GetFigures().empty())
        ring.renderer->FillGeometry(bands, brush);
}

// A ring stroked run by run: a dashed ring's pieces each as a figure of its own, so that its dashes start at
// the piece's start in a whole repaint too; a solid run as one figure, closed when it is the whole ring, since
// a run's flat ends lie where nothing is repainted.
void StrokeRingRuns(const ScaleRing& ring, const RingPieceRuns& cut, const BrushDescription& brush, float width,
                    LineStyle style)
{
    PathGeometry arcs;
    for (const auto& [first, last] : cut.runs) {
        if (style == LineStyle::Dashed) {
            for (int j = first; j < last; ++j) {
                arcs.BeginFigure(ring.PointAt(cut.PieceStart(j)), false);
                AddPieceArc(arcs, ring, cut, j);
                arcs.EndFigure(false);
            }
            continue;
        }
        arcs.BeginFigure(ring.PointAt(cut.PieceStart(first)), false);
        for (int j = first; j < last; ++j)
            AddPieceArc(arcs, ring, cut, j);
        arcs.EndFigure(cut.IsWholeRing());
    }
    if (!arcs.GetFigures().empty())
        ring.renderer->StrokeGeometry(arcs, brush, width, style);
}

} // namespace

// A scale ring, drawn only where it meets the area being repainted: the ring is cut into at most 16 pieces,
// and each run of pieces whose box (widened by half the pen) is dirty is stroked as one arc through the same
// piece ends a whole repaint strokes, so both flatten the same curves. A dashed ring is cut where a dash begins,
// every whole number of dash periods from its start, and each of its pieces is a figure of its own, whose dashes
// start at its own start in a whole repaint too: a partial repaint paints what a whole one paints. A pen of
// WideRingPixels or more is filled instead: each dirty run of a solid ring, and each dirty dash of a dashed one,
// as its band.
void RadarChart::DrawScaleRing(IRenderer* renderer, PointF centre, float radius, uint32_t color, float width,
                               LineStyle style, float zoom)
{
    const BrushDescription brush = BrushDescription::Solid(color);
    const double r = std::fabs(radius);
    // The pen in drawing units: a negative width is fixed in device pixels, 0 is a hairline.
    const double pen = width > 0 ? width : (width < 0 ? -width : 1.0f) / std::max(zoom, 1e-30f);
    const ScaleRing ring{renderer, centre, r, pen, pen / 2 + 1 / std::max(zoom, 1e-30f)};
    // A fixed-pixel pen is not scaled with the outline, so it keeps Qt's stroke at any width.
    const bool filled = width > 0 && pen * zoom >= WideRingPixels && r > 0 && std::isfinite(r) && std::isfinite(pen);
    // As Qt strokes a ring narrower than its pen: a closed solid ring keeps a hole of the pen's overhang, one
    // dash over the whole ring (open, with flat ends) covers the disc.
    const double inner = std::max(0.0, r - pen / 2), outer = r + pen / 2;
    if (filled && style == LineStyle::Dashed) {
        FillDashedRing(ring, brush, inner, outer);
        return;
    }
    double pieceAngle = Turn / RingPieces;
    if (style == LineStyle::Dashed) {
        const double periods = std::floor(Turn * r / (12 * pen));
        // A ring too small to cut, or of an infinite radius that leaves no angle to cut by, is stroked whole.
        if (periods >= 2 && r > 0)
            pieceAngle = std::ceil(periods / RingPieces) * 12 * pen / r;
        if (!(periods >= 2 && r > 0 && pieceAngle > 0 && std::isfinite(pieceAngle))) {
            renderer->StrokeGeometry(Circle(centre, radius), brush, width, style);
            return;
        }
    }
    const RingPieceRuns cut = DirtyPieceRuns(ring, pieceAngle);
    if (filled)
        FillRingRuns(ring, cut, brush, outer);
    else
        StrokeRingRuns(ring, cut, brush, width, style);
}

struct RadarChartDescriptors {
    using E = RadarChart;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using LineStylePD = StaticValuePropertyDescriptor<LineStylePDTraits>;
    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Misc = u"MISC";

    static inline StaticValuePropertyDescriptor<CoordPDTraits> xPD{
        u"X", u"X location of this element within its container.", u"LAYOUT", true, true, 0.0f,
        Members<&E::GetX, &E::SetX>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> yPD{
        u"Y", u"Y location of this element within its container.", u"LAYOUT", true, true, 0.0f,
        Members<&E::GetY, &E::SetY>{}};
    static inline StaticValuePropertyDescriptor<CoordPDTraits> widthPD{
        u"Width",
        u"The width of the line, in pixels. This value is scaled by zooming in the application and by the Windows "
        u"DPI setting.",
        Common, true, true, 1.0f, Members<&E::GetWidth, &E::SetWidth>{}};
    static inline ColorPD lineColorPD{u"LineColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"Foreground"),
                                      Members<&E::GetLineColor, &E::SetLineColor>{}};
    static inline LineStylePD lineStylePD{
        u"LineStyle", nullptr, Misc, true, true, LineStyle::Flat, Members<&E::GetLineStyle, &E::SetLineStyle>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"PanelFace"),
                                      Members<&E::GetFillColor, &E::SetFillColor>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> showScalePD{
        u"ShowScale", nullptr, Common, true, true, true, Members<&E::GetShowScale, &E::SetShowScale>{}};
    static inline ColorPD scaleColorPD{u"ScaleColor", nullptr, Common, true, true,
                                       Element::GetPredefinedColorId(u"Black"),
                                       Members<&E::GetScaleColor, &E::SetScaleColor>{}};
    static inline LineStylePD scaleStylePD{
        u"ScaleStyle", nullptr, Misc, true, true, LineStyle::Dashed, Members<&E::GetScaleStyle, &E::SetScaleStyle>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> scaleBoundsPD{
        u"ScaleBounds", nullptr, Common, true, true, 250.0f, Members<&E::GetScaleBounds, &E::SetScaleBounds>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> scaleStepPD{
        u"ScaleStep", nullptr, Common, true, true, 10u, Members<&E::GetScaleStep, &E::SetScaleStep>{}};
    static inline ObjectCollectionPropertyDescriptor pointsPD{
        u"Points", nullptr, Common, true, true, &InsertPointPD, &RemovePointPD, &CountPoints, &PointAt,
        &PointTypes, &AcceptsPoint};

    static inline PropertyDescriptor* const table[] = {&xPD,          &yPD,          &widthPD,       &lineColorPD,
                                                       &lineStylePD,  &fillColorPD,  &showScalePD,   &scaleColorPD,
                                                       &scaleStylePD, &scaleBoundsPD, &scaleStepPD, &pointsPD};
};

using D = RadarChartDescriptors;

static Object* CreateRadarChart()
{
    return new RadarChart();
}

const Type RadarChart::StaticType(u"RadarChart", nullptr, &Element::StaticType, &CreateRadarChart, D::table,
                                  std::size(D::table));

RadarChart::RadarChart()
    : _x(D::xPD.GetDefaultValue()),
      _y(D::yPD.GetDefaultValue()),
      _width(D::widthPD.GetDefaultValue()),
      _lineStyle(D::lineStylePD.GetDefaultValue()),
      _lineColor(D::lineColorPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _showScale(D::showScalePD.GetDefaultValue()),
      _scaleBounds(D::scaleBoundsPD.GetDefaultValue()),
      _scaleStep(D::scaleStepPD.GetDefaultValue()),
      _scaleColor(D::scaleColorPD.GetDefaultValue()),
      _scaleStyle(D::scaleStylePD.GetDefaultValue())
{
}

RadarChart::~RadarChart()
{
    for (const RefCountedPtr<RadarChartPoint>& point : _points)
        point->_parent = nullptr;
}

void RadarChart::SetX(float value) { InvalidateAndSet(D::xPD, _x, value); }
void RadarChart::SetY(float value) { InvalidateAndSet(D::yPD, _y, value); }
void RadarChart::SetWidth(float value) { InvalidateAndSet(D::widthPD, _width, value); }
void RadarChart::SetShowScale(bool value) { InvalidateAndSet(D::showScalePD, _showScale, value); }
void RadarChart::SetScaleBounds(float value) { InvalidateAndSet(D::scaleBoundsPD, _scaleBounds, value); }
void RadarChart::SetLineColor(ColorId value) { SetAndInvalidate(D::lineColorPD, _lineColor, value); }
void RadarChart::SetFillColor(ColorId value) { SetAndInvalidate(D::fillColorPD, _fillColor, value); }
void RadarChart::SetLineStyle(LineStyle value) { SetAndInvalidate(D::lineStylePD, _lineStyle, value); }
void RadarChart::SetScaleColor(ColorId value) { SetAndInvalidate(D::scaleColorPD, _scaleColor, value); }
void RadarChart::SetScaleStyle(LineStyle value) { SetAndInvalidate(D::scaleStylePD, _scaleStyle, value); }
void RadarChart::SetScaleStep(uint32_t value) { SetAndInvalidate(D::scaleStepPD, _scaleStep, value); }

void RadarChart::SetLocation(float x, float y)
{
    SetX(x);
    SetY(y);
}

// ---- Points ----

void RadarChart::InsertPoint(uint32_t index, RadarChartPoint* point)
{
    DRAWING_ASSERT(index <= _points.size(), u"index <= _points.size()");
    DRAWING_ASSERT(point != nullptr, u"point != nullptr");
    DRAWING_ASSERT(point == nullptr || point->_parent == nullptr, u"point->_parent == nullptr");
    if (index > _points.size() || point == nullptr || point->_parent != nullptr)
        return;
    const EventArgs args{&D::pointsPD, 0, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    _points.insert(_points.begin() + index, RefCountedPtr<RadarChartPoint>(point, addRef));
    point->_parent = this;
    if (GetDataProvider() != nullptr)
        point->AttachDataProvider(GetDataProvider());
    OnPropertyChanged(args);
    // Each point at the default angle spreads all points again: a read of many points spreads them once at its
    // end, with the same result.
    if (point->GetPolarAngle() == RadarChartPoint::GetDefaultPolarAngle()) {
        if (_readingPoints)
            _pointsToSpread = _points.size();
        else
            DistributeAngles(_points.size());
    }
    Invalidate();
}

void RadarChart::RemovePoint(uint32_t index)
{
    DRAWING_ASSERT(index < _points.size(), u"index < _points.size()");
    if (index >= _points.size())
        return;
    const EventArgs args{&D::pointsPD, 1, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    const RefCountedPtr<RadarChartPoint> point = _points[index];
    if (GetDataProvider() != nullptr)
        point->DetachDataProvider(GetDataProvider());
    point->_parent = nullptr;
    _points.erase(_points.begin() + index);
    OnPropertyChanged(args);
    DistributeAngles(_points.size());
    Invalidate();
}

void RadarChart::OnCollectionReadStarting(const PropertyDescriptor* descriptor)
{
    if (descriptor != &D::pointsPD)
        return;
    _readingPoints = true;
    _pointsToSpread = 0;
}

void RadarChart::OnCollectionReadFinished(const PropertyDescriptor* descriptor)
{
    if (descriptor != &D::pointsPD || !_readingPoints)
        return;
    _readingPoints = false;
    DistributeAngles(std::exchange(_pointsToSpread, 0));
}

void RadarChart::DistributeAngles(size_t count)
{
    const float n = static_cast<float>(count);
    for (size_t i = 0; i < count && i < _points.size(); ++i)
        _points[i]->SetPolarAngle(360.0f / n * static_cast<float>(i));
}

PointF RadarChart::GetCorner(const RadarChartPoint& point) const
{
    const float a = (point.GetPolarAngle() - 90.0f) * RadiansPerDegree;
    return {_x + std::cos(a) * point.GetAmplitude(), _y + std::sin(a) * point.GetAmplitude()};
}

void RadarChart::AttachDataProvider(IDataProvider* provider)
{
    Element::AttachDataProvider(provider);
    for (const RefCountedPtr<RadarChartPoint>& point : _points)
        point->AttachDataProvider(provider);
}

void RadarChart::DetachDataProvider(IDataProvider* provider)
{
    for (const RefCountedPtr<RadarChartPoint>& point : _points)
        point->DetachDataProvider(provider);
    Element::DetachDataProvider(provider);
}

// ---- Editing ----

PointF RadarChart::GetGrabHandlePosition(uint32_t handle) const
{
    DRAWING_ASSERT(handle < GetGrabHandleCount(), u"handle < GetGrabHandleCount()");
    if (handle == 0 || handle >= GetGrabHandleCount())
        return {_x, _y};
    return GetCorner(*_points[handle - 1]);
}

void RadarChart::MoveGrabHandle(uint32_t handle, float x, float y, float, float)
{
    DRAWING_ASSERT(handle < GetGrabHandleCount(), u"handle < GetGrabHandleCount()");
    if (handle >= GetGrabHandleCount())
        return;
    if (handle == 0) {
        SetX(x);
        SetY(y);
        return;
    }
    RadarChartPoint* point = _points[handle - 1].Get();
    const float dx = x - _x;
    const float dy = y - _y;
    point->SetPolarAngle(static_cast<float>(std::atan2(dy, dx)) * DegreesPerRadian + 90.0f);
    point->SetAmplitude(std::sqrt(dx * dx + dy * dy));
}

// ---- Drawing ----

uint32_t RadarChart::ScaleRingCount(uint32_t scaleStep, float deviceRadius)
{
    uint32_t rings = std::min(scaleStep, MaxScaleRings);
    const float room = deviceRadius / MinRingSpacingPixels;
    if (!(room >= static_cast<float>(rings)))
        rings = room >= 1 ? static_cast<uint32_t>(room) : 1;
    return rings;
}

void RadarChart::Draw(IRenderer* renderer, const DrawContext& context)
{
    std::vector<PointF> corners;
    corners.reserve(_points.size());
    for (const RefCountedPtr<RadarChartPoint>& point : _points)
        corners.push_back(GetCorner(*point));
    const uint32_t count = static_cast<uint32_t>(corners.size());

    if (count > 0) {
        if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _lineColor, _lineStyle, _width)) {
            renderer->DrawPolyline(line->color, line->style, line->width, corners.data(), count, true, CapStyle::Flat,
                                   0, CapStyle::Flat, 0);
            // The fill goes over the outline, and only with an outline.
            if (count > 2) {
                if (const std::optional<FillColorForDraw> fill = GetFillColorForDraw(
                        context, _fillColor, FillPattern::Solid, GetPredefinedColorId(u"Background")))
                    renderer->FillPolygon(fill->color, 0, FillPattern::Solid, fill->patternColor, corners.data(),
                                          count);
            }
        }
    }
    if (_showScale && _scaleStep > 0) {
        if (const std::optional<LineColorForDraw> scale =
                GetLineColorForDraw(context, _scaleColor, _scaleStyle, _width)) {
            // Dashed rings dash 6 on 6 stroke widths with flat caps; every other style strokes them solid.
            const LineStyle style = scale->style == LineStyle::Dashed ? LineStyle::Dashed : LineStyle::Flat;
            // A file may ask for billions of rings; when more than can be told apart at the current zoom are
            // asked for, every n-th of them is drawn, so that each ring drawn stays a value of the scale.
            Matrix3x2 transform;
            renderer->GetTransform(&transform);
            const float zoom =
                std::max(std::hypot(transform.m11, transform.m12), std::hypot(transform.m21, transform.m22));
            const uint32_t rings = ScaleRingCount(_scaleStep, std::fabs(_scaleBounds) * zoom);
            const uint64_t every = (uint64_t{_scaleStep} + rings - 1) / rings;
            for (uint64_t k = every; k <= _scaleStep; k += every) {
                const float radius = _scaleBounds / static_cast<float>(_scaleStep) * static_cast<float>(k);
                DrawScaleRing(renderer, {_x, _y}, radius, scale->color, scale->width, style, zoom);
            }
        }
    }
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame != nullptr && !projectOrFrame->IsPlaying()) {
        const ColorId marker = GetPredefinedColorId(u"SelectedTextBackground");
        if (const std::optional<FillColorForDraw> fill =
                GetFillColorForDraw(context, marker, FillPattern::Solid, marker))
            renderer->FillGeometry(Circle({_x, _y}, MarkerRadius), BrushDescription::Solid(fill->color));
    }
}

void RadarChart::Invalidate()
{
    // Nothing shows a chart being read: its polygon would be built for nothing at each point.
    if (IsDetached())
        return;
    std::vector<PointF> polygon{{_x, _y}};
    for (const RefCountedPtr<RadarChartPoint>& point : _points)
        polygon.push_back(GetCorner(*point));
    InvalidatePolygon(polygon.data(), static_cast<uint32_t>(polygon.size()), _width / 2);
}

uint32_t RadarChart::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                             float tolerance)
{
    // The marker circle under the element-to-root and view transforms: the point is mapped back instead.
    const Matrix3x2 combined = GetElementToRootTransform(this) * hitTransform->GetDrawingTransform();
    const ColorId marker = GetPredefinedColorId(u"SelectedTextBackground");
    if (GetFillColorForDraw(context, marker, FillPattern::Solid, marker)) {
        const PointF p = Matrix3x2::Invert(combined).TransformPoint({x, y});
        const float dx = p.x - _x;
        const float dy = p.y - _y;
        if (dx * dx + dy * dy <= MarkerRadius * MarkerRadius)
            return HitInside;
    }
    if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _lineColor, _lineStyle, _width)) {
        PointF centre{_x, _y};
        TransformPointsToRoot(&centre, 1);
        if (HitTestSegment(hitTransform, x, y, centre.x, centre.y, centre.x, centre.y, line->width, tolerance))
            return HitOutline;
    }
    return HitNothing;
}

} // namespace Drawing
