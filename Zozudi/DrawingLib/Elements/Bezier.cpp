/*
 * Implements a smooth curve that stores only the points which do not follow from smoothness, with
 * its properties, painting, hit testing and editing. GetControlPoints expands the stored points
 * into the full list that Draw, GetPaintBox and HitTest work on; the grab handles compute single
 * entries of that list by index. Edits reach the stored points through InsertPoint, RemovePoint or
 * ChangePoints, which tell listeners before and after the change. Draw and Invalidate both rely on
 * GetPaintBox, so the area asked to repaint and the area tested agree. With fewer than two points
 * drawing, repainting and hit testing return at once.
 */
#include "DrawingLib/Elements/Bezier.h"

#include <algorithm>
#include <cmath>

#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/VertAlignment.h"
#include "DrawingLib/VirtualKey.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IZoomable.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/VectorPDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Bezier");

namespace {

// The cast is unchecked: the object handed to these functions must be a Bezier.
const Bezier* AsBezier(const Object* object)
{
    return static_cast<const Bezier*>(object);
}

uint32_t CountPoints(const Object* object)
{
    return AsBezier(object)->GetPointCount();
}

// Goes through RemovePoint, which refuses a removal that would leave fewer than two points.
void RemovePointPD(Object* object, uint32_t index)
{
    static_cast<Bezier*>(object)->RemovePoint(index);
}

// Entries of a file arrive by index; one past the end appends, so an odd index cannot reach past the list.
void InsertPointPD(Object* object, uint32_t index, const PointF& point)
{
    auto* bezier = static_cast<Bezier*>(object);
    bezier->InsertPoint(std::min(index, bezier->GetPointCount()), point.x, point.y);
}

// Reads without a range check, so the index must be below what CountPoints returns.
PointF PointAt(const Object* object, uint32_t index)
{
    return AsBezier(object)->GetPoint(index);
}

} // namespace

// Ties the curve's properties to its getters and setters. The defaults given here are also what
// the constructor puts into the fields, so a default is changed in one place.
struct BezierDescriptors {
    using E = Bezier;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    static constexpr const char16_t* Common = u"COMMON";

    static inline StaticValuePropertyDescriptor<CoordPDTraits> widthPD{
        u"Width",
        u"The width of the line, in pixels. This value is scaled by zooming in the application and by the Windows "
        u"DPI setting.",
        Common, true, true, 1.0f, Members<&E::GetWidth, &E::SetWidth>{}};
    static inline ColorPD lineColorPD{u"LineColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"Foreground"),
                                      Members<&E::GetLineColor, &E::SetLineColor>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> lineStylePD{
        u"LineStyle", nullptr, Common, true, true, LineStyle::Flat, Members<&E::GetLineStyle, &E::SetLineStyle>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> closedOutlinePD{
        u"ClosedOutline", u"Specifies whether to draw an additional line from the last point to the first point.",
        Common, true, true, false, Members<&E::GetClosedOutline, &E::SetClosedOutline>{}};
    // The points are a collection, not a single value: they are counted, read, inserted and
    // removed one at a time through the functions above. Insertions and removals end in the public
    // methods and so get their range checks and notifications.
    static inline TypedValueCollectionPropertyDescriptor<VectorPDTraits> pointsPD{
        u"Points", nullptr, Common, false, true, false, &CountPoints, &RemovePointPD, u"Point", u"Coord",
        &InsertPointPD, &PointAt};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"PanelFace"),
                                      Members<&E::GetFillColor, &E::SetFillColor>{}};
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, Common, true, true, FillPattern::Solid,
        Members<&E::GetFillPattern, &E::SetFillPattern>{}};
    static inline ColorPD fillPatternColorPD{u"FillPatternColor", nullptr, Common, true, true,
                                             Element::GetPredefinedColorId(u"Foreground"),
                                             Members<&E::GetFillPatternColor, &E::SetFillPatternColor>{}};

    static inline PropertyDescriptor* const table[] = {&widthPD,   &lineColorPD, &lineStylePD,   &closedOutlinePD,
                                                       &pointsPD,  &fillColorPD, &fillPatternPD, &fillPatternColorPD};
};

using D = BezierDescriptors;

static Object* CreateBezier()
{
    return new Bezier();
}

const Type Bezier::StaticType(u"Bezier", nullptr, &Element::StaticType, &CreateBezier, D::table, std::size(D::table));

// Takes the defaults from the descriptors and starts without points, so the curve counts as empty
// until two have been inserted.
Bezier::Bezier()
    : _lineStyle(D::lineStylePD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue()),
      _lineColor(D::lineColorPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _fillPatternColor(D::fillPatternColorPD.GetDefaultValue()),
      _width(D::widthPD.GetDefaultValue()),
      _closedOutline(D::closedOutlinePD.GetDefaultValue())
{
}

PropertyDescriptor* Bezier::GetLineColorPD() { return &D::lineColorPD; }
PropertyDescriptor* Bezier::GetFillColorPD() { return &D::fillColorPD; }
PropertyDescriptor* Bezier::GetFillPatternColorPD() { return &D::fillPatternColorPD; }
PropertyDescriptor* Bezier::GetLineWidthPD() { return &D::widthPD; }
PropertyDescriptor* Bezier::GetLineStylePD() { return &D::lineStylePD; }
PropertyDescriptor* Bezier::GetFillPatternPD() { return &D::fillPatternPD; }

void Bezier::SetLineStyle(LineStyle value) { SetAndInvalidate(D::lineStylePD, _lineStyle, value); }
void Bezier::SetFillPattern(FillPattern value) { InvalidateAndSet(D::fillPatternPD, _fillPattern, value); }
void Bezier::SetLineColor(ColorId value) { InvalidateAndSet(D::lineColorPD, _lineColor, value); }
void Bezier::SetFillColor(ColorId value) { InvalidateAndSet(D::fillColorPD, _fillColor, value); }
void Bezier::SetFillPatternColor(ColorId value) { InvalidateAndSet(D::fillPatternColorPD, _fillPatternColor, value); }
void Bezier::SetWidth(float value) { InvalidateAndSet(D::widthPD, _width, value); }
void Bezier::SetClosedOutline(bool value) { SetAndInvalidate(D::closedOutlinePD, _closedOutline, value); }

// ---- Points ----

template <typename Change>
void Bezier::ChangePoints(Change change)
{
    // Repaints on both sides of the change: the first call covers where the curve was, the second
    // where it is now, since Invalidate works from the current points. The change must stay
    // between the two notifications, so that a listener still finds the old points at the first
    // and the new ones at the second.
    Invalidate();
    const EventArgs args{&D::pointsPD, -1, -1};
    OnPropertyChanging(args);
    change();
    OnPropertyChanged(args);
    Invalidate();
}

namespace {
constexpr size_t firstCurvePointsRoom = 8;
} // namespace

void Bezier::InsertPoint(uint32_t index, float x, float y)
{
    // An index past the end is brought back to the count: 9 on a curve of three points appends at
    // 3.
    index = std::min(index, GetPointCount());
    const EventArgs args{&D::pointsPD, -1, -1};
    OnPropertyChanging(args);
    // A file's points arrive one by one: room for a curve's first few at once spares a reallocation per point.
    if (_points.capacity() == 0)
        _points.reserve(firstCurvePointsRoom);
    // The role of a point goes by its position, so an insertion in the middle changes the roles
    // after it. With six points, inserting at 4 turns the old second control point 4 into end
    // point 5, and the old end point becomes the start of a further, incomplete segment.
    _points.insert(_points.begin() + index, PointF{x, y});
    OnPropertyChanged(args);
    Invalidate();
}

void Bezier::RemovePoint(uint32_t index)
{
    // Two points must stay for the curve not to be empty, so three are the least to remove from.
    // Both conditions are tested again below, so a bad index or a short list leaves the points
    // alone even where the assert lets execution go on.
    DRAWING_ASSERT(_points.size() >= 3, u"_points.size() >= 3");
    DRAWING_ASSERT(index < _points.size(), u"index < _points.size()");
    if (_points.size() < 3 || index >= _points.size())
        return;
    Invalidate();
    const EventArgs args{&D::pointsPD, -1, -1};
    OnPropertyChanging(args);
    _points.erase(_points.begin() + index);
    OnPropertyChanged(args);
}

void Bezier::SetPoint(uint32_t index, float x, float y)
{
    DRAWING_ASSERT(index < _points.size(), u"index < _points.size()");
    // A point set to where it already lies causes neither notifications nor a repaint.
    if (index >= _points.size() || (_points[index].x == x && _points[index].y == y))
        return;
    ChangePoints([&] { _points[index] = PointF{x, y}; });
}

// Reads the point before SetPoint can check the index, so the caller must pass one that is in
// range.
void Bezier::MovePointBy(uint32_t index, float dx, float dy)
{
    SetPoint(index, _points[index].x + dx, _points[index].y + dy);
}

// Copies the stored points and puts in the implied control points on the way. One is due when
// another stored point follows and the list holds 4, 7, 10 and so on entries, that is, when a
// segment has just been completed. After (10, 10) and (10, 0) it is (10, -10): twice the last
// point minus the one before it.
std::vector<PointF> Bezier::GetControlPoints(Rect* bounds) const
{
    std::vector<PointF> full;
    // After the first segment two stored points make three entries, so this leaves room for the
    // whole list: six points give seven entries, and ten are reserved.
    full.reserve(_points.size() * 3 / 2 + 1);
    for (const PointF& p : _points) {
        const size_t n = full.size();
        if (n >= 4 && n % 3 == 1) {
            const PointF& l = full[n - 1];
            const PointF& m = full[n - 2];
            full.push_back({2 * l.x - m.x, 2 * l.y - m.y});
        }
        full.push_back(p);
    }
    if (bounds != nullptr) {
        // The box starts at a real point, as one started at the origin would reach back to (0, 0)
        // for a curve far away. Without points it is an empty box at the origin.
        const PointF first = _points.empty() ? PointF{0, 0} : _points[0];
        float left = first.x, top = first.y, right = first.x, bottom = first.y;
        for (const PointF& p : full) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
        *bounds = Rect{left, top, right - left, bottom - top};
    }
    return full;
}

namespace {

// Joins are mitred up to ten half widths past the corner, as the renderers allow; the design view's outline of
// an invisible or unseen stroke is a unit wide.
constexpr float miterReachWidths = 5;

void GrowBox(float& left, float& top, float& right, float& bottom, double x, double y)
{
    left = std::min(left, static_cast<float>(x));
    top = std::min(top, static_cast<float>(y));
    right = std::max(right, static_cast<float>(x));
    bottom = std::max(bottom, static_cast<float>(y));
}

// The parameters in (0, 1) where a t² + b t + c, a segment's derivative along one axis, is zero.
int RootsInSegment(double a, double b, double c, double roots[2])
{
    int n = 0;
    // Strictly inside, as 0 and 1 are the segment's ends, which GetPaintBox adds itself.
    const auto keep = [&](double t) {
        if (t > 0 && t < 1)
            roots[n++] = t;
    };
    // The coefficients are judged against the largest of them, so the tests below mean the same
    // for tiny and for huge curves. If they are zero altogether, the coordinate does not change
    // and there is no turning point to add.
    const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    if (!(scale > 0))
        return 0;
    // With a practically zero the formula below would divide by it, so b t + c = 0 is solved
    // instead.
    if (std::fabs(a) <= 1e-12 * scale) {
        if (std::fabs(b) > 1e-12 * scale)
            keep(-c / b);
        return n;
    }
    const double d = b * b - 4 * a * c;
    if (d < 0)
        return 0;
    // Adds b and the square root with equal signs, so that no digits cancel when b is large beside
    // a and c; the roots are then q / a and c / q. A double root can be kept twice, which merely
    // adds the same point to the box again.
    const double q = -0.5 * (b + std::copysign(std::sqrt(d), b));
    keep(q / a);
    if (q != 0)
        keep(c / q);
    return n;
}

// Grows the box by a cubic's points where it turns along x or y; its ends are grown by elsewhere.
void GrowByCubic(float& left, float& top, float& right, float& bottom, const PointF* p)
{
    const auto at = [&](double t, double a, double b, double c, double d) {
        const double u = 1 - t;
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
    };
    const double x0 = p[0].x, x1 = p[1].x, x2 = p[2].x, x3 = p[3].x;
    const double y0 = p[0].y, y1 = p[1].y, y2 = p[2].y, y3 = p[3].y;
    // Room for two roots along x and two along y.
    double roots[4];
    // This is a third of the derivative, which has the same roots. For y values 0, 100, 100, 0 it
    // gives a = 0, b = -200 and c = 100, so t = 0.5 and y = 75: the box ends at 75, not at the
    // control points' 100.
    int n = RootsInSegment(-x0 + 3 * x1 - 3 * x2 + x3, 2 * (x0 - 2 * x1 + x2), x1 - x0, roots);
    n += RootsInSegment(-y0 + 3 * y1 - 3 * y2 + y3, 2 * (y0 - 2 * y1 + y2), y1 - y0, roots + n);
    for (int i = 0; i < n; ++i)
        GrowBox(left, top, right, bottom, at(roots[i], x0, x1, x2, x3), at(roots[i], y0, y1, y2, y3));
}

void GrowByQuadratic(float& left, float& top, float& right, float& bottom, const PointF* p)
{
    const auto at = [](double t, double a, double b, double c) {
        const double u = 1 - t;
        return u * u * a + 2 * u * t * b + t * t * c;
    };
    double roots[2];
    // The derivative of a quadratic is linear, so an axis has at most one root and two places are
    // enough. The values 0, 10, 0 give b = -40 and c = 20, hence t = 0.5 and a turning point at 5.
    int n = RootsInSegment(0, 2 * (p[0].x - 2.0 * p[1].x + p[2].x), 2 * (p[1].x - double(p[0].x)), roots);
    n += RootsInSegment(0, 2 * (p[0].y - 2.0 * p[1].y + p[2].y), 2 * (p[1].y - double(p[0].y)), roots + n);
    for (int i = 0; i < n; ++i)
        GrowBox(left, top, right, bottom, at(roots[i], p[0].x, p[1].x, p[2].x), at(roots[i], p[0].y, p[1].y, p[2].y));
}

// Whether the cubic's speed drops below a tenth of its largest leg somewhere: at a cusp or close to one.
bool NearsACusp(const PointF* p)
{
    // The speed is a quadratic blend of these three legs, apart from a factor of three that is
    // left out on both sides of the comparison.
    const PointF legs[3] = {{p[1].x - p[0].x, p[1].y - p[0].y},
                            {p[2].x - p[1].x, p[2].y - p[1].y},
                            {p[3].x - p[2].x, p[3].y - p[2].y}};
    double longest = 0;
    for (const PointF& d : legs)
        longest = std::max(longest, std::hypot(double(d.x), double(d.y)));
    constexpr int steps = 32;
    // Samples 33 parameters with both ends included, so a control point lying on its end point is
    // found as well. If the four points coincide, longest is 0, no speed is below it, and the
    // answer is false.
    for (int k = 0; k <= steps; ++k) {
        const double t = double(k) / steps, u = 1 - t;
        const double x = u * u * legs[0].x + 2 * u * t * legs[1].x + t * t * legs[2].x;
        const double y = u * u * legs[0].y + 2 * u * t * legs[1].y + t * t * legs[2].y;
        if (std::hypot(x, y) < 0.1 * longest)
            return true;
    }
    return false;
}

} // namespace

Rect Bezier::GetPaintBox() const
{
    return IsEmpty() ? Rect{} : GetPaintBox(GetControlPoints());
}

Rect Bezier::GetPaintBox(const std::vector<PointF>& full) const
{
    // The arithmetic below subtracts from an unsigned count and reads the first and last entries,
    // so an empty list has to leave here.
    if (full.empty())
        return {};
    const uint32_t count = static_cast<uint32_t>(full.size());
    // What is drawn of the outline: its width, or the design view's unit-wide outline of an invisible one.
    const float drawn = std::max(_width > 0 ? _width : 0.0f, 1.0f);
    // The margin along the smooth parts: half the width, or the reach of the unseen outline where
    // that is more. A negative width counts as none.
    const float half = std::max(_width > 0 ? _width / 2 : 0.0f, GetUnseenOutlineReach(_width));
    // A width of 4 gives 20; widths up to 1 give 5, as drawn is at least 1.
    const float miter = miterReachWidths * drawn;
    float left = full[0].x, top = full[0].y, right = left, bottom = top;
    Rect box{};
    const auto addAround = [&](const Rect& r, float by) {
        box.UnionWith(Rect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by});
    };
    // The figure as the renderer makes it: cubics from the first point, a line or quadratic of what is left.
    uint32_t i = 1;
    // Here i is a segment's first control point and i - 1 its start. The subtraction cannot wrap,
    // as i starts at 1 and advances by three while at least three entries are left.
    for (; count - i >= 3; i += 3) {
        // Measures the segment from its own start point, so that the wide margin near a cusp goes
        // around this segment and not around the whole curve.
        float l = full[i - 1].x, t = full[i - 1].y, r = l, b = t;
        GrowByCubic(l, t, r, b, &full[i - 1]);
        GrowBox(l, t, r, b, full[i + 2].x, full[i + 2].y);
        // Near a cusp the curve turns sharply, where a stroke made of lines (a dashed one, a wide one) mitres.
        if (NearsACusp(&full[i - 1]))
            addAround(Rect{l, t, r - l, b - t}, miter);
        left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
    }
    // Two entries left are the control and end point of a quadratic; one is the end of a straight
    // line, which the end point added below covers. Three stored points thus make a quadratic and
    // two a line.
    if (count - i == 2)
        GrowByQuadratic(left, top, right, bottom, &full[i - 1]);
    GrowBox(left, top, right, bottom, full.back().x, full.back().y);
    addAround(Rect{left, top, right - left, bottom - top}, half);
    // A corner is where the closing line meets the curve, and where a segment's end coincides with its control
    // point beside it, so that the tangents on either side need not agree.
    const auto addCorner = [&](PointF p) { addAround(Rect{p.x, p.y, 0, 0}, miter); };
    if (_closedOutline) {
        addCorner(full.front());
        addCorner(full.back());
    }
    // The joints between segments lie at 3, 6, 9 and so on; the last entry is not one. Where the
    // control point before a joint coincides with it, the mirrored one after it does too, so
    // neither gives a tangent there.
    for (uint32_t end = 3; end + 1 < count; end += 3) {
        const PointF e = full[end], before = full[end - 1];
        if (e.x == before.x && e.y == before.y)
            addCorner(e);
    }
    return box;
}

// ---- Element operations ----

void Bezier::Draw(IRenderer* renderer, const DrawContext& context)
{
    if (IsEmpty())
        return;
    Rect controls;
    const std::vector<PointF> full = GetControlPoints(&controls);
    PointF corners[4];
    // The curve lies within its control points: a repaint that misses them, widened by the most the paint box
    // grows by and a little for rounding, misses the curve, without its extrema worked out.
    const float drawn = std::max(_width > 0 ? _width : 0.0f, 1.0f);
    const float extent = std::max({std::fabs(controls.x), std::fabs(controls.y), std::fabs(controls.x + controls.width),
                                   std::fabs(controls.y + controls.height)});
    // Width 2 and coordinates up to 1000 give 10 + 2 + 1 + 0.1 = 13.1 units on each side. The last
    // part grows with the coordinates because float rounding does. The tangent legs of a selected
    // curve lie inside this box too, so returning here does not lose them.
    const float reach = miterReachWidths * drawn + std::max(_width, 0.0f) + 1 + 1e-4f * extent;
    const Rect around{controls.x - reach, controls.y - reach, controls.width + 2 * reach, controls.height + 2 * reach};
    // Coordinates that overflow the widened box skip this quick test and are left to the paint box
    // below.
    if (std::isfinite(around.x) && std::isfinite(around.y) && std::isfinite(around.width) &&
        std::isfinite(around.height)) {
        GetRectCorners(around, corners);
        if (!renderer->IsRectDirty(corners, 4))
            return;
    }
    Rect box = GetPaintBox(full);
    // The tangent legs of a selected curve reach its control points.
    if (context.selected)
        box.UnionWith(Rect{controls.x - 0.5f, controls.y - 0.5f, controls.width + 1, controls.height + 1});
    GetRectCorners(box, corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    const uint32_t count = static_cast<uint32_t>(full.size());
    // The fill goes first, the stroke over it and the legs of a selected curve on top.
    if (const std::optional<FillColorForDraw> fill =
            GetFillColorForDraw(context, _fillColor, _fillPattern, _fillPatternColor))
        renderer->FillPath(fill->color, 0, _fillPattern, fill->patternColor, full.data(), count);
    if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _lineColor, _lineStyle, _width))
        renderer->DrawBezier(line->color, line->style, line->width, full.data(), count, _closedOutline);
    if (context.selected) {
        // The tangent legs, faint.
        const uint32_t color = (ResolveColor(context, GetPredefinedColorId(u"Grid"), false) & 0x00FFFFFFu) | 0x40000000u;
        for (uint32_t i = 1; i < count; ++i) {
            // Leaves out the leg between a segment's two control points, which ends at 2, 5, 8 and
            // so on. A last entry at such a place is different: it is the end of a quadratic,
            // whose single control point has a leg to either end.
            if (i % 3 != 2 || i == count - 1)
                renderer->DrawLine(color, full[i - 1].x, full[i - 1].y, full[i].x, full[i].y, 1.0f);
        }
    }
}

void Bezier::Invalidate()
{
    if (IsEmpty())
        return;
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame == nullptr)
        return;
    if (!projectOrFrame->HasPlayWindows())
        return;
    // No colour table is reachable from here: only the predefined transparent colour counts as invisible.
    static const ColorId transparent = GetPredefinedColorId(u"Transparent");
    // Skips the repaint when nothing could show: no flashing, a transparent fill, a line that is
    // transparent or has no width, and no design view to outline the curve.
    if (!GetFlash() && _fillColor == transparent && (_lineColor == transparent || !(_width > 0)) &&
        !projectOrFrame->ShowsDesignView())
        return;
    // As far as the dirty test in Draw reaches: a negative width draws no stroke, only the design outline.
    PointF corners[4];
    GetRectCorners(GetPaintBox(), corners);
    InvalidatePolygon(corners, 4, 0);
}

uint32_t Bezier::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                         float tolerance)
{
    if (IsEmpty())
        return HitNothing;
    const bool filled = GetFillColorForDraw(context, _fillColor, _fillPattern, _fillPatternColor).has_value();
    const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _lineColor, _lineStyle, _width);
    if (!filled && !line)
        return HitNothing;
    std::vector<PointF> full = GetControlPoints();
    const uint32_t count = static_cast<uint32_t>(full.size());
    if (line) {
        // Tests the straight legs between control points, not the curve itself.
        for (uint32_t i = 1; i < count; ++i) {
            // The leg between a segment's two control points is not part of the outline's hull.
            if (count >= 4 && i % 3 == 2)
                continue;
            // A copy, as the list must stay in container coordinates for the next leg and for the
            // fill test.
            PointF leg[2] = {full[i - 1], full[i]};
            TransformPointsToRoot(leg, 2);
            if (HitTestSegment(hitTransform, x, y, leg[0].x, leg[0].y, leg[1].x, leg[1].y, line->width, tolerance))
                return HitOutline;
        }
    }
    if (filled) {
        // Turns the list itself into screen coordinates, which is why the outline test has to come
        // first. The polygon tested is that of the control points.
        TransformPointsToRoot(full.data(), count);
        hitTransform->DrawingToScreenPoints(full.data(), full.data(), count);
        if (IsPointInPolygon(full.data(), count, x, y))
            return HitInside;
    }
    return HitNothing;
}

PointF Bezier::GetLocation() const
{
    return IsEmpty() ? PointF{0, 0} : _points[0];
}

void Bezier::SetLocation(float x, float y)
{
    if (IsEmpty() || (_points[0].x == x && _points[0].y == y))
        return;
    // The offsets are taken before the loop, which moves the first point as well. Implied control
    // points need no care, as the mirror of two shifted points shifts by the same amount. One
    // ChangePoints call for the whole list gives one pair of notifications.
    const float dx = x - _points[0].x;
    const float dy = y - _points[0].y;
    ChangePoints([&] {
        for (PointF& p : _points) {
            p.x += dx;
            p.y += dy;
        }
    });
}

PointF Bezier::GetCenter() const
{
    if (IsEmpty())
        return {0, 0};
    // The mean of the stored points; implied control points do not count towards it.
    float x = 0, y = 0;
    for (const PointF& p : _points) {
        x += p.x;
        y += p.y;
    }
    return {x / static_cast<float>(_points.size()), y / static_cast<float>(_points.size())};
}

// The handles are the control points (GetControlPoints), found without making the list: a selection's handles
// are asked of each element one by one at every paint. After the first four points come groups of three: the
// point mirrored through the one before it, and the next two points.
namespace {

uint32_t ControlPointCount(uint32_t points)
{
    // After the fourth point, the fifth, seventh, ninth and so on each bring an implied one: 5
    // points make 6 entries, 6 make 7 and 7 make 9. Up to four are returned unchanged, which also
    // keeps points - 3 from wrapping.
    return points <= 4 ? points : points + (points - 3) / 2;
}

} // namespace

uint32_t Bezier::GetGrabHandleCount() const
{
    return IsEmpty() ? 0 : ControlPointCount(GetPointCount());
}

PointF Bezier::GetGrabHandlePosition(uint32_t handle) const
{
    if (handle >= ControlPointCount(GetPointCount()))
        return PointF{0, 0};
    if (handle < 4)
        return _points[handle];
    // Handles 4, 5 and 6 are group 0 with first = 4: the mirror of point 2 through point 3, then
    // points 4 and 5. Handle 7 opens group 1 with first = 6 and mirrors point 4 through point 5.
    const uint32_t group = (handle - 4) / 3, place = (handle - 4) % 3;
    const uint32_t first = 4 + 2 * group;
    if (place == 0) {
        const PointF& l = _points[first - 1];
        const PointF& m = _points[first - 2];
        return {2 * l.x - m.x, 2 * l.y - m.y};
    }
    return _points[first + place - 1];
}

void Bezier::MoveGrabHandle(uint32_t h, float x, float y, float, float)
{
    const uint32_t count = GetGrabHandleCount();
    if (h >= count)
        return;
    // Two or three points have no joint to keep smooth, so the point moves alone.
    if (count < 4) {
        SetPoint(h, x, y);
        return;
    }
    const PointF current = GetGrabHandlePosition(h);
    const float dx = x - current.x;
    const float dy = y - current.y;
    const uint32_t last = GetPointCount() - 1;
    // The start point takes its control point along, so the tangent keeps its direction and
    // length.
    if (h == 0) {
        MovePointBy(1, dx, dy);
        SetPoint(0, x, y);
    } else if (h == count - 1 && h % 3 == 0) {
        SetPoint(last, x, y);
        MovePointBy(last - 1, dx, dy);
    } else if (h == 1) {
        SetPoint(1, x, y);
    } else if (h % 3 == 0) {
        // A joint takes the control point before it along. The one after it is the mirror of these
        // two and so moves by the same amount, which keeps the tangents on both sides.
        MovePointBy(StoredIndexOfHandle(h - 1), dx, dy);
        SetPoint(StoredIndexOfHandle(h), x, y);
    } else if (h % 3 == 1) {
        // An implied control point: its stored mirror moves the other way.
        MovePointBy(StoredIndexOfHandle(h - 2), -dx, -dy);
    } else {
        // A second control point, such as handle 5, which is stored point 5 - 4 / 3 = 4. An
        // implied point after it swings the opposite way by itself.
        SetPoint(StoredIndexOfHandle(h), x, y);
    }
}

void Bezier::FlipHorizontal(float axisX)
{
    // Stored points that change are set one by one, with their own notifications. Implied ones
    // follow by themselves, as a mirrored midpoint is still the midpoint. With the axis at 50, x =
    // 30 goes to 70.
    for (uint32_t i = 0; i < GetPointCount(); ++i)
        SetPoint(i, 2 * axisX - _points[i].x, _points[i].y);
}

void Bezier::FlipVertical(float axisY)
{
    for (uint32_t i = 0; i < GetPointCount(); ++i)
        SetPoint(i, _points[i].x, 2 * axisY - _points[i].y);
}

void Bezier::Rotate(float cx, float cy, float degrees)
{
    const float radians = degrees * RadiansPerDegree;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    for (uint32_t i = 0; i < GetPointCount(); ++i) {
        // Both offsets are read before SetPoint overwrites the point, as each new coordinate
        // depends on both old ones. Turning by 90 degrees about the origin takes (10, 0) to (0,
        // 10).
        const float x = _points[i].x - cx;
        const float y = _points[i].y - cy;
        SetPoint(i, cx + x * c - y * s, cy + x * s + y * c);
    }
}

} // namespace Drawing
