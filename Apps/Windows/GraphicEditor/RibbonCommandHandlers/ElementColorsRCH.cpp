/*
 * Serves the colour galleries and reset buttons for outline, fill, pattern and text colour. The
 * handler keeps one list of gallery items, built from the project's colour table, and hands the
 * same items to the four galleries. State questions are answered by walking the selected elements
 * that have the asked colour property, or from facts gathered beforehand during a refresh. Running
 * a command turns those elements into targets of an undoable action. Theme and colour table events
 * empty the galleries, rebuild the list and invalidate the commands; the subscription moves along
 * when the project changes its table.
 */
#include "RibbonCommandHandlers/ElementColorsRCH.h"

#include <optional>

#include <QPainter>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/StringBuffer.h"
#include "EditActions/ResetColorPropertyEA.h"
#include "EditActions/SetColorPropertyEA.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"
#include "RibbonCommandHandlers/PropertyToggleRCH.h"
#include "RibbonCommandHandlers/RibbonHelperClasses.h"
#include "RibbonCommandHandlers/SelectionFacts.h"
#include "RibbonCommandIds.h"
#include "UndoRedo.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\ElementColorsRCH");

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// One colour role: its gallery, its reset button and the element getter of its property.
struct ColorRole {
    uint32_t galleryId;
    uint32_t resetId;
    ElementPropertyGetter getter;
};

// The lookups, the property map and the refresh loop run over this table, so a further role needs
// just a row here. The getters are member pointers, called on whichever element is being asked.
constexpr ColorRole colorRoles[] = {
    {OutlineColorCommand, OutlineColorResetCommand, &Element::GetLineColorPD},
    {FillColorCommand, FillColorResetCommand, &Element::GetFillColorPD},
    {PatternColorCommand, PatternColorResetCommand, &Element::GetFillPatternColorPD},
    {TextColorCommand, TextColorResetCommand, &Element::GetTextColorPD},
};

// Finds the row for a gallery or its reset button alike; callers compare the ids again to tell the
// two apart. Null means that the command isn't one of this handler's.
const ColorRole* FindRole(uint32_t commandId)
{
    for (const ColorRole& role : colorRoles)
        if (role.galleryId == commandId || role.resetId == commandId)
            return &role;
    return nullptr;
}

constexpr int32_t ResetImageSize = 16;

// The colour every target walked so far holds, taken one target at a time: a walk ends at the first that differs.
class SharedColor {
public:
    // Whether the colours so far are all alike.
    bool Take(ColorId value)
    {
        // The first colour becomes the measure for the rest. Taking 5, 5, 7 gives true, true,
        // false, and Get then returns none. The caller must stop at false: a further 5 would set
        // the mixed mark back.
        if (!_first)
            _first = value;
        _mixed = value != *_first;
        return !_mixed;
    }
    // None where no colour was taken or one differed.
    std::optional<ColorId> Get() const { return _mixed ? std::nullopt : _first; }

private:
    std::optional<ColorId> _first;
    bool _mixed = false;
};

} // namespace

// Draws the picture of the "More colors..." item: 8 columns by 4 rows of 5-pixel squares fill the
// 40 by 20 pixels exactly. The cell in row 1, column 2 starts at x = 10, y = 5. A change to the
// table's size needs the picture's size and the loops changed with it.
QImage MakeColorPalettePicture()
{
    static constexpr uint32_t palette[4][8] = {
        {0xFF000000, 0xFF7F7F7F, 0xFF880015, 0xFFED1C24, 0xFFFF7F27, 0xFFFFF200, 0xFF22B14C, 0xFF00A2E8},
        {0xFFFFFFFF, 0xFFC3C3C3, 0xFFB97A57, 0xFFFFAEC9, 0xFFFFC90E, 0xFFEFE4B0, 0xFFB5E61D, 0xFF99D9EA},
        {0xFF3F48CC, 0xFFA349A4, 0xFF7092BE, 0xFFC8BFE7, 0xFF404040, 0xFF804000, 0xFF008080, 0xFF400080},
        {0xFF0000FF, 0xFFFF00FF, 0xFF00FF00, 0xFFFF0000, 0xFF808000, 0xFF004000, 0xFF000080, 0xFF808080},
    };
    QImage picture(40, 20, QImage::Format_ARGB32);
    QPainter painter(&picture);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            painter.fillRect(column * 5, row * 5, 5, 5, QColor::fromRgba(palette[row][column]));
    return picture;
}

// ColorItemPropertySet

ComPtr<ColorItemPropertySet> ColorItemPropertySet::Create(ColorId colorId, IUIImage* image, std::u16string label)
{
    // Adopt takes over the reference the new object starts with, so the count isn't raised a
    // second time.
    return ComPtr<ColorItemPropertySet>::Adopt(new ColorItemPropertySet(colorId, image, std::move(label)));
}

ColorItemPropertySet::ColorItemPropertySet(ColorId colorId, IUIImage* image, std::u16string label)
    : _colorId(colorId), _image(ComPtr<IUIImage>::Share(image)), _label(std::move(label))
{
}

HRESULT ColorItemPropertySet::QueryInterface(InterfaceId iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // The casts matter: the object has two interface bases, and a caller must get the pointer to
    // the one it asked for. A plain request for Unknown is answered through the property set base.
    if (iid == InterfaceId::Unknown || iid == InterfaceId::SimplePropertySet) {
        *object = static_cast<IUISimplePropertySet*>(this);
    } else if (iid == ColorItemInterface) {
        *object = static_cast<IColorItemPropertySet*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The caller owns the pointer it receives, so it is counted here, on the success path alone;
    // the failing path has already returned with a null pointer.
    AddRef();
    return S_OK;
}

uint32_t ColorItemPropertySet::AddRef()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    return static_cast<uint32_t>(++_refCount);
}

uint32_t ColorItemPropertySet::Release()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    // The count is kept in a local, because the member is gone once the object has deleted itself.
    const int32_t result = --_refCount;
    if (result == 0)
        delete this;
    return static_cast<uint32_t>(result);
}

HRESULT ColorItemPropertySet::GetValue(const PropertyKey& key, PropVariant* value)
{
    // An item without an image answers S_FALSE, which is no failure code, while a key this item
    // doesn't know gives E_NOTIMPL.
    if (key == PropertyKey::ItemImage) {
        if (!_image)
            return S_FALSE;
        return InitPropVariantFromInterface(key, _image.Get(), value);
    }
    if (key == PropertyKey::Label)
        return InitPropVariantFromString(key, _label, value);
    return E_NOTIMPL;
}

HRESULT ColorItemPropertySet::GetColorId(ColorId* colorId)
{
    if (colorId == nullptr)
        return E_POINTER;
    *colorId = _colorId;
    return S_OK;
}

// ColorsCommandHandler

RibbonCommandHandler* ColorsCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new ColorsCommandHandler(context);
}

// Sets up the subscriptions first and then builds the items, so the list exists before the ribbon
// can ask for it. The dialog is made through a stored function, which ExecuteCommand calls when
// the user wants a colour outside the list. Theme source and project may be missing; their events
// are then left out.
ColorsCommandHandler::ColorsCommandHandler(const RibbonCommandHandlerContext& context)
    : RibbonCommandHandler(context),
      _createColorDialog([](IEditorApplication& application, IEditorProject* project, ColorId* colorId) {
          return CreateColorDialog(application, project, colorId);
      })
{
    if (void* theme = GetThemeSource())
        SubscribeEvent<SelectedThemeChangedEvent>(theme, &OnThemeChanged, this);
    SubscribeColorTable();
    if (_project != nullptr) {
        SubscribeEvent<IEditorProject::ColorTableChangingEvent>(_project->GetEventSource(), &OnColorTableChanging,
                                                                this);
        SubscribeEvent<IEditorProject::ColorTableChangedEvent>(_project->GetEventSource(), &OnColorTableChanged, this);
    }
    RebuildColorItems();
}

// Unsubscribes in the reverse order of the constructor. Each null check repeats the one made when
// subscribing, so what was never registered isn't taken back.
ColorsCommandHandler::~ColorsCommandHandler()
{
    _colorItems.clear();
    if (_project != nullptr) {
        UnsubscribeEvent<IEditorProject::ColorTableChangedEvent>(_project->GetEventSource(), &OnColorTableChanged,
                                                                 this);
        UnsubscribeEvent<IEditorProject::ColorTableChangingEvent>(_project->GetEventSource(), &OnColorTableChanging,
                                                                  this);
    }
    UnsubscribeColorTable();
    if (void* theme = GetThemeSource())
        UnsubscribeEvent<SelectedThemeChangedEvent>(theme, &OnThemeChanged, this);
}

const RibbonCommandHandler::CommandPropertyMap& ColorsCommandHandler::GetCommandIds() const
{
    // Built once on first use and then shared by the handlers of this class. The galleries have a
    // list and a choice, the reset buttons an image showing the colour they lead to.
    static const CommandPropertyMap map = [] {
        CommandPropertyMap ids;
        for (const ColorRole& role : colorRoles) {
            ids[role.galleryId] = {PropertyKey::Enabled, PropertyKey::ItemsSource, PropertyKey::SelectedItem};
            ids[role.resetId] = {PropertyKey::Enabled, PropertyKey::SmallImage};
        }
        return ids;
    }();
    return map;
}

// The command id is ignored: a change to one of the four colour properties counts for the
// galleries and buttons of the other roles too. The descriptors are compared by pointer, as this
// element's own getters return them.
bool ColorsCommandHandler::DependsOnElementProperty(uint32_t, Element* element, PropertyDescriptor* descriptor) const
{
    if (descriptor == nullptr)
        return false;
    for (const ColorRole& role : colorRoles)
        if ((element->*role.getter)() == descriptor)
            return true;
    return false;
}

// Calls visit for the selected elements whose property for this role is a colour, until visit
// returns false. The result tells whether there was a target at all, not whether the walk reached
// the end: a walk stopped at its second target still returns true. An unknown command or a missing
// selection gives false.
template <typename F>
bool ColorsCommandHandler::VisitTargets(uint32_t commandId, F&& visit) const
{
    const ColorRole* role = FindRole(commandId);
    if (role == nullptr || !_selection)
        return false;
    // The elements of a large selection share a few descriptors: each is cast once.
    PropertyDescriptor* lastSeen = nullptr;
    ColorPD* lastCast = nullptr;
    bool any = false;
    for (const RefCountedPtr<Element>& element : _selection->GetElements()) {
        PropertyDescriptor* seen = (element.Get()->*role->getter)();
        // Neighbours with the same descriptor reuse the last cast: descriptors A, A, B need two
        // casts, while A, B, A need three. A null descriptor matches the starting value or casts
        // to null, so its element is skipped either way.
        if (seen != lastSeen) {
            lastSeen = seen;
            lastCast = dynamic_cast<ColorPD*>(seen);
        }
        if (lastCast == nullptr)
            continue;
        any = true;
        if (!visit(Target{element.Get(), lastCast}))
            break;
    }
    return any;
}

// Collects the full list for ExecuteCommand; its visitor returns true throughout so that the walk
// isn't cut short. An empty result means nothing can be coloured.
std::vector<ColorsCommandHandler::Target> ColorsCommandHandler::GetTargets(uint32_t commandId) const
{
    std::vector<Target> targets;
    if (_selection)
        targets.reserve(_selection->GetElements().size());
    VisitTargets(commandId, [&](const Target& target) {
        targets.push_back(target);
        return true;
    });
    return targets;
}

ColorTable* ColorsCommandHandler::GetColorTable() const
{
    return _project != nullptr ? _project->GetColorTable() : nullptr;
}

void* ColorsCommandHandler::GetThemeSource() const
{
    // The application raises the theme event on itself as the drawing library sees it.
    return _application != nullptr ? static_cast<IDrawingApplication*>(_application) : nullptr;
}

void ColorsCommandHandler::SubscribeColorTable()
{
    // Keeps a reference to the table it subscribed to. Unsubscribing can thus reach that same
    // table even when the project already returns another one.
    _subscribedTable = RefCountedPtr<ColorTable>(GetColorTable(), addRef);
    if (!_subscribedTable)
        return;
    SubscribeEvent<ColorTable::ColorArgbChangedEvent>(_subscribedTable.Get(), &OnColorsChanged, this);
    SubscribeEvent<ColorTable::ColorInsertedEvent>(_subscribedTable.Get(), &OnColorsChanged, this);
    SubscribeEvent<ColorTable::ColorRemovingEvent>(_subscribedTable.Get(), &OnColorsChanged, this);
}

// Does nothing when there is no subscription, so it may be called twice in a row, as happens when
// a table change raises both the changing and the changed event.
void ColorsCommandHandler::UnsubscribeColorTable()
{
    if (!_subscribedTable)
        return;
    UnsubscribeEvent<ColorTable::ColorRemovingEvent>(_subscribedTable.Get(), &OnColorsChanged, this);
    UnsubscribeEvent<ColorTable::ColorInsertedEvent>(_subscribedTable.Get(), &OnColorsChanged, this);
    UnsubscribeEvent<ColorTable::ColorArgbChangedEvent>(_subscribedTable.Get(), &OnColorsChanged, this);
    _subscribedTable.Reset();
}

// Expects an empty list. The items follow the order of the table's colours, and their position is
// the index the ribbon knows them by, so the list and the filled galleries must keep the same
// order.
void ColorsCommandHandler::RebuildColorItems()
{
    DRAWING_ASSERT(_colorItems.empty(), u"_colorItems.empty()");
    const ComPtr<RibbonImage> palette = CreateRibbonImage(MakeColorPalettePicture());
    const QImage* bitmap = nullptr;
    palette->GetBitmap(&bitmap);
    if (ColorTable* table = GetColorTable())
        for (ColorId id : table->GetColors()) {
            // The swatch gets the palette picture's size, 40 by 20, so that the items of a gallery
            // are equally large.
            const ComPtr<RibbonImage> swatch = CreateRibbonImage(bitmap->width(), bitmap->height(), table->GetArgb(id));
            const StringBuffer name = ColorNames::GetColorName(id);
            _colorItems.push_back(ColorItemPropertySet::Create(id, swatch.Get(), std::u16string(name.View())));
        }
    // The last item carries id 0 as a mark instead of a colour; ExecuteCommand opens the dialog
    // when it meets that id.
    _colorItems.push_back(ColorItemPropertySet::Create(0, palette.Get(), u"More colors..."));
}

// Empties the galleries' collections first, then replaces the items, and last invalidates what
// shows them. A gallery whose collection can't be fetched is passed over, and the others are still
// emptied. Without a framework there is nothing to empty, but the handler's own list is rebuilt
// all the same.
void ColorsCommandHandler::RefreshColorGalleries()
{
    for (const ColorRole& role : colorRoles) {
        if (_framework == nullptr)
            break;
        PropVariant source;
        if (!Succeeded(_framework->GetUICommandProperty(role.galleryId, PropertyKey::ItemsSource, &source)))
            continue;
        ComPtr<IUICollection> collection;
        const HRESULT hr = QueryItemsCollection(&source, &collection);
        DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
        if (!Succeeded(hr))
            continue;
        collection->Clear();
    }
    // The ribbon's lists keep their own references to the old items until they are filled again.
    _colorItems.clear();
    RebuildColorItems();
    for (const ColorRole& role : colorRoles) {
        InvalidateProperty(role.galleryId, PropertyKey::ItemsSource);
        InvalidateProperty(role.resetId, PropertyKey::SmallImage);
    }
}

HRESULT ColorsCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                    const PropVariant* currentValue, PropVariant* newValue)
{
    const ColorRole* role = FindRole(commandId);
    if (role == nullptr)
        return E_NOTIMPL;
    // Tells the properties that have their own answer from the rest. A gallery asked for
    // SelectedItem is listed, a reset button asked for SelectedItem isn't and falls into the
    // general branch below.
    const bool listed = commandId == role->galleryId
                            ? key == PropertyKey::SelectedItem || key == PropertyKey::ItemsSource
                            : key == PropertyKey::SmallImage;
    // Within a refresh every colour question is answered from the refresh's one walk of the selection.
    const SelectionFacts::ColorFacts* facts =
        _refreshFacts != nullptr ? SelectionFacts::FindColor(_refreshFacts->Get(), role->getter) : nullptr;
    // Only whether there is a target: a large selection stays cheap to ask.
    const auto anyTarget = [&] {
        if (facts != nullptr)
            return facts->any;
        return _selection && _selection->AnyOf([role](Element* element) {
                   return dynamic_cast<ColorPD*>((element->*role->getter)()) != nullptr;
               });
    };
    if (!listed) {
        const bool any = anyTarget();
        if (key == PropertyKey::Enabled)
            return SetBooleanValue(key, any, newValue);
        // Enabled has been answered above. For other keys the result depends on the selection:
        // E_NOTIMPL with a target, S_FALSE without one.
        return any ? E_NOTIMPL : S_FALSE;
    }
    // The gallery's items are the table's colours, whatever the targets hold.
    if (key == PropertyKey::ItemsSource)
        return anyTarget() ? FillColorGallery(commandId, currentValue) : S_FALSE;
    if (commandId == role->galleryId) {
        if (key == PropertyKey::SelectedItem)
            return GetSelectedColorItem(commandId, key, facts, newValue);
    } else if (key == PropertyKey::SmallImage) {
        return GetResetColorImage(commandId, key, facts, newValue);
    }
    return E_NOTIMPL;
}

// Turns the colour the targets share into a position in the item list. With table colours 5 and 9
// the items have ids 5, 9 and 0, so a shared 9 gives index 1. Differing colours, or one that isn't
// in the list, show no choice.
HRESULT ColorsCommandHandler::GetSelectedColorItem(uint32_t commandId, const PropertyKey& key,
                                                   const SelectionFacts::ColorFacts* facts, PropVariant* newValue)
{
    // No item is shown as chosen. The value says so too: the ribbon keeps what it showed when an answer
    // carries none.
    const auto noChoice = [&] {
        InitPropVariantFromUInt32(key, NoItem, newValue);
        return S_FALSE;
    };
    std::optional<ColorId> shared;
    if (facts != nullptr) {
        if (!facts->any)
            return S_FALSE;
        shared = facts->value;
    } else {
        // The first target's colour, and whether every target holds it; the walk ends at the first that does not.
        SharedColor walked;
        if (!VisitTargets(commandId, [&](const Target& target) {
                return walked.Take(target.descriptor->GetValue(target.object));
            }))
            return S_FALSE;
        shared = walked.Get();
    }
    if (!shared)
        return noChoice();
    for (size_t i = 0; i < _colorItems.size(); ++i) {
        void* object = nullptr;
        HRESULT hr = _colorItems[i]->QueryInterface(IColorItemPropertySet::ColorItemInterface, &object);
        if (!Succeeded(hr))
            return hr;
        // QueryInterface has already counted this pointer; adopting it gives that reference back
        // at the end of the loop step, also on the early returns.
        const ComPtr<IColorItemPropertySet> item =
            ComPtr<IColorItemPropertySet>::Adopt(static_cast<IColorItemPropertySet*>(object));
        ColorId id = 0;
        if (!Succeeded(hr = item->GetColorId(&id)))
            return hr;
        if (id == *shared)
            return InitPropVariantFromUInt32(key, static_cast<uint32_t>(i), newValue);
    }
    return noChoice();
}

// Fills the collection the ribbon passes in as the current value, instead of returning a new one.
// It is cleared first, since a repeated call would otherwise add the colours twice.
HRESULT ColorsCommandHandler::FillColorGallery(uint32_t commandId, const PropVariant* currentValue)
{
    DRAWING_ASSERT(!_colorItems.empty(), u"!_colorItems.empty()");
    ComPtr<IUICollection> collection;
    const HRESULT hr = QueryItemsCollection(currentValue, &collection);
    if (!Succeeded(hr))
        return hr;
    // The collection takes its own reference on each item; the handler keeps its one.
    collection->Clear();
    for (const ComPtr<ColorItemPropertySet>& item : _colorItems)
        collection->Add(static_cast<IUISimplePropertySet*>(item.Get()));
    // The chosen item is an index into the list just filled, so the ribbon has to ask for it
    // again.
    InvalidateProperty(commandId, PropertyKey::SelectedItem);
    return S_OK;
}

// Makes a one-colour image of the default the targets would go back to. There is an image just
// when their defaults agree; with mixed defaults or no target the answer is S_FALSE.
HRESULT ColorsCommandHandler::GetResetColorImage(uint32_t commandId, const PropertyKey& key,
                                                 const SelectionFacts::ColorFacts* facts, PropVariant* newValue)
{
    std::optional<ColorId> shared;
    if (facts != nullptr) {
        if (!facts->any)
            return S_FALSE;
        shared = facts->defaultValue;
    } else {
        // A descriptor's default is the same for every element it serves: asked again only when the descriptor
        // changes.
        SharedColor walked;
        const ColorPD* lastAsked = nullptr;
        if (!VisitTargets(commandId, [&](const Target& target) {
                // A hundred neighbours served by one descriptor ask for its default once.
                // Returning true goes on with the walk.
                if (target.descriptor == lastAsked)
                    return true;
                lastAsked = target.descriptor;
                return walked.Take(target.descriptor->GetDefaultValue());
            }))
            return S_FALSE;
        shared = walked.Get();
    }
    if (!shared)
        return S_FALSE;
    ColorTable* table = GetColorTable();
    const uint32_t argb = table != nullptr ? table->GetArgb(*shared) : ColorTable::MissingColorArgb;
    const ComPtr<RibbonImage> image = CreateRibbonImage(ResetImageSize, ResetImageSize, argb);
    return InitPropVariantFromInterface(key, static_cast<IUIImage*>(image.Get()), newValue);
}

// Runs both kinds of command on the same targets. A reset needs no value and is done first; a
// gallery needs a chosen item, whose colour id either goes straight into the action or, when it is
// 0, is first asked for in the dialog. The recorded action covers the targets together, so one
// undo takes the change back.
HRESULT ColorsCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey* key,
                                             const PropVariant* currentValue,
                                             IUISimplePropertySet* commandExecutionProperties)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    const ColorRole* role = FindRole(commandId);
    if (role == nullptr)
        return E_NOTIMPL;
    const std::vector<Target> targets = GetTargets(commandId);
    if (targets.empty())
        return S_FALSE;
    std::vector<SetColorPropertyEditAction::Target> actionTargets;
    actionTargets.reserve(targets.size());
    for (const Target& target : targets)
        actionTargets.push_back({target.object, target.descriptor});
    if (commandId == role->resetId) {
        if (_actionList)
            _actionList->DoAndRecord(std::make_unique<ResetColorPropertyEditAction>(actionTargets));
        return S_OK;
    }
    // A gallery command has to say which property was set; a call without a key or with another
    // key changes nothing.
    if (key == nullptr || *key != PropertyKey::SelectedItem)
        return E_NOTIMPL;
    uint32_t index = NoItem;
    HRESULT hr = currentValue != nullptr ? PropVariantToUInt32(*currentValue, index) : E_INVALIDARG;
    DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
    // The index just tells whether an item was chosen. The colour itself is read from the item's
    // property set below, so it doesn't depend on the position in the list.
    if (!Succeeded(hr) || index == NoItem)
        return E_NOTIMPL;
    if (commandExecutionProperties == nullptr)
        return E_POINTER;
    void* object = nullptr;
    if (!Succeeded(hr = commandExecutionProperties->QueryInterface(IColorItemPropertySet::ColorItemInterface, &object)))
        return hr;
    const ComPtr<IColorItemPropertySet> item =
        ComPtr<IColorItemPropertySet>::Adopt(static_cast<IColorItemPropertySet*>(object));
    ColorId colorId = 0;
    if (!Succeeded(hr = item->GetColorId(&colorId)))
        return hr;
    if (colorId == 0) {
        if (_application == nullptr || !_createColorDialog)
            return S_FALSE;
        // The dialog writes its choice through this pointer, so colorId has to outlive the dialog,
        // which is destroyed before the value is checked.
        std::unique_ptr<IColorDialog> dialog = _createColorDialog(*_application, _project, &colorId);
        if (dialog == nullptr)
            return S_FALSE;
        const int result = dialog->ShowModal(_projectWindow != nullptr ? _projectWindow->GetHWnd() : nullptr);
        dialog.reset();
        // Another result than 1, or an id still 0, ends the command with nothing recorded. An id
        // of 0 must not get further, since it stands for the dialog item and not for a colour.
        if (result != 1 || colorId == 0)
            return S_FALSE;
    }
    // The targets may have changed while the dialog was open.
    if (!_actionList)
        return S_OK;
    // This becomes the action's name. With three targets and a colour named Red it reads "Change
    // color on 3 element(s) to Red."
    const StringBuffer name = StringBuffer::Formatted(u"Change color on %d element(s) to %s.",
                                                      static_cast<int32_t>(actionTargets.size()),
                                                      ColorNames::GetColorName(colorId).GetText());
    _actionList->DoAndRecord(std::make_unique<SetColorPropertyEditAction>(name.GetText(), actionTargets, colorId));
    return S_OK;
}

void ColorsCommandHandler::OnThemeChanged(void* context, void*, const uint32_t&)
{
    auto* handler = static_cast<ColorsCommandHandler*>(context);
    // Holds a reference during the refresh, which calls out to the framework and its collections;
    // the handler can't be destroyed before this function returns.
    const RefCountedPtr<RibbonCommandHandler> keep(handler, addRef);
    handler->RefreshColorGalleries();
}

void ColorsCommandHandler::OnColorsChanged(void* context, ColorTable*, const ColorTableEventArgs&)
{
    auto* handler = static_cast<ColorsCommandHandler*>(context);
    const RefCountedPtr<RibbonCommandHandler> keep(handler, addRef);
    handler->RefreshColorGalleries();
}

// Lets go of the old table before the project replaces it. The gallery items stay as they are
// until the changed event rebuilds them.
void ColorsCommandHandler::OnColorTableChanging(void* context, IEditorProject*, const NoEventArgument&)
{
    static_cast<ColorsCommandHandler*>(context)->UnsubscribeColorTable();
}

void ColorsCommandHandler::OnColorTableChanged(void* context, IEditorProject*, const NoEventArgument&)
{
    auto* handler = static_cast<ColorsCommandHandler*>(context);
    const RefCountedPtr<RibbonCommandHandler> keep(handler, addRef);
    // Usually the changing event has done this already and the call does nothing; it keeps a
    // changed event that comes alone from leaving a second subscription. The new table must be
    // subscribed before the refresh.
    handler->UnsubscribeColorTable();
    handler->SubscribeColorTable();
    handler->RefreshColorGalleries();
}
