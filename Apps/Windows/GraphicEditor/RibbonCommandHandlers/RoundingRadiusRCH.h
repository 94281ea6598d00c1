#pragma once

#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "RibbonCommandHandlers/PropertyToggleRCH.h"

// The "Corner Rounding" drop-down: radii 0, 5, 10 and 20, and "More..." pointing at the Properties Window.
// The entries are plain buttons; they answer their checked state all the same.
class RoundingRadiusCommandHandler final
    : public PropertyToggleCommandHandler<Drawing::TypedValuePropertyDescriptor<Drawing::CoordPDTraits>> {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

protected:
    std::u16string GetDisplayName(uint32_t commandId, const ValueType& value) const override;
    HRESULT ExecuteMore(uint32_t commandId) override;

private:
    explicit RoundingRadiusCommandHandler(const RibbonCommandHandlerContext& context);
};
