/*
 * Fills the ribbon's language box from the dictionary, keeps its selection in step with the
 * project's language and carries out a choice made in it. A language is handled throughout as an
 * index into the dictionary's list, so the order of the box's items and the project's language
 * number must agree. A choice goes from ExecuteCommand to SwitchLanguage, which applies it to the
 * projects of all open windows. In the other direction, the project's language event leads to
 * OnLanguageChanged, which corrects the box.
 */
#include "RibbonCommandHandlers/LanguageRCH.h"

#include <algorithm>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Dictionary.h"
#include "IEditArea.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"
#include "RibbonCommandHandlers/RibbonHelperClasses.h"
#include "RibbonCommandIds.h"

DRAWING_ASSERT_SOURCE(u"RibbonCommandHandlers\\LanguageRCH");

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// Without a dictionary the count is 0, which callers treat like an empty language list.
uint32_t LanguageCount()
{
    const Dictionary* dictionary = GetDictionary();
    return dictionary != nullptr ? static_cast<uint32_t>(dictionary->GetLanguages().size()) : 0;
}

} // namespace

RibbonCommandHandler* LanguageCommandHandler::Create(const RibbonCommandHandlerContext& context)
{
    return new LanguageCommandHandler(context);
}

LanguageCommandHandler::LanguageCommandHandler(const RibbonCommandHandlerContext& context)
    : RibbonCommandHandler(context)
{
    // The event gets a bare pointer to this handler, so the destructor has to remove the
    // subscription with the same function and context.
    if (_project != nullptr)
        SubscribeEvent<IEditorProject::LanguageChangedEvent>(_project->GetEventSource(), &OnLanguageChanged, this);
}

LanguageCommandHandler::~LanguageCommandHandler()
{
    if (_project != nullptr)
        UnsubscribeEvent<IEditorProject::LanguageChangedEvent>(_project->GetEventSource(), &OnLanguageChanged, this);
}

const RibbonCommandHandler::CommandPropertyMap& LanguageCommandHandler::GetCommandIds() const
{
    // Built on the first call and shared by all instances, which is why a reference to it can be
    // returned.
    static const CommandPropertyMap map = {
        {LanguageCommand, {PropertyKey::ItemsSource, PropertyKey::SelectedItem, PropertyKey::Enabled}},
        {GenerateTranslationTableCommand, {PropertyKey::Enabled}},
        {AddMultilanguageCommand, {PropertyKey::Enabled}}};
    return map;
}

bool LanguageCommandHandler::IsDisabledWhilePlaying(uint32_t commandId) const
{
    return commandId == GenerateTranslationTableCommand;
}

// Static because the event takes a plain function; the context is the handler passed when
// subscribing.
void LanguageCommandHandler::OnLanguageChanged(void* context, IEditorProject*, const NoEventArgument&)
{
    auto* handler = static_cast<LanguageCommandHandler*>(context);
    if (handler->_framework == nullptr || handler->_project == nullptr)
        return;
    // A box that cannot say what it shows is left alone.
    PropVariant shown;
    uint32_t index = 0;
    if (!Succeeded(handler->_framework->GetUICommandProperty(LanguageCommand, PropertyKey::SelectedItem, &shown)) ||
        !Succeeded(PropVariantToUInt32(shown, index)))
        return;
    const uint32_t current = handler->_project->GetLanguage();
    // Write only on a real difference, so a box that already shows the project's language is not
    // set again.
    if (index == current)
        return;
    PropVariant value;
    InitPropVariantFromUInt32(PropertyKey::SelectedItem, current, &value);
    const HRESULT hr = handler->_framework->SetUICommandProperty(LanguageCommand, PropertyKey::SelectedItem, value);
    DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
}

HRESULT LanguageCommandHandler::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key,
                                                      const PropVariant* currentValue, PropVariant* newValue)
{
    const uint32_t languages = LanguageCount();
    if (commandId == GenerateTranslationTableCommand)
        return key == PropertyKey::Enabled ? SetBooleanValue(key, true, newValue) : E_NOTIMPL;
    // With 0 or 1 languages this command is enabled and the language box is not; from 2 languages
    // on it is the other way round.
    if (commandId == AddMultilanguageCommand)
        return key == PropertyKey::Enabled ? SetBooleanValue(key, languages < 2, newValue) : E_NOTIMPL;
    if (commandId != LanguageCommand)
        return E_NOTIMPL;
    if (key == PropertyKey::Enabled)
        return SetBooleanValue(key, languages > 1, newValue);
    // The item index is the language number itself. Without languages or a project the answer is 0
    // rather than a failure.
    if (key == PropertyKey::SelectedItem)
        return InitPropVariantFromUInt32(key, languages == 0 || _project == nullptr ? 0 : _project->GetLanguage(),
                                         newValue);
    if (key != PropertyKey::ItemsSource)
        return E_NOTIMPL;
    // The ribbon hands the list to fill with the request and asks for the selected item right after it.
    ComPtr<IUICollection> items;
    const HRESULT hr = QueryItemsCollection(currentValue, &items);
    DRAWING_ASSERT(Succeeded(hr), u"SUCCEEDED(hr)");
    if (!Succeeded(hr))
        return hr;
    // The list belongs to the ribbon and may still hold items from an earlier request; without
    // clearing it, the languages would appear twice.
    items->Clear();
    if (const Dictionary* dictionary = GetDictionary())
        for (const StringBuffer& name : dictionary->GetLanguages()) {
            const ComPtr<GalleryItemPropertySet> item = CreateGalleryItem(std::u16string(name.View()));
            // An item that cannot be added asserts, but the loop goes on and the request still
            // succeeds.
            const HRESULT added = items->Add(static_cast<IUISimplePropertySet*>(item.Get()));
            DRAWING_ASSERT(Succeeded(added), u"SUCCEEDED(hr)");
        }
    return S_OK;
}

HRESULT LanguageCommandHandler::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*,
                                               const PropVariant* currentValue, IUISimplePropertySet*)
{
    // Only a real execution counts; other verbs are refused before anything is changed.
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    if (commandId == AddMultilanguageCommand)
        return S_OK;
    if (commandId == GenerateTranslationTableCommand) {
        // The export runs from the application's message loop; the asking window shows its progress.
        if (_application != nullptr)
            _application->RequestTranslationTable(_projectWindow);
        return S_OK;
    }
    if (commandId != LanguageCommand)
        return E_NOTIMPL;
    // This comes before the choice is read, so the view state of this edit area ends even when the
    // current language is picked again.
    if (_editArea)
        _editArea->CancelViewState();
    uint32_t language = 0;
    // A missing value, one that is not a number and the ribbon's "no item" index all fall back to
    // language 0, the first in the list.
    if (currentValue == nullptr || !Succeeded(PropVariantToUInt32(*currentValue, language)) || language == NoItem)
        language = 0;
    if (_project == nullptr || language == _project->GetLanguage())
        return S_OK;
    SwitchLanguage(language);
    return S_OK;
}

// Works in three passes: hold all windows, end their view states, then switch each distinct
// project once.
void LanguageCommandHandler::SwitchLanguage(uint32_t language)
{
    if (_application == nullptr)
        return;
    // The dictionary's language is the process's: every open drawing switches. Every window's view state
    // ends first, so that an in-place edit anywhere cannot write text of the old language back afterwards.
    const std::vector<IEditorProjectWindow*> windows = _application->GetProjectWindows();
    // The window list holds plain pointers. These counted references keep each window alive until
    // the function returns, even if one of the calls below releases it elsewhere.
    std::vector<RefCountedPtr<IEditorProjectWindow>> kept;
    for (IEditorProjectWindow* window : windows)
        kept.emplace_back(window, addRef);
    for (IEditorProjectWindow* window : windows)
        window->CancelViewState();
    // Windows that share a drawing switch it once.
    std::vector<IEditorProject*> switched;
    // For windows A and B on project P and window C on project Q, P is switched at A, skipped at
    // B, and Q is switched at C. A window without a project is passed over.
    for (IEditorProjectWindow* window : windows) {
        IEditorProject* project = window->GetProject();
        if (project == nullptr || std::find(switched.begin(), switched.end(), project) != switched.end())
            continue;
        switched.push_back(project);
        project->SetLanguage(language);
    }
}
