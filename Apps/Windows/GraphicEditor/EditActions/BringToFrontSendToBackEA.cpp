#include "BringToFrontSendToBackEA.h"

#include <algorithm>
#include <unordered_set>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"

DRAWING_ASSERT_SOURCE(u"EditActions\\BringToFrontSendToBackEA");

using namespace Drawing;

UndoRedoB2F_S2B::UndoRedoB2F_S2B(const char16_t* displayName, const std::vector<Element*>& elements)
    : UndoRedoAction(displayName)
{
    DRAWING_ASSERT(!elements.empty(), u"!elements.empty()");
    _container = elements.empty() ? nullptr : elements.front()->GetContainer();
    DRAWING_ASSERT(_container != nullptr, u"_container != nullptr");
    const bool allInSameContainer = std::all_of(elements.begin(), elements.end(),
                                                [this](Element* e) { return e->GetContainer() == _container; });
    DRAWING_ASSERT(allInSameContainer, u"allInSameContainer");
    _containerOwner = RefCountedPtr<Element>(_container->GetOwnerElement(), addRef);
    for (Element* element : elements)
        _elements.emplace_back(element, addRef);
    for (uint32_t i = 0; i < _container->GetChildCount(); ++i)
        _savedOrder.emplace_back(_container->GetChild(i), addRef);
}

namespace {

// The order that bringing (or sending) each element to the end in turn, from the last to the first, leaves: the
// other children keep their order and the elements line up at that end in selection order, the first one
// outermost. An element listed twice ends where its first listing puts it; one gone from the container is passed
// over.
std::vector<Element*> OrderWithElementsAtEnd(IContainer* container,
                                             const std::vector<RefCountedPtr<Element>>& elements, bool toFront)
{
    std::unordered_set<const Element*> moving;
    std::vector<Element*> atEnd;
    for (const RefCountedPtr<Element>& element : elements)
        if (element->GetContainer() == container && moving.insert(element.Get()).second)
            atEnd.push_back(element.Get());
    std::vector<Element*> order;
    order.reserve(container->GetChildCount());
    if (!toFront)
        order = atEnd;
    for (const RefCountedPtr<Element>& child : container->GetContainerElement().GetChildren())
        if (!moving.contains(child.Get()))
            order.push_back(child.Get());
    if (toFront)
        order.insert(order.end(), atEnd.rbegin(), atEnd.rend());
    return order;
}

} // namespace

void UndoRedoB2F_S2B::Undo()
{
    // The saved children still here take their saved order above any that came since, as bringing each to the
    // front in turn would leave them, in one reorder: one at a time cost a pass over the children for each.
    std::unordered_set<const Element*> saved;
    for (const RefCountedPtr<Element>& child : _savedOrder)
        if (child->GetContainer() == _container)
            saved.insert(child.Get());
    std::vector<Element*> order;
    order.reserve(_container->GetChildCount());
    for (const RefCountedPtr<Element>& child : _container->GetContainerElement().GetChildren())
        if (!saved.contains(child.Get()))
            order.push_back(child.Get());
    for (const RefCountedPtr<Element>& child : _savedOrder)
        if (child->GetContainer() == _container)
            order.push_back(child.Get());
    const bool reordered = _container->ReorderChildren(order);
    DRAWING_ASSERT(reordered, u"reordered");
}

UndoRedoBringToFront::UndoRedoBringToFront(const std::vector<Element*>& elements)
    : UndoRedoB2F_S2B(u"Bring to front", elements)
{
}

void UndoRedoBringToFront::Redo()
{
    const bool reordered = _container->ReorderChildren(OrderWithElementsAtEnd(_container, _elements, true));
    DRAWING_ASSERT(reordered, u"reordered");
}

UndoRedoSendToBack::UndoRedoSendToBack(const std::vector<Element*>& elements)
    : UndoRedoB2F_S2B(u"Send to back", elements)
{
}

void UndoRedoSendToBack::Redo()
{
    const bool reordered = _container->ReorderChildren(OrderWithElementsAtEnd(_container, _elements, false));
    DRAWING_ASSERT(reordered, u"reordered");
}
