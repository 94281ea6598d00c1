#pragma once

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// Free Rotate, Rotate 90°, Flip Vertical and Flip Horizontal of the selection, each enabled while every
// selected element can take it. Disabled while playing and without selection.
class TransformOperationCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    bool IsDisabledWithoutSelection(uint32_t) const override { return true; }
    bool DependsOnSelection(uint32_t) const override { return true; }
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

private:
    using RibbonCommandHandlerDisabledWhilePlaying::RibbonCommandHandlerDisabledWhilePlaying;

    bool AllSelectedCan(uint32_t commandId) const;
};
