#pragma once

#include "RibbonCommandHandlers/RibbonCommandHandler.h"
#include "RibbonCommandHandlers/SelectionFacts.h"

// The Orientation group of "Format Text": Keep Horizontal and MultiLine, one boolean property each, checked
// by the first selected element that has it.
class TextOrientationCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    bool IsDisabledWithoutSelection(uint32_t) const override { return true; }
    bool IsDisabledForRootElement(uint32_t) const override { return true; }
    bool DependsOnSelection(uint32_t) const override { return true; }
    bool DependsOnElementProperty(uint32_t commandId, Drawing::Element* element,
                                  Drawing::PropertyDescriptor* descriptor) const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandlerDisabledWhilePlaying::RibbonCommandHandlerDisabledWhilePlaying;

    // Within a refresh: the answers from the refresh's one walk of the selection.
    HRESULT AnswerFromFacts(uint32_t commandId, const PropertyKey& key, const SelectionFacts::Summary& facts,
                            PropVariant* newValue);
};
