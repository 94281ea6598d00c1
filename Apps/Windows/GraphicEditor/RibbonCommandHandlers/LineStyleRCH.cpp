#include "RibbonCommandHandlers/LineStyleRCH.h"

using namespace Drawing;

RibbonCommandHandler* LineStyleCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LineStyleCommandHandler(context);
}

// The buttons are not in the order of the enum.
LineStyleCommandHandler::LineStyleCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetLineStylePD,
                                             68,
                                             {{69, LineStyle::Flat},
                                              {70, LineStyle::Dashed},
                                              {71, LineStyle::Raised},
                                              {72, LineStyle::Sunken}}})
{
}

std::u16string LineStyleCommandHandler::GetDisplayName(uint32_t, const ValueType&) const
{
    return u"Change outline style";
}
