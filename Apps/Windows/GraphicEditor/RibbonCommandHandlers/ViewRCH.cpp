/*
 * Holds four handlers that tie ribbon controls to the editor's view: pane and frame visibility,
 * renderer debug flags, the clipped-area preview and the availability of the container tab. They
 * keep no copy of the displayed state; an update reads it from the pane, edit area, window or
 * selection, and an execution writes it back there. The visibility toggles take the new state from
 * the control, while the debug and clipped-area toggles invert what the window reports. Only the
 * properties pane has an event subscription, tied to the life of its command.
 */
#include "RibbonCommandHandlers/ViewRCH.h"

#include <QWidget>

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/FillPattern.h"
#include "IEditArea.h"
#include "PropertiesWindow.h"
#include "RibbonCommandHandlers/RibbonHelperClasses.h"
#include "RibbonCommandIds.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\ViewRCH");

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// The brushes of the clipped area, in list order.
constexpr const char16_t* BrushNames[] = {u"None",         u"AscendingStripes", u"DescendingStripes",
                                          u"SmallChecker", u"LargeChecker",     u"SmallWaves"};
// The count must match the names above. Their order must follow the FillPattern values too,
// because the preview handler casts between list position and pattern in both directions.
constexpr uint32_t BrushCount = 6;

uint32_t DebugFlagOf(uint32_t commandId)
{
    switch (commandId) {
    case FpsCommand:
        return IRenderer::DebugFlagFps;
    case UpdateRectsCommand:
        return IRenderer::DebugFlagUpdateRects;
    case FullClearCommand:
        return IRenderer::DebugFlagFullClear;
    // Zero marks an id that is no debug command, and both methods of DebugCommandHandler reject it
    // on that basis.
    default:
        return 0;
    }
}

} // namespace

RibbonCommandHandler* ShowHideCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new ShowHideCommandHandler(context);
}

ShowHideCommandHandler::~ShowHideCommandHandler()
{
    // Covers a handler destroyed while its command still exists. If OnDestroyUICommand has already
    // run, the flag is false and nothing is removed twice.
    if (_subscribed)
        UnsubscribeEvent<Windows::PropertiesWindowVisibleChangedEvent>(
            _propertiesWindow->GetVisibleChangedEventSource(), &OnPaneVisibleChanged, this);
}

const RibbonCommandHandler::CommandPropertyMap& ShowHideCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{PropertiesWindowCommand, {PropertyKey::BooleanValue}},
                                           {FramePropertiesCommand, {PropertyKey::BooleanValue}}};
    return map;
}

void ShowHideCommandHandler::OnCreateUICommand(uint32_t commandId, CommandType)
{
    // The subscription belongs to the pane's command alone, and the flag keeps a second creation
    // from subscribing again. Without a properties window the flag stays false, so the later
    // cleanup never touches the null pointer.
    if (commandId != PropertiesWindowCommand || !_propertiesWindow || _subscribed)
        return;
    SubscribeEvent<Windows::PropertiesWindowVisibleChangedEvent>(_propertiesWindow->GetVisibleChangedEventSource(),
                                                                 &OnPaneVisibleChanged, this);
    _subscribed = true;
}

void ShowHideCommandHandler::OnDestroyUICommand(uint32_t commandId, CommandType)
{
    if (commandId != PropertiesWindowCommand || !_subscribed)
        return;
    UnsubscribeEvent<Windows::PropertiesWindowVisibleChangedEvent>(_propertiesWindow->GetVisibleChangedEventSource(),
                                                                   &OnPaneVisibleChanged, this);
    // Clearing the flag lets a later creation of the command subscribe again and tells the
    // destructor that nothing is left to remove.
    _subscribed = false;
}

void ShowHideCommandHandler::OnPaneVisibleChanged(void* context, Windows::IPropertiesWindow* sender, const bool&)
{
    auto* handler = static_cast<ShowHideCommandHandler*>(context);
    DRAWING_ASSERT(sender == handler->_propertiesWindow.Get(), u"propertiesWindow == rch->_propertiesWindow.Get()");
    // The visibility carried by the event is ignored. Invalidation makes the toggle ask again, and
    // UpdateCommandProperty then reads the state from the pane itself.
    handler->InvalidateProperty(PropertiesWindowCommand, PropertyKey::BooleanValue);
}

HRESULT ShowHideCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant*,
                                                      PropVariant* newValue)
{
    if (key != PropertyKey::BooleanValue)
        return E_NOTIMPL;
    if (commandId == PropertiesWindowCommand) {
        QWidget* pane = _propertiesWindow ? _propertiesWindow->GetHwnd() : nullptr;
        // In Qt, isVisible would also be false while a parent window is not shown. isHidden
        // reflects the pane's own state, so the toggle stays right in that case. A missing pane
        // reads as off.
        return SetBooleanValue(key, pane != nullptr && !pane->isHidden(), newValue);
    }
    // Without an edit area there is no flag to read, and the query falls through to E_NOTIMPL.
    if (commandId == FramePropertiesCommand && _editArea)
        return SetBooleanValue(key, _editArea->GetDisplayFlag(), newValue);
    return E_NOTIMPL;
}

HRESULT ShowHideCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey* key,
                                               const PropVariant* currentValue, IUISimplePropertySet*)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    bool show = false;
    // The value counts only if the control passed its boolean property and the conversion worked.
    // Otherwise show keeps its initial false, and hasValue stops the code below from hiding
    // something by mistake.
    const bool hasValue = key != nullptr && *key == PropertyKey::BooleanValue && currentValue != nullptr &&
                          Succeeded(PropVariantToBoolean(*currentValue, show));
    if (commandId == PropertiesWindowCommand) {
        DRAWING_ASSERT(hasValue, u"SUCCEEDED(hr)");
        // A missing value or pane leaves things as they are, and the command still reports
        // success.
        if (QWidget* pane = _propertiesWindow ? _propertiesWindow->GetHwnd() : nullptr; hasValue && pane != nullptr)
            pane->setVisible(show);
        return S_OK;
    }
    if (commandId == FramePropertiesCommand) {
        DRAWING_ASSERT(hasValue, u"SUCCEEDED(hr)");
        if (hasValue && _editArea)
            _editArea->SetDisplayFlag(show);
        return S_OK;
    }
    return E_NOTIMPL;
}

RibbonCommandHandler* DebugCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new DebugCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& DebugCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{FpsCommand, {PropertyKey::BooleanValue}},
                                           {UpdateRectsCommand, {PropertyKey::BooleanValue}},
                                           {FullClearCommand, {PropertyKey::BooleanValue}}};
    return map;
}

HRESULT DebugCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant*,
                                                   PropVariant* newValue)
{
    const uint32_t flag = DebugFlagOf(commandId);
    Windows::ZoomableWindow* window = _editArea ? _editArea->GetZoomableWindow() : nullptr;
    // The window may be missing, for example without an edit area, so it is tested before the flag
    // is read from it below.
    if (key != PropertyKey::BooleanValue || flag == 0 || window == nullptr)
        return E_NOTIMPL;
    return SetBooleanValue(key, window->IsDebugFlagSet(flag), newValue);
}

HRESULT DebugCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                            const PropVariant*, IUISimplePropertySet*)
{
    const uint32_t flag = DebugFlagOf(commandId);
    if (verb != ExecutionVerb::Execute || flag == 0)
        return E_NOTIMPL;
    // The state comes from the window, not from the toggle.
    if (Windows::ZoomableWindow* window = _editArea ? _editArea->GetZoomableWindow() : nullptr) {
        // A set flag is cleared and a clear one is set, whatever value the control sent. If the
        // two had drifted apart, the click still changes what the window does.
        window->SetDebugFlag(flag, !window->IsDebugFlagSet(flag));
        // The flag affects drawing, so a repaint is requested to make the change show.
        window->InvalidateRect(nullptr);
    }
    return S_OK;
}

RibbonCommandHandler* PreviewCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new PreviewCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& PreviewCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {
        {ShowClippedAreaCommand, {PropertyKey::Enabled, PropertyKey::BooleanValue}},
        {ClippedAreaBrushCommand, {PropertyKey::Enabled, PropertyKey::SelectedItem}}};
    return map;
}

HRESULT PreviewCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                     const PropVariant* currentValue, PropVariant* newValue)
{
    Windows::ZoomableWindow* window = _editArea ? _editArea->GetZoomableWindow() : nullptr;
    // Answered before the window check, so both commands are enabled even while there is no window
    // to read the other properties from.
    if (key == PropertyKey::Enabled)
        return SetBooleanValue(key, true, newValue);
    if (window == nullptr)
        return E_NOTIMPL;
    if (commandId == ShowClippedAreaCommand && key == PropertyKey::BooleanValue)
        return SetBooleanValue(key, window->GetRenderFlag(), newValue);
    if (commandId != ClippedAreaBrushCommand)
        return E_NOTIMPL;
    // The pattern's numeric value serves directly as the list position, so the third entry,
    // "DescendingStripes", is reported as 2.
    if (key == PropertyKey::SelectedItem)
        return InitPropVariantFromUInt32(key, static_cast<uint32_t>(window->GetOverlayPattern()), newValue);
    // The ribbon sizes the box by this string. It is the longest of the six names, with 17
    // characters, so a longer new name would have to replace it.
    if (key == PropertyKey::RepresentativeString)
        return InitPropVariantFromString(key, u"DescendingStripes", newValue);
    if (key == PropertyKey::ItemsSource) {
        ComPtr<IUICollection> items;
        const HRESULT hr = QueryItemsCollection(currentValue, &items);
        DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
        if (!Succeeded(hr))
            return hr;
        // The collection handed in may still hold the items of an earlier query. Without clearing,
        // a second query would leave twelve entries, and the added positions 6 to 11 would no
        // longer match a pattern.
        items->Clear();
        for (const char16_t* name : BrushNames) {
            const ComPtr<GalleryItemPropertySet> item = CreateGalleryItem(name);
            const HRESULT added = items->Add(static_cast<IUISimplePropertySet*>(item.Get()));
            DRAWING_ASSERT(Succeeded(added), u"SUCCEEDED(hr)");
        }
        return S_OK;
    }
    return E_NOTIMPL;
}

HRESULT PreviewCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                              const PropVariant* currentValue, IUISimplePropertySet*)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    Windows::ZoomableWindow* window = _editArea ? _editArea->GetZoomableWindow() : nullptr;
    if (commandId == ShowClippedAreaCommand) {
        if (window != nullptr) {
            // The preview is switched by inverting the window's own flag, so the control's value
            // is not consulted.
            window->SetRenderFlag(!window->GetRenderFlag());
            window->InvalidateRect(nullptr);
        }
        return S_OK;
    }
    if (commandId != ClippedAreaBrushCommand)
        return E_NOTIMPL;
    uint32_t index = 0;
    // A null value fails with E_INVALIDARG and leaves index at its initial 0, so the first brush
    // is used after the assertion.
    const HRESULT hr = currentValue != nullptr ? PropVariantToUInt32(*currentValue, index) : E_INVALIDARG;
    DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
    // No entry chosen counts as the first; an index past the list as well.
    if (index >= BrushCount)
        index = 0;
    if (window != nullptr) {
        window->SetOverlayPattern(static_cast<FillPattern>(index));
        window->InvalidateRect(nullptr);
    }
    return S_OK;
}

RibbonCommandHandler* ContainerTabCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new ContainerTabCommandHandler(context);
}

const RibbonCommandHandler::CommandPropertyMap& ContainerTabCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{ContainerTabGroup, {PropertyKey::ContextAvailable}}};
    return map;
}

HRESULT ContainerTabCommandHandler::UpdateCommandProperty(uint32_t, const PropertyKey& key, const PropVariant*,
                                                          PropVariant* newValue)
{
    if (key != PropertyKey::ContextAvailable)
        return E_NOTIMPL;
    // One container among the selected elements is enough to offer the tab. A missing selection
    // gives false, so the tab is then reported as not available.
    const bool container =
        _selection && _selection->AnyOf([](Element* element) { return element->AsContainer() != nullptr; });
    return InitPropVariantFromUInt32(key, container ? ContextAvailable : ContextNotAvailable, newValue);
}

HRESULT ContainerTabCommandHandler::ExecuteCommand(uint32_t, ExecutionVerb, const PropertyKey*, const PropVariant*,
                                                   IUISimplePropertySet*)
{
    // The group merely reports its availability, so there is nothing to carry out and the call is
    // accepted.
    return S_OK;
}
