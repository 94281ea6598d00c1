/*
 * Handles two boolean text toggles, Keep Horizontal and MultiLine, and the group that contains
 * them. Updates show the value of the first selected element that has the property, taken from the
 * shared selection facts when these are set and otherwise from a walk over the selection.
 * Execution reads the toggle's new state back from the ribbon framework and gives that one value
 * to every selected element with the property, as a single undoable action.
 */
#include "RibbonCommandHandlers/TextOrientationRCH.h"

#include <memory>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/StringBuffer.h"
#include "EditActions/SetPropertyEA.h"
#include "RibbonCommandHandlers/SelectionFacts.h"
#include "RibbonCommandIds.h"
#include "UndoRedo.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\TextOrientationRCH");

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

using BoolPD = TypedValuePropertyDescriptor<BoolPDTraits>;
using SetBoolPropertyEditAction = UndoRedoSetProperty<BoolPD>;
// Null means that the command is neither of the two toggles, or that the element lacks the
// property or has it with a descriptor of another type. Callers use this to pass over elements.
BoolPD* GetDescriptor(uint32_t commandId, Element* element)
{
    PropertyDescriptor* descriptor = commandId == KeepHorizontalCommand ? element->GetKeepHorizontalPD()
                                     : commandId == MultiLineCommand    ? element->GetMultilinePD()
                                                                        : nullptr;
    return dynamic_cast<BoolPD*>(descriptor);
}

} // namespace

RibbonCommandHandler* TextOrientationCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new TextOrientationCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& TextOrientationCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {
        {OrientationGroup, {PropertyKey::Enabled}},
        {KeepHorizontalCommand, {PropertyKey::Enabled, PropertyKey::BooleanValue}},
        {MultiLineCommand, {PropertyKey::Enabled, PropertyKey::BooleanValue}},
    };
    return map;
}

bool TextOrientationCommandHandler::DependsOnElementProperty(uint32_t, Element* element,
                                                             PropertyDescriptor* descriptor) const
{
    // Either descriptor counts whatever the command is, because the group's enabled state depends
    // on both.
    return descriptor != nullptr &&
           (descriptor == element->GetMultilinePD() || descriptor == element->GetKeepHorizontalPD());
}

HRESULT TextOrientationCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                             const PropVariant*, PropVariant* newValue)
{
    if (!_selection)
        return E_NOTIMPL;
    // The facts come from one walk shared between commands, which spares a walk here for each
    // question. Both paths must give the same answers, so a change to the rules below belongs in
    // AnswerFromFacts too.
    if (_refreshFacts != nullptr)
        return AnswerFromFacts(commandId, key, _refreshFacts->Get(), newValue);
    if (commandId == OrientationGroup) {
        if (key != PropertyKey::Enabled)
            return E_NOTIMPL;
        // One element with either property is enough to enable the group.
        const bool any = _selection->AnyOf([](Element* element) {
            return GetDescriptor(KeepHorizontalCommand, element) != nullptr ||
                   GetDescriptor(MultiLineCommand, element) != nullptr;
        });
        return SetBooleanValue(key, any, newValue);
    }
    Element* first = nullptr;
    BoolPD* descriptor = nullptr;
    // The loop stops with first and descriptor belonging together. If the first element lacks the
    // property, the second holds false and the third true, the toggle shows false.
    for (const RefCountedPtr<Element>& element : _selection->GetElements())
        if ((descriptor = GetDescriptor(commandId, element.Get())) != nullptr) {
            first = element.Get();
            break;
        }
    if (key == PropertyKey::Enabled)
        return SetBooleanValue(key, first != nullptr, newValue);
    if (first == nullptr)
        return S_FALSE;
    if (key == PropertyKey::BooleanValue)
        return SetBooleanValue(key, descriptor->GetValue(first), newValue);
    return E_NOTIMPL;
}

HRESULT TextOrientationCommandHandler::AnswerFromFacts(uint32_t commandId, const PropertyKey& key,
                                                       const SelectionFacts::Summary& facts, PropVariant* newValue)
{
    if (commandId == OrientationGroup) {
        if (key != PropertyKey::Enabled)
            return E_NOTIMPL;
        return SetBooleanValue(key, facts.keepHorizontal.has_value() || facts.multiLine.has_value(), newValue);
    }
    // An optional without a value means that no selected element has the property. The nullopt
    // branch makes the whole expression a temporary copy, which the const reference keeps alive
    // until the function returns.
    const std::optional<bool>& first = commandId == KeepHorizontalCommand ? facts.keepHorizontal
                                       : commandId == MultiLineCommand    ? facts.multiLine
                                                                          : std::nullopt;
    if (key == PropertyKey::Enabled)
        return SetBooleanValue(key, first.has_value(), newValue);
    if (!first)
        return S_FALSE;
    if (key == PropertyKey::BooleanValue)
        return SetBooleanValue(key, *first, newValue);
    return E_NOTIMPL;
}

HRESULT TextOrientationCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                                      const PropVariant*, IUISimplePropertySet*)
{
    if (verb != ExecutionVerb::Execute || (commandId != KeepHorizontalCommand && commandId != MultiLineCommand))
        return E_NOTIMPL;
    // The toggle has taken its new state already.
    PropVariant state;
    // The elements are not asked for their values and inverted: in a mixed selection they
    // disagree, while the toggle has one state. If it now reads false, an element holding true is
    // cleared and one already false stays so.
    HRESULT hr = _framework != nullptr ? _framework->GetUICommandProperty(commandId, PropertyKey::BooleanValue, &state)
                                       : E_FAIL;
    bool value = false;
    if (Succeeded(hr))
        hr = PropVariantToBoolean(state, value);
    DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
    if (!Succeeded(hr))
        return hr;
    // Each element is paired with its own descriptor, since elements of different classes may not
    // share one.
    std::vector<SetBoolPropertyEditAction::Target> targets;
    for (const RefCountedPtr<Element>& element : _selection->GetElements())
        if (BoolPD* descriptor = GetDescriptor(commandId, element.Get()))
            targets.push_back({element.Get(), descriptor});
    if (targets.empty() || !_actionList)
        return S_OK;
    // The name combines command and state, for example "Set KeepHorizontal" or "Clear MultiLine".
    const StringBuffer name = StringBuffer::Formatted(
        commandId == KeepHorizontalCommand ? u"%s KeepHorizontal" : u"%s MultiLine", value ? u"Set" : u"Clear");
    // Nothing has been written up to this point; the action list carries out the change as it
    // records it.
    _actionList->DoAndRecord(std::make_unique<SetBoolPropertyEditAction>(name.GetText(), targets, value));
    return S_OK;
}
