#include "RibbonCommandHandlers/FillPatternRCH.h"

using namespace Drawing;

RibbonCommandHandler* FillPatternCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new FillPatternCommandHandler(context);
}

FillPatternCommandHandler::FillPatternCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetFillPatternPD,
                                             82,
                                             {{83, FillPattern::Solid},
                                              {84, FillPattern::AscendingDiagonalStripes},
                                              {85, FillPattern::DescendingDiagonalStripes},
                                              {86, FillPattern::SmallCheckerboard},
                                              {87, FillPattern::LargeCheckerboard},
                                              {88, FillPattern::SmallWaves}}})
{
}

std::u16string FillPatternCommandHandler::GetDisplayName(uint32_t, const ValueType&) const
{
    return u"Change fill style";
}
