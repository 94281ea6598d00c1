#include "EditActions/PlaceElementsEA.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"

using namespace Drawing;

namespace {

// A placed element gone from the container is reported as the container reports a child it does not hold,
// with the line the report has always named.
constexpr const char16_t* reportedSource = u"Elements\\ContainerElement";
constexpr int32_t reportedLine = 72;

} // namespace

UndoRedoPlaceElements::UndoRedoPlaceElements(const char16_t* displayName, IContainer* container,
                                             std::vector<RefCountedPtr<Element>> elements)
    : UndoRedoAction(displayName),
      _container(container),
      _containerOwner(container->GetOwnerElement(), addRef),
      _elements(std::move(elements))
{
}

void UndoRedoPlaceElements::Redo()
{
    for (const RefCountedPtr<Element>& element : _elements)
        _container->GetContainerElement().InsertChild(_container->GetChildCount(), element.Get(), false);
}

void UndoRedoPlaceElements::Undo()
{
    std::vector<Element*> placed;
    placed.reserve(_elements.size());
    for (const RefCountedPtr<Element>& element : _elements) {
        if (element->GetContainer() != _container) {
            AssertFailed(u"false", reportedSource, reportedLine);
            continue;
        }
        placed.push_back(element.Get());
    }
    RemoveElements(placed);
}
