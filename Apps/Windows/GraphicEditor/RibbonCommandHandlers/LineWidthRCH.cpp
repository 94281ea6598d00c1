#include "RibbonCommandHandlers/LineWidthRCH.h"

#include "DrawingLib/StringBuffer.h"

using namespace Drawing;
using namespace Platform::Ribbon;

RibbonCommandHandler* LineWidthCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LineWidthCommandHandler(context);
}

LineWidthCommandHandler::LineWidthCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(
          context, {&Element::GetLineWidthPD,
                    55,
                    {{56, 0.0f}, {57, 1.0f}, {58, 2.0f}, {59, 3.0f}, {60, 4.0f}, {61, 5.0f}},
                    CheckedRule::FirstElement,
                    62})
{
}

std::u16string LineWidthCommandHandler::GetDisplayName(uint32_t, const ValueType& value) const
{
    return std::u16string(StringBuffer::Formatted(u"Set line width to %g.", static_cast<double>(value)).View());
}

HRESULT LineWidthCommandHandler::ExecuteMore(uint32_t)
{
    ShowFormatMessage(_application, _editArea.Get(), u"Use the Properties Window for setting other line widths.");
    return S_OK;
}
