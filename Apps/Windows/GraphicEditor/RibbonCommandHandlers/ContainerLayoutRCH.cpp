/*
 * Drives three ribbon controls for the selected containers: the grid spacing box, the clipping
 * toggle and the background processing toggle. On a refresh, UpdateCommandProperty hands each key
 * to the method of its command, which reads the state from the selection. On execution, a spacing
 * choice is first brought to text, whether typed or picked, and then parsed, while a toggle takes
 * its new state from the passed value. Both then collect pairs of element and property descriptor
 * and record one action for all of them. The update and execute helpers dereference the selection
 * unchecked, so the two public entry points must test it first.
 */
#include "RibbonCommandHandlers/ContainerLayoutRCH.h"

#include <memory>
#include <string>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "EditActions/SetPropertyEA.h"
#include "RibbonCommandHandlers/RibbonHelperClasses.h"
#include "RibbonCommandHandlers/SelectionFacts.h"
#include "RibbonCommandIds.h"
#include "UndoRedo.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\ContainerLayoutRCH");

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// A picked item comes back as its label and goes through ParseGridSpacing, so a label must be
// "None" or start with a digit, and must parse to the value beside it.
struct GridSpacingItem {
    const char16_t* label;
    float value;
};

// The position in this table is the item index that the ribbon sees: UpdateGridSpacing fills the
// list in this order and ExecuteGridSpacing looks an index up here.
constexpr GridSpacingItem gridSpacingItems[] = {{u"None", 0}, {u"1", 1}, {u"5", 5}, {u"10", 10}, {u"20", 20}};

using CoordPD = TypedValuePropertyDescriptor<CoordPDTraits>;
using BoolPD = TypedValuePropertyDescriptor<BoolPDTraits>;

// Only the selected elements themselves are tested; containers nested inside them are not
// searched.
std::vector<Element*> SelectedContainers(const ISelection& selection)
{
    std::vector<Element*> containers;
    for (Element* element : selection.GetElementPointers())
        if (element->AsContainer() != nullptr)
            containers.push_back(element);
    return containers;
}

// The first of them, or null: the spacing control shows the first container's, asked several times a refresh.
Element* FindFirstSelectedContainer(const ISelection& selection)
{
    for (const RefCountedPtr<Element>& element : selection.GetElements())
        if (element->AsContainer() != nullptr)
            return element.Get();
    return nullptr;
}

// Null when the descriptor found under the name is not a boolean one; callers take that as the
// element not having the property.
BoolPD* FindBoolProperty(const Element* element, std::u16string_view name)
{
    return dynamic_cast<BoolPD*>(element->GetPropertyDescriptor(name));
}

const char16_t* BoolText(bool value)
{
    return value ? u"True" : u"False";
}

// A spacing equal to a table value gets that item's label, so 0 reads "None" and 5 reads "5"; any
// other is formatted as a number, so 7.5 reads "7.5".
std::u16string GridSpacingText(float spacing)
{
    for (const GridSpacingItem& item : gridSpacingItems)
        if (item.value == spacing)
            return item.label;
    return std::u16string(StringBuffer::Formatted(u"%g", spacing).View());
}

} // namespace

RibbonCommandHandler* ContainerLayoutCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new ContainerLayoutCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& ContainerLayoutCommandHandler::GetCommandIds() const
{
    // The box's text follows the spacing too, so that a refused text gives way to the current value.
    static const CommandPropertyMap map = {
        {GridSpacingCommand,
         {PropertyKey::Enabled, PropertyKey::SelectedItem, PropertyKey::StringValue,
          PropertyKey::RepresentativeString}},
        {ClipToBoundsCommand, {PropertyKey::Enabled, PropertyKey::BooleanValue}},
        {BackgroundProcessingCommand, {PropertyKey::Enabled, PropertyKey::BooleanValue}}};
    return map;
}

// Compares addresses, as the grid spacing descriptor is one shared object. The command id is not
// looked at, so a spacing change on a container counts for each command of this handler.
bool ContainerLayoutCommandHandler::DependsOnElementProperty(uint32_t, Element* element,
                                                             PropertyDescriptor* descriptor) const
{
    return element != nullptr && element->AsContainer() != nullptr &&
           descriptor == &ContainerElement::GetGridSpacingPD();
}

// Turns an entered text or an item's label into a spacing, or nothing when it is refused. "None"
// must match exactly, including case, and gives 0; "20" gives 20; "-5" fails on its first
// character.
std::optional<float> ContainerLayoutCommandHandler::ParseGridSpacing(std::u16string_view text)
{
    if (text == u"None")
        return 0.0f;
    // Blanks and signs are refused with the rest: a spacing starts with a digit.
    if (text.empty() || text.front() < u'0' || text.front() > u'9')
        return std::nullopt;
    uint32_t value = 0;
    ScanUInt32(text, value);
    // A number above the signed range turns negative here and is refused below: 3000000000 becomes
    // -1294967296.
    const auto spacing = static_cast<int32_t>(value);
    if (spacing < 0)
        return std::nullopt;
    return static_cast<float>(spacing);
}

HRESULT ContainerLayoutCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                             const PropVariant* currentValue, PropVariant* newValue)
{
    if (!_selection)
        return E_NOTIMPL;
    switch (commandId) {
    case GridSpacingCommand:
        return UpdateGridSpacing(key, currentValue, newValue);
    case ClipToBoundsCommand:
        return UpdateClipToBounds(key, newValue);
    case BackgroundProcessingCommand:
        return UpdateBackgroundProcessing(key, newValue);
    default:
        return E_NOTIMPL;
    }
}

// The enabled state, the representative string and the item list are answered even when no
// container is selected; only the selected item and the text need one, and give S_FALSE without
// it.
HRESULT ContainerLayoutCommandHandler::UpdateGridSpacing(const PropertyKey& key, const PropVariant* currentValue,
                                                         PropVariant* newValue)
{
    Element* first = FindFirstSelectedContainer(*_selection);
    if (key == PropertyKey::Enabled)
        return SetBooleanValue(key, first != nullptr, newValue);
    if (key == PropertyKey::RepresentativeString)
        return InitPropVariantFromString(key, u"None", newValue);
    if (key == PropertyKey::ItemsSource) {
        ComPtr<IUICollection> items;
        const HRESULT hr = QueryItemsCollection(currentValue, &items);
        DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
        if (!Succeeded(hr))
            return hr;
        // The collection belongs to the ribbon and may still hold the items of an earlier request,
        // which would otherwise appear twice.
        items->Clear();
        for (const GridSpacingItem& entry : gridSpacingItems) {
            const ComPtr<GalleryItemPropertySet> item = CreateGalleryItem(entry.label);
            const HRESULT added = items->Add(static_cast<IUISimplePropertySet*>(item.Get()));
            DRAWING_ASSERT(Succeeded(added), u"SUCCEEDED(hr)");
        }
        return S_OK;
    }
    if (key != PropertyKey::SelectedItem && key != PropertyKey::StringValue)
        return E_NOTIMPL;
    if (first == nullptr)
        return S_FALSE;
    // With several containers selected, the box shows the first one's spacing even if the others
    // differ, although execution sets all of them.
    const float spacing = first->AsContainer()->GetContainerElement().GetGridSpacing();
    if (key == PropertyKey::StringValue)
        return InitPropVariantFromString(key, GridSpacingText(spacing), newValue);
    // No item is shown as chosen for a spacing outside the list (one set in the property grid).
    uint32_t index = NoItem;
    // A spacing of 10 gives index 3, while 7 matches nothing and leaves NoItem. The values are
    // compared exactly, which works because the table holds small whole numbers.
    for (uint32_t i = 0; i < std::size(gridSpacingItems); ++i)
        if (gridSpacingItems[i].value == spacing) {
            index = i;
            break;
        }
    return InitPropVariantFromUInt32(key, index, newValue);
}

HRESULT ContainerLayoutCommandHandler::UpdateClipToBounds(const PropertyKey& key, PropVariant* newValue)
{
    if (key != PropertyKey::Enabled && key != PropertyKey::BooleanValue)
        return E_NOTIMPL;
    // Both keys are asked at every refresh: the refresh's facts walk the selection once for them.
    const SelectionFacts::Summary facts =
        _refreshFacts != nullptr ? _refreshFacts->Get() : SelectionFacts::Gather(*_selection);
    // For the map case below only the shown value is replaced; the enabled state still comes from
    // the facts, so the control stays disabled.
    bool value = facts.clipValue;
    // A map has no Clip To Bounds of its own: it shows its container's value, disabled.
    const ElementList& selected = _selection->GetElements();
    if (!facts.clipEnabled && selected.size() == 1 && selected.front()->GetType().GetTypeName() == u"Map" &&
        selected.front()->AsContainer() != nullptr)
        value = selected.front()->AsContainer()->GetContainerElement().GetClipToBounds();
    return SetBooleanValue(key, key == PropertyKey::Enabled ? facts.clipEnabled : value, newValue);
}

HRESULT ContainerLayoutCommandHandler::UpdateBackgroundProcessing(const PropertyKey& key, PropVariant* newValue)
{
    if (key != PropertyKey::Enabled && key != PropertyKey::BooleanValue)
        return E_NOTIMPL;
    const ElementList& selected = _selection->GetElements();
    // Needs exactly one selected element, a container that has the property. ExecuteToggle repeats
    // these conditions, so the two must be changed together.
    const bool applies = selected.size() == 1 && selected.front()->AsContainer() != nullptr &&
                         FindBoolProperty(selected.front().Get(), u"BackgroundProcessing") != nullptr;
    if (key == PropertyKey::Enabled)
        return SetBooleanValue(key, applies, newValue);
    // The test of applies must come first: it guards the access to the first element, which fails
    // on an empty selection or an element that is no container.
    return SetBooleanValue(
        key, applies && selected.front()->AsContainer()->GetContainerElement().GetBackgroundProcessing(), newValue);
}

HRESULT ContainerLayoutCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey* key,
                                                      const PropVariant* currentValue,
                                                      IUISimplePropertySet* commandExecutionProperties)
{
    // The command map doubles as the list of accepted commands, so ExecuteToggle can take whatever
    // is not grid spacing as one of the two toggles.
    if (verb != ExecutionVerb::Execute || GetCommandIds().count(commandId) == 0)
        return E_NOTIMPL;
    if (!_selection || !_actionList)
        return S_OK;
    if (commandId == GridSpacingCommand)
        return ExecuteGridSpacing(key, currentValue, commandExecutionProperties);
    return ExecuteToggle(commandId, currentValue);
}

// Brings the possible forms of input to one text before parsing: text passed directly under
// StringValue, or an item index whose text has to be looked up. Missing input ends quietly with
// S_OK.
HRESULT ContainerLayoutCommandHandler::ExecuteGridSpacing(const PropertyKey* key, const PropVariant* currentValue,
                                                          IUISimplePropertySet* commandExecutionProperties)
{
    if (key == nullptr || currentValue == nullptr)
        return S_OK;
    std::u16string text;
    if (*key == PropertyKey::StringValue) {
        // The Qt ribbon hands typed text over directly.
        if (!Succeeded(PropVariantToString(*currentValue, text)))
            return S_OK;
    } else {
        uint32_t index = 0;
        HRESULT hr = PropVariantToUInt32(*currentValue, index);
        DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
        if (!Succeeded(hr))
            return hr;
        PropVariant value;
        // NoItem means that the box's text matches no list item, so the text itself is fetched
        // from the framework; without a framework this ends as a failure below.
        if (index == NoItem) {
            hr = _framework != nullptr ? _framework->GetUICommandProperty(GridSpacingCommand, PropertyKey::StringValue,
                                                                          &value)
                                       : E_FAIL;
        } else if (commandExecutionProperties != nullptr) {
            // The label passed along with the execution takes precedence over the table, which
            // serves only when no property set came with the index.
            hr = commandExecutionProperties->GetValue(PropertyKey::Label, &value);
        } else if (index < std::size(gridSpacingItems)) {
            hr = InitPropVariantFromString(PropertyKey::Label, gridSpacingItems[index].label, &value);
        } else {
            // An index past the table that is not NoItem names no item and is ignored.
            return S_OK;
        }
        DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
        if (!Succeeded(hr) || !Succeeded(PropVariantToString(value, text)))
            return S_OK;
    }
    const std::optional<float> spacing = ParseGridSpacing(text);
    if (!spacing) {
        // Refused: the box shows the current spacing again and the drawing is left alone.
        InvalidateCommand(GridSpacingCommand, GetCommandIds().at(GridSpacingCommand));
        return S_FALSE;
    }
    std::vector<SetPropertyTarget<CoordPD>> targets;
    auto* descriptor = dynamic_cast<CoordPD*>(&ContainerElement::GetGridSpacingPD());
    for (Element* element : SelectedContainers(*_selection))
        targets.push_back({element, descriptor});
    // The descriptor can be checked after the loop because the targets only store it until then.
    // An empty list must not reach the history, where it would leave a step that changes nothing.
    if (targets.empty() || descriptor == nullptr)
        return S_OK;
    // The step's name carries the text as entered, so picking the first item is recorded as "Set
    // grid spacing to None."
    const StringBuffer name = StringBuffer::Formatted(u"Set grid spacing to %s.", text.c_str());
    // All containers go into one action, so a single undo covers the whole selection.
    _actionList->DoAndRecord(std::make_unique<UndoRedoSetProperty<CoordPD>>(name.GetText(), targets, *spacing));
    return S_OK;
}

// Gives every target the same passed state instead of inverting each one, so containers with
// differing values end up equal.
HRESULT ContainerLayoutCommandHandler::ExecuteToggle(uint32_t commandId, const PropVariant* currentValue)
{
    bool checked = false;
    if (currentValue == nullptr || !Succeeded(PropVariantToBoolean(*currentValue, checked)))
        return S_OK;
    const std::vector<Element*> selected = _selection->GetElementPointers();
    std::vector<SetPropertyTarget<BoolPD>> targets;
    // Clipping is set on each selected container that has the property, and the others are passed
    // over; background processing is set only when a single container is selected.
    if (commandId == ClipToBoundsCommand) {
        for (Element* element : selected)
            if (element->AsContainer() != nullptr)
                if (BoolPD* descriptor = FindBoolProperty(element, u"ClipToBounds"))
                    targets.push_back({element, descriptor});
    } else if (selected.size() == 1 && selected.front()->AsContainer() != nullptr) {
        if (BoolPD* descriptor = FindBoolProperty(selected.front(), u"BackgroundProcessing"))
            targets.push_back({selected.front(), descriptor});
    }
    // Reached with no targets when no selected element qualifies, for example when background
    // processing is executed with two elements selected; nothing is recorded then.
    if (targets.empty())
        return S_OK;
    const StringBuffer name =
        StringBuffer::Formatted(commandId == ClipToBoundsCommand ? u"Set ClipToBounds to %s."
                                                                 : u"Set Background Processing to %s.",
                                BoolText(checked));
    _actionList->DoAndRecord(std::make_unique<UndoRedoSetProperty<BoolPD>>(name.GetText(), targets, checked));
    return S_OK;
}
