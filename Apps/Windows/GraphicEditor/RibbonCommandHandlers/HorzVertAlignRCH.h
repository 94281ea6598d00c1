#pragma once

#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/VertAlignment.h"
#include "RibbonCommandHandlers/PropertyToggleRCH.h"

// The Horizontal Alignment group of "Format Text": radio toggles, checked when any selected text holds the
// alignment.
class HorzAlignCommandHandler final
    : public PropertyToggleCommandHandler<Drawing::TypedValuePropertyDescriptor<Drawing::HorzAlignmentPDTraits>> {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

protected:
    std::u16string GetDisplayName(uint32_t commandId, const ValueType& value) const override;

private:
    explicit HorzAlignCommandHandler(const RibbonCommandHandlerContext& context);
};

// The Vertical Alignment group of "Format Text", as the horizontal one.
class VertAlignCommandHandler final
    : public PropertyToggleCommandHandler<Drawing::TypedValuePropertyDescriptor<Drawing::VertAlignmentPDTraits>> {
public:
    static RibbonCommandHandler* Create(const RibbonCommandHandlerContext& context);

protected:
    std::u16string GetDisplayName(uint32_t commandId, const ValueType& value) const override;

private:
    explicit VertAlignCommandHandler(const RibbonCommandHandlerContext& context);
};
