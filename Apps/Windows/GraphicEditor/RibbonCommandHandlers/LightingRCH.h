#pragma once

#include "DrawingLib/LightingStyle.h"
#include "RibbonCommandHandlers/PropertyToggleRCH.h"

// The Lighting Style group of "Format Fill". The linear gradient has no toggle: the ribbon neither shows nor
// sets it.
class LightingStyleCommandHandler final
    : public PropertyToggleCommandHandler<Drawing::TypedValuePropertyDescriptor<Drawing::LightingStylePDTraits>> {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

protected:
    std::u16string GetDisplayName(uint32_t commandId, const ValueType& value) const override;

private:
    explicit LightingStyleCommandHandler(const RibbonCommandHandlerContext& context);
};
