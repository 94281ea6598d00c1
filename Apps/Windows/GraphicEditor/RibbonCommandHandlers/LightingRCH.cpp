#include "RibbonCommandHandlers/LightingRCH.h"

using namespace Drawing;

RibbonCommandHandler* LightingStyleCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LightingStyleCommandHandler(context);
}

LightingStyleCommandHandler::LightingStyleCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetLightingStylePD,
                                             77,
                                             {{78, LightingStyle::None},
                                              {79, LightingStyle::Horizontal},
                                              {80, LightingStyle::Vertical},
                                              {81, LightingStyle::Radial}}})
{
}

// The same text as the fill pattern's: both change how the fill looks.
std::u16string LightingStyleCommandHandler::GetDisplayName(uint32_t, const ValueType&) const
{
    return u"Change fill style";
}
