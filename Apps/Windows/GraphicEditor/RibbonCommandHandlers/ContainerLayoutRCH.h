#pragma once

#include <optional>
#include <string_view>

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// Grid Spacing, Clip To Bounds and Background Processing of the selected containers on the Container tab;
// each change is one undoable step. Disabled while playing and without selection.
class ContainerLayoutCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

    const CommandPropertyMap& GetCommandIds() const override;
    bool IsDisabledWithoutSelection(uint32_t) const override { return true; }
    bool DependsOnSelection(uint32_t) const override { return true; }
    bool DependsOnElementProperty(uint32_t commandId, Drawing::Element* element,
                                  Drawing::PropertyDescriptor* descriptor) const override;
    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant* currentValue,
                                  PropVariant* newValue) override;
    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey* key,
                           const PropVariant* currentValue,
                           Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties) override;

    // The spacing a text of the box stands for: "None" is 0, otherwise the decimal number its leading digits
    // form ("15px" is 15). Nothing for a text that does not start with a digit (so no minus sign) and for a
    // number beyond the signed 32-bit range, which would give a negative spacing.
    static std::optional<float> ParseGridSpacing(std::u16string_view text);

private:
    using RibbonCommandHandlerDisabledWhilePlaying::RibbonCommandHandlerDisabledWhilePlaying;

    HRESULT UpdateGridSpacing(const PropertyKey& key, const PropVariant* currentValue, PropVariant* newValue);
    HRESULT UpdateClipToBounds(const PropertyKey& key, PropVariant* newValue);
    HRESULT UpdateBackgroundProcessing(const PropertyKey& key, PropVariant* newValue);
    HRESULT ExecuteGridSpacing(const PropertyKey* key, const PropVariant* currentValue,
                               Platform::Ribbon::IUISimplePropertySet* commandExecutionProperties);
    HRESULT ExecuteToggle(uint32_t commandId, const PropVariant* currentValue);
};
