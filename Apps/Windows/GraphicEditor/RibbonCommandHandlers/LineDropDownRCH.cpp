/*
 * Decides whether each Format drop-down is enabled by probing the selected elements for the
 * properties that belong to it. GettersOf turns a command id into a list of element getters, and
 * UpdateCommandProperty calls them until one answers a descriptor. The drop-downs set nothing
 * themselves, so no command is executed here.
 */
#include "RibbonCommandHandlers/LineDropDownRCH.h"

#include <span>

#include "DrawingLib/Elements/Element.h"
#include "RibbonCommandHandlers/PropertyToggleRCH.h"
#include "RibbonCommandIds.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// The returned span only points at its array, so the arrays are static to outlive the call. An
// unknown id yields an empty span, which leaves the command disabled.
std::span<const ElementPropertyGetter> GettersOf(uint32_t commandId)
{
    static constexpr ElementPropertyGetter outline[] = {
        &Element::GetLineColorPD,    &Element::GetLineStylePD,   &Element::GetLineWidthPD, &Element::GetStartCapStylePD,
        &Element::GetEndCapStylePD, &Element::GetStartCapSizePD, &Element::GetEndCapSizePD};
    static constexpr ElementPropertyGetter fill[] = {&Element::GetFillColorPD};
    static constexpr ElementPropertyGetter text[] = {&Element::GetTextColorPD, &Element::GetHorzAlignmentPD,
                                                     &Element::GetVertAlignmentPD, &Element::GetMultilinePD,
                                                     &Element::GetKeepHorizontalPD};
    switch (commandId) {
    case FormatOutlineCommand:
        return outline;
    case FormatFillCommand:
        return fill;
    case FormatTextCommand:
        return text;
    default:
        return {};
    }
}

} // namespace

RibbonCommandHandler* LineDropDownCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LineDropDownCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& LineDropDownCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{FormatOutlineCommand, {PropertyKey::Enabled}},
                                           {FormatFillCommand, {PropertyKey::Enabled}},
                                           {FormatTextCommand, {PropertyKey::Enabled}}};
    return map;
}

HRESULT LineDropDownCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                          const PropVariant*, PropVariant* newValue)
{
    if (key != PropertyKey::Enabled)
        return E_NOTIMPL;
    bool any = false;
    if (_selection)
        for (const RefCountedPtr<Element>& element : _selection->GetElements()) {
            // For Format Fill this is a single probe for each element; for Format Outline a shape
            // with a line colour already ends it at the first getter.
            for (ElementPropertyGetter getter : GettersOf(commandId))
                if ((element.Get()->*getter)() != nullptr) {
                    any = true;
                    break;
                }
            // The inner break leaves only the getter loop; this one ends the walk over the
            // selection, so a large selection costs little once a match is found.
            if (any)
                break;
        }
    return SetBooleanValue(key, any, newValue);
}
