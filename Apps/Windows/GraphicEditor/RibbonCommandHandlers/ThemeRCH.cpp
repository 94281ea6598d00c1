/*
 * Connects the ribbon's theme box and colour-table button to the application. The box works with
 * list positions and labels while the application works with theme ids, so one path turns the
 * current id into a position for display, and another turns a chosen label or position back into
 * an id. A subscription taken in the constructor and dropped in the destructor marks the shown
 * position stale when the theme changes, and the next property query reads the id afresh. The
 * dialog behind the button comes from a replaceable factory shared by the handlers.
 */
#include "RibbonCommandHandlers/ThemeRCH.h"

#include <QWidget>

#include "Dialogs/ColorDialog.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/IDrawingApplication.h"
#include "IEditorApplication.h"
#include "IEditorProjectWindow.h"
#include "RibbonCommandHandlers/RibbonHelperClasses.h"
#include "RibbonCommandIds.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\ThemeRCH");

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// The function-local static is created on first use and handed out by reference, so the setter can
// assign to it whether or not a handler exists yet.
ThemeCommandHandler::ColorTableDialogFactory& DialogFactory()
{
    static ThemeCommandHandler::ColorTableDialogFactory factory;
    return factory;
}

// The position of a theme in the combo box's list; none for a number outside the table.
uint32_t PositionOf(uint32_t theme)
{
    // An id need not equal its position, so the table is searched: an id found in the third entry
    // gives 2. This matches the box because UpdateCommandProperty adds the items in the same table
    // order.
    const ThemeInfo* all = Themes::GetAll();
    for (uint32_t i = 0; i < Themes::Count; ++i)
        if (all[i].id == theme)
            return i;
    return NoItem;
}

} // namespace

RibbonCommandHandler* ThemeCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new ThemeCommandHandler(context);
}

void ThemeCommandHandler::SetColorTableDialogFactory(ColorTableDialogFactory factory)
{
    DialogFactory() = std::move(factory);
}

ThemeCommandHandler::ThemeCommandHandler(const RibbonCommandHandlerContext& context) : RibbonCommandHandler(context)
{
    // The combo box follows theme changes from anywhere: start-up, another window, this command.
    if (_application != nullptr) {
        // The source is kept as an untyped pointer, so the cast to the base class has to come
        // first: the address of the IDrawingApplication part may differ from that of the whole
        // object. The destructor must pass the same address to unsubscribe.
        _themeSource = static_cast<const IDrawingApplication*>(_application);
        SubscribeEvent<SelectedThemeChangedEvent>(_themeSource, &OnSelectedThemeChanged, this);
    }
}

ThemeCommandHandler::~ThemeCommandHandler()
{
    // Null means that the constructor got no application and subscribed to nothing. Otherwise the
    // subscription holds a raw pointer to this handler and must end before the handler does.
    if (_themeSource != nullptr)
        UnsubscribeEvent<SelectedThemeChangedEvent>(_themeSource, &OnSelectedThemeChanged, this);
}

const RibbonCommandHandler::CommandPropertyMap& ThemeCommandHandler::GetCommandIds() const
{
    static const CommandPropertyMap map = {{ThemeCommand, {PropertyKey::StringValue, PropertyKey::SelectedItem}},
                                           {ColorTableCommand, {PropertyKey::Enabled}}};
    return map;
}

bool ThemeCommandHandler::IsDisabledWhilePlaying(uint32_t commandId) const
{
    if (commandId == ThemeCommand)
        return false;
    if (commandId == ColorTableCommand)
        return true;
    // The two ids above are the ones GetCommandIds lists, so reaching this line means a caller
    // passed a foreign id.
    DRAWING_ASSERT(false, u"false");
    return false;
}

void ThemeCommandHandler::OnSelectedThemeChanged(void* context, void*, const uint32_t&)
{
    static_cast<ThemeCommandHandler*>(context)->InvalidateProperty(ThemeCommand, PropertyKey::SelectedItem);
}

HRESULT ThemeCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                   const PropVariant* currentValue, PropVariant* newValue)
{
    if (commandId == ColorTableCommand)
        return key == PropertyKey::Enabled ? SetBooleanValue(key, true, newValue) : E_NOTIMPL;
    if (commandId != ThemeCommand)
        return E_NOTIMPL;
    if (key == PropertyKey::SelectedItem)
        return InitPropVariantFromUInt32(key, PositionOf(_application->GetSelectedTheme()), newValue);
    if (key != PropertyKey::ItemsSource)
        return E_NOTIMPL;
    ComPtr<IUICollection> items;
    // The collection to fill arrives in currentValue and gets its items in place; newValue stays
    // untouched.
    const HRESULT hr = QueryItemsCollection(currentValue, &items);
    DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
    if (!Succeeded(hr))
        return hr;
    const ThemeInfo* all = Themes::GetAll();
    for (uint32_t i = 0; i < Themes::Count; ++i) {
        const ComPtr<GalleryItemPropertySet> item = CreateGalleryItem(all[i].name);
        const HRESULT added = items->Add(static_cast<IUISimplePropertySet*>(item.Get()));
        DRAWING_ASSERT(Succeeded(added), u"SUCCEEDED(hr)");
    }
    return S_OK;
}

HRESULT ThemeCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey* key,
                                            const PropVariant* currentValue,
                                            IUISimplePropertySet* commandExecutionProperties)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    if (commandId == ThemeCommand)
        return SelectTheme(key, currentValue, commandExecutionProperties);
    if (commandId != ColorTableCommand || _application == nullptr)
        return E_NOTIMPL;
    // Option 0: the dialog only edits the table, it picks no colour.
    std::unique_ptr<IColorDialog> dialog = DialogFactory() ? DialogFactory()(*_application, _project)
                                                           : CreateColorDialog(*_application, _project, nullptr);
    // A factory may return no dialog, and the command still succeeds. Without a project window the
    // dialog gets a null parent.
    if (dialog)
        dialog->ShowModal(_projectWindow != nullptr ? _projectWindow->GetHWnd() : nullptr);
    return S_OK;
}

HRESULT ThemeCommandHandler::SelectTheme(const PropertyKey* key, const PropVariant* currentValue,
                                         IUISimplePropertySet* commandExecutionProperties)
{
    // The chosen item's label names the theme. Where the control hands no item, its index in the list does.
    std::u16string label;
    if (commandExecutionProperties != nullptr) {
        PropVariant value;
        const HRESULT hr = commandExecutionProperties->GetValue(PropertyKey::Label, &value);
        DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
        // Anything but a text names no theme.
        if (!Succeeded(hr) || !Succeeded(PropVariantToString(value, label)))
            return S_FALSE;
    } else if (key != nullptr && *key == PropertyKey::SelectedItem && currentValue != nullptr &&
               currentValue->GetType() == VarType::UInt32 && currentValue->GetUInt32() < Themes::Count) {
        // The position becomes a name first, so both ways of choosing a theme end in the same
        // lookup below. The bound check in the condition keeps the position inside the table.
        label = Themes::GetAll()[currentValue->GetUInt32()].name;
    }
    // A label that names no theme (typed text, a stale list) is ignored: the box shows the theme again.
    const ThemeInfo* theme = Themes::FindByName(label);
    if (theme == nullptr) {
        // The application's theme has not changed here, so no event would refresh the box.
        InvalidateProperty(ThemeCommand, PropertyKey::SelectedItem);
        return S_FALSE;
    }
    // No invalidation is needed on this path, because the constructor's subscription reports the
    // change.
    _application->SetSelectedTheme(theme->id);
    return S_OK;
}
