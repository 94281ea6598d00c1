#pragma once

#include "DrawingLib/LineStyle.h"
#include "RibbonCommandHandlers/PropertyToggleRCH.h"

// The Line Style group of "Format Outline": the outline of shapes and the stroke of lines.
class LineStyleCommandHandler final
    : public PropertyToggleCommandHandler<Drawing::TypedValuePropertyDescriptor<Drawing::LineStylePDTraits>> {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

protected:
    std::u16string GetDisplayName(uint32_t commandId, const ValueType& value) const override;

private:
    explicit LineStyleCommandHandler(const RibbonCommandHandlerContext& context);
};
