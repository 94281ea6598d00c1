/*
 * Fills the shared toggle pattern with the lighting styles: the constructor's table pairs each
 * button with one value of the property, and the base class answers the ribbon's queries and
 * applies a click from it.
 */
#include "RibbonCommandHandlers/LightingRCH.h"
#include "RibbonCommandIds.h"

using namespace Drawing;
using namespace Drawing::Windows::RibbonCommandIds;

RibbonCommandHandler* LightingStyleCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LightingStyleCommandHandler(context);
}

// The table keeps the default first-element rule, so a first element whose style is not listed
// leaves each toggle unchecked.
LightingStyleCommandHandler::LightingStyleCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetLightingStylePD,
                                             LightingStyleGroup,
                                             {{LightingNoneCommand, LightingStyle::None},
                                              {LightingHorizontalCommand, LightingStyle::Horizontal},
                                              {LightingVerticalCommand, LightingStyle::Vertical},
                                              {LightingRadialCommand, LightingStyle::Radial}}})
{
}

// The same text as the fill pattern's: both change how the fill looks.
std::u16string LightingStyleCommandHandler::GetDisplayName(uint32_t, const ValueType&) const
{
    return u"Change fill style";
}
