#pragma once

#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "RibbonCommandHandlers/PropertyToggleRCH.h"

// The Line Width group of "Format Outline": widths 0 to 5, and "More..." pointing at the Properties Window.
class LineWidthCommandHandler final
    : public PropertyToggleCommandHandler<Drawing::TypedValuePropertyDescriptor<Drawing::CoordPDTraits>> {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

protected:
    std::u16string GetDisplayName(uint32_t commandId, const ValueType& value) const override;
    HRESULT ExecuteMore(uint32_t commandId) override;

private:
    explicit LineWidthCommandHandler(const RibbonCommandHandlerContext& context);
};
