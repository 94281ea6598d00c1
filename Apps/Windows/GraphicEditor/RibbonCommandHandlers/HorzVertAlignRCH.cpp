/*
 * Sets up two toggle handlers, one for the horizontal and one for the vertical alignment of text,
 * from tables that pair each command with an alignment value. The base class does the work with
 * these tables; the code here adds only the name of each change, chosen by command id. The
 * constructor's table and the name switch of a handler therefore have to list the same commands.
 */
#include "RibbonCommandHandlers/HorzVertAlignRCH.h"

#include "DrawingLib/Assert.h"
#include "RibbonCommandIds.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\HorzVertAlignRCH");

using namespace Drawing;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// The menu groups of the alignments have no handler; the table's group id is then never asked for.
constexpr uint32_t NoGroup = 0;

} // namespace

RibbonCommandHandler* HorzAlignCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new HorzAlignCommandHandler(context);
}

// The property getter, the values in the rows and the summary field at the end must all concern
// the same alignment, since the base gets them as one description. The entries are positional, so
// their order has to follow that of the base's structure.
HorzAlignCommandHandler::HorzAlignCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetHorzAlignmentPD,
                                             NoGroup,
                                             {{AlignTextLeftCommand, HorzAlignment::Left},
                                              {CenterTextCommand, HorzAlignment::Center},
                                              {AlignTextRightCommand, HorzAlignment::Right}},
                                             CheckedRule::AnyElement,
                                             0,
                                             true,
                                             &SelectionFacts::Summary::horzAlignment})
{
}

// The name depends on the command alone; the value is ignored. A command added to the
// constructor's table without a case here would hit the assertion and get an empty name.
std::u16string HorzAlignCommandHandler::GetDisplayName(uint32_t commandId, const ValueType&) const
{
    switch (commandId) {
    case AlignTextLeftCommand:
        return u"Left-align text.";
    case CenterTextCommand:
        return u"Center text horizontally.";
    case AlignTextRightCommand:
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

// Same layout as the horizontal table, with a fourth row for the baseline. The middle command maps
// to the value called Center.
VertAlignCommandHandler::VertAlignCommandHandler(const RibbonCommandHandlerContext& context)
    : PropertyToggleCommandHandler(context, {&Element::GetVertAlignmentPD,
                                             NoGroup,
                                             {{AlignTextTopCommand, VertAlignment::Top},
                                              {AlignTextMiddleCommand, VertAlignment::Center},
                                              {AlignTextBottomCommand, VertAlignment::Bottom},
                                              {AlignTextBaselineCommand, VertAlignment::Baseline}},
                                             CheckedRule::AnyElement,
                                             0,
                                             true,
                                             &SelectionFacts::Summary::vertAlignment})
{
}

// Needs one case for each of the four rows in the constructor's table; any other id asserts and
// gives an empty name.
std::u16string VertAlignCommandHandler::GetDisplayName(uint32_t commandId, const ValueType&) const
{
    switch (commandId) {
    case AlignTextTopCommand:
        return u"Align text to top.";
    case AlignTextMiddleCommand:
        return u"Center text vertically.";
    case AlignTextBottomCommand:
        return u"Align text to bottom.";
    case AlignTextBaselineCommand:
        return u"Align text to baseline.";
    default:
        DRAWING_ASSERT(false, u"false");
        return u"";
    }
}
