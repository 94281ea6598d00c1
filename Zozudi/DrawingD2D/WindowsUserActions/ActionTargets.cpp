/*
 * Finds the elements that runtime actions work on, starting either from the action's owner or from
 * the whole project. FindSiblingCharts compares centre points within the owner's container, while
 * FindDrawingCharts walks the project and goes by exact type. The results are plain pointers into
 * the drawing and may be null, so callers have to test them.
 */
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"

#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RectangularElement.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

namespace {

PointF Centre(const RectangularElement& element)
{
    const Rect bounds = element.GetBounds();
    return {bounds.x + 0.5f * bounds.width, bounds.y + 0.5f * bounds.height};
}

} // namespace

bool IsExactly(const Element* element, const Type& type)
{
    // Compares addresses, not names: a type is identified by its one static Type object, and a
    // null element matches nothing.
    return element != nullptr && &element->GetType() == &type;
}

SiblingCharts FindSiblingCharts(const Element* owner)
{
    SiblingCharts found;
    const auto* rectangular = dynamic_cast<const RectangularElement*>(owner);
    IContainer* container = owner != nullptr ? owner->GetContainer() : nullptr;
    // Without a rectangle there is no centre to measure from, and without a container there are no
    // siblings, so both results stay null.
    if (rectangular == nullptr || container == nullptr)
        return found;
    const PointF centre = Centre(*rectangular);
    float best = 0;
    for (const RefCountedPtr<Element>& child : container->GetContainerElement().GetChildren()) {
        auto* runChart = dynamic_cast<RunChart*>(child.Get());
        auto* logChart = dynamic_cast<LogChart*>(child.Get());
        if (runChart == nullptr && logChart == nullptr)
            continue;
        const PointF other = runChart != nullptr ? Centre(*runChart) : Centre(*logChart);
        const float dx = other.x - centre.x;
        const float dy = other.y - centre.y;
        // The squared distance orders the charts just as the real one would, so no square root is
        // needed.
        const float distance = dx * dx + dy * dy;
        // The first chart of a kind is taken at any distance; a later one must beat best, which
        // either kind may have set. With a run chart at 100, a log chart at 25 and a run chart at
        // 64, the first two are kept, as 64 is not below 25.
        if (runChart != nullptr && (found.runChart == nullptr || distance < best)) {
            found.runChart = runChart;
            best = distance;
        } else if (logChart != nullptr && (found.logChart == nullptr || distance < best)) {
            found.logChart = logChart;
            best = distance;
        }
    }
    return found;
}

DrawingCharts FindDrawingCharts(IProject* project)
{
    DrawingCharts found;
    // A run chart overwrites the one before it, while a log chart ends the walk. Visiting run A,
    // run B, log C, run D therefore gives B and C, and D is never reached.
    UserAction::ForEachElement(project, [&](Element* element, bool* stop) {
        if (IsExactly(element, RunChart::StaticType)) {
            found.runChart = static_cast<RunChart*>(element);
        } else if (IsExactly(element, LogChart::StaticType)) {
            found.logChart = static_cast<LogChart*>(element);
            *stop = true;
        }
    });
    return found;
}

StringBuffer GetOwnerText(Element* owner)
{
    StringBuffer text;
    PropertyDescriptor* descriptor = owner != nullptr ? owner->GetTextPD() : nullptr;
    // A text descriptor that is not a value descriptor is treated like a missing one, and the text
    // stays empty.
    ValuePropertyDescriptor* value = descriptor != nullptr ? descriptor->AsValuePD() : nullptr;
    if (value != nullptr)
        value->GetValueText(owner, text);
    return text;
}

} // namespace Drawing::Windows
