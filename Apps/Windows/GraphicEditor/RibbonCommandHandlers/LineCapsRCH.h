#pragma once

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// The Line Caps group of "Format Outline": enabled while a line is selected, but it sets nothing; a click
// points the user at the Property Grid.
class LineCapsCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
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
};
