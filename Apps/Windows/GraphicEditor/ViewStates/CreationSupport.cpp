/*
 * Stateless helpers shared by the creation states: finding the target container, converting
 * points, snapping, hints and recording. Points pass through three coordinate systems, from the
 * window to the drawing and on to the children of a container, and back the same way for
 * crosshairs and tooltips. Snapping works on points that are already in container coordinates.
 */
#include "ViewStates/CreationSupport.h"

#include <cmath>

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Angles.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "EditActions/CreateElementEA.h"
#include "HintManager.h"
#include "IEditArea.h"
#include "IEditorProject.h"
#include "UndoRedo.h"

using namespace Drawing;

namespace CreationSupport {

namespace {

// The polyline's angle label counts in steps of the same size and must change together with this
// value.
constexpr float angleStep = 5;

} // namespace

IContainer* GetRootContainer(IEditArea* area)
{
    RootElement* root = area->GetProject()->GetRootElement();
    return root != nullptr ? root->AsContainer() : nullptr;
}

PointF PointerToDrawing(IEditArea* area, PointF windowPoint)
{
    return area->GetZoomableWindow()->ScreenToDrawing(windowPoint.x, windowPoint.y);
}

ViewState::ContainerFilter Accepting(const Type& type)
{
    // The filter refers to the type without copying it, so the type must live as long as the
    // filter is used.
    return [&type](IContainer* container) { return container->CanInsert(type); };
}

IContainer* TargetContainer(IEditArea* area, Element* element, const Type& type, PointF windowPoint)
{
    // An element already inserted decides the container, wherever the pointer is now.
    if (element != nullptr)
        return element->GetContainer();
    IContainer* root = GetRootContainer(area);
    if (root == nullptr)
        return nullptr;
    return ViewState::FindContainerAt(root, Accepting(type), PointerToDrawing(area, windowPoint), nullptr);
}

PointF DrawingToChild(IContainer* container, PointF drawingPoint)
{
    PointF p = container->GetOwnerElement()->TransformPointFromRoot(drawingPoint.x, drawingPoint.y);
    // A copy, because it is inverted in place. If the transform has no inverse, the point stays in
    // the owner's coordinates.
    Matrix3x2 toChildren = container->GetTransform();
    if (toChildren.Invert())
        p = toChildren.TransformPoint(p);
    return p;
}

PointF ChildToDrawing(IContainer* container, PointF childPoint)
{
    // The reverse order of DrawingToChild: first the container's own transform, then the owner's
    // path to the root.
    PointF p = container->GetTransform().TransformPoint(childPoint);
    container->GetOwnerElement()->TransformPointsToRoot(&p, 1);
    return p;
}

PointF ChildToWindow(IEditArea* area, IContainer* container, PointF childPoint)
{
    const PointF p = ChildToDrawing(container, childPoint);
    return area->GetZoomableWindow()->DrawingToScreen(p.x, p.y);
}

PointF SnapToContainerGrid(IContainer* container, PointF point, bool finePlacement)
{
    // Fine placement returns before the container is used; only the grid needs one.
    if (finePlacement)
        return point;
    const float spacing = container->GetContainerElement().GetGridSpacing();
    return {StateSnapMouseToGrid::SnapToGrid(point.x, spacing), StateSnapMouseToGrid::SnapToGrid(point.y, spacing)};
}

PointF SnapToPreciseAngle(PointF reference, PointF point)
{
    const float dx = point.x - reference.x, dy = point.y - reference.y;
    const float degrees = std::atan2(dy, dx) * DegreesPerRadian;
    // Rounds to the nearest step. From 0;0 to 10;9 the angle is about 42 degrees or 8.4 steps,
    // which gives step 8, that is 40 degrees. The length of 13.45 becomes 13, so the result is
    // about 9.96;8.36. A distance below one half gives length 0 and thus the reference point
    // itself.
    const float step = std::floor(degrees * (1 / angleStep) + 0.5f);
    const float radians = step * angleStep * RadiansPerDegree;
    const float length = std::floor(std::sqrt(dx * dx + dy * dy) + 0.5f);
    return {reference.x + std::cos(radians) * length, reference.y + std::sin(radians) * length};
}

const char16_t* HighlightCaption(IEditArea* area, IContainer* container)
{
    return container == GetRootContainer(area) ? u"Create in Root Element" : u"Create in this container";
}

void ShowHint(Windows::IHintManager* hints, IRenderer& window, uint32_t id, const char16_t* text)
{
    // The hint manager is optional; without one the states work silently.
    if (hints != nullptr)
        hints->ShowHint(window, id, StringBuffer(text), false);
}

void RemoveHint(Windows::IHintManager* hints, IRenderer& window, uint32_t id)
{
    if (hints != nullptr)
        hints->HideHint(window, id);
}

void RecordCreation(IActionList& actions, const char16_t* name, Element* element)
{
    // The callers have already inserted the element, so this records a finished action and does
    // not perform it.
    actions.RecordDone(std::make_unique<CreatedElement>(name, element));
}

} // namespace CreationSupport
