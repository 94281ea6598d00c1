/*
 * Supplies the shared geometry of elements that occupy a rectangle: corner and anchor positions,
 * hit tests on outline and fill, the fill itself and the lock overlay. Everything starts from
 * GetBounds; hit tests carry its corners to root coordinates and then through the view's transform
 * before comparing them with the point. The base can be neither moved nor resized: its moving
 * methods assert, and derived classes that allow it override them and can use GetAnchorPoint and
 * MoveAnchor, which share one handle numbering.
 */
#include "DrawingLib/Elements/RectangularElement.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IImage.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IZoomable.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\RectangularElement");

// The type has no factory and adds no properties of its own.
const Type RectangularElement::StaticType(u"RectangularElement", nullptr, &Element::StaticType, nullptr, nullptr, 0);

namespace {

// The lock image the application last gave; kept for the process, as the application caches it anyway.
RefCountedPtr<IImage>& LockImageHolder()
{
    // The holder is allocated and never deleted, so no destructor releases the image while the
    // process shuts down.
    static auto* holder = new RefCountedPtr<IImage>();
    return *holder;
}

Rect Inset(const Rect& rect, float by)
{
    // The size shrinks by twice the inset and is not clamped, so an inset over half a side gives a
    // negative size. A negative inset grows the rectangle.
    return {rect.x + by, rect.y + by, rect.width - 2 * by, rect.height - 2 * by};
}

void MapByView(const IZoomable* hitTransform, PointF* points, uint32_t count)
{
    // Without a transform the points stay in root coordinates, and the tested point is then
    // compared in those.
    if (hitTransform != nullptr)
        hitTransform->DrawingToScreenPoints(points, points, count);
}

} // namespace

void RectangularElement::DrawLockOverlay(IRenderer* renderer, const DrawContext& context)
{
    const Rect b = GetBounds();
    // Neither flashed nor faded.
    const uint32_t color = ResolveColor(context, GetLockOverlayColor(), false);
    renderer->DrawRectangle(color, LineStyle::Flat, 2.0f, &b, 0);
    // Starts where the frame of width 2 ends: bounds of 100 by 40 leave 96 by 36 for the faded
    // fill.
    const Rect inner{b.x + 2, b.y + 2, b.width - 4, b.height - 4};
    renderer->FillRectangle(FadeColor(color), LightingStyle::None, 0, FillPattern::Solid, 0, &inner, 0);
    // Only the lock image depends on this; the frame and the faded fill are already drawn.
    if (!GetLockOverlayVisible())
        return;
    RefCountedPtr<IImage>& image = LockImageHolder();
    // With no application, an image obtained by an earlier call is still used.
    if (IDrawingApplication* application = GetDrawingApplication())
        application->GetBuiltInImage(image, IDrawingApplication::LockImage);
    if (!image)
        return;
    // The image is drawn as a square no larger than its own sides or the bounds: a 32 by 32 image
    // in bounds of 100 by 20 is drawn at 20.
    const float side =
        std::min({static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()), b.width, b.height});
    renderer->DrawImage(image.Get(), Rect{b.x, b.y, side, side}, 0.8f);
}

void RectangularElement::GetRootCorners(const Rect& r, PointF corners[4]) const
{
    // The corners run round the rectangle in order, which HitTestOutline needs to take neighbours
    // as edges.
    corners[0] = {r.x, r.y};
    corners[1] = {r.x + r.width, r.y};
    corners[2] = {r.x + r.width, r.y + r.height};
    corners[3] = {r.x, r.y + r.height};
    TransformPointsToRoot(corners, 4);
}

uint32_t RectangularElement::HitTest(const IZoomable* hitTransform, const DrawContext&, float x, float y, float)
{
    PointF corners[4];
    GetRootCorners(GetBounds(), corners);
    MapByView(hitTransform, corners, 4);
    return IsPointInPolygon(corners, 4, x, y) ? HitInside : HitNothing;
}

PointF RectangularElement::GetLocation() const
{
    const Rect b = GetBounds();
    return {b.x, b.y};
}

void RectangularElement::SetLocation(float, float)
{
    // A derived class that can be moved must override this; reaching the base is a caller's error.
    DRAWING_ASSERT(false, u"false");
}

PointF RectangularElement::GetGrabHandlePosition(uint32_t handle) const
{
    return GetAnchorPoint(GetBounds(), handle);
}

bool RectangularElement::IsGrabHandleEnabled(uint32_t) const
{
    return false;
}

void RectangularElement::MoveGrabHandle(uint32_t, float, float, float, float)
{
    DRAWING_ASSERT(false, u"false");
}

PointF RectangularElement::GetCenter() const
{
    const Rect b = GetBounds();
    return {b.x + b.width / 2, b.y + b.height / 2};
}

void RectangularElement::SetVerticalEdge(uint32_t, float)
{
    DRAWING_ASSERT(false, u"false");
}

void RectangularElement::SetHorizontalEdge(uint32_t, float)
{
    DRAWING_ASSERT(false, u"false");
}

float RectangularElement::GetVerticalEdge(uint32_t) const
{
    DRAWING_ASSERT(false, u"false");
    // Reached only if the assertion lets execution go on.
    return 0;
}

float RectangularElement::GetHorizontalEdge(uint32_t) const
{
    DRAWING_ASSERT(false, u"false");
    return 0;
}

bool RectangularElement::GetContentSize(SizeF*) const
{
    // There is no content size to report, and the argument is left unwritten.
    return false;
}

PointF RectangularElement::GetAnchorPoint(const Rect& r, uint32_t handle)
{
    // Handles run clockwise from the top left, with even numbers at corners and odd ones at the
    // middles of sides. For x 10, y 20, 100 by 40, handle 3 is (110, 40). A number past 7 gives
    // (0, 0), which a caller cannot tell from a real position.
    switch (handle) {
    case 0:
        return {r.x, r.y};
    case 1:
        return {r.x + r.width / 2, r.y};
    case 2:
        return {r.x + r.width, r.y};
    case 3:
        return {r.x + r.width, r.y + r.height / 2};
    case 4:
        return {r.x + r.width, r.y + r.height};
    case 5:
        return {r.x + r.width / 2, r.y + r.height};
    case 6:
        return {r.x, r.y + r.height};
    case 7:
        return {r.x, r.y + r.height / 2};
    default:
        return {0, 0};
    }
}

namespace {

// One axis of an anchor move: the near side (left or top) moves with the point and the far side stays, or
// the far side (right or bottom) moves and the near one stays.
void MoveSide(float& position, float& size, bool nearSide, bool farSide, float to, float minimum)
{
    if (nearSide) {
        const float farEdge = position + size;
        // From position 10 and size 50 the far edge is 60. With a minimum of 20, moving to 45
        // stops at position 40 and size 20, while moving to 30 gives size 30. A minimum of 0 or
        // less turns the limit off, and the size may become negative.
        if (minimum > 0 && to > farEdge - minimum) {
            position = farEdge - minimum;
            size = minimum;
        } else {
            size = farEdge - to;
            position = farEdge - size;
        }
    } else if (farSide) {
        // The near side stays fixed: from position 10 with a minimum of 20, moving to 25 gives 20
        // and moving to 50 gives 40.
        size = minimum > 0 && position + minimum > to ? minimum : to - position;
    }
}

} // namespace

void RectangularElement::MoveAnchor(Rect& r, uint32_t handle, float px, float py, float minWidth, float minHeight)
{
    // Handles 1 and 5 match neither list and leave the horizontal axis alone, as 3 and 7 do the
    // vertical one below. The lists must follow the numbering of GetAnchorPoint.
    MoveSide(r.x, r.width, handle == 0 || handle == 6 || handle == 7, handle == 2 || handle == 3 || handle == 4, px,
             minWidth);
    MoveSide(r.y, r.height, handle == 0 || handle == 1 || handle == 2, handle == 4 || handle == 5 || handle == 6, py,
             minHeight);
}

bool RectangularElement::HitTestOutline(const IZoomable* hitTransform, const DrawContext& context, ColorId lineColor,
                                        float lineWidth, float x, float y, float tolerance) const
{
    // The style is passed as Flat, so the gaps of a dashed border can be hit like the dashes.
    const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, lineColor, LineStyle::Flat, lineWidth);
    if (!line)
        return false;
    const float w = line->width;
    // The centre line of a stroke drawn inside the bounds.
    PointF corners[4];
    GetRootCorners(Inset(GetBounds(), w / 2), corners);
    for (uint32_t i = 0; i < 4; ++i) {
        const PointF& a = corners[i];
        const PointF& b = corners[(i + 1) % 4];
        // HitTestSegment receives the transform itself, so the corners are passed in root
        // coordinates; mapping them first would apply the view twice.
        if (HitTestSegment(hitTransform, x, y, a.x, a.y, b.x, b.y, w, tolerance))
            return true;
    }
    return false;
}

bool RectangularElement::HitTestFill(const IZoomable* hitTransform, const DrawContext& context, float lineWidth,
                                     ColorId fillColor, FillPattern pattern, ColorId patternColor, float x,
                                     float y) const
{
    // An interior that is not drawn cannot be hit.
    if (!GetFillColorForDraw(context, fillColor, pattern, patternColor))
        return false;
    PointF corners[4];
    // The inset keeps the strip under the border out of the fill's hit area.
    GetRootCorners(Inset(GetBounds(), GetBorderInset(lineWidth)), corners);
    MapByView(hitTransform, corners, 4);
    return IsPointInPolygon(corners, 4, x, y);
}

void RectangularElement::DrawFill(IRenderer* renderer, const DrawContext& context, float lineWidth, ColorId fillColor,
                                  FillPattern pattern, ColorId patternColor, LightingStyle lighting,
                                  float cornerRadius) const
{
    const std::optional<FillColorForDraw> fill = GetFillColorForDraw(context, fillColor, pattern, patternColor);
    if (!fill)
        return;
    uint8_t intensity = 0;
    // Without lighting or a colour table the intensity stays 0.
    if (lighting != LightingStyle::None && context.colorTable != nullptr)
        intensity = static_cast<uint8_t>(context.colorTable->GetLuminance(GetPredefinedColorId(u"Intensity3DEffect")));
    // The fill reaches 0.07 under the stroke, and no further out than that past the bounds.
    const float inset = GetBorderInset(lineWidth);
    const Rect rect = Inset(GetBounds(), inset - 0.07f);
    // A corner radius of 10 with an inset of 4 leaves 6, and one within the inset becomes square.
    const float radius = cornerRadius > inset ? cornerRadius - inset : 0;
    renderer->FillRectangle(fill->color, lighting, intensity, pattern, fill->patternColor, &rect, radius);
}

} // namespace Drawing
