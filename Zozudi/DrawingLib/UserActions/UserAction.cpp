/*
 * Supplies the defaults that untimed actions inherit and the element searches that concrete
 * actions share. One search measures distances among the children of the owner's container; the
 * others walk whole drawings through VisitTree, which carries a stop flag from one tree to the
 * next.
 */
#include "DrawingLib/UserActions/UserAction.h"

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProject.h"

namespace Drawing {

// No factory and no properties: the class is abstract, so only concrete actions can be created.
const Type UserAction::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr, nullptr, 0);

bool UserAction::IsRunning(IPlayWindow*, IProject*) const
{
    return false;
}

void UserAction::Cancel()
{
}

namespace {

PointF Centre(const Rect& bounds)
{
    return {bounds.x + 0.5f * bounds.width, bounds.y + 0.5f * bounds.height};
}

// A null container or a flag that is already set makes this a no-op, so callers can chain trees
// without checking between them.
void VisitTree(IContainer* container, const std::function<void(Element*, bool*)>& visit, bool* stop)
{
    if (container != nullptr && !*stop)
        container->ForEachChild(true, [&](Element* element, bool* stopOut) { visit(element, stopOut); }, stop);
}

} // namespace

// Looks at direct children of the owner's container only, and passes over those that are not
// rectangular. The loop does not skip the owner, so the test has to turn it down.
Element* UserAction::FindNearestSibling(bool (*accepts)(const Element* element)) const
{
    auto* owner = dynamic_cast<RectangularElement*>(_owner);
    IContainer* container = _owner != nullptr ? _owner->GetContainer() : nullptr;
    if (owner == nullptr || container == nullptr)
        return nullptr;
    const PointF centre = Centre(owner->GetBounds());
    Element* nearest = nullptr;
    float nearestDistance = 0;
    for (const RefCountedPtr<Element>& child : container->GetContainerElement().GetChildren()) {
        auto* rectangular = dynamic_cast<RectangularElement*>(child.Get());
        if (rectangular == nullptr || !accepts(child.Get()))
            continue;
        const PointF other = Centre(rectangular->GetBounds());
        const float dx = other.x - centre.x;
        const float dy = other.y - centre.y;
        // The squared distance orders the same as the true one and saves the root: offsets 3 and 4
        // give 25.
        const float distance = dx * dx + dy * dy;
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = child.Get();
            nearestDistance = distance;
        }
    }
    return nearest;
}

Element* UserAction::FindByKey(IPlayWindow* playWindow, IProject* project, const Type& type,
                               const std::function<bool(Element* element)>& hasKey)
{
    Element* found = nullptr;
    bool stop = false;
    const auto visit = [&](Element* element, bool* stopOut) {
        // Types are compared by address, so derived types do not match. The type test comes first,
        // which lets hasKey rely on the element's type.
        if (&element->GetType() == &type && hasKey(element)) {
            found = element;
            *stopOut = true;
        }
    };
    if (project != nullptr)
        VisitTree(project->GetRootElement(), visit, &stop);
    if (found == nullptr && project != nullptr && project->IsPlaying() && playWindow != nullptr) {
        // After a match the flag stays set, so the remaining frames are passed over and the first
        // match stands.
        for (FloatingFrame* frame : playWindow->GetFloatingFrames())
            VisitTree(frame->GetRootElement(), visit, &stop);
    }
    return found;
}

void UserAction::ForEachElement(IProject* project, const std::function<void(Element* element, bool* stop)>& visit)
{
    bool stop = false;
    if (project != nullptr)
        VisitTree(project->GetRootElement(), visit, &stop);
}

} // namespace Drawing
