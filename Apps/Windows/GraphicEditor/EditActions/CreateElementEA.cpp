/*
 * Records the creation of an element so that it can be undone and redone. Both directions reach
 * the container through its counted owner element, which the constructor reads while the element
 * still has a container.
 */
#include "EditActions/CreateElementEA.h"

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"

using namespace Drawing;

CreatedElement::CreatedElement(const char16_t* displayName, Element* element)
    : UndoRedoAction(displayName), _element(element, addRef), _containerOwner(element->GetContainer()->GetOwnerElement(), addRef)
{
}

void CreatedElement::Redo()
{
    _containerOwner->AsContainer()->AppendChild(_element.Get());
}

void CreatedElement::Undo()
{
    _containerOwner->AsContainer()->RemoveChildElement(_element.Get());
}
