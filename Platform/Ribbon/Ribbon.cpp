/*
 * Keeps one state record for each command in a ribbon's markup and moves values between those
 * records and the handlers supplied by the host application. Load binds the handlers and marks
 * their commands dirty, invalidation marks them again, and Refresh then pulls fresh values from
 * the handlers. User actions go the other way: Execute records the new value first and then calls
 * the handler. Showing things is left to the hooks ScheduleRefresh, OnStateChanged and
 * OnShowContextualUI, so a changed state reaches the screen only through them. Unload undoes the
 * binding, after which commands keep their plain values but no longer execute or refresh.
 */
#include "Ribbon/Ribbon.h"

#include "Ribbon/UICollection.h"

namespace Platform::Ribbon {

// The states are created here, before any handler exists, so labels from the markup can already be
// read before Load.
Ribbon::Ribbon(RibbonMarkup markup) : _markup(std::move(markup))
{
    for (const RibbonCommand& command : _markup.GetCommands()) {
        CommandState& state = _states[command.id];
        state.id = command.id;
        state.type = TypeOf(command.control);
        state.label = command.label;
        // The font control keeps its values in a store of its own, which the handler fills and which a
        // change of the user updates before the handler hears of it.
        if (state.type == CommandType::Font)
            state.fontProperties = ComPtr<IUnknown>::Share(static_cast<IPropertyStore*>(PropertyStore::Create().Get()));
    }
}

Ribbon::~Ribbon()
{
    Unload();
}

// Matches the control's name exactly, case included; a name not listed gives Unknown. The result
// is the type the host is told when its handler is created and destroyed.
CommandType Ribbon::TypeOf(const std::string& control)
{
    if (control == "button" || control == "help button")
        return CommandType::Action;
    if (control == "toggle button")
        return CommandType::Boolean;
    if (control == "drop-down button" || control == "application menu")
        return CommandType::Anchor;
    if (control == "split button gallery")
        return CommandType::CommandCollection;
    if (control == "drop-down gallery" || control == "combo box")
        return CommandType::Collection;
    if (control == "font control")
        return CommandType::Font;
    if (control == "recent items")
        return CommandType::RecentItems;
    if (control == "contextual tab group")
        return CommandType::Context;
    if (control == "tab" || control == "group" || control == "titled menu group")
        return CommandType::Group;
    return CommandType::Unknown;
}

// These controls have items and a selection, so Refresh asks them for more than the common
// properties. The test goes by control name because the three span two command types: a split
// button gallery is a CommandCollection, the other two are Collection.
bool Ribbon::IsList(const std::string& control)
{
    return control == "drop-down gallery" || control == "combo box" || control == "split button gallery";
}

// Asks the application for a handler for each command. A command that gets none stays in the map:
// invalidating it succeeds without effect, and executing it returns E_FAIL.
HRESULT Ribbon::Load(IUIApplication* application)
{
    if (application == nullptr)
        return E_POINTER;
    // Kept as a plain pointer with no reference taken, so the application must stay alive until
    // Unload has run.
    _application = application;
    for (auto& [id, state] : _states) {
        IUICommandHandler* handler = nullptr;
        if (Succeeded(application->OnCreateUICommand(id, state.type, &handler)) && handler != nullptr) {
            // The create call hands over a reference with the handler; adopting it avoids counting
            // it twice.
            state.handler = ComPtr<IUICommandHandler>::Adopt(handler);
            state.dirty = true;
        }
    }
    ScheduleRefresh();
    return S_OK;
}

// Reports the end of a refresh at most once. Both Unload and the guard in Refresh come here, and
// whichever is second finds the flag cleared and tells the application nothing.
void Ribbon::EndRefresh()
{
    if (_refreshing && _application != nullptr)
        _application->OnRefreshEnded();
    _refreshing = false;
}

// Does nothing when no application is loaded, so the destructor may follow an explicit call.
void Ribbon::Unload()
{
    if (_application == nullptr)
        return;
    // The host hears the end of a refresh under way before the unbinding.
    EndRefresh();
    // Clearing the member before the callbacks makes a nested Unload return at once.
    IUIApplication* application = std::exchange(_application, nullptr);
    for (auto& [id, state] : _states) {
        // The state loses its handler before the host is told, so a call made during the callback
        // finds the command unbound. This local reference lasts to the end of the iteration, which
        // keeps the handler alive until the items and images below are released.
        ComPtr<IUICommandHandler> handler = std::move(state.handler);
        state.dirty = false;
        if (handler) {
            application->OnDestroyUICommand(id, state.type, handler.Get());
            // The lists may hold objects of the handler's module.
            state.items.clear();
            state.recentItems.clear();
            state.smallImage.Reset();
            state.largeImage.Reset();
        }
    }
}

CommandState* Ribbon::FindState(uint32_t commandId)
{
    const auto found = _states.find(commandId);
    return found == _states.end() ? nullptr : &found->second;
}

const CommandState* Ribbon::GetState(uint32_t commandId) const
{
    const auto found = _states.find(commandId);
    return found == _states.end() ? nullptr : &found->second;
}

// An unknown command counts as disabled.
bool Ribbon::IsEnabled(uint32_t commandId) const
{
    const CommandState* state = GetState(commandId);
    return state != nullptr && state->enabled;
}

// Marks the whole command for a refresh. The flags and the key only shape the log line: even when
// a single property is named, Refresh asks for all that the control uses.
HRESULT Ribbon::InvalidateUICommand(uint32_t commandId, uint32_t flags, PropertyKey key)
{
    CommandState* state = FindState(commandId);
    if (state == nullptr)
        return E_INVALIDARG;
    _log.push_back("Invalidate " + std::to_string(commandId) + " " +
                   ((flags & InvalidationsAllProperties) != 0 ? std::string("all") : std::string(key.Name())));
    if (!state->handler)
        return S_OK;
    // A dirty command already has a refresh scheduled. Three invalidations in a row therefore log
    // three lines but schedule only one refresh.
    if (!state->dirty) {
        state->dirty = true;
        ScheduleRefresh();
    }
    return S_OK;
}

HRESULT Ribbon::ShowContextualUI(uint32_t popupId, int32_t x, int32_t y)
{
    // An id that is not a context popup in the markup is refused before anything is logged or
    // shown.
    if (_markup.FindView("ContextPopup", popupId) == nullptr)
        return E_INVALIDARG;
    _log.push_back("Show " + std::to_string(popupId) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
    return OnShowContextualUI(popupId, x, y);
}

// Stores a value without calling the handler or marking the command dirty. The host can set values
// this way, and Ask uses the same path for most answers.
HRESULT Ribbon::SetUICommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant& value)
{
    CommandState* state = FindState(commandId);
    if (state == nullptr)
        return E_INVALIDARG;
    // The type must match the key exactly, with no conversion, so each branch below can read the
    // value directly.
    if (value.GetType() != key.type)
        return E_INVALIDARG;
    if (key == PropertyKey::Enabled)
        state->enabled = value.GetBool();
    else if (key == PropertyKey::BooleanValue)
        state->booleanValue = value.GetBool();
    else if (key == PropertyKey::SelectedItem)
        state->selectedItem = value.GetUInt32();
    else if (key == PropertyKey::StringValue)
        state->stringValue = value.GetString();
    else if (key == PropertyKey::Label)
        state->label = value.GetString();
    else if (key == PropertyKey::ContextAvailable)
        state->contextAvailable = value.GetUInt32();
    else
        return E_NOTIMPL;
    // Reached only when a value was stored; an unsupported key has already returned E_NOTIMPL.
    OnStateChanged(commandId);
    return S_OK;
}

// Reads from the stored state and never asks the handler, so the value is as recent as the last
// refresh, set or execution.
HRESULT Ribbon::GetUICommandProperty(uint32_t commandId, const PropertyKey& key, PropVariant* value)
{
    const CommandState* state = GetState(commandId);
    if (state == nullptr || value == nullptr)
        return E_INVALIDARG;
    if (key == PropertyKey::Enabled)
        return InitPropVariantFromBoolean(key, state->enabled, value);
    if (key == PropertyKey::BooleanValue)
        return InitPropVariantFromBoolean(key, state->booleanValue, value);
    if (key == PropertyKey::SelectedItem)
        return InitPropVariantFromUInt32(key, state->selectedItem, value);
    if (key == PropertyKey::StringValue)
        return InitPropVariantFromString(key, state->stringValue, value);
    if (key == PropertyKey::Label)
        return InitPropVariantFromString(key, state->label, value);
    if (key == PropertyKey::ContextAvailable)
        return InitPropVariantFromUInt32(key, state->contextAvailable, value);
    // Hands out the control's own store and not a copy, so whoever writes to it changes the font
    // control's values. A command without a store falls through to E_NOTIMPL.
    if (key == PropertyKey::FontProperties && state->fontProperties)
        return InitPropVariantFromInterface(key, state->fontProperties.Get(), value);
    return E_NOTIMPL;
}

// The returned pointer is borrowed: the state holds the reference, and the caller must not release
// it.
IPropertyStore* Ribbon::GetFontProperties(uint32_t commandId) const
{
    const CommandState* state = GetState(commandId);
    if (state == nullptr || !state->fontProperties)
        return nullptr;
    // The store is made by this ribbon, so the cast needs no query.
    return static_cast<IPropertyStore*>(static_cast<IUISimplePropertySet*>(state->fontProperties.Get()));
}

namespace {

// Copies every entry of one store into the other.
void CopyEntries(IPropertyStore& from, IPropertyStore& to)
{
    // This merges and does not replace: entries missing from the source stay as they are in the
    // target. If the target holds a size and a bold value and the source only bold, the size
    // survives. An entry that can't be read is skipped.
    uint32_t count = 0;
    if (!Succeeded(from.GetCount(&count)))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        PropertyKey key;
        PropVariant value;
        if (Succeeded(from.GetAt(i, &key)) && Succeeded(from.GetValue(key, &value)))
            to.SetValue(key, value);
    }
}

// The store behind an object, with a reference; null when it is none.
ComPtr<IPropertyStore> QueryStore(IUnknown* object)
{
    void* store = nullptr;
    if (object == nullptr || !Succeeded(object->QueryInterface(InterfaceId::PropertyStore, &store)))
        return {};
    // A successful query has already added the reference that is adopted here.
    return ComPtr<IPropertyStore>::Adopt(static_cast<IPropertyStore*>(store));
}

} // namespace

// Merges the user's changes into the control's store, then executes with two views of the font:
// the full store as the value, and only the changed entries under FontChangedProperties in the
// execution properties. A handler can thus tell what was touched from what merely holds.
HRESULT Ribbon::ExecuteFontChange(uint32_t commandId, IPropertyStore* changes)
{
    IPropertyStore* own = GetFontProperties(commandId);
    if (own == nullptr || changes == nullptr)
        return E_INVALIDARG;
    CopyEntries(*changes, *own);
    ComPtr<PropertyStore> execution = PropertyStore::Create();
    PropVariant changed;
    changed.SetUnknown(static_cast<IPropertyStore*>(changes));
    execution->SetValue(PropertyKey::FontChangedProperties, changed);
    PropVariant current;
    current.SetUnknown(static_cast<IPropertyStore*>(own));
    return Execute(commandId, &PropertyKey::FontProperties, &current, execution.Get());
}

// Asks the handler for one property, offering the present value, and stores the answer.
void Ribbon::Ask(CommandState& state, const PropertyKey& key)
{
    // The handler may release its last other reference while it answers.
    const ComPtr<IUICommandHandler> handler = state.handler;
    PropVariant current;
    // The result is ignored on purpose: for keys the getter doesn't support, such as the images,
    // the current value simply stays empty.
    GetUICommandProperty(state.id, key, &current);
    PropVariant answer;
    // A failed call or an answer of another type leaves the previous value in place.
    if (!Succeeded(handler->UpdateProperty(state.id, key, &current, &answer)) || answer.GetType() != key.type)
        return;
    // The keys handled here are ones SetUICommandProperty would refuse with E_NOTIMPL. Everything
    // else goes through it and so also triggers OnStateChanged.
    if (key == PropertyKey::SmallImage)
        state.smallImage = ComPtr<IUnknown>::Share(answer.GetUnknown());
    else if (key == PropertyKey::LargeImage)
        state.largeImage = ComPtr<IUnknown>::Share(answer.GetUnknown());
    else if (key == PropertyKey::FontProperties) {
        // A handler that answers a store other than the control's own has its values taken over.
        if (answer.GetUnknown() != state.fontProperties.Get())
            if (const ComPtr<IPropertyStore> from = QueryStore(answer.GetUnknown()))
                if (IPropertyStore* own = GetFontProperties(state.id))
                    CopyEntries(*from.Get(), *own);
    }
    else if (key == PropertyKey::RepresentativeString)
        state.representativeString = answer.GetString();
    else
        SetUICommandProperty(state.id, key, answer);
}

// Fetches a whole list, in one of two ways: recent items come back as an array in the answer,
// while other items are added by the handler to a collection passed as the current value.
void Ribbon::AskList(CommandState& state, const PropertyKey& key)
{
    const ComPtr<IUICommandHandler> handler = state.handler;
    if (!handler)
        return;
    if (key == PropertyKey::RecentItems) {
        PropVariant answer;
        // A failure keeps the previous list.
        if (Succeeded(handler->UpdateProperty(state.id, key, nullptr, &answer)) &&
            answer.GetType() == VarType::UnknownArray) {
            state.recentItems = answer.GetUnknownArray();
            state.recentItemsValid = true;
        }
        return;
    }
    // The handler fills the framework's collection it is handed.
    ComPtr<UICollection> collection = UICollection::Create();
    PropVariant current;
    current.SetUnknown(static_cast<IUICollection*>(collection.Get()));
    PropVariant answer;
    // Success replaces the old list even when the handler added nothing; failure keeps the old
    // items and leaves itemsValid as it was.
    if (Succeeded(handler->UpdateProperty(state.id, key, &current, &answer))) {
        state.items = collection->Items();
        state.itemsValid = true;
    }
}

// Updates the commands that are dirty and have a handler. The application hears a start and an end
// only if there is at least one.
void Ribbon::Refresh()
{
    std::vector<uint32_t> pending;
    for (auto& [id, state] : _states)
        if (state.dirty && state.handler) {
            // The mark is cleared before any handler is asked, so an invalidation made while
            // answering marks the command again and schedules another refresh instead of being
            // lost.
            state.dirty = false;
            pending.push_back(id);
        }
    if (pending.empty())
        return;
    if (_application != nullptr) {
        _refreshing = true;
        _application->OnRefreshStarting();
    }
    // Ends the refresh however the function is left. If a handler unloads the ribbon meanwhile,
    // the end has already been reported and this does nothing.
    struct RefreshEnd {
        Ribbon& ribbon;
        ~RefreshEnd() { ribbon.EndRefresh(); }
    } refreshEnd{*this};
    for (uint32_t id : pending) {
        // Looked up again because an earlier handler's answer may have led to unbinding this
        // command.
        CommandState* state = FindState(id);
        if (state == nullptr || !state->handler)
            continue;
        const RibbonCommand* command = _markup.FindCommand(id);
        const std::string control = command ? command->control : std::string();
        Ask(*state, PropertyKey::Enabled);
        Ask(*state, PropertyKey::Label);
        Ask(*state, PropertyKey::SmallImage);
        Ask(*state, PropertyKey::LargeImage);
        if (control == "toggle button")
            Ask(*state, PropertyKey::BooleanValue);
        if (IsList(control)) {
            // Only a combo box gets its items now, before its selection is asked for. Galleries
            // keep their old items, marked as not valid, until OpenList fetches new ones.
            state->itemsValid = false;
            if (control == "combo box")
                AskList(*state, PropertyKey::ItemsSource);
            Ask(*state, PropertyKey::SelectedItem);
            Ask(*state, PropertyKey::StringValue);
            Ask(*state, PropertyKey::RepresentativeString);
        }
        if (control == "recent items")
            AskList(*state, PropertyKey::RecentItems);
        if (control == "contextual tab group")
            Ask(*state, PropertyKey::ContextAvailable);
        if (control == "font control")
            Ask(*state, PropertyKey::FontProperties);
        OnStateChanged(id);
    }
}

// Uses the same test as Refresh, so true means a Refresh now would have work to do.
bool Ribbon::HasPendingCommands() const
{
    for (const auto& [id, state] : _states)
        if (state.dirty && state.handler)
            return true;
    return false;
}

// Fetches the items at the moment a list is opened, whether or not the present ones are marked
// valid, and then has the display updated.
void Ribbon::OpenList(uint32_t commandId)
{
    CommandState* state = FindState(commandId);
    if (state == nullptr || !state->handler)
        return;
    AskList(*state, state->type == CommandType::RecentItems ? PropertyKey::RecentItems : PropertyKey::ItemsSource);
    OnStateChanged(commandId);
}

// Runs a command for the user. Without a handler, or when disabled, it returns E_FAIL and changes
// nothing.
HRESULT Ribbon::Execute(uint32_t commandId, const PropertyKey* key, const PropVariant* value,
                        IUISimplePropertySet* executionProperties)
{
    CommandState* state = FindState(commandId);
    if (state == nullptr || !state->handler || !state->enabled)
        return E_FAIL;
    // The state takes the new value before the handler runs, so a handler that reads the property
    // back sees the user's choice. It is not rolled back if the handler fails.
    if (key != nullptr && value != nullptr && value->GetType() == key->type) {
        if (*key == PropertyKey::BooleanValue)
            state->booleanValue = value->GetBool();
        else if (*key == PropertyKey::SelectedItem)
            state->selectedItem = value->GetUInt32();
    }
    // As the framework does, a list hands the chosen item along as the execution's properties.
    ComPtr<IUISimplePropertySet> chosen;
    // Applies only when the caller gave no properties and the index lies inside the list. With 3
    // items, index 2 passes its item along, while 3 or 4294967295 leaves the properties null; the
    // handler is called either way.
    if (executionProperties == nullptr && key != nullptr && *key == PropertyKey::SelectedItem && value != nullptr &&
        value->GetType() == VarType::UInt32 && value->GetUInt32() < state->items.size()) {
        void* object = nullptr;
        if (Succeeded(state->items[value->GetUInt32()]->QueryInterface(InterfaceId::SimplePropertySet, &object)))
            chosen = ComPtr<IUISimplePropertySet>::Adopt(static_cast<IUISimplePropertySet*>(object));
        executionProperties = chosen.Get();
    }
    // This extra reference keeps the handler alive through its own call, even if that call unloads
    // the ribbon.
    const ComPtr<IUICommandHandler> handler = state->handler;
    const HRESULT hr = handler->Execute(commandId, ExecutionVerb::Execute, key, value, executionProperties);
    OnStateChanged(commandId);
    return hr;
}

// Labels come in item order, so a position here is the index that SelectedItem uses. An unknown
// command gives an empty list, and nothing is fetched from the handler.
std::vector<std::u16string> Ribbon::GetItemLabels(uint32_t commandId) const
{
    std::vector<std::u16string> labels;
    if (const CommandState* state = GetState(commandId))
        for (const ComPtr<IUnknown>& item : state->items)
            labels.push_back(GetItemLabel(item.Get()));
    return labels;
}

// Reads the recent items as last fetched, by OpenList or a refresh, in the handler's order.
std::vector<std::u16string> Ribbon::GetRecentItemLabels(uint32_t commandId) const
{
    std::vector<std::u16string> labels;
    if (const CommandState* state = GetState(commandId))
        for (const ComPtr<IUnknown>& item : state->recentItems)
            labels.push_back(GetItemLabel(item.Get()));
    return labels;
}

} // namespace Platform::Ribbon
