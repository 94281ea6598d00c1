/*
 * Supplies the fixed line widths to the shared toggle pattern and adds the two parts it leaves
 * open, an undo name that carries the width and the answer to "More...".
 */
#include "RibbonCommandHandlers/LineWidthRCH.h"

#include "DrawingLib/StringBuffer.h"
#include "RibbonCommandIds.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

RibbonCommandHandler* LineWidthCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LineWidthCommandHandler(context);
}

// Widths are compared exactly: a first element of width 2 checks the toggle for 2, while one of
// 2.5 matches none and checks "More..." instead.
LineWidthCommandHandler::LineWidthCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetLineWidthPD,
                                             LineWidthGroup,
                                             {{LineWidthZeroCommand, 0.0f},
                                              {LineWidthOneCommand, 1.0f},
                                              {LineWidthTwoCommand, 2.0f},
                                              {LineWidthThreeCommand, 3.0f},
                                              {LineWidthFourCommand, 4.0f},
                                              {LineWidthFiveCommand, 5.0f}},
                                             CheckedRule::FirstElement,
                                             LineWidthMoreCommand})
{
}

// %g drops trailing zeros, so 3.0f gives "Set line width to 3."; the cast matches the double the
// format expects.
std::u16string LineWidthCommandHandler::GetDisplayName(uint32_t, const ValueType& value) const
{
    return std::u16string(StringBuffer::Formatted(u"Set line width to %g.", static_cast<double>(value)).View());
}

HRESULT LineWidthCommandHandler::ExecuteMore(uint32_t)
{
    ShowFormatMessage(_application, _editArea.Get(), u"Use the Properties Window for setting other line widths.");
    return S_OK;
}
