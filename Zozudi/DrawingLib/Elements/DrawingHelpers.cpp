/*
 * Two groups of free functions that keep no state of their own: geometry and colour arithmetic,
 * and walks over the elements of a drawing. HitTestSegment turns a line into a quad and hands it
 * to IsPointInPolygon, and PushUprightTransform feeds the renderer's present transform to
 * GetUprightTransform. GetElementToRootTransform climbs from an element to its root and uses
 * GetShowingFrame to go on into the drawing outside. The two Find functions visit the children of
 * a root once and keep their result in a captured variable.
 */
#include "DrawingLib/Elements/DrawingHelpers.h"

#include <algorithm>
#include <cmath>

#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IKeyboardInputElement.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/IZoomable.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\DrawingHelpers");

bool IsPointInPolygon(const PointF* points, uint32_t count, float x, float y)
{
    // A corner that is no number fails every comparison, which would count crossings for every point to
    // one side of the polygon: such a polygon covers nothing.
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
    // Each edge crossed to the right of the point flips the answer. In the square from (0, 0) to
    // (10, 10), the point (5, 5) has the right edge at x = 10 beyond it and the left edge at x = 0
    // behind it: one flip, so inside.
    bool inside = false;
    // With count 0 the start value of j wraps around, but the loop body does not run, so it is not
    // used as an index.
    for (uint32_t i = 0, j = count - 1; i < count; j = i++) {
        const PointF& a = points[j];
        const PointF& b = points[i];
        // The first test is strict on one side only, so a vertex at exactly the height y counts
        // for one side of the ray and is not crossed twice. It also skips horizontal edges, which
        // keeps the division by b.y - a.y from dividing by zero.
        if ((a.y > y) != (b.y > y) && (y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x > x)
            inside = !inside;
    }
    return inside;
}

bool HitTestSegment(const IZoomable* hitTransform, float px, float py, float x1, float y1, float x2, float y2,
                    float width, float minHalfWidth)
{
    PointF a{x1, y1};
    PointF b{x2, y2};
    // The point is already in output coordinates, so both ends and the width must be brought there
    // too; without a hit transform the two systems are taken as the same.
    float mappedWidth = width;
    if (hitTransform != nullptr) {
        a = hitTransform->DrawingToScreen(x1, y1);
        b = hitTransform->DrawingToScreen(x2, y2);
        mappedWidth = hitTransform->ScaleLength(width);
    }
    const float half = std::max(mappedWidth * 0.5f, minHalfWidth);
    // A segment of length zero has angle 0 and gives a quad without area, which no point hits.
    const float angle = std::atan2(b.y - a.y, b.x - a.x);
    const float s = std::sin(angle) * half;
    const float c = std::cos(angle) * half;
    // The ends are moved sideways by half the width, at right angles to the segment. From (0, 0)
    // to (10, 0) with half = 3, s is 0 and c is 3, which gives the corners (0, -3), (0, 3), (10,
    // 3) and (10, -3).
    const PointF quad[4] = {{a.x + s, a.y - c}, {a.x - s, a.y + c}, {b.x - s, b.y + c}, {b.x + s, b.y - c}};
    return IsPointInPolygon(quad, 4, px, py);
}

Rect AlignTextLayout(const Rect& box, HorzAlignment horizontal, VertAlignment vertical, float horizontalMargin,
                     float verticalMargin, ITextLayout* layout)
{
    const float lw = layout != nullptr ? layout->GetWidth() : 0.0f;
    const float lh = layout != nullptr ? layout->GetHeight() : 0.0f;
    Rect r{0, 0, lw, lh};
    switch (horizontal) {
    case HorzAlignment::Left: r.x = box.x + horizontalMargin; break;
    // The margin plays no part when centring, and a layout wider than the box sticks out equally
    // on both sides. A box at x = 10 with width 100 and a layout 40 wide gives 10 + 50 - 20 = 40.
    case HorzAlignment::Center: r.x = box.x + box.width / 2 - lw / 2; break;
    case HorzAlignment::Right: r.x = box.x + box.width - lw - horizontalMargin; break;
    }
    switch (vertical) {
    case VertAlignment::Top: r.y = box.y + verticalMargin; break;
    case VertAlignment::Center: r.y = box.y + box.height / 2 - lh / 2; break;
    case VertAlignment::Bottom: r.y = box.y + box.height - lh - verticalMargin; break;
    case VertAlignment::Baseline:
        // The first line's baseline lands on the lower edge of the box, without the margin: with y
        // = 10, height 20 and a baseline at 12, the layout starts at 18 and its baseline lies at
        // 30.
        r.y = box.y + box.height - (layout != nullptr ? layout->GetFirstLineBaseline() : 0.0f);
        break;
    }
    return r;
}

Matrix3x2 GetUprightTransform(const Matrix3x2& transform, const Rect& bounds)
{
    // The angle goes through degrees and back, as the stored drawings were made with.
    const float angle = static_cast<float>(std::atan2(-transform.m21, transform.m11) * double{DegreesPerRadian} *
                                           -double{RadiansPerDegree});
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float cx = bounds.x + bounds.width / 2;
    const float cy = bounds.y + bounds.height / 2;
    // The last two terms are the shift that keeps the centre where it is: putting (cx, cy) through
    // the matrix cancels every term with c or s and leaves (cx, cy).
    return {c, s, -s, c, cx - cx * c + cy * s, cy - cx * s - cy * c};
}

Matrix3x2 PushUprightTransform(IRenderer* renderer, const Rect& bounds)
{
    // Read before the push, since both the angle and the value to restore must come from the
    // transform in force until now.
    Matrix3x2 saved;
    renderer->GetTransform(&saved);
    const Matrix3x2 upright = GetUprightTransform(saved, bounds);
    renderer->PushTransform(&upright);
    return saved;
}

// The percentage must lie between 0 and 100: the weights then add up to 100 and no channel exceeds
// 255. Channels of 200 and 100 at 25 percent give (5000 + 7500) / 100 = 125. Alpha is blended like
// the colours.
uint32_t BlendColor(uint32_t a, uint32_t b, uint32_t percent)
{
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF;
        const uint32_t cb = (b >> shift) & 0xFF;
        result |= ((ca * percent + cb * (100 - percent)) / 100 & 0xFF) << shift;
    }
    return result;
}

Rect BoundingBox(const PointF* points, uint32_t count)
{
    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (uint32_t i = 1; i < count; ++i) {
        // std::fmin and std::fmax pass over a NaN when the other argument is a number, so one bad
        // coordinate does not spoil the box. If all are NaN, the result is NaN too.
        left = std::fmin(left, points[i].x);
        top = std::fmin(top, points[i].y);
        right = std::fmax(right, points[i].x);
        bottom = std::fmax(bottom, points[i].y);
    }
    return {left, top, right - left, bottom - top};
}

Matrix3x2 GetElementToRootTransform(const Element* element)
{
    Matrix3x2 r = Matrix3x2::Identity();
    const Element* e = element;
    for (;;) {
        // New matrices are multiplied on the right, so the transform nearest to the element is
        // applied first; swapping the factors would mix up the coordinate systems.
        r = r * e->GetLocalTransform();
        if (const IContainer* container = e->GetContainer()) {
            r = r * container->GetTransform();
            e = container->GetOwnerElement();
            continue;
        }
        if (IsElementOfType(e, u"FloatingFrame"))
            return r;
        const RootElement* re = e->AsRootElement();
        DRAWING_ASSERT(re != nullptr, u"re != nullptr");
        if (re == nullptr)
            return r;
        IProjectOrFrame* projectOrFrame = re->GetProjectOrFrame();
        if (projectOrFrame == nullptr || projectOrFrame->AsProject() != nullptr)
            return r;
        DRAWING_ASSERT(dynamic_cast<const RectangularElement*>(projectOrFrame->AsElement()) != nullptr,
                       u"frame != nullptr");
        Matrix3x2 inner;
        const RectangularElement* frame = GetShowingFrame(re, inner);
        if (frame == nullptr)
            return r;
        // The walk goes on from the frame, whose own local transform is multiplied in at the next
        // turn; hence inner needs to reach no further than the frame's coordinates.
        r = r * inner;
        e = frame;
    }
}

const RectangularElement* GetShowingFrame(const RootElement* root, Matrix3x2& inner)
{
    IProjectOrFrame* projectOrFrame = root->GetProjectOrFrame();
    if (projectOrFrame == nullptr || projectOrFrame->AsProject() != nullptr)
        return nullptr;
    const auto* frame = dynamic_cast<const RectangularElement*>(projectOrFrame->AsElement());
    if (frame == nullptr)
        return nullptr;
    // The shown drawing is scaled to fill the frame's rectangle, and mapped as the frame draws it.
    const Rect bounds = frame->GetBounds();
    // A drawing 200 wide in a frame 100 wide at x = 30 gets the factor 0.5 and the shift 30, so
    // its right edge at 200 lands at 130.
    inner = {bounds.width / root->GetWidth(), 0, 0, bounds.height / root->GetHeight(), bounds.x, bounds.y};
    if (const auto* shown = dynamic_cast<const Frame*>(frame))
        shown->GetInnerTransform(inner);
    return frame;
}

Element* FindNextKeyboardInputElement(IProjectOrFrame* projectOrFrame, Element* current)
{
    RootElement* root = projectOrFrame != nullptr ? projectOrFrame->GetRootElement() : nullptr;
    if (root == nullptr)
        return current;
    const auto tabIndexOf = [](Element* element) {
        const auto* input = dynamic_cast<IKeyboardInputElement*>(element);
        return input != nullptr ? input->GetTabIndexDescriptor()->GetValue(element) : -1;
    };
    // One pass finds the successor in whatever order the children come. With current at 2 and
    // candidates 1, 3, 5: 1 is taken first, 3 replaces it because it lies above current, and 5 is
    // no closer. With current at 5 and candidates 3, 1, the smallest, 1, remains. If nothing is
    // eligible, current is answered.
    Element* result = current;
    bool stop = false;
    root->ForEachChild(
        false,
        [&](Element* candidate, bool*) {
            const auto* input = dynamic_cast<IKeyboardInputElement*>(candidate);
            if (input == nullptr || !input->CanTakeKeyboardInput())
                return;
            const int32_t t = tabIndexOf(candidate);
            // A negative TabIndex takes the element out of the order.
            if (t < 0)
                return;
            // The first eligible candidate is taken without comparison, so that the later branches
            // have something other than current to measure against.
            if (result == nullptr || result == current) {
                result = candidate;
            } else if (current == nullptr) {
                if (t < tabIndexOf(result))
                    result = candidate;
            } else if (tabIndexOf(result) < tabIndexOf(current)) {
                // The best so far lies before current.
                if (t < tabIndexOf(result) || t > tabIndexOf(current))
                    result = candidate;
            } else if (t > tabIndexOf(current) && t < tabIndexOf(result)) {
                result = candidate;
            }
        },
        &stop);
    return result;
}

Button* FindButtonByVirtualKey(IProjectOrFrame* projectOrFrame, uint32_t key)
{
    RootElement* root = projectOrFrame != nullptr ? projectOrFrame->GetRootElement() : nullptr;
    if (root == nullptr)
        return nullptr;
    Button* found = nullptr;
    bool stop = false;
    root->ForEachChild(
        false,
        [&](Element* candidate, bool* stopTraversal) {
            // Exactly a button: classes derived from it do not count.
            if (&candidate->GetType() != &Button::StaticType)
                return;
            // The cast needs no check at run time, because the type record was just compared
            // exactly.
            auto* button = static_cast<Button*>(candidate);
            if (static_cast<uint32_t>(button->GetLinkedKey()) == key ||
                static_cast<uint32_t>(button->GetAlternateLinkedKey()) == key) {
                found = button;
                *stopTraversal = true;
            }
        },
        &stop);
    return found;
}

} // namespace Drawing
