#pragma once

#include "RibbonCommandHandlers/RibbonCommandHandler.h"

// The font control (49): shows the font of the first selected element that has one, and writes each part the
// user changes into the Font property of every selected element that has one, as one "Set font" step.
// Disabled while playing, without selection and for the root element.
class SetFontCommandHandler final : public RibbonCommandHandlerDisabledWhilePlaying {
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

    // The selected elements with a font, in selection order.
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> CollectElements() const;
    // The first of them, or null: what the ribbon shows, without listing a large selection at every question.
    Drawing::Element* FindFirstElement() const;
    // Writes every recognised entry of the store into the elements' fonts, one part after another.
    void ApplyChangedFontProperties(Platform::Ribbon::IPropertyStore& changes,
                                    const std::vector<Drawing::RefCountedPtr<Drawing::Element>>& elements);
};
