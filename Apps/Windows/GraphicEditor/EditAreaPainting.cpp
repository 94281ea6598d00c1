#include "EditAreaPainting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/D2DBitmap.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"

using namespace Drawing;

namespace EditAreaPainting {

namespace {

constexpr float minimumGridStep = 9.99f;
constexpr float minimumAxisLength = 19.99f;
constexpr float guideDashUnits = 6;
constexpr float handleFillHalf = 4.5f;
constexpr float handleOutlineHalf = 3;
constexpr float primaryMarkHalf = 1;
constexpr float rotationDiscRadius = 4.5f;
constexpr float rotationRingRadius = 3;
constexpr float errorBoxMargin = 5;
constexpr float layoutLimit = 10000;
constexpr float readoutOffset = 6;
constexpr float readoutOpacity = 0.5f;
// Past this many DIPs a float no longer holds a handle's square on whole pixels.
constexpr float stampLimit = 1 << 20;

// Which of the kinds the editor's marks and bounds know an element's class is. Found once for each class: a
// failing dynamic_cast compares type names all along the class tree, and a drag asks this of each element it
// moves, and of the drawing's thousands of containers, at every step. Drawing objects belong to the GUI thread,
// and so does this table.
struct EditorMarkKinds {
    bool rectangular = false;
    bool rotatable = false;
    bool rectangle = false;
    bool line = false;
};

EditorMarkKinds KindsOf(Element* element)
{
    static std::vector<std::pair<const std::type_info*, EditorMarkKinds>> known;
    const std::type_info* type = &typeid(*element);
    for (const auto& [knownType, kinds] : known)
        if (knownType == type)
            return kinds;
    const EditorMarkKinds kinds{dynamic_cast<RectangularElement*>(element) != nullptr,
                                dynamic_cast<RotatableRectangularElement*>(element) != nullptr,
                                dynamic_cast<Drawing::Rectangle*>(element) != nullptr,
                                dynamic_cast<Line*>(element) != nullptr};
    known.emplace_back(type, kinds);
    return kinds;
}

Rect BoundsOf(Element* element)
{
    // Element is a base of RectangularElement along one path only.
    if (element == nullptr || !KindsOf(element).rectangular)
        return {};
    return static_cast<RectangularElement*>(element)->GetBounds();
}

struct Box {
    float left, top, right, bottom;
    void Grow(PointF p)
    {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
};

PointF PixelCentre(PointF p)
{
    return {std::floor(p.x) + 0.5f, std::floor(p.y) + 0.5f};
}

// The window's client area mapped into the coordinates the transform maps to the window.
bool VisibleBox(const Matrix3x2& toWindow, const View& view, Box& box)
{
    Matrix3x2 fromWindow = toWindow;
    if (!fromWindow.Invert())
        return false;
    const PointF corners[4] = {{0, 0}, {view.client.width, 0}, {view.client.width, view.client.height},
                               {0, view.client.height}};
    const PointF first = fromWindow.TransformPoint(corners[0]);
    box = {first.x, first.y, first.x, first.y};
    for (const PointF& corner : corners)
        box.Grow(fromWindow.TransformPoint(corner));
    return true;
}

// The multiples k × step with first ≤ k × step ≤ last, by index so that huge values cannot stall the loop.
template <typename F>
void ForEachMultiple(float step, float first, float last, F&& f)
{
    const double low = std::ceil(double(first) / step), high = std::floor(double(last) / step);
    if (!(low <= high))
        return;
    for (double k = low; k <= high; ++k)
        f(float(k * step));
}

void DrawSquare(IRenderer& renderer, uint32_t argb, PointF c, float half)
{
    // The renderer's outline lies inside the rectangle; half a width more centres it on the square's edge.
    const Rect r{c.x - half - 0.5f, c.y - half - 0.5f, 2 * half + 1, 2 * half + 1};
    renderer.DrawRectangle(argb, LineStyle::Flat, 1, &r, 0);
}

Rect HandleSquare(PointF c)
{
    return {c.x - handleFillHalf, c.y - handleFillHalf, 2 * handleFillHalf, 2 * handleFillHalf};
}

// One grab handle centred on c, the centre of a pixel.
void DrawGrabHandle(IRenderer& renderer, PointF c, bool enabled, bool primary)
{
    const uint32_t fill = enabled ? HandleFillArgb : DisabledHandleFillArgb;
    const uint32_t outline = enabled ? HandleOutlineArgb : DisabledHandleOutlineArgb;
    const Rect square = HandleSquare(c);
    renderer.FillRectangle(fill, LightingStyle::None, 0, FillPattern::Solid, 0, &square, 0);
    DrawSquare(renderer, outline, c, handleOutlineHalf);
    if (primary)
        DrawSquare(renderer, outline, c, primaryMarkHalf);
}

// Points of an element gathered to be mapped to the root together, in one walk up its containers: most
// elements have a few, so they stay on the stack.
class PointsToMap {
public:
    void Add(PointF p)
    {
        if (_count == _few.size() && _many.empty())
            _many.assign(_few.begin(), _few.end());
        if (!_many.empty())
            _many.push_back(p);
        else
            _few[_count] = p;
        ++_count;
    }
    PointF* Data() { return _many.empty() ? _few.data() : _many.data(); }
    uint32_t Count() const { return _count; }

private:
    std::array<PointF, 16> _few;
    std::vector<PointF> _many;
    uint32_t _count = 0;
};

// The element's handles: the window DIP at the pixel centre of each, and whether it is enabled.
template <typename F>
void ForEachGrabHandle(Element* element, const View& view, F&& f)
{
    PointsToMap handles;
    // Counted once: a Bezier counts its handles by finding its control points.
    const uint32_t count = element->GetGrabHandleCount();
    for (uint32_t i = 0; i < count; ++i)
        handles.Add(element->GetGrabHandlePosition(i));
    element->TransformPointsToRoot(handles.Data(), handles.Count());
    for (uint32_t i = 0; i < handles.Count(); ++i)
        f(PixelCentre(view.ToWindow(handles.Data()[i])), element->IsGrabHandleEnabled(i));
}

// The whole device pixel ratios a window's grab handles are copied at; at others Qt scales a copy by the ratio
// and smooths it.
constexpr int mostStampedRatio = 4;

int StampedRatio(double pixelRatio)
{
    return pixelRatio >= 1 && pixelRatio <= mostStampedRatio && pixelRatio == std::floor(pixelRatio) ? int(pixelRatio)
                                                                                                      : 0;
}

// A grab handle drawn once into a picture of its square at a whole pixel ratio, by kind; null when some pixel of
// it is not opaque, as then a copy would not give the pixels of drawing it in place. Its square starts on a whole
// pixel, as a handle centred on a pixel centre does, so both are drawn alike.
IImage* HandleStamp(bool enabled, bool primary, int ratio)
{
    static const Windows::AppGraphicObjects graphics;
    static std::array<std::optional<RefCountedPtr<Windows::D2DBitmap>>, 4 * mostStampedRatio> stamps;
    std::optional<RefCountedPtr<Windows::D2DBitmap>>& stamp =
        stamps[4 * size_t(ratio - 1) + (enabled ? 2 : 0) + (primary ? 1 : 0)];
    if (!stamp) {
        const int side = int(2 * handleFillHalf);
        QImage image(side * ratio, side * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            Windows::QtRenderer renderer(graphics);
            renderer.BeginDraw(painter, QRegion(0, 0, side, side));
            DrawGrabHandle(renderer, {handleFillHalf, handleFillHalf}, enabled, primary);
            renderer.EndDraw();
        }
        bool opaque = true;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque = opaque && qAlpha(image.pixel(x, y)) == 255;
        stamp = opaque ? MakeRefCounted<Windows::D2DBitmap>(std::vector<QImage>{image})
                       : RefCountedPtr<Windows::D2DBitmap>();
    }
    return stamp->Get();
}

// The owner's bounds in the container's child coordinates, with the origin.
Box OwnerBox(IContainer* container)
{
    Box box{0, 0, 0, 0};
    const Rect b = BoundsOf(container->GetOwnerElement());
    Matrix3x2 toChildren = container->GetTransform();
    if (toChildren.Invert()) {
        const PointF corners[4] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height},
                                   {b.x, b.y + b.height}};
        for (const PointF& corner : corners)
            box.Grow(toChildren.TransformPoint(corner));
    }
    return box;
}

void AddCorners(PointsToMap& points, const Rect& r)
{
    for (const PointF corner :
         {PointF{r.x, r.y}, PointF{r.x + r.width, r.y}, PointF{r.x + r.width, r.y + r.height}, PointF{r.x, r.y + r.height}})
        points.Add(corner);
}

void GrowByEditorMarks(Box& box, Element* element, const View& view)
{
    if (!element->GetVisibleInLayout())
        return;
    // The handles lie on the element's bounds, line ends and points; a Bezier's include its control points.
    PointsToMap points;
    const uint32_t handles = element->GetGrabHandleCount();
    for (uint32_t i = 0; i < handles; ++i)
        points.Add(element->GetGrabHandlePosition(i));
    const EditorMarkKinds kinds = KindsOf(element);
    if (kinds.rotatable) {
        auto* rotatable = static_cast<RotatableRectangularElement*>(element);
        const Rect b = rotatable->GetBounds();
        points.Add({b.x + rotatable->GetOriginOffsetX() * b.width, b.y + rotatable->GetOriginOffsetY() * b.height});
    }
    // The design view outlines an invisible border where a visible one would be drawn.
    if (kinds.rectangle)
        AddCorners(points, static_cast<Drawing::Rectangle*>(element)->GetBorderRect());
    if (kinds.line) {
        auto* line = static_cast<Line*>(element);
        PointF quad[4];
        line->GetOutlineQuad(quad);
        for (const PointF p : quad)
            points.Add(p);
    }
    // A text shown in grey where its colour is transparent.
    Rect text{0, 0, -1, -1};
    element->GetTextRect(text);
    if (text.width >= 0 && text.height >= 0)
        AddCorners(points, text);
    if (points.Count() > 0) {
        element->TransformPointsToRoot(points.Data(), points.Count());
        for (uint32_t i = 0; i < points.Count(); ++i)
            box.Grow(view.ToWindow(points.Data()[i]));
    }
    if (IContainer* container = element->AsContainer())
        for (uint32_t i = 0; i < container->GetChildCount(); ++i)
            GrowByEditorMarks(box, container->GetChild(i), view);
}

// Whether a repaint of part of the window reaches the box (in the renderer's current coordinates).
bool IsBoxDirty(IRenderer& renderer, float left, float top, float right, float bottom)
{
    const PointF corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    return renderer.IsRectDirty(corners, 4);
}

PathGeometry Circle(PointF c, float radius)
{
    PathGeometry circle;
    circle.BeginFigure({c.x - radius, c.y});
    circle.AddArc({c.x + radius, c.y}, radius, radius, 0, true, false);
    circle.AddArc({c.x - radius, c.y}, radius, radius, 0, true, false);
    circle.EndFigure(true);
    return circle;
}

} // namespace

RectF GetGridExtent(IContainer* container)
{
    Box box = OwnerBox(container);
    for (uint32_t i = 0; i < container->GetChildCount(); ++i) {
        Element* child = container->GetChild(i);
        if (KindsOf(child).rectangular) {
            // Its handles are its corners and the middles of its sides, which lie between the corners.
            const Rect b = static_cast<RectangularElement*>(child)->GetBounds();
            box.Grow({b.x, b.y});
            box.Grow({b.x + b.width, b.y + b.height});
            continue;
        }
        const uint32_t handles = child->GetGrabHandleCount();
        for (uint32_t h = 0; h < handles; ++h)
            box.Grow(child->GetGrabHandlePosition(h));
    }
    return {box.left, box.top, box.right, box.bottom};
}

void DrawContainerGrid(IRenderer& renderer, IContainer* container, const RectF& extent, const View& view,
                       uint32_t gridArgb)
{
    Matrix3x2 saved;
    renderer.GetTransform(&saved);
    const Matrix3x2 inner = container->GetTransform();
    renderer.PushTransform(&inner);
    Matrix3x2 toWindow;
    renderer.GetTransform(&toWindow);

    const Box box{extent.left, extent.top, extent.right, extent.bottom};
    Box visible{};
    if (!VisibleBox(toWindow, view, visible)) {
        renderer.SetTransform(&saved);
        return;
    }
    const Box shown{std::max(box.left, visible.left), std::max(box.top, visible.top),
                    std::min(box.right, visible.right), std::min(box.bottom, visible.bottom)};

    const float spacing = container->GetContainerElement().GetGridSpacing();
    if (spacing > 0 && spacing * view.zoom > minimumGridStep && shown.left <= shown.right &&
        shown.top <= shown.bottom) {
        // A repaint of part of the window draws the lines that cross it; a hairline reaches a pixel either side.
        const float reach = 1 / view.zoom;
        ForEachMultiple(spacing, shown.left, shown.right, [&](float x) {
            if (IsBoxDirty(renderer, x - reach, shown.top, x + reach, shown.bottom))
                renderer.DrawLine(gridArgb, x, shown.top, x, shown.bottom, 0);
        });
        ForEachMultiple(spacing, shown.top, shown.bottom, [&](float y) {
            if (IsBoxDirty(renderer, shown.left, y - reach, shown.right, y + reach))
                renderer.DrawLine(gridArgb, shown.left, y, shown.right, y, 0);
        });
    }

    if (view.zoom * box.right > minimumAxisLength) {
        const float f = 1 / view.zoom;
        const float a = 7.5f * f, head = 10 * f, c = 1.5f * f;
        // An arrow that ends beyond the window is cut short beyond it: what shows is the same.
        const float right = std::min(box.right, visible.right + head);
        const float bottom = std::min(box.bottom, visible.bottom + head);
        const float X = right + 3 * head, Y = bottom + 3 * head;
        PathGeometry axes;
        axes.SetFillMode(PathGeometry::FillMode::Winding);
        axes.BeginFigure({-c, -c});
        for (const PointF p : {PointF{X - head, -c}, PointF{X - head, -a}, PointF{X, 0}, PointF{X - head, a},
                               PointF{X - head, c}, PointF{c, c}, PointF{c, Y - head}, PointF{a, Y - head},
                               PointF{0, Y}, PointF{-a, Y - head}, PointF{-c, Y - head}})
            axes.AddLine(p);
        axes.EndFigure(true);
        // Qt fills the whole outline however little of it a part of the window shows: a part that neither arm
        // (with a pixel of smoothing) reaches skips it.
        if (IsBoxDirty(renderer, -c - f, -a - f, X + f, a + f) || IsBoxDirty(renderer, -a - f, -c - f, a + f, Y + f))
            renderer.FillGeometry(axes, BrushDescription::Solid(AxisArgb));
        const Font labelFont{StringBuffer(u"Arial"), 20 * f};
        const RefCountedPtr<Windows::D2DTextLayout> x = Windows::CreateD2DTextLayout(u"x", 1, labelFont, 100, false);
        const RefCountedPtr<Windows::D2DTextLayout> y = Windows::CreateD2DTextLayout(u"y", 1, labelFont, 100, false);
        renderer.DrawTextLayout(x.Get(), X + 2, -0.6f * 20 * f, AxisArgb, Matrix3x2::Identity(), nullptr,
                                HorzAlignment::Left);
        renderer.DrawTextLayout(y.Get(), -0.25f * 20 * f, Y - 3, AxisArgb, Matrix3x2::Identity(), nullptr,
                                HorzAlignment::Left);
    }
    renderer.SetTransform(&saved);
}

Rect GetGridOwnerExtent(IContainer* container)
{
    const Box box = OwnerBox(container);
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

RectF GetEditorMarksBox(Element* element)
{
    constexpr float nothing = std::numeric_limits<float>::infinity();
    Box box{nothing, nothing, -nothing, -nothing};
    GrowByEditorMarks(box, element, View{});
    if (box.left > box.right)
        return {0, 0, -1, -1};
    return {box.left, box.top, box.right, box.bottom};
}

RectF GetEditorMarksArea(Element* element, const View& view)
{
    constexpr float nothing = std::numeric_limits<float>::infinity();
    Box box{nothing, nothing, -nothing, -nothing};
    GrowByEditorMarks(box, element, view);
    if (box.left > box.right)
        return {0, 0, -1, -1};
    // A handle's square, its outline and the rotation disc reach this far from their pixel centres, which lie
    // within a DIP of their points; a design-view outline one drawing unit wide, and its smoothing, are within it.
    static_assert(EditorMarksReachDips == handleFillHalf + 2);
    const float reach = EditorMarksReachDips + EditorMarksReachUnits * view.zoom;
    return {box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
}

void DrawBorderGuides(IRenderer& renderer, const View& view, float drawingWidth, float drawingHeight,
                      uint32_t foregroundArgb)
{
    const float width = std::max(view.zoom, 1.0f);
    const float left = -view.origin.x / view.zoom, top = -view.origin.y / view.zoom;
    const float right = (view.client.width - view.origin.x) / view.zoom;
    const float bottom = (view.client.height - view.origin.y) / view.zoom;
    const float W = drawingWidth, H = drawingHeight;
    struct Guide {
        PointF from, to;
        bool offset;
    };
    const Guide guides[] = {
        {{-0.5f, -0.5f}, {-0.5f, bottom}, false},   {{-0.5f, -0.5f}, {-0.5f, top}, true},
        {{W + 0.5f, -0.5f}, {W + 0.5f, bottom}, false}, {{W + 0.5f, -0.5f}, {W + 0.5f, top}, true},
        {{-0.5f, -0.5f}, {right, -0.5f}, false},    {{-0.5f, -0.5f}, {left, -0.5f}, true},
        {{-0.5f, H + 0.5f}, {right, H + 0.5f}, false}, {{-0.5f, H + 0.5f}, {left, H + 0.5f}, true},
    };
    Matrix3x2 saved;
    renderer.GetTransform(&saved);
    const Matrix3x2 identity = Matrix3x2::Identity();
    renderer.SetTransform(&identity);
    for (const Guide& guide : guides) {
        PointF from = view.ToWindow(guide.from);
        const PointF to = view.ToWindow(guide.to);
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float length = std::hypot(dx, dy);
        if (guide.offset) {
            // A dash offset of one dash: the line starts with a gap, so both halves of a guide share dashes.
            const float skip = guideDashUnits * width;
            if (length <= skip)
                continue;
            from = {from.x + dx / length * skip, from.y + dy / length * skip};
        } else if (length <= 0) {
            continue;
        }
        // A repaint of part of the window draws the guides that reach it: half the width and a pixel of
        // smoothing either side of the line.
        const float reach = width / 2 + 1;
        if (!IsBoxDirty(renderer, std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                        std::max(from.x, to.x) + reach, std::max(from.y, to.y) + reach))
            continue;
        renderer.DrawLineWithEnds(foregroundArgb, LineStyle::Dashed, width, from.x, from.y, CapStyle::Flat, 0, to.x,
                                  to.y, CapStyle::Flat, 0);
    }
    renderer.SetTransform(&saved);
}

void DrawGrabHandles(IRenderer& renderer, Element* element, bool primary, const View& view)
{
    ForEachGrabHandle(element, view, [&](PointF c, bool enabled) { DrawGrabHandle(renderer, c, enabled, primary); });
}

void DrawGrabHandles(Windows::QtRenderer& renderer, Element* element, bool primary, const View& view,
                     double pixelRatio)
{
    std::vector<GrabHandleMark> marks;
    AddGrabHandleMarks(marks, element, primary, view);
    DrawGrabHandleMarks(renderer, marks, pixelRatio);
}

void AddGrabHandleMarks(std::vector<GrabHandleMark>& marks, Element* element, bool primary, const View& view)
{
    ForEachGrabHandle(element, view, [&](PointF c, bool enabled) { marks.push_back({c, enabled, primary}); });
}

void AddVisibleGrabHandleMarks(std::vector<GrabHandleMark>& marks, Element* element, bool primary, const View& view)
{
    // A handle's square with its smoothing reaches this far from its centre.
    constexpr float reach = handleFillHalf + 2;
    const float right = view.client.width + reach, bottom = view.client.height + reach;
    if (KindsOf(element).rectangular) {
        // A rectangular element's handles lie on its bounds, so four corners tell whether any can show; a pixel
        // more allows for the handles' pixel centres.
        PointsToMap corners;
        AddCorners(corners, static_cast<RectangularElement*>(element)->GetBounds());
        element->TransformPointsToRoot(corners.Data(), corners.Count());
        Box box{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
        for (uint32_t i = 0; i < corners.Count(); ++i)
            box.Grow(view.ToWindow(corners.Data()[i]));
        if (box.right < -reach - 1 || box.left > right + 1 || box.bottom < -reach - 1 || box.top > bottom + 1)
            return;
    }
    ForEachGrabHandle(element, view, [&](PointF c, bool enabled) {
        if (c.x > -reach && c.x < right && c.y > -reach && c.y < bottom)
            marks.push_back({c, enabled, primary});
    });
}

void DrawGrabHandleMarks(Windows::QtRenderer& renderer, const std::vector<GrabHandleMark>& marks, double pixelRatio)
{
    Matrix3x2 transform;
    renderer.GetTransform(&transform);
    const int ratio = StampedRatio(pixelRatio);
    const bool copied = ratio != 0 && transform.IsIdentity();
    // A pixel more all round also holds a handle drawn in place.
    const QRect dirty = renderer.GetDirtyBounds();
    const float dirtyLeft = float(dirty.left()) - 1, dirtyTop = float(dirty.top()) - 1;
    const float dirtyRight = float(dirty.right()) + 2, dirtyBottom = float(dirty.bottom()) + 2;
    for (const GrabHandleMark& mark : marks) {
        const PointF c = mark.centre;
        const bool stamped = copied && std::fabs(c.x) < stampLimit && std::fabs(c.y) < stampLimit;
        // Thousands of handles lie outside a part of the window repainted.
        if (stamped && (c.x + handleFillHalf <= dirtyLeft || c.x - handleFillHalf >= dirtyRight ||
                        c.y + handleFillHalf <= dirtyTop || c.y - handleFillHalf >= dirtyBottom))
            continue;
        IImage* stamp = stamped ? HandleStamp(mark.enabled, mark.primary, ratio) : nullptr;
        if (stamp != nullptr) {
            // Its pixels are the device's, one for one, on the handle's whole DIPs.
            const Rect square = HandleSquare(c);
            renderer.DrawOpaqueImage(*static_cast<Windows::D2DBitmap*>(stamp)->GetFrame(0), int32_t(square.x),
                                     int32_t(square.y));
        } else {
            DrawGrabHandle(renderer, c, mark.enabled, mark.primary);
        }
    }
}

void DrawRotationMarker(IRenderer& renderer, Element* element, const View& view)
{
    auto* rotatable = dynamic_cast<RotatableRectangularElement*>(element);
    if (rotatable == nullptr)
        return;
    const Rect b = rotatable->GetBounds();
    PointF p{b.x + rotatable->GetOriginOffsetX() * b.width, b.y + rotatable->GetOriginOffsetY() * b.height};
    element->TransformPointsToRoot(&p, 1);
    const PointF c = PixelCentre(view.ToWindow(p));
    renderer.FillGeometry(Circle(c, rotationDiscRadius), BrushDescription::Solid(RotationDiscArgb));
    renderer.StrokeGeometry(Circle(c, rotationRingRadius), BrushDescription::Solid(RotationRingArgb), 1,
                            LineStyle::Flat);
}

void DrawPositionReadout(IRenderer& renderer, Element* element, const View& view)
{
    auto* sized = dynamic_cast<MovableSizableRectangularElement*>(element);
    if (sized == nullptr)
        return;
    PointF corner{sized->GetX(), sized->GetY()};
    element->TransformPointsToRoot(&corner, 1);
    const PointF at = view.ToWindow(corner);
    const StringBuffer text = StringBuffer::Formatted(u"X:%g  Y:%g\rW:%g H:%g", sized->GetX(), sized->GetY(),
                                                      sized->GetWidth(), sized->GetHeight());
    renderer.DrawToolTip(text.GetText(), at.x + readoutOffset, at.y + readoutOffset, readoutOpacity);
}

std::vector<StringBuffer> GetFramePropertyLines(const IEditorProject::RegisteredBindings& bindings, uint16_t order)
{
    std::vector<StringBuffer> lines;
    for (const auto& [binding, saved] : bindings) {
        auto* frameBinding = dynamic_cast<FrameBinding*>(binding);
        if (frameBinding == nullptr)
            continue;
        const StringBuffer& exported = frameBinding->GetExportedPropertyName();
        const StringBuffer name = exported.IsEmpty() ? StringBuffer(u"(unnamed)") : exported;
        const char16_t* valueType = frameBinding->GetValueTypeName();
        PropertyDescriptor* descriptor = nullptr;
        StringBuffer className;
        if (Object* target = frameBinding->GetTargetObject()) {
            descriptor = frameBinding->GetTargetPropertyDescriptor();
            target->GetDisplayName(className);
        }
        lines.push_back(StringBuffer::Formatted(u"%s (%s) -> %s.%s", name, StringBuffer(valueType ? valueType : u""),
                                                descriptor != nullptr ? descriptor->GetName() : StringBuffer(),
                                                className));
    }
    // Code unit by code unit, so a text sorts before every longer text that starts with it.
    const auto less = [](const StringBuffer& a, const StringBuffer& b) { return a.View() < b.View(); };
    if (order == 1)
        std::stable_sort(lines.begin(), lines.end(), less);
    else if (order == 2)
        std::stable_sort(lines.begin(), lines.end(), [&](const StringBuffer& a, const StringBuffer& b) {
            return less(b, a);
        });
    return lines;
}

void DrawErrorLine(IRenderer& renderer, const StringBuffer& text)
{
    const RefCountedPtr<Windows::D2DTextLayout> layout = Windows::CreateD2DTextLayout(
        text.GetText(), int32_t(text.GetLength()), Font{StringBuffer(u"Arial"), 14}, layoutLimit, true);
    const Rect box{0, 0, layout->GetWidth() + 2 * errorBoxMargin, layout->GetHeight() + 2 * errorBoxMargin};
    renderer.FillRectangle(ErrorBoxArgb, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 0);
    renderer.DrawTextLayout(layout.Get(), errorBoxMargin, errorBoxMargin, ErrorTextArgb, Matrix3x2::Identity(),
                            nullptr, HorzAlignment::Left);
}

Rect OwnerBounds(IContainer* container)
{
    return BoundsOf(container->GetOwnerElement());
}

} // namespace EditAreaPainting
