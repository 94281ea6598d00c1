/*
 * Builds a Bézier curve click by click while its last point follows the pointer. The first MouseUp
 * creates the curve with two points; from then on OnSnappedPointChanged rewrites the last one, and
 * a further MouseUp fixes it by appending a new moving point behind it. The snapped position comes
 * from CreatePointsState.
 */
#include "ViewStates/CreateBezierVS.h"

#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Elements/Bezier.h"
#include "IEditArea.h"
#include "ISelection.h"
#include "ViewStates/CreationSupport.h"

using namespace Drawing;
using namespace Drawing::Windows::VirtualKeyCodes;

namespace {

// The moving point starts this far from the first, so the new curve is not empty.
constexpr float initialOffset = 1;

} // namespace

CreateBezier::CreateBezier(const ViewStateContext& context)
    : CreatePointsState(context, Bezier::StaticType, u"Create Bezier")
{
}

// Null until the first click has made the curve; GetPointCount and RemoveLastPoint use it
// unchecked, so they need an existing curve. The method's name hides the class in this scope,
// hence the qualified type.
Drawing::Bezier* CreateBezier::Bezier() const
{
    return static_cast<Drawing::Bezier*>(_element.Get());
}

uint32_t CreateBezier::GetPointCount() const
{
    return Bezier()->GetPointCount();
}

void CreateBezier::RemoveLastPoint()
{
    Bezier()->RemovePoint(GetPointCount() - 1);
}

void CreateBezier::Start(uint32_t modifierFlags)
{
    CreatePointsState::Start(modifierFlags);
    CreationSupport::ShowHint(_hintManager.Get(), *_area->GetZoomableWindow(), CreationSupport::LineHintId,
                              u"Click to set points. Double click to finalise. Press Alt for fine placement, Escape to "
                              u"cancel.");
}

void CreateBezier::MouseUp(uint32_t, int32_t, int32_t, float x, float y, uint32_t)
{
    EnsureSnappedPoint(x, y);
    if (!_element) {
        auto bezier = MakeRefCounted<Drawing::Bezier>();
        bezier->InsertPoint(0, _snappedPoint.x, _snappedPoint.y);
        bezier->InsertPoint(1, _snappedPoint.x + initialOffset, _snappedPoint.y + initialOffset);
        bezier->SetFillColor(Element::GetPredefinedColorId(u"Transparent"));
        _element = bezier;
        AppendElement(bezier.Get());
        if (ISelection* selection = _area->GetSelection())
            selection->SetElement(bezier.Get());
        return;
    }
    const uint32_t last = GetPointCount() - 1;
    const PointF moving = Bezier()->GetPoint(last);
    // A moving point exactly on an earlier one adds nothing. After a click at B the points are A,
    // B and a moving copy of B, so the second click of a double click on the same spot ends here.
    for (uint32_t i = 0; i < last; ++i) {
        const PointF p = Bezier()->GetPoint(i);
        if (p.x == moving.x && p.y == moving.y)
            return;
    }
    Bezier()->InsertPoint(last + 1, _snappedPoint.x, _snappedPoint.y);
}

void CreateBezier::OnSnappedPointChanged(IContainer*, float x, float y)
{
    if (_element)
        Bezier()->SetPoint(GetPointCount() - 1, x, y);
}

void CreateBezier::KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled)
{
    if (virtualKey == VK_ESCAPE)
        GiveUpPoint(handled);
    else
        CreatePointsState::KeyDown(virtualKey, modifiers, handled);
}

void CreateBezier::Draw()
{
    DrawWithTooltip(StringBuffer::Formatted(u"%g; %g", _snappedPoint.x, _snappedPoint.y));
}
