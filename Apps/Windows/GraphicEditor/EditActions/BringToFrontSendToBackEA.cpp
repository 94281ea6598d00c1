#include "BringToFrontSendToBackEA.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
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

void UndoRedoB2F_S2B::Undo()
{
    // Each saved child to the front in turn leaves them in the saved order.
    for (const RefCountedPtr<Element>& child : _savedOrder)
        if (child->GetContainer() == _container)
            _container->BringToFront(child.Get());
}

UndoRedoBringToFront::UndoRedoBringToFront(const std::vector<Element*>& elements)
    : UndoRedoB2F_S2B(u"Bring to front", elements)
{
}

void UndoRedoBringToFront::Redo()
{
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it)
        if ((*it)->GetContainer() == _container)
            _container->BringToFront(it->Get());
}

UndoRedoSendToBack::UndoRedoSendToBack(const std::vector<Element*>& elements)
    : UndoRedoB2F_S2B(u"Send to back", elements)
{
}

void UndoRedoSendToBack::Redo()
{
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it)
        if ((*it)->GetContainer() == _container)
            _container->SendToBack(it->Get());
}
