#include "RibbonCommandHandlers/SelectionFacts.h"

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "ISelection.h"

using namespace Drawing;

const SelectionFacts::Summary& SelectionFacts::Get()
{
    if (!_summary)
        _summary = Gather(_selection);
    return *_summary;
}

SelectionFacts::Summary SelectionFacts::Gather(const ISelection& selection)
{
    using BoolPD = TypedValuePropertyDescriptor<BoolPDTraits>;
    Summary facts;
    const ElementList& selected = selection.GetElements();
    if (selected.empty())
        return facts;
    facts.allRotate = facts.allRotate90 = facts.allFlip = true;
    bool clipDecided = false;
    for (const RefCountedPtr<Element>& element : selected) {
        facts.allRotate = facts.allRotate && element->CanRotate();
        facts.allRotate90 = facts.allRotate90 && element->CanRotate90();
        facts.allFlip = facts.allFlip && element->CanFlip();
        if (!clipDecided && element->AsContainer() != nullptr &&
            dynamic_cast<BoolPD*>(element->GetPropertyDescriptor(u"ClipToBounds")) != nullptr) {
            const bool clips = element->AsContainer()->GetContainerElement().GetClipToBounds();
            if (!facts.clipEnabled) {
                facts.clipEnabled = true;
                facts.clipValue = clips;
            } else if (clips != facts.clipValue) {
                facts.clipEnabled = false;
                facts.clipValue = false;
                clipDecided = true;
            }
        }
        if (clipDecided && !facts.allRotate && !facts.allRotate90 && !facts.allFlip)
            break;
    }
    return facts;
}
