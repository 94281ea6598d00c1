/*
 * Answers the ribbon's queries for the application menu and for Start and Stop, and carries out
 * their clicks through the project, application, edit area or project window. Each of these may be
 * null, and a branch then skips the step that needs it. The play state is not stored here: updates
 * read it from the project, and OnPlayStateChanged makes the ribbon ask again. Recent files go out
 * as property sets built from their paths, and a click brings one back, from which the path to
 * open is read.
 */
#include "RibbonCommandHandlers/MainMenuRCH.h"

#include <QString>

#include "Dialogs/DrawingExport.h"
#include "IEditArea.h"
#include "IEditorApplication.h"
#include "IEditorProject.h"
#include "IEditorProjectWindow.h"
#include "RecentFiles.h"
#include "RibbonCommandHandlers/RibbonHelperClasses.h"
#include "RibbonCommandIds.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// Both slash kinds count as separators, so "C:\a/plan.x" gives "plan.x". A path without one is
// returned whole.
std::u16string FileName(const std::u16string& path)
{
    const size_t separator = path.find_last_of(u"\\/");
    return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

bool SameNameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    return QString::fromStdU16String(FileName(a)).compare(QString::fromStdU16String(FileName(b)),
                                                          Qt::CaseInsensitive) == 0;
}

// An entry repeated with the identical path does not count as a clash. "C:\a\Plan.x" and
// "D:\b\plan.x" differ as paths but share a name, so both show in full. The path comparison is
// case-sensitive, so two spellings of one path also count as different.
bool ShowsFullPath(const std::vector<std::u16string>& paths, size_t index)
{
    for (size_t other = 0; other < paths.size(); ++other)
        if (paths[other] != paths[index] && SameNameIgnoringCase(paths[other], paths[index]))
            return true;
    return false;
}

} // namespace

// The labels keep the order and number of the paths, so an index into one list fits the other.
std::vector<std::u16string> MakeRecentFileLabels(const std::vector<std::u16string>& paths)
{
    std::vector<std::u16string> labels;
    for (size_t i = 0; i < paths.size(); ++i)
        labels.push_back(ShowsFullPath(paths, i) ? paths[i] : FileName(paths[i]));
    return labels;
}

RibbonCommandHandler* MainMenuRCH::Create(const RibbonCommandHandlerContext& context)
{
    return new MainMenuRCH(context);
}

const RibbonCommandHandler::CommandPropertyMap& MainMenuRCH::GetCommandIds() const
{
    // Built once, on the first call, and shared by all instances.
    static const CommandPropertyMap map = [] {
        CommandPropertyMap result;
        for (uint32_t id : {StartCommand, StopCommand, NewCommand, NewWindowCommand, OpenCommand, SaveCommand,
                            SaveAsCommand, ExportCommand, CloseCommand})
            result[id] = {PropertyKey::Enabled};
        result[RecentFilesCommand] = {PropertyKey::Enabled, PropertyKey::ItemsSource};
        return result;
    }();
    return map;
}

void MainMenuRCH::OnPlayStateChanged()
{
    InvalidateProperty(StartCommand, PropertyKey::Enabled);
    InvalidateProperty(StopCommand, PropertyKey::Enabled);
}

HRESULT MainMenuRCH::UpdateCommandProperty(uint32_t commandId, const PropertyKey& key, const PropVariant*,
                                           PropVariant* newValue)
{
    // Without a project nothing is playing, so Start is enabled and Stop disabled.
    const bool playing = _project != nullptr && _project->IsPlaying();
    if (commandId == StartCommand && key == PropertyKey::Enabled)
        return SetBooleanValue(key, !playing, newValue);
    if (commandId == StopCommand && key == PropertyKey::Enabled)
        return SetBooleanValue(key, playing, newValue);
    if (commandId == RecentFilesCommand && key == PropertyKey::RecentItems) {
        // The whole list is gathered before the first item is made, because whether one entry
        // shows its full path depends on all the others.
        std::vector<std::u16string> paths;
        for (const StringBuffer& path : RecentFiles::Get())
            paths.emplace_back(path.View());
        std::vector<ComPtr<IUnknown>> items;
        for (size_t i = 0; i < paths.size(); ++i) {
            ComPtr<RecentFileProperties> item = CreateRecentFileProperties(paths[i], ShowsFullPath(paths, i));
            items.push_back(ComPtr<IUnknown>::Share(static_cast<IUISimplePropertySet*>(item.Get())));
        }
        return InitPropVariantFromUnknownArray(key, std::move(items), newValue);
    }
    return E_NOTIMPL;
}

HRESULT MainMenuRCH::ExecuteCommand(uint32_t commandId, ExecutionVerb verb, const PropertyKey*, const PropVariant*,
                                    IUISimplePropertySet* commandExecutionProperties)
{
    if (verb != ExecutionVerb::Execute)
        return E_NOTIMPL;
    // The parent window for the save, export and start calls below; null when there is no project
    // window.
    QWidget* owner = _projectWindow != nullptr ? _projectWindow->GetHWnd() : nullptr;
    switch (commandId) {
    case NewCommand:
        if (_editArea)
            _editArea->CancelViewState();
        if (_application != nullptr)
            _application->OpenProjectWindow(StringBuffer(), nullptr, 0, false);
        return S_OK;
    case NewWindowCommand:
        if (_editArea)
            _editArea->CancelViewState();
        // The new window gets the same project, not a copy, through a counted reference of its
        // own.
        if (_application != nullptr && _project != nullptr)
            _application->CreateProjectWindow(RefCountedPtr<IEditorProject>(_project, addRef));
        return S_OK;
    case OpenCommand:
        if (_editArea)
            _editArea->OpenDrawingInNewWindow();
        return S_OK;
    case SaveCommand:
    case SaveAsCommand:
        // Save passes the project's current path, Save As an empty one; the remaining arguments
        // are the same for both.
        if (_project != nullptr)
            _project->Save(commandId == SaveCommand ? _project->GetFilePath() : StringBuffer(), true,
                           IEditorProject::AskNever, StringBuffer(), owner);
        return S_OK;
    case ExportCommand:
        if (_application != nullptr && _project != nullptr) {
            // The folder chosen last seeds the next export, as long as the program runs.
            static StringBuffer exportFolder;
            ExportDrawing(*_application, *_project, owner, exportFolder);
        }
        return S_OK;
    case CloseCommand: {
        if (_editArea)
            _editArea->CancelViewState();
        // Closed after the command returns: the window may ask to save and go, with its ribbon.
        if (_projectWindow != nullptr) {
            // The posted call captures this counted reference, so the window object still exists
            // when the call runs, even if this handler is gone by then.
            RefCountedPtr<IEditorProjectWindow> window(_projectWindow, addRef);
            _projectWindow->PostCall([window]() { window->Close(); });
        }
        return S_OK;
    }
    case RecentFilesCommand: {
        if (commandExecutionProperties == nullptr)
            return E_NOTIMPL;
        void* object = nullptr;
        const HRESULT hr = commandExecutionProperties->QueryInterface(InterfaceId::SimplePropertySet, &object);
        if (!Succeeded(hr))
            return hr;
        // QueryInterface has already added a reference; adopting it means it is released on each
        // way out.
        ComPtr<IUISimplePropertySet> properties =
            ComPtr<IUISimplePropertySet>::Adopt(static_cast<IUISimplePropertySet*>(object));
        PropVariant value;
        std::u16string path;
        // If the path cannot be read as a string, nothing is opened and the command still reports
        // success.
        if (Succeeded(properties->GetValue(PropertyKey::LabelDescription, &value)) &&
            Succeeded(PropVariantToString(value, path)) && _application != nullptr)
            // The path goes as it is: a name may hold a quote, which a command line would split.
            _application->OpenProjectWindowAtPath(StringBuffer(path), _projectWindow, 0, true);
        return S_OK;
    }
    case StartCommand:
        if (_project != nullptr && !_project->IsPlaying()) {
            _project->StartPlaying(owner);
            if (_framework != nullptr) {
                PropVariant disabled;
                disabled.SetBool(false);
                // Start is disabled at once here, without waiting for the ribbon to query it
                // again.
                _framework->SetUICommandProperty(StartCommand, PropertyKey::Enabled, disabled);
                // A start the user refused (no connection) must not leave Start disabled.
                if (!_project->IsPlaying())
                    InvalidateProperty(StartCommand, PropertyKey::Enabled);
            }
        }
        return S_OK;
    case StopCommand:
        // A stale control may still be used after the play stopped.
        if (_project != nullptr && _project->IsPlaying())
            _project->StopPlaying();
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}
