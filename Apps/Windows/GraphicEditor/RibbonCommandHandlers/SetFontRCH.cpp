/*
 * Connects the ribbon's font control to the Font property of the selected elements. On an update
 * it copies the first usable element's font into the property store the ribbon passes in and hands
 * that store back. On execution it reads a store holding only the changed parts, writes those
 * parts into each element's font, and records the fonts from before and after as one undo step.
 * Elements without a font descriptor are left out in both directions.
 */
#include "RibbonCommandHandlers/SetFontRCH.h"

#include <cmath>
#include <functional>
#include <limits>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "EditActions/SetFontEA.h"
#include "RibbonCommandIds.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\SetFontRCH");

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

void CheckResult(HRESULT hr)
{
    DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
}

// The store behind a value that must be an object; the assertion for anything else.
ComPtr<IPropertyStore> StoreOf(const PropVariant* value)
{
    // Starting from E_INVALIDARG makes a null value, a value of another type and an empty object
    // pointer all fail the check below in the same way as a refused interface.
    HRESULT hr = E_INVALIDARG;
    void* object = nullptr;
    if (value != nullptr && value->GetType() == VarType::Unknown && value->GetUnknown() != nullptr)
        hr = value->GetUnknown()->QueryInterface(InterfaceId::PropertyStore, &object);
    CheckResult(hr);
    // QueryInterface has already added a reference for the caller, so the pointer adopts it;
    // taking another one would leak the store. When no interface was obtained, object is still
    // null and the result is empty, which callers test for.
    return ComPtr<IPropertyStore>::Adopt(static_cast<IPropertyStore*>(object));
}

uint32_t StyleOf(bool set)
{
    return set ? FontPropertySet : FontPropertyNotSet;
}

} // namespace

RibbonCommandHandler* SetFontCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new SetFontCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& SetFontCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{FontControlCommand, {}}};
    return map;
}

bool SetFontCommandHandler::DependsOnElementProperty(uint32_t, Element* element, PropertyDescriptor* descriptor) const
{
    // Compares descriptor identity, so a change to another property of the same element does not
    // concern this command.
    return element != nullptr && descriptor != nullptr && descriptor == element->GetFontPD();
}

std::vector<RefCountedPtr<Element>> SetFontCommandHandler::CollectElements() const
{
    std::vector<RefCountedPtr<Element>> elements;
    if (_selection)
        for (const RefCountedPtr<Element>& element : _selection->GetElements())
            if (GetFontDescriptor(element.Get()) != nullptr)
                elements.push_back(element);
    return elements;
}

Element* SetFontCommandHandler::FindFirstElement() const
{
    // Applies the same test as CollectElements, so the font shown belongs to the first element
    // that an execution would write to.
    if (_selection)
        for (const RefCountedPtr<Element>& element : _selection->GetElements())
            if (GetFontDescriptor(element.Get()) != nullptr)
                return element.Get();
    return nullptr;
}

HRESULT SetFontCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                     const PropVariant* currentValue, PropVariant* newValue)
{
    if (commandId != FontControlCommand)
        return E_NOTIMPL;
    Element* first = FindFirstElement();
    // Enabled is answered before the test for a missing element, because a selection without fonts
    // must still report false here; the other properties then get S_FALSE and no value.
    if (key == PropertyKey::Enabled)
        return SetBooleanValue(key, first != nullptr, newValue);
    if (first == nullptr)
        return S_FALSE;
    if (key != PropertyKey::FontProperties)
        return E_NOTIMPL;
    // A mixed selection shows the first element's font.
    const ComPtr<IPropertyStore> store = StoreOf(currentValue);
    if (!store)
        return E_INVALIDARG;
    const Font font = GetFontDescriptor(first)->GetValue(first);
    // One variant is reused for all five parts; each is stored before the next setter replaces it.
    PropVariant value;
    value.SetString(std::u16string(font._name.View()));
    CheckResult(store->SetValue(PropertyKey::FontFamily, value));
    value.SetDecimal(font._size);
    CheckResult(store->SetValue(PropertyKey::FontSize, value));
    value.SetUInt32(StyleOf(font._bold));
    CheckResult(store->SetValue(PropertyKey::FontBold, value));
    value.SetUInt32(StyleOf(font._italic));
    CheckResult(store->SetValue(PropertyKey::FontItalic, value));
    value.SetUInt32(StyleOf(font._underline));
    CheckResult(store->SetValue(PropertyKey::FontUnderline, value));
    // The answer is the very store that came in through currentValue, now filled, and not a new
    // one.
    return InitPropVariantFromInterface(key, static_cast<IPropertyStore*>(store.Get()), newValue);
}

HRESULT SetFontCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                              const PropVariant*, IUISimplePropertySet* commandExecutionProperties)
{
    if (commandId != FontControlCommand)
        return E_NOTIMPL;
    const std::vector<RefCountedPtr<Element>> elements = CollectElements();
    // A preview and its cancellation change nothing.
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    // The old fonts must be read before anything is written. They follow the order of elements, as
    // newFonts does below, so index i means the same element in all three lists.
    std::vector<Font> oldFonts;
    for (const RefCountedPtr<Element>& element : elements)
        oldFonts.push_back(GetFontDescriptor(element.Get())->GetValue(element.Get()));

    PropVariant changed;
    CheckResult(commandExecutionProperties != nullptr
                    ? commandExecutionProperties->GetValue(PropertyKey::FontChangedProperties, &changed)
                    : E_POINTER);
    const ComPtr<IPropertyStore> changes = StoreOf(&changed);
    if (!changes)
        return E_INVALIDARG;
    // This writes to the elements directly, which is why the step is later handed over with
    // RecordDone as already carried out.
    ApplyChangedFontProperties(*changes.Get(), elements);

    // Reading the fonts back, rather than computing them, records what the descriptors really hold
    // after the writes.
    std::vector<Font> newFonts;
    for (const RefCountedPtr<Element>& element : elements)
        newFonts.push_back(GetFontDescriptor(element.Get())->GetValue(element.Get()));
    // A change that changed no font (only parts this control does not apply) leaves no empty step behind.
    if (oldFonts == newFonts || !_actionList)
        return S_OK;
    _actionList->RecordDone(std::make_unique<UndoRedoSetFont>(elements, std::move(oldFonts), std::move(newFonts)));
    return S_OK;
}

void SetFontCommandHandler::ApplyChangedFontProperties(IPropertyStore& changes,
                                                       const std::vector<RefCountedPtr<Element>>& elements)
{
    // Each part is written into every element's own font at once, so the other parts stay each element's.
    auto writeAll = [&](const std::function<void(Font&)>& change) {
        // The font is read afresh for each part, so a later entry builds on the earlier ones. With
        // fonts A 10 and B 12, a size entry of 14 followed by a bold entry ends as A 14 bold and B
        // 14 bold.
        for (const RefCountedPtr<Element>& element : elements) {
            auto* descriptor = GetFontDescriptor(element.Get());
            Font font = descriptor->GetValue(element.Get());
            change(font);
            descriptor->SetValue(element.Get(), font);
        }
    };
    uint32_t count = 0;
    CheckResult(changes.GetCount(&count));
    for (uint32_t i = 0; i < count; ++i) {
        PropertyKey key;
        CheckResult(changes.GetAt(i, &key));
        PropVariant value;
        CheckResult(changes.GetValue(key, &value));
        // Keys that match none of the branches are skipped, so a store may carry further font
        // properties without effect.
        if (key == PropertyKey::FontFamily) {
            std::u16string family;
            CheckResult(PropVariantToString(value, family));
            writeAll([&](Font& font) { font._name = StringBuffer(family); });
        } else if (key == PropertyKey::FontSize) {
            double size = 0;
            CheckResult(PropVariantToDecimal(value, size));
            // As the decimal-to-float conversion, a size a float cannot hold is an overflow.
            const bool fits = std::isfinite(size) && std::fabs(size) <= std::numeric_limits<float>::max();
            CheckResult(fits ? S_OK : E_INVALIDARG);
            if (fits)
                writeAll([&](Font& font) { font._size = static_cast<float>(size); });
        } else if (key == PropertyKey::FontBold || key == PropertyKey::FontItalic ||
                   key == PropertyKey::FontUnderline) {
            uint32_t style = 0;
            CheckResult(PropVariantToUInt32(value, style));
            // Any value other than FontPropertySet clears the part.
            const bool set = style == FontPropertySet;
            // The member pointer lets one write serve three keys: an italic entry selects _italic,
            // and bold and underline stay as each element has them.
            bool Font::*part = key == PropertyKey::FontBold     ? &Font::_bold
                               : key == PropertyKey::FontItalic ? &Font::_italic
                                                                : &Font::_underline;
            writeAll([&](Font& font) { font.*part = set; });
        }
    }
}
