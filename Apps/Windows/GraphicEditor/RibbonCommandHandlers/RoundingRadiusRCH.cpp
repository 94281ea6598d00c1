/*
 * Configures the shared toggle handler for the corner radius property. The constructor gives the
 * base class the descriptor getter, the drop-down's own command, four command and radius pairs and
 * the command of the last entry. This class adds only text: the wording for a chosen radius and a
 * message for the remaining choice.
 */
#include "RibbonCommandHandlers/RoundingRadiusRCH.h"

#include "DrawingLib/StringBuffer.h"
#include "RibbonCommandIds.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

RibbonCommandHandler* RoundingRadiusCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new RoundingRadiusCommandHandler(context);
}

RoundingRadiusCommandHandler::RoundingRadiusCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetCornerRadiusPD,
                                             CornerRoundingCommand,
                                             {{CornerRoundingZeroCommand, 0.0f},
                                              {CornerRoundingFiveCommand, 5.0f},
                                              {CornerRoundingTenCommand, 10.0f},
                                              {CornerRoundingTwentyCommand, 20.0f}},
                                             CheckedRule::FirstElement,
                                             CornerRoundingMoreCommand})
{
}

std::u16string RoundingRadiusCommandHandler::GetDisplayName(uint32_t, const ValueType& value) const
{
    // %g drops trailing zeros, so 5.0f gives "Set rounding radius to 5." with no decimals.
    return std::u16string(StringBuffer::Formatted(u"Set rounding radius to %g.", static_cast<double>(value)).View());
}

HRESULT RoundingRadiusCommandHandler::ExecuteMore(uint32_t)
{
    // This entry only informs the user and leaves every element unchanged.
    ShowFormatMessage(_application, _editArea.Get(), u"Use the Properties Window for setting other rounding radius.");
    return S_OK;
}
