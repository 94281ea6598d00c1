/*
 * Implements the shared part of the ribbon handlers and the process-wide list of their factories.
 * Framework calls enter through Execute and UpdateProperty, which apply the common rules and then
 * pass on to the virtual ExecuteCommand and UpdateCommandProperty. In the other direction, events
 * from the selection and the project arrive in static callbacks, which walk the class's command
 * map and invalidate the affected commands, so that the framework asks UpdateProperty again.
 * _invalidatedDescriptors links the two directions: property changes fill it, and the next
 * UpdateProperty empties it.
 */
#include "RibbonCommandHandlers/RibbonCommandHandler.h"

#include <algorithm>
#include <memory>

#include <QWidget>

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "HintManager.h"
#include "IEditorApplication.h"
#include "IEditorProjectWindow.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/IProject.h"
#include "IEditArea.h"
#include "IEditorProject.h"
#include "PG/IPropertyGrid.h"
#include "PropertiesWindow.h"
#include "RibbonCommandHandlers/SelectionFacts.h"
#include "UndoRedo.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\RibbonCommandHandler");

using namespace Drawing;
using namespace Platform::Ribbon;

namespace {

// Returned by reference so that callers can create and free the vector through it. A null pointer
// stands for an empty set: the first registration allocates the vector and the removal of the last
// factory frees it.
std::unique_ptr<std::vector<RibbonCommandHandlerFactory>>& Registry()
{
    static std::unique_ptr<std::vector<RibbonCommandHandlerFactory>> registry;
    return registry;
}

} // namespace

// The properties window, action list, selection and edit area are held by counted references. The
// application, project, project window, framework and graphics are plain pointers, which have to
// outlive the handler's use of them.
RibbonCommandHandler::RibbonCommandHandler(const RibbonCommandHandlerContext& context)
    : _application(context.application),
      _project(context.project),
      _projectWindow(context.projectWindow),
      _propertiesWindow(context.propertiesWindow, addRef),
      _actionList(context.actionList, addRef),
      _framework(context.framework),
      _selection(context.selection, addRef),
      _editArea(context.editArea, addRef),
      _graphics(context.graphics)
{
    // The subscriptions pass this as a bare context pointer and add no reference, so the
    // destructor has to undo each one, under the same null checks.
    if (_selection) {
        SubscribeEvent<SelectionChangedEvent>(_selection->GetChangedEventSource(), &OnSelectionChanged, this);
        SubscribeEvent<SelectedElementPropertyChangedEvent>(_selection->GetPropertyChangedEventSource(),
                                                            &OnSelectedElementPropertyChanged, this);
    }
    if (_project != nullptr) {
        SubscribeEvent<PlayStartedEvent>(_project->GetPlayStartedEventSource(), &OnPlayStartedOrStopping, this);
        SubscribeEvent<PlayStoppingEvent>(_project->GetPlayStoppingEventSource(), &OnPlayStartedOrStopping, this);
    }
}

// Reached through Release when the count falls to zero; being protected, it keeps outside code
// from deleting a handler directly.
RibbonCommandHandler::~RibbonCommandHandler()
{
    DRAWING_ASSERT(_refCount == 0, u"_refCount == 0");
    // The project is not reference-counted here, so it has to be alive still when the last
    // reference to the handler goes.
    if (_project != nullptr) {
        UnsubscribeEvent<PlayStartedEvent>(_project->GetPlayStartedEventSource(), &OnPlayStartedOrStopping, this);
        UnsubscribeEvent<PlayStoppingEvent>(_project->GetPlayStoppingEventSource(), &OnPlayStartedOrStopping, this);
    }
    if (_selection) {
        UnsubscribeEvent<SelectedElementPropertyChangedEvent>(_selection->GetPropertyChangedEventSource(),
                                                              &OnSelectedElementPropertyChanged, this);
        UnsubscribeEvent<SelectionChangedEvent>(_selection->GetChangedEventSource(), &OnSelectionChanged, this);
    }
    // The references are dropped only after the unsubscribing above, which still needs _selection
    // to reach the event sources.
    _editArea.Reset();
    _selection.Reset();
    _actionList.Reset();
    _propertiesWindow.Reset();
}

// Answers for two ids, the unknown interface and the command handler, both with the same pointer.
// On success the caller owns one more reference and must release it; for another id the output is
// null.
HRESULT RibbonCommandHandler::QueryInterface(InterfaceId iid, void** object)
{
    if (object == nullptr)
        return E_INVALIDARG;
    *object = nullptr;
    if (iid != InterfaceId::Unknown && iid != InterfaceId::CommandHandler)
        return E_NOINTERFACE;
    *object = static_cast<IUICommandHandler*>(this);
    AddRef();
    return S_OK;
}

uint32_t RibbonCommandHandler::AddRef()
{
    // The count starts at 1, so a value of 0 means that the handler is already being destroyed and
    // can't be revived.
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    return static_cast<uint32_t>(++_refCount);
}

uint32_t RibbonCommandHandler::Release()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    // The new count is kept in a local variable because _refCount no longer exists once delete
    // this has run.
    const int32_t res = --_refCount;
    DRAWING_ASSERT(res >= 0, u"res >= 0");
    if (res == 0)
        delete this;
    return static_cast<uint32_t>(res);
}

// Commits the property grid's pending edit first, so that the command works on the values the user
// typed. If the grid refuses, S_FALSE is returned and ExecuteCommand is not reached. Without a
// properties window or a grid there is nothing to commit and the command runs at once.
HRESULT RibbonCommandHandler::Execute(uint32_t commandId, ExecutionVerb verb, const PropertyKey* key,
                                      const PropVariant* currentValue,
                                      IUISimplePropertySet* commandExecutionProperties)
{
    // A value the grid refuses has been reported to the user; the command waits until it is corrected.
    if (_propertiesWindow)
        if (PG::IPropertyGrid* grid = _propertiesWindow->GetPropertyGrid(); grid != nullptr && !grid->Commit())
            return S_FALSE;
    return ExecuteCommand(commandId, verb, key, currentValue, commandExecutionProperties);
}

HRESULT RibbonCommandHandler::UpdateProperty(uint32_t commandId, const PropertyKey& key,
                                             const PropVariant* currentValue, PropVariant* newValue)
{
    // The framework refreshes: later changes must invalidate again.
    _invalidatedDescriptors.clear();
    // The central rules below concern Enabled alone; other keys go straight to the derived class.
    if (key != PropertyKey::Enabled)
        return UpdateCommandProperty(commandId, key, currentValue, newValue);
    // Each rule needs both the state and the class's predicate for this command, and the first
    // that applies answers false. If none applies, the derived class still decides about Enabled
    // at the end, so these rules can disable a command but never force it on.
    if (_project != nullptr && _project->IsPlaying() && IsDisabledWhilePlaying(commandId))
        return SetBooleanValue(key, false, newValue);
    if (_selection && _selection->GetElements().empty() && IsDisabledWithoutSelection(commandId))
        return SetBooleanValue(key, false, newValue);
    // One root among the selected elements is enough: with the root and two other elements
    // selected, the command is disabled as well.
    if (_selection && _project != nullptr && IsDisabledForRootElement(commandId)) {
        Element* root = _project->GetRootElement();
        if (root != nullptr && _selection->Contains(root))
            return SetBooleanValue(key, false, newValue);
    }
    return UpdateCommandProperty(commandId, key, currentValue, newValue);
}

// The default for classes that supply no property values: newValue is left untouched.
HRESULT RibbonCommandHandler::UpdateCommandProperty(uint32_t, const PropertyKey&, const PropVariant*, PropVariant*)
{
    return E_NOTIMPL;
}

HRESULT RibbonCommandHandler::ExecuteCommand(uint32_t, ExecutionVerb, const PropertyKey*, const PropVariant*,
                                             IUISimplePropertySet*)
{
    return E_NOTIMPL;
}

// An empty list costs one call that covers all properties; a list of two keys leads to two calls,
// one per key. Without a framework nothing happens.
void RibbonCommandHandler::InvalidateCommand(uint32_t commandId, const std::vector<PropertyKey>& keys)
{
    if (_framework == nullptr)
        return;
    if (keys.empty()) {
        const HRESULT hr = _framework->InvalidateUICommand(commandId, InvalidationsAllProperties, PropertyKey::None);
        DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
        return;
    }
    for (const PropertyKey& key : keys)
        InvalidateProperty(commandId, key);
}

void RibbonCommandHandler::InvalidateProperty(uint32_t commandId, const PropertyKey& key)
{
    if (_framework == nullptr)
        return;
    const HRESULT hr = _framework->InvalidateUICommand(commandId, InvalidationsProperty, key);
    DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
}

ViewStateContext RibbonCommandHandler::GetViewStateContext() const
{
    return ViewStateContext{_application, _editArea.Get(), _actionList.Get()};
}

int32_t RibbonCommandHandler::ShowTaskDialog(Platform::TaskDialogIcon icon, const std::u16string& mainInstruction,
                                             const std::u16string& content,
                                             std::vector<Platform::TaskDialogButton> buttons) const
{
    Platform::TaskDialogConfig config;
    config.owner = _projectWindow != nullptr ? _projectWindow->GetHWnd() : nullptr;
    config.windowTitle = _application != nullptr ? _application->GetProductName() : u"";
    config.mainIcon = icon;
    config.mainInstruction = mainInstruction;
    config.content = content;
    // The dialog can be cancelled only if one of the buttons has the id IDCANCEL, so the default
    // single OK button gives false. This has to be worked out before the next step moves the
    // buttons away.
    config.allowCancel = std::any_of(buttons.begin(), buttons.end(),
                                     [](const auto& button) { return button.id == Platform::IDCANCEL; });
    config.buttons = std::move(buttons);
    int32_t pressed = 0;
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    // Callers must treat 0 as no answer: it is returned both without a dialog service and when the
    // service fails to show the dialog.
    if (dialogs == nullptr || !dialogs->ShowTaskDialog(config, pressed))
        return 0;
    return pressed;
}

// Does nothing if the edit area, its hint manager or its zoomable window is missing, so callers
// need no checks of their own.
void RibbonCommandHandler::ShowHint(uint32_t id, const std::u16string& text) const
{
    if (!_editArea)
        return;
    if (Windows::IHintManager* hints = _editArea->GetHintManager())
        if (Windows::ZoomableWindow* window = _editArea->GetZoomableWindow())
            hints->ShowHint(*window, id, StringBuffer(text), false);
}

void RibbonCommandHandler::FocusEditArea() const
{
    if (_editArea)
        if (QWidget* canvas = _editArea->GetHWnd())
            canvas->setFocus(Qt::OtherFocusReason);
}

namespace {

// The map's ids in ascending order, so that the invalidations come in a fixed order.
std::vector<uint32_t> SortedIds(const RibbonCommandHandler::CommandPropertyMap& map)
{
    std::vector<uint32_t> ids;
    for (const auto& entry : map)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Drops what was learnt from the old selection before the first invalidation, so that a query that
// follows can't be answered from it. Only then are the commands that depend on the selection
// invalidated.
void RibbonCommandHandler::OnSelectionChanged(void* context, ISelection*, const SelectionChange&)
{
    auto* handler = static_cast<RibbonCommandHandler*>(context);
    // Holds the handler for the length of the callback, in case a call made from here releases the
    // last other reference to it.
    const RefCountedPtr<RibbonCommandHandler> keep(handler, addRef);
    handler->ForgetSelectionFacts();
    if (handler->_refreshFacts != nullptr)
        handler->_refreshFacts->Forget();
    const CommandPropertyMap& map = handler->GetCommandIds();
    for (uint32_t id : SortedIds(map))
        if (handler->DependsOnSelection(id))
            handler->InvalidateCommand(id, map.at(id));
}

void RibbonCommandHandler::OnSelectedElementPropertyChanged(void* context, Element* element,
                                                            PropertyDescriptor* const& descriptor)
{
    auto* handler = static_cast<RibbonCommandHandler*>(context);
    // Comes before the early return below: a repeated change needs no new invalidation, but it
    // still makes the shared facts out of date.
    if (handler->_refreshFacts != nullptr)
        handler->_refreshFacts->Forget();
    // insert reports false for a pair already present. If 50 selected elements of one class change
    // the same property, the first goes on and the other 49 stop here, until UpdateProperty clears
    // the set; elements of a second class go on once more, since DependsOnElementProperty may
    // answer differently for them. The null test must come first, as typeid needs an object.
    if (element == nullptr || !handler->_invalidatedDescriptors.insert({descriptor, &typeid(*element)}).second)
        return;
    const RefCountedPtr<RibbonCommandHandler> keep(handler, addRef);
    const CommandPropertyMap& map = handler->GetCommandIds();
    for (uint32_t id : SortedIds(map))
        if (handler->DependsOnElementProperty(id, element, descriptor))
            handler->InvalidateCommand(id, map.at(id));
}

// Serves both the started and the stopping event and doesn't tell them apart. The derived class is
// informed through OnPlayStateChanged before the commands that are disabled while playing are
// invalidated.
void RibbonCommandHandler::OnPlayStartedOrStopping(void* context, IProject*, const NoEventArgument&)
{
    auto* handler = static_cast<RibbonCommandHandler*>(context);
    const RefCountedPtr<RibbonCommandHandler> keep(handler, addRef);
    handler->OnPlayStateChanged();
    const CommandPropertyMap& map = handler->GetCommandIds();
    for (uint32_t id : SortedIds(map))
        if (handler->IsDisabledWhilePlaying(id))
            handler->InvalidateCommand(id, map.at(id));
}

// Searches the whole list for the factory before appending it, so the first registration fixes its
// place in the order.
void RegisterRibbonCommandHandlerFactory(RibbonCommandHandlerFactory factory)
{
    auto& registry = Registry();
    if (!registry)
        registry = std::make_unique<std::vector<RibbonCommandHandlerFactory>>();
    if (std::find(registry->begin(), registry->end(), factory) == registry->end())
        registry->push_back(factory);
}

void UnregisterRibbonCommandHandlerFactory(RibbonCommandHandlerFactory factory)
{
    auto& registry = Registry();
    if (!registry)
        return;
    // The remaining factories keep their order; for a factory that was never registered, nothing
    // is erased.
    registry->erase(std::remove(registry->begin(), registry->end(), factory), registry->end());
    if (registry->empty())
        registry.reset();
}

// Returns a copy, so a caller can loop over it while factories are registered or removed.
std::vector<RibbonCommandHandlerFactory> GetRibbonCommandHandlerFactories()
{
    const auto& registry = Registry();
    return registry ? *registry : std::vector<RibbonCommandHandlerFactory>();
}

HRESULT SetBooleanValue(const PropertyKey& key, bool value, PropVariant* newValue)
{
    return InitPropVariantFromBoolean(key, value, newValue);
}
