/*
 * Selects elements with a rectangle dragged in the window. MouseDown pins one corner; MouseMove
 * then moves the opposite one and runs UpdateSelection, which rebuilds the selection from what the
 * band catches now, so elements drop out again when the band shrinks. Both corners are kept in
 * window coordinates, and grab handles are converted to these before they are tested. The
 * selection itself carries the scope from one move to the next: the container of its first element
 * is the one whose children are tested.
 */
#include "ViewStates/AreaSelectionVS.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "IEditArea.h"
#include "IEditorProject.h"
#include "ISelection.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// (29, 187, 240): half opaque inside, opaque outline.
constexpr uint32_t bandFillArgb = 0x801DBBF0;
constexpr uint32_t bandOutlineArgb = 0xFF1DBBF0;
constexpr float bandOutlineWidth = 1;

} // namespace

AreaSelection::AreaSelection(const ViewStateContext& context) : ViewState(context) {}

void AreaSelection::Start(uint32_t modifierFlags)
{
    ViewState::Start(modifierFlags);
    // The band always replaces the selection, whatever the modifiers.
    _area->GetSelection()->Clear();
}

void AreaSelection::MouseDown(uint32_t, int32_t, int32_t, float x, float y, uint32_t)
{
    // Neither this nor MouseUp searches for elements, so a click without a move in between selects
    // nothing.
    _bandStart = _bandEnd = {x, y};
}

void AreaSelection::MouseUp(uint32_t, int32_t, int32_t, float, float, uint32_t)
{
    // The selection stays as the band left it.
    Complete(true);
    // _area is read after Complete, so this object has to survive that call.
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}

void AreaSelection::MouseMove(int32_t, int32_t, float x, float y, uint32_t)
{
    _bandEnd = {x, y};
    UpdateSelection();
}

bool AreaSelection::IsCaught(Element* element) const
{
    // The corners go round the rectangle in order, as the polygon test needs; listed crosswise
    // they would form two triangles. Start and end may lie either way round, so a drag in any
    // direction works.
    const std::array<PointF, 4> band{PointF{_bandStart.x, _bandStart.y}, PointF{_bandEnd.x, _bandStart.y},
                                     PointF{_bandEnd.x, _bandEnd.y}, PointF{_bandStart.x, _bandEnd.y}};
    ZoomableWindow* window = _area->GetZoomableWindow();
    for (uint32_t i = 0; i < element->GetGrabHandleCount(); ++i) {
        PointF p = element->GetGrabHandlePosition(i);
        element->TransformPointsToRoot(&p, 1);
        p = window->DrawingToScreen(p.x, p.y);
        if (IsPointInPolygon(band.data(), uint32_t(band.size()), p.x, p.y))
            return true;
    }
    return false;
}

Element* AreaSelection::FindFirstCaught(Element* element) const
{
    // The return comes before the children are visited, so an invisible container hides its whole
    // subtree from the search.
    if (!element->GetVisibleInLayout())
        return nullptr;
    if (IContainer* container = element->AsContainer())
        for (uint32_t i = container->GetChildCount(); i-- > 0;)
            if (Element* found = FindFirstCaught(container->GetChild(i)))
                return found;
    return IsCaught(element) ? element : nullptr;
}

void AreaSelection::UpdateSelection()
{
    ISelection* selection = _area->GetSelection();
    // With a selection present, the band tests only the siblings of its first element. If that
    // element has no container, nothing is caught and the selection is emptied.
    if (!selection->GetElements().empty()) {
        IContainer* scope = selection->GetElements().front()->GetContainer();
        std::vector<Element*> caught;
        if (scope != nullptr)
            for (uint32_t i = 0; i < scope->GetChildCount(); ++i) {
                Element* child = scope->GetChild(i);
                if (child->GetVisibleInLayout() && IsCaught(child))
                    caught.push_back(child);
            }
        selection->SetElements(caught);
    }
    // Asked again, not an else branch: the step above may just have emptied the selection, and
    // then the whole tree is searched in the same call, so a drag can change to another container.
    // Only one element is set here; its siblings join at the next move.
    if (selection->GetElements().empty()) {
        RootElement* root = _area->GetProject()->GetRootElement();
        IContainer* container = root != nullptr ? root->AsContainer() : nullptr;
        Element* found = nullptr;
        if (container != nullptr)
            for (uint32_t i = container->GetChildCount(); i-- > 0 && found == nullptr;)
                found = FindFirstCaught(container->GetChild(i));
        if (found != nullptr)
            selection->SetElement(found);
    }
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}

void AreaSelection::Draw()
{
    ZoomableWindow* window = _area->GetZoomableWindow();
    // Half-pixel positions centre the outline, one unit wide, on a row of pixels. A band from x =
    // 10.7 to 20.2 is drawn from 10.5 to 20.5.
    const float left = std::floor(std::min(_bandStart.x, _bandEnd.x)) + 0.5f;
    const float top = std::floor(std::min(_bandStart.y, _bandEnd.y)) + 0.5f;
    const float right = std::floor(std::max(_bandStart.x, _bandEnd.x)) + 0.5f;
    const float bottom = std::floor(std::max(_bandStart.y, _bandEnd.y)) + 0.5f;
    Matrix3x2 saved;
    window->GetTransform(&saved);
    // The band is already in window coordinates, so the drawing's transform must not act on it; it
    // is put back before the container highlight is drawn.
    const Matrix3x2 identity = Matrix3x2::Identity();
    window->SetTransform(&identity);
    const Rect band{left, top, right - left, bottom - top};
    window->FillRectangle(bandFillArgb, LightingStyle::None, 0, FillPattern::Solid, 0, &band, 0);
    const PointF outline[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    window->DrawPolyline(bandOutlineArgb, LineStyle::Flat, bandOutlineWidth, outline, 4, true, CapStyle::Flat, 0,
                         CapStyle::Flat, 0);
    window->SetTransform(&saved);

    const ElementList& selected = _area->GetSelection()->GetElements();
    if (selected.empty())
        return;
    Element* first = selected.front().Get();
    IContainer* container = first->GetContainer();
    if (container == nullptr)
        return;
    DrawContainerHighlight(container, first->AsRootElement() != nullptr
                                          ? u"Selecting children of this container."
                                          : u"Selecting children of this container.\r\n(To move it instead, drag "
                                            u"its outline.)");
}
