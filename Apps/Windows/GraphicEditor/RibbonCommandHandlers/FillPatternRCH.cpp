/*
 * Binds each fill pattern command to one value of the elements' fill pattern property and leaves
 * checking and applying to the shared toggle base. A new pattern needs only another row in the
 * constructor's table.
 */
#include "RibbonCommandHandlers/FillPatternRCH.h"
#include "RibbonCommandIds.h"

using namespace Drawing;
using namespace Drawing::Windows::RibbonCommandIds;

RibbonCommandHandler* FillPatternCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new FillPatternCommandHandler(context);
}

// Having no hatch is a value too: the none command maps to Solid, so it is a toggle like the
// others and needs no separate path for clearing.
FillPatternCommandHandler::FillPatternCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context,
                                   {&Element::GetFillPatternPD,
                                    FillPatternGroup,
                                    {{FillPatternNoneCommand, FillPattern::Solid},
                                     {AscendingDiagonalStripesCommand, FillPattern::AscendingDiagonalStripes},
                                     {DescendingDiagonalStripesCommand, FillPattern::DescendingDiagonalStripes},
                                     {SmallCheckerboardCommand, FillPattern::SmallCheckerboard},
                                     {LargeCheckerboardCommand, FillPattern::LargeCheckerboard},
                                     {SmallWavesCommand, FillPattern::SmallWaves}}})
{
}

// Both arguments are ignored, so all six commands share one name.
std::u16string FillPatternCommandHandler::GetDisplayName(uint32_t, const ValueType&) const
{
    return u"Change fill style";
}
