#pragma once

#include "DrawingLib/FillPattern.h"
#include "RibbonCommandHandlers/PropertyToggleRCH.h"

// The Fill Pattern group of "Format Fill": one toggle per hatch of the FillPattern property.
class FillPatternCommandHandler final
    : public PropertyToggleCommandHandler<Drawing::TypedValuePropertyDescriptor<Drawing::FillPatternPDTraits>> {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

protected:
    std::u16string GetDisplayName(uint32_t commandId, const ValueType& value) const override;

private:
    explicit FillPatternCommandHandler(const RibbonCommandHandlerContext& context);
};
