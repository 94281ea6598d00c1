/*
 * Keeps the line cap group in step with the selection without changing an element. Updates answer
 * whether the group is enabled, from the start cap style of the selected elements, and report the
 * toggles as unchecked. A click shows a message and then invalidates the clicked toggle, so that
 * the ribbon asks again and gets the unchecked answer.
 */
#include "RibbonCommandHandlers/LineCapsRCH.h"

#include "DrawingLib/Elements/Element.h"
#include "RibbonCommandHandlers/PropertyToggleRCH.h"
#include "RibbonCommandIds.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

RibbonCommandHandler* LineCapsCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LineCapsCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& LineCapsCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {
        {LineCapsGroup, {PropertyKey::Enabled}},
        {LineCapsNoneCommand, {PropertyKey::Enabled, PropertyKey::BooleanValue}},
        {LineCapsStartArrowCommand, {PropertyKey::Enabled, PropertyKey::BooleanValue}},
        {LineCapsEndArrowCommand, {PropertyKey::Enabled, PropertyKey::BooleanValue}},
        {LineCapsBothArrowsCommand, {PropertyKey::Enabled, PropertyKey::BooleanValue}}};
    return map;
}

// The null test comes first because a getter answers null for an element without the property, and
// a null descriptor would then count as a match.
bool LineCapsCommandHandler::DependsOnElementProperty(uint32_t, Element* element, PropertyDescriptor* descriptor) const
{
    return descriptor != nullptr &&
           (descriptor == element->GetStartCapStylePD() || descriptor == element->GetEndCapStylePD() ||
            descriptor == element->GetStartCapSizePD() || descriptor == element->GetEndCapSizePD());
}

HRESULT LineCapsCommandHandler::UpdateCommandProperty(uint32_t, const PropertyKey& key, const PropVariant*,
                                                      PropVariant* newValue)
{
    // One element with a start cap style is enough. With no selection object the result is false,
    // and the call is skipped.
    const bool any =
        _selection && _selection->AnyOf([](Element* element) { return element->GetStartCapStylePD() != nullptr; });
    if (key == PropertyKey::Enabled)
        return SetBooleanValue(key, any, newValue);
    // Enabled is answered above in either case; the other keys have no value to give when no
    // selected element has caps.
    if (!any)
        return S_FALSE;
    // No cap toggle ever shows checked.
    if (key == PropertyKey::BooleanValue)
        return SetBooleanValue(key, false, newValue);
    return E_NOTIMPL;
}

HRESULT LineCapsCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                               const PropVariant*, IUISimplePropertySet*)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    ShowFormatMessage(_application, _editArea.Get(),
                      u"Setting the line caps from the ribbon bar is not yet implemented. Please use the Property "
                      u"Grid for now.");
    // The clicked toggle took the checked state; it shows unchecked again.
    InvalidateProperty(commandId, PropertyKey::BooleanValue);
    return E_NOTIMPL;
}
