/*
 * Supplies the outline style buttons and their values to the shared toggle pattern, which looks a
 * clicked id up in the table and applies its value to the selected elements that have the
 * property.
 */
#include "RibbonCommandHandlers/LineStyleRCH.h"
#include "RibbonCommandIds.h"

using namespace Drawing;
using namespace Drawing::Windows::RibbonCommandIds;

RibbonCommandHandler* LineStyleCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LineStyleCommandHandler(context);
}

// The buttons are not in the order of the enum.
LineStyleCommandHandler::LineStyleCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetLineStylePD,
                                             LineStyleGroup,
                                             {{LineStyleFlatCommand, LineStyle::Flat},
                                              {LineStyleDashedCommand, LineStyle::Dashed},
                                              {LineStyleRaisedCommand, LineStyle::Raised},
                                              {LineStyleSunkenCommand, LineStyle::Sunken}}})
{
}

// Both arguments are ignored, so each of the toggles leaves the same text in the undo history.
std::u16string LineStyleCommandHandler::GetDisplayName(uint32_t, const ValueType&) const
{
    return u"Change outline style";
}
