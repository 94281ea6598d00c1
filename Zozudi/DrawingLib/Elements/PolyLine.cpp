/*
 * Implements a polyline as a list of reference-counted points that is edited, painted, hit-tested
 * and moved through one set of methods. Edits from the property descriptors and from grab handles
 * meet in InsertPoint, RemovePoint and SetPoint, which keep ownership, data bindings,
 * notifications and repaints in step. Draw, Invalidate and HitTest each work on a copy of the
 * coordinates, and GetPaintMargin supplies the reach beyond them for both the dirty test and the
 * repaint. A moving point repaints its owner by itself, so SetLocation holds those repaints back
 * while it shifts the whole shape.
 */
#include "DrawingLib/Elements/PolyLine.h"

#include <algorithm>
#include <cmath>

#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IZoomable.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\PolyLine");

namespace {

// The cast is unchecked: the callbacks below serve the Points descriptor and must be handed a
// PolyLine.
PolyLine* AsPolyLine(Object* object)
{
    return static_cast<PolyLine*>(object);
}

const PolyLine* AsPolyLine(const Object* object)
{
    return static_cast<const PolyLine*>(object);
}

void InsertPointThroughDescriptor(Object* object, uint32_t index, Object* child)
{
    PolyLine* polyLine = AsPolyLine(object);
    // An index equal to the count is allowed here, unlike in the removal below.
    DRAWING_ASSERT(index <= polyLine->GetPointCount(), u"index <= polyLine->_points.size()");
    polyLine->InsertPoint(index, static_cast<Point*>(child));
}

// Editing never takes a polyline below two points: the removal is refused, and the caller records nothing.
bool RemovePointThroughDescriptor(Object* object, uint32_t index)
{
    PolyLine* polyLine = AsPolyLine(object);
    DRAWING_ASSERT(index < polyLine->GetPointCount(), u"index < polyLine->_points.size()");
    if (polyLine->GetPointCount() <= 2)
        return false;
    polyLine->RemovePoint(index);
    return true;
}

uint32_t CountPoints(const Object* object)
{
    return AsPolyLine(object)->GetPointCount();
}

Object* PointAt(const Object* object, uint32_t index)
{
    return AsPolyLine(object)->GetPoint(index);
}

void PointTypes(const Object*, std::vector<const Type*>& types)
{
    types.push_back(&Point::StaticType);
}

// A file can name any object inside Points, or a point another polyline holds; neither may get in.
bool AcceptsPoint(const Object*, const Object* child)
{
    // The cast gives null for a null child as well as for an object of another type, so both are
    // turned down before the owner is looked at.
    const auto* point = dynamic_cast<const Point*>(child);
    return point != nullptr && point->GetOwner() == nullptr;
}

} // namespace

// Each descriptor ties a property name to a getter and setter pair and carries its default, which
// the constructor reads back as the initial value. Changing a default here therefore changes new
// polylines too.
struct PolyLineDescriptors {
    using P = PolyLine;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using CapStylePD = StaticValuePropertyDescriptor<CapStylePDTraits>;

    static inline CoordPD widthPD{u"Width",
                                  u"The width of the line, in pixels. This value is scaled by zooming in the "
                                  u"application and by the Windows DPI setting.",
                                  u"COMMON", true, true, 1.0f, Members<&P::GetWidth, &P::SetWidth>{}};
    static inline ColorPD lineColorPD{u"LineColor", nullptr, u"COMMON", true, true,
                                      Element::GetPredefinedColorId(u"Foreground"),
                                      Members<&P::GetLineColor, &P::SetLineColor>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> lineStylePD{
        u"LineStyle", nullptr, u"COMMON", true, true, LineStyle::Flat, Members<&P::GetLineStyle, &P::SetLineStyle>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> closedOutlinePD{
        u"ClosedOutline", u"Specifies whether to draw an additional line from the last point to the first point.",
        u"COMMON", true, true, false, Members<&P::GetClosedOutline, &P::SetClosedOutline>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, u"COMMON", true, true,
                                      Element::GetPredefinedColorId(u"PanelFace"),
                                      Members<&P::GetFillColor, &P::SetFillColor>{}};
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, u"COMMON", true, true, FillPattern::Solid,
        Members<&P::GetFillPattern, &P::SetFillPattern>{}};
    static inline ColorPD fillPatternColorPD{u"FillPatternColor", nullptr, u"COMMON", true, true,
                                             Element::GetPredefinedColorId(u"Foreground"),
                                             Members<&P::GetFillPatternColor, &P::SetFillPatternColor>{}};
    static inline CapStylePD beginCapStylePD{u"BeginCapStyle", nullptr, u"COMMON", true, true, CapStyle::Flat,
                                             Members<&P::GetBeginCapStyle, &P::SetBeginCapStyle>{}};
    static inline CoordPD beginCapSizePD{u"BeginCapSize", nullptr, u"COMMON", true, true, 10.0f,
                                         Members<&P::GetBeginCapSize, &P::SetBeginCapSize>{}};
    static inline CapStylePD endCapStylePD{u"EndCapStyle", nullptr, u"COMMON", true, true, CapStyle::Flat,
                                           Members<&P::GetEndCapStyle, &P::SetEndCapStyle>{}};
    static inline CoordPD endCapSizePD{u"EndCapSize", nullptr, u"COMMON", true, true, 10.0f,
                                       Members<&P::GetEndCapSize, &P::SetEndCapSize>{}};

    // GetPointsPD is called while this table is being initialised; its function-local static is
    // built on that first call, so the entry is ready whatever the order of static initialisation.
    static inline PropertyDescriptor* const table[] = {
        &widthPD,       &lineColorPD,        &lineStylePD,     &closedOutlinePD, &PolyLine::GetPointsPD(),
        &fillColorPD,   &fillPatternPD,      &fillPatternColorPD, &beginCapStylePD, &beginCapSizePD,
        &endCapStylePD, &endCapSizePD};
};

using D = PolyLineDescriptors;

const Type PolyLine::StaticType(u"Polyline", nullptr, &Element::StaticType,
                                [] { return static_cast<Object*>(new PolyLine()); }, D::table, std::size(D::table));

// One descriptor is shared by all polylines. Its address also identifies the Points property in
// the events that InsertPoint and RemovePoint send.
ObjectCollectionPropertyDescriptor& PolyLine::GetPointsPD()
{
    static ObjectCollectionPropertyDescriptor pd(u"Points", u"", u"COMMON", true, true, &InsertPointThroughDescriptor,
                                                 &RemovePointThroughDescriptor, &CountPoints, &PointAt, &PointTypes,
                                                 &AcceptsPoint);
    return pd;
}

// The point list starts empty, so a new polyline paints nothing until it has received two points.
PolyLine::PolyLine()
    : _lineColor(D::lineColorPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _fillPatternColor(D::fillPatternColorPD.GetDefaultValue()),
      _width(D::widthPD.GetDefaultValue()),
      _closedOutline(D::closedOutlinePD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue()),
      _lineStyle(D::lineStylePD.GetDefaultValue()),
      _beginCapSize(D::beginCapSizePD.GetDefaultValue()),
      _endCapSize(D::endCapSizePD.GetDefaultValue()),
      _beginCapStyle(D::beginCapStylePD.GetDefaultValue()),
      _endCapStyle(D::endCapStylePD.GetDefaultValue())
{
}

PolyLine::~PolyLine()
{
    // A point that outlives its polyline must not point back at it.
    for (RefCountedPtr<Point>& point : _points)
        point->_owner = nullptr;
}

// Reaches only the points listed now; InsertPoint attaches the provider to points that come later.
void PolyLine::AttachDataProvider(IDataProvider* provider)
{
    for (RefCountedPtr<Point>& point : _points)
        point->AttachDataProvider(provider);
    Element::AttachDataProvider(provider);
}

void PolyLine::DetachDataProvider(IDataProvider* provider)
{
    for (RefCountedPtr<Point>& point : _points)
        point->DetachDataProvider(provider);
    Element::DetachDataProvider(provider);
}

namespace {
// Capacity reserved on the first insertion; it is not a limit on the number of points.
constexpr size_t firstLinePointsRoom = 8;
} // namespace

// Lists a point at index, first choosing a position and possibly a new index if it is unplaced.
// The order matters: the changing event goes out before anything is altered, the point is owned
// and bound before it is listed, and the changed event and repaint come once the list is complete.
// The point must have no owner, and a placed one needs an index no greater than the count.
void PolyLine::InsertPoint(uint32_t index, Point* point)
{
    // Takes a reference of its own, so the caller keeps its reference and the point stays alive
    // through the event handlers.
    RefCountedPtr<Point> kept(point, addRef);
    // The second argument is 0 for an insertion and 1 for the removal in RemovePoint; the third is
    // the position in the list.
    OnPropertyChanging(EventArgs{&GetPointsPD(), 0, static_cast<int32_t>(index)});
    // One NaN coordinate is enough to have both replaced, so a value given for the other is not
    // kept.
    if (std::isnan(point->_x) || std::isnan(point->_y)) {
        const uint32_t count = GetPointCount();
        // The first point of an empty line goes to the origin.
        PointF p{0, 0};
        if (count == 1) {
            // No segment to go by: on the only point.
            p = _points[0]->GetCoord();
            index = 1;
        } else if (count >= 2) {
            const auto at = [&](uint32_t i) { return _points[i]->GetCoord(); };
            if (index + 1 < count) {
                // The new point goes after the one at index. With points (0,0) and (5,0), index 0
                // gives x 2.5, rounded up to 3, and the point is listed at 1.
                p = {(at(index).x + at(index + 1).x) / 2, (at(index).y + at(index + 1).y) / 2};
                index = index + 1;
            } else if (index + 1 == count) {
                // Continues the last segment by half its length. With (0,0) and (10,0), index 1
                // gives (15,0), listed at 2.
                p = {at(index).x + (at(index).x - at(index - 1).x) / 2,
                     at(index).y + (at(index).y - at(index - 1).y) / 2};
                index = index + 1;
            } else {
                // An index past the last point extends the line backwards from its start. With
                // (0,0) and (10,0), index 2 gives (-5,0), listed at 0.
                p = {at(0).x + (at(0).x - at(1).x) / 2, at(0).y + (at(0).y - at(1).y) / 2};
                index = 0;
            }
        }
        point->Place(std::ceil(p.x), std::ceil(p.y));
    }
    point->AttachToOwner(this);
    // AttachToOwner stores only the owner, so bindings on the new point have to be connected here.
    if (IDataProvider* provider = GetDataProvider())
        point->AttachDataProvider(provider);
    // A file's points arrive one by one: room for a line's first few at once spares a reallocation per point.
    if (_points.capacity() == 0)
        _points.reserve(firstLinePointsRoom);
    _points.insert(_points.begin() + index, kept);
    OnPropertyChanged(EventArgs{&GetPointsPD(), 0, static_cast<int32_t>(index)});
    Invalidate();
}

void PolyLine::AddPoint(float x, float y)
{
    // The smart pointer adopts the reference the new object starts with; InsertPoint adds the
    // list's own, which remains when this one is released.
    RefCountedPtr<Point> point(new Point(x, y), adoptRef);
    InsertPoint(GetPointCount(), point.Get());
}

void PolyLine::RemovePoint(uint32_t index)
{
    // At least two points must be left afterwards. Callers that may meet a shorter line test the
    // count first, as RemovePointThroughDescriptor and RemoveGrabHandle do.
    DRAWING_ASSERT(_points.size() >= 3, u"_points.size() >= 3");
    DRAWING_ASSERT(index < _points.size(), u"index < _points.size()");
    OnPropertyChanging(EventArgs{&GetPointsPD(), 1, static_cast<int32_t>(index)});
    // This reference keeps the point alive once the list has dropped it. It is released before the
    // changed event, so if nobody else holds the point, it no longer exists when listeners run.
    RefCountedPtr<Point> point = _points[index];
    point->DetachFromOwner(this);
    _points.erase(_points.begin() + index);
    point = nullptr;
    OnPropertyChanged(EventArgs{&GetPointsPD(), 1, static_cast<int32_t>(index)});
    Invalidate();
}

void PolyLine::SetPoint(uint32_t index, float x, float y)
{
    DRAWING_ASSERT(index < _points.size(), u"index < _points.size()");
    Point* point = _points[index].Get();
    // An unmoved point causes no repaint and no event.
    if (point->GetX() == x && point->GetY() == y)
        return;
    Invalidate();
    point->SetPosition(x, y);
    Invalidate();
}

std::vector<PointF> PolyLine::CopyPoints() const
{
    std::vector<PointF> points;
    points.reserve(_points.size());
    for (const RefCountedPtr<Point>& point : _points)
        points.push_back(point->GetCoord());
    return points;
}

float PolyLine::GetPaintMargin() const
{
    // Round caps reach half their size past the end, arrow heads their size sideways; joins half the width.
    float margin = std::fabs(_width) / 2;
    // A closed line has no ends, so cap sizes count only for an open one. Width 4 with a non-flat
    // begin cap of size 10 gives max(2, 10) = 10 when open and 2 when closed.
    if (!_closedOutline) {
        if (_beginCapStyle != CapStyle::Flat)
            margin = std::max(margin, std::fabs(_beginCapSize));
        if (_endCapStyle != CapStyle::Flat)
            margin = std::max(margin, std::fabs(_endCapSize));
    }
    return margin;
}

void PolyLine::Draw(IRenderer* renderer, const DrawContext& context)
{
    if (_points.size() < 2)
        return;
    // The box is tested before the points are copied: most of a large drawing lies outside a part repainted.
    const PointF first = _points[0]->GetCoord();
    float left = first.x, top = first.y, right = left, bottom = top;
    for (const RefCountedPtr<Point>& point : _points) {
        const PointF p = point->GetCoord();
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Takes the larger of two reaches: the paint margin plus what the renderer adds for the width,
    // or the reach of an outline that is not seen.
    const float m = std::max(GetPaintMargin() + GetFixedWidthReach(renderer, _width), GetUnseenOutlineReach(_width));
    const PointF box[4] = {{left - m, top - m}, {right + m, top - m}, {right + m, bottom + m}, {left - m, bottom + m}};
    if (!renderer->IsRectDirty(box, 4))
        return;
    const std::vector<PointF> points = CopyPoints();
    const uint32_t count = static_cast<uint32_t>(points.size());
    // The fill goes first so that the line is painted over its edge. An empty optional means there
    // is nothing to paint for that part.
    if (const std::optional<FillColorForDraw> fill = GetFillColorForDraw(context, _fillColor, _fillPattern,
                                                                          _fillPatternColor))
        renderer->FillPolygon(fill->color, 0, _fillPattern, fill->patternColor, points.data(), count);
    if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _lineColor, _lineStyle, _width))
        renderer->DrawPolyline(line->color, line->style, line->width, points.data(), count, _closedOutline,
                               _beginCapStyle, _beginCapSize, _endCapStyle, _endCapSize);
}

void PolyLine::Invalidate()
{
    // The cheap tests come first, since this runs twice for each point that moves. A line with
    // fewer than two points has nothing on screen.
    if (_pointRepaintsHeld || _points.size() < 2)
        return;
    const ColorTable* table = GetRepaintColorTable(this);
    if (table == nullptr)
        return;
    // A shape that shows nothing is not repainted. A setter that hides the shape must therefore
    // repaint before it stores the new value.
    if (!ShapeShowsAnything(*this, *table, _lineColor, _width, _fillColor, _fillPattern, _fillPatternColor))
        return;
    std::vector<PointF> points = CopyPoints();
    // For a negative width, half its size is passed on as a reach in device pixels: -3 gives 1.5,
    // while a positive width gives 0. The object is named so that it lasts through the
    // InvalidatePolygon call below.
    const RootElement::DevicePixelReach fixedWidth(_width < 0 ? -_width / 2 : 0);
    InvalidatePolygon(points.data(), static_cast<uint32_t>(points.size()), GetPaintMargin());
}

// Tests the outline before the interior, so a click near an edge answers HitOutline even where the
// fill lies beneath it. A part that would not be painted in this context is not hit either.
uint32_t PolyLine::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                           float tolerance)
{
    if (_points.size() < 2)
        return HitNothing;
    std::vector<PointF> points = CopyPoints();
    const uint32_t count = static_cast<uint32_t>(points.size());
    TransformPointsToRoot(points.data(), count);
    if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _lineColor, _lineStyle, _width)) {
        for (uint32_t i = 1; i < count; ++i) {
            if (HitTestSegment(hitTransform, x, y, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y,
                               line->width, tolerance))
                return HitOutline;
        }
        // The segment from the last point back to the first exists only when the outline is
        // closed.
        if (_closedOutline && HitTestSegment(hitTransform, x, y, points[count - 1].x, points[count - 1].y,
                                             points[0].x, points[0].y, line->width, tolerance))
            return HitOutline;
    }
    if (GetFillColorForDraw(context, _fillColor, _fillPattern, _fillPatternColor)) {
        // Overwrites the copied points with their screen positions, to match x and y. This has to
        // follow the segment tests, which need the points in root coordinates.
        hitTransform->DrawingToScreenPoints(points.data(), points.data(), count);
        // The polygon counts as closed even when the outline is open, in line with the FillPolygon
        // call in Draw.
        if (IsPointInPolygon(points.data(), count, x, y))
            return HitInside;
    }
    return HitNothing;
}

// The first point stands for the location of the whole shape, and SetLocation moves by the
// distance from it.
PointF PolyLine::GetLocation() const
{
    DRAWING_ASSERT(_points.size() >= 2, u"_points.size() >= 2");
    return _points.empty() ? PointF{0, 0} : _points[0]->GetCoord();
}

void PolyLine::SetLocation(float x, float y)
{
    if (_points.empty())
        return;
    const PointF first = _points[0]->GetCoord();
    if (first.x == x && first.y == y)
        return;
    // The offset is fixed before any point moves. With a first point of (10,20),
    // SetLocation(15,20) gives dx 5 and dy 0, so a point at (30,50) goes to (35,50).
    const float dx = x - first.x, dy = y - first.y;
    Invalidate();
    {
        // Each SetPosition asks the owner to repaint twice: without the flag, a line of 100 points
        // would repaint up to 200 times instead of twice.
        _pointRepaintsHeld = true;
        struct Release {
            bool& held;
            // Clears the flag when the block ends, also if a listener throws. It has to happen
            // before the Invalidate below, which would otherwise do nothing.
            ~Release() { held = false; }
        } release{_pointRepaintsHeld};
        for (RefCountedPtr<Point>& point : _points)
            point->SetPosition(point->GetX() + dx, point->GetY() + dy);
    }
    Invalidate();
}

// Grab handles are numbered like the points, so a handle is an index into the list.
PointF PolyLine::GetGrabHandlePosition(uint32_t handle) const
{
    return handle < _points.size() ? _points[handle]->GetCoord() : PointF{0, 0};
}

// The minimum width and height do not apply to a single vertex and are ignored.
void PolyLine::MoveGrabHandle(uint32_t handle, float x, float y, float, float)
{
    SetPoint(handle, x, y);
}

void PolyLine::InsertGrabHandle(uint32_t handle, float x, float y)
{
    RefCountedPtr<Point> point(new Point(x, y), adoptRef);
    // A handle beyond the end is brought down to the count, so the point is appended.
    InsertPoint(std::min(handle, GetPointCount()), point.Get());
}

void PolyLine::RemoveGrabHandle(uint32_t handle)
{
    // A line of two points, or an unknown handle, is left alone silently, which keeps the
    // assertions in RemovePoint from being reached.
    if (_points.size() < 3 || handle >= _points.size())
        return;
    RemovePoint(handle);
}

// The average of the points, not the middle of their bounding box, so closely spaced points pull
// it towards them. For (0,0), (10,0), (10,10) and (10,20) it is (7.5, 7.5), while the box has its
// middle at (5,10).
PointF PolyLine::GetCenter() const
{
    DRAWING_ASSERT(_points.size() >= 2, u"_points.size() >= 2");
    if (_points.empty())
        return {0, 0};
    float sx = 0, sy = 0;
    for (const RefCountedPtr<Point>& point : _points) {
        sx += point->GetX();
        sy += point->GetY();
    }
    const float n = static_cast<float>(_points.size());
    return {sx / n, sy / n};
}

// Mirrors each point in the vertical line x = c: with c = 10, x = 4 becomes 16. The order of the
// points stays, so begin and end caps keep their points.
void PolyLine::FlipHorizontal(float c)
{
    Invalidate();
    for (RefCountedPtr<Point>& point : _points)
        point->SetPosition(2 * c - point->GetX(), point->GetY());
    Invalidate();
}

// The same mirroring in the horizontal line y = c.
void PolyLine::FlipVertical(float c)
{
    Invalidate();
    for (RefCountedPtr<Point>& point : _points)
        point->SetPosition(point->GetX(), 2 * c - point->GetY());
    Invalidate();
}

// Turns each point about (cx, cy). With y growing downwards, a positive angle turns clockwise: 90
// degrees about (10,10) takes (20,10) to about (10,20). The sine and cosine are rounded floats, so
// quarter turns can miss whole coordinates slightly.
void PolyLine::Rotate(float cx, float cy, float degrees)
{
    const float a = degrees * RadiansPerDegree;
    const float cosA = std::cos(a), sinA = std::sin(a);
    for (uint32_t i = 0; i < _points.size(); ++i) {
        // Both offsets are read before SetPoint stores anything, since each new coordinate depends
        // on both old ones.
        const float x = _points[i]->GetX() - cx, y = _points[i]->GetY() - cy;
        SetPoint(i, cosA * x - sinA * y + cx, sinA * x + cosA * y + cy);
    }
}

// Gives the first point's X whichever edge is asked for, and 0 for an empty line.
float PolyLine::GetHorizontalEdge(uint32_t) const
{
    return _points.empty() ? 0 : _points[0]->GetX();
}

float PolyLine::GetVerticalEdge(uint32_t) const
{
    return _points.empty() ? 0 : _points[0]->GetY();
}

// These getters return descriptors shared by all polylines; the values themselves are read and
// written through the object passed to the descriptor.
PropertyDescriptor* PolyLine::GetLineColorPD() { return &D::lineColorPD; }
PropertyDescriptor* PolyLine::GetFillColorPD() { return &D::fillColorPD; }
PropertyDescriptor* PolyLine::GetFillPatternColorPD() { return &D::fillPatternColorPD; }
PropertyDescriptor* PolyLine::GetLineWidthPD() { return &D::widthPD; }
PropertyDescriptor* PolyLine::GetLineStylePD() { return &D::lineStylePD; }
PropertyDescriptor* PolyLine::GetFillPatternPD() { return &D::fillPatternPD; }

// Width takes part in GetPaintMargin, so the old and new areas can differ and both need a repaint.
void PolyLine::SetWidth(float v) { SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::widthPD, _width, v); }
// A colour can decide whether the shape shows at all. Invalidate skips a shape that shows nothing,
// so only the repaint before the change clears a line that is being hidden.
void PolyLine::SetLineColor(ColorId v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::lineColorPD, _lineColor, v);
}
// The style affects neither GetPaintMargin nor the visibility test in Invalidate, so one repaint
// afterwards covers the area.
void PolyLine::SetLineStyle(LineStyle v)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::lineStylePD, _lineStyle, v);
}
void PolyLine::SetClosedOutline(bool v)
{
    SetShapeProperty(this, ShapeRepaint::After, &D::closedOutlinePD, _closedOutline, v);
}
void PolyLine::SetFillColor(ColorId v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::fillColorPD, _fillColor, v);
}
void PolyLine::SetFillPattern(FillPattern v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::fillPatternPD, _fillPattern, v);
}
void PolyLine::SetFillPatternColor(ColorId v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::fillPatternColorPD, _fillPatternColor, v);
}
void PolyLine::SetBeginCapStyle(CapStyle v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::beginCapStylePD, _beginCapStyle, v);
}
// On an open line with a non-flat cap the size can set the paint margin: going from 20 to 5 needs
// the wider repaint first, to clear the old cap.
void PolyLine::SetBeginCapSize(float v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::beginCapSizePD, _beginCapSize, v);
}
void PolyLine::SetEndCapStyle(CapStyle v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::endCapStylePD, _endCapStyle, v);
}
void PolyLine::SetEndCapSize(float v)
{
    SetShapeProperty(this, ShapeRepaint::BeforeAndAfter, &D::endCapSizePD, _endCapSize, v);
}

} // namespace Drawing
