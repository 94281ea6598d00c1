#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "EditActions/SetPropertyEA.h"
#include "RibbonCommandHandlers/RibbonCommandHandler.h"
#include "RibbonCommandHandlers/SelectionFacts.h"
#include "UndoRedo.h"

class IEditArea;
class IEditorApplication;

// The element getter that names a style property: the element kinds whose getter answers a descriptor have
// the property.
using ElementPropertyGetter = Drawing::PropertyDescriptor* (Drawing::Element::*)();

// A note of a formatting command that it does not carry out: a message box over the canvas, titled with the
// product name, with an OK button, through the dialog service.
void ShowFormatMessage(IEditorApplication* application, IEditArea* editArea, const std::u16string& text);

// The pattern most formatting commands share: a menu group of toggle buttons, each standing for one value of
// one style property, applied to every selected element that has the property as one undo step. Disabled
// while playing, without selection and for the root element.
//
// Checked rule: the first selected element that has the property decides, or (radio alignments) any of them
// holding the value. A radio toggle cannot be switched off by clicking it. A "More..." id is checked when the
// first element's value is none of the toggles'; executing it is left to the handler.
template <typename PD>
class PropertyToggleCommandHandler : public RibbonCommandHandlerDisabledWhilePlaying {
public:
    using ValueType = typename PD::ValueType;
    using Target = SetPropertyTarget<PD>;
    struct Toggle {
        uint32_t id;
        ValueType value;
    };
    enum class CheckedRule { FirstElement, AnyElement };
    struct Table {
        ElementPropertyGetter getter;
        uint32_t groupId;
        std::vector<Toggle> toggles;
        CheckedRule rule = CheckedRule::FirstElement;
        uint32_t moreId = 0;
        // Radio toggles: a click that would clear a checked toggle checks it again and records nothing.
        bool radio = false;
        // The alignments' rule within a refresh: the values the refresh's one walk of the selection found held.
        SelectionFacts::HeldValues SelectionFacts::Summary::*heldFacts = nullptr;
    };

    const CommandPropertyMap& GetCommandIds() const override { return _commandIds; }
    bool IsDisabledWithoutSelection(uint32_t) const override { return true; }
    bool IsDisabledForRootElement(uint32_t) const override { return true; }
    bool DependsOnSelection(uint32_t) const override { return true; }
    bool DependsOnElementProperty(uint32_t, Drawing::Element* element,
                                  Drawing::PropertyDescriptor* descriptor) const override
    {
        return element != nullptr && descriptor != nullptr && (element->*_table.getter)() == descriptor;
    }

    HRESULT UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant*,
                                  PropVariant* newValue) override
    {
        if constexpr (std::is_enum_v<ValueType>)
            if (_table.heldFacts != nullptr && _refreshFacts != nullptr && _table.rule == CheckedRule::AnyElement)
                return AnswerFromFacts(commandId, key, _refreshFacts->Get().*_table.heldFacts, newValue);
        // Only the alignments' rule reads more than the first element, so a large selection stays cheap.
        Target first{};
        const bool any = FindFirstTarget(first);
        if (key == PropertyKey::Enabled)
            return SetBooleanValue(key, any, newValue);
        if (key == PropertyKey::BooleanValue && commandId != _table.groupId &&
            _table.rule == CheckedRule::AnyElement)
            return SetBooleanValue(key, any && IsHeldByAny(commandId), newValue);
        if (!any)
            return Platform::Ribbon::S_FALSE;
        if (key == PropertyKey::BooleanValue && commandId != _table.groupId)
            return SetBooleanValue(key, IsCheckedByFirst(commandId, first), newValue);
        return Platform::Ribbon::E_NOTIMPL;
    }

    HRESULT ExecuteCommand(uint32_t commandId, Platform::Ribbon::ExecutionVerb verb, const PropertyKey*,
                           const PropVariant* currentValue, Platform::Ribbon::IUISimplePropertySet*) override
    {
        static constexpr const char16_t* kDrawingAssertSource = u"RibbonCommandHandlers\\PropertyToggleRCH";
        if (verb != Platform::Ribbon::ExecutionVerb::Execute)
            return Platform::Ribbon::E_NOTIMPL;
        if (commandId == _table.moreId)
            return ExecuteMore(commandId);
        const Toggle* toggle = FindToggle(commandId);
        if (toggle == nullptr)
            return Platform::Ribbon::E_NOTIMPL;
        if (_table.radio) {
            bool checked = false;
            const HRESULT hr = currentValue != nullptr ? Platform::Ribbon::PropVariantToBoolean(*currentValue, checked)
                                                       : Platform::Ribbon::E_INVALIDARG;
            DRAWING_ASSERT(Platform::Ribbon::Succeeded(hr), u"SUCCEEDED(hr)");
            if (!checked) {
                Platform::Ribbon::PropVariant on;
                on.SetBool(true);
                return _framework != nullptr
                           ? _framework->SetUICommandProperty(commandId, PropertyKey::BooleanValue, on)
                           : Platform::Ribbon::S_OK;
            }
        }
        std::vector<Target> targets = GetTargets();
        if (targets.empty() || !_actionList)
            return Platform::Ribbon::S_OK;
        const std::u16string name = GetDisplayName(commandId, toggle->value);
        _actionList->DoAndRecord(std::make_unique<UndoRedoSetProperty<PD>>(name.c_str(), targets, toggle->value));
        return Platform::Ribbon::S_OK;
    }

protected:
    PropertyToggleCommandHandler(const RibbonCommandHandlerContext& context, Table table)
        : RibbonCommandHandlerDisabledWhilePlaying(context), _table(std::move(table))
    {
        if (_table.groupId != 0)
            _commandIds[_table.groupId] = {PropertyKey::Enabled};
        for (const Toggle& toggle : _table.toggles)
            _commandIds[toggle.id] = {PropertyKey::Enabled, PropertyKey::BooleanValue};
        if (_table.moreId != 0)
            _commandIds[_table.moreId] = {PropertyKey::Enabled, PropertyKey::BooleanValue};
    }

    // The undo name of setting the value through the toggle.
    virtual std::u16string GetDisplayName(uint32_t commandId, const ValueType& value) const = 0;
    virtual HRESULT ExecuteMore(uint32_t) { return Platform::Ribbon::E_NOTIMPL; }

    // The selected elements that have the property, in selection order, with their typed descriptors.
    std::vector<Target> GetTargets() const
    {
        std::vector<Target> targets;
        if (!_selection)
            return targets;
        for (const Drawing::RefCountedPtr<Drawing::Element>& element : _selection->GetElements())
            if (auto* descriptor = dynamic_cast<PD*>((element.Get()->*_table.getter)()))
                targets.push_back({element.Get(), descriptor});
        return targets;
    }

    bool FindFirstTarget(Target& first) const
    {
        if (!_selection)
            return false;
        for (const Drawing::RefCountedPtr<Drawing::Element>& element : _selection->GetElements())
            if (auto* descriptor = dynamic_cast<PD*>((element.Get()->*_table.getter)())) {
                first = {element.Get(), descriptor};
                return true;
            }
        return false;
    }

private:
    const Toggle* FindToggle(uint32_t commandId) const
    {
        for (const Toggle& toggle : _table.toggles)
            if (toggle.id == commandId)
                return &toggle;
        return nullptr;
    }

    HRESULT AnswerFromFacts(uint32_t commandId, const PropertyKey& key, const SelectionFacts::HeldValues& held,
                            PropVariant* newValue) const
    {
        if (key == PropertyKey::Enabled)
            return SetBooleanValue(key, held.any, newValue);
        if (key == PropertyKey::BooleanValue && commandId != _table.groupId) {
            const Toggle* toggle = FindToggle(commandId);
            return SetBooleanValue(
                key, held.any && toggle != nullptr && held.values.test(static_cast<size_t>(toggle->value)), newValue);
        }
        if (!held.any)
            return Platform::Ribbon::S_FALSE;
        return Platform::Ribbon::E_NOTIMPL;
    }

    bool IsCheckedByFirst(uint32_t commandId, const Target& first) const
    {
        const ValueType value = first.descriptor->GetValue(first.object);
        if (commandId == _table.moreId) {
            for (const Toggle& toggle : _table.toggles)
                if (toggle.value == value)
                    return false;
            return true;
        }
        const Toggle* toggle = FindToggle(commandId);
        return toggle != nullptr && toggle->value == value;
    }

    bool IsHeldByAny(uint32_t commandId) const
    {
        const Toggle* toggle = FindToggle(commandId);
        if (toggle == nullptr)
            return false;
        if (!_selection)
            return false;
        // Ends at the first element that holds the value; the elements of a large selection share a few
        // descriptors, each cast once per run.
        Drawing::PropertyDescriptor* lastSeen = nullptr;
        PD* lastCast = nullptr;
        for (const Drawing::RefCountedPtr<Drawing::Element>& element : _selection->GetElements()) {
            Drawing::PropertyDescriptor* seen = (element.Get()->*_table.getter)();
            if (seen != lastSeen) {
                lastSeen = seen;
                lastCast = dynamic_cast<PD*>(seen);
            }
            if (lastCast != nullptr && lastCast->GetValue(element.Get()) == toggle->value)
                return true;
        }
        return false;
    }

    Table _table;
    CommandPropertyMap _commandIds;
};
