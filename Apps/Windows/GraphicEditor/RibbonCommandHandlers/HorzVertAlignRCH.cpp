#include "RibbonCommandHandlers/HorzVertAlignRCH.h"

#include "DrawingLib/Assert.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\HorzVertAlignRCH");

using namespace Drawing;

namespace {

// The menu groups of the alignments have no handler; the table's group id is then never asked for.
constexpr uint32_t NoGroup = 0;

} // namespace

RibbonCommandHandler* HorzAlignCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new HorzAlignCommandHandler(context);
}

HorzAlignCommandHandler::HorzAlignCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetHorzAlignmentPD,
                                             NoGroup,
                                             {{106, HorzAlignment::Left},
                                              {107, HorzAlignment::Center},
                                              {108, HorzAlignment::Right}},
                                             CheckedRule::AnyElement,
                                             0,
                                             true,
                                             &SelectionFacts::Summary::horzAlignment})
{
}

std::u16string HorzAlignCommandHandler::GetDisplayName(uint32_t commandId, const ValueType&) const
{
    switch (commandId) {
    case 106:
        return u"Left-align text.";
    case 107:
        return u"Center text horizontally.";
    case 108:
        return u"Right-align text.";
    default:
        DRAWING_ASSERT(false, u"false");
        return u"";
    }
}

RibbonCommandHandler* VertAlignCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new VertAlignCommandHandler(context);
}

VertAlignCommandHandler::VertAlignCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetVertAlignmentPD,
                                             NoGroup,
                                             {{110, VertAlignment::Top},
                                              {111, VertAlignment::Center},
                                              {112, VertAlignment::Bottom},
                                              {113, VertAlignment::Baseline}},
                                             CheckedRule::AnyElement,
                                             0,
                                             true,
                                             &SelectionFacts::Summary::vertAlignment})
{
}

std::u16string VertAlignCommandHandler::GetDisplayName(uint32_t commandId, const ValueType&) const
{
    switch (commandId) {
    case 110:
        return u"Align text to top.";
    case 111:
        return u"Center text vertically.";
    case 112:
        return u"Align text to bottom.";
    case 113:
        return u"Align text to baseline.";
    default:
        DRAWING_ASSERT(false, u"false");
        return u"";
    }
}
