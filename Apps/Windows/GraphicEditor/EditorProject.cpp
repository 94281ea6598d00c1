/*
 * Holds one drawing project for the editor: its root element, the bindings that feed element
 * properties, and the path and state of the file it came from. Bindings enter a registry that
 * lists each with the text its target property had before playing. Starting to play saves those
 * texts and hands each binding to the source that drives it; stopping disconnects the sources and
 * writes the texts back. Load fills an empty project from XML and records where reading broke off,
 * which Save later consults before it writes over the same file. Work that outside code must see
 * is bracketed by events raised before and after it.
 */
#include "EditorProject.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <QString>

#include "DrawingD2D/NativePath.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingD2D/WindowsBindings/IBindingToIoServerChannel.h"
#include "DrawingD2D/WindowsBindings/ISymbolBinding.h"
#include "DrawingD2D/WindowsBindings/ISymbolCollector.h"
#include "DrawingD2D/WindowsBindings/IVariableBinding.h"
#include "DrawingD2D/WindowsBindings/IVariableManager.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/Paths.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlProjectWriter.h"
#include "DrawingLib/Xml/XmlReadError.h"
#include "IEditorApplication.h"
#include "IEditorProjectWindow.h"
#include "LoadMessageReport.h"
#include "RecentFiles.h"

using Drawing::Binding;
using Drawing::StringBuffer;
using Platform::TaskDialogConfig;
using Platform::TaskDialogIcon;
using Platform::WindowHandle;
namespace Windows = Drawing::Windows;

DRAWING_ASSERT_SOURCE(u"EditorProject");

namespace {

constexpr int32_t S_OK = 0;
// The cast makes this a negative number, so callers that test a result with < 0 see it as a
// failure.
constexpr int32_t E_FAIL = int32_t(0x80004005);
// The button numbers below repeat between dialogs: 6 is used for three different answers. A number
// only has meaning next to the dialog that offered it, and must stay distinct within that one
// dialog.
constexpr int32_t SaveToSetupButton = 6;
constexpr int32_t SaveAsButton = 1;
constexpr int32_t SaveChangesButton = 6;
constexpr int32_t DiscardChangesButton = 7;
constexpr int32_t OverwriteButton = 6;

std::u16string Text(const StringBuffer& text)
{
    return std::u16string(text.View());
}

// A path in the stored form with backslashes only, in lower case, so that folders compare whatever the
// separators and the letter case.
QString StoredFormLower(const StringBuffer& path)
{
    return Windows::ToQString(path).replace(u'/', u'\\').toLower();
}

// Whether the permission bits let this user write the file; false when it cannot be examined. An
// administrator is told too: the bits are what the file's owner decided.
bool IsReadOnlyFile(const StringBuffer& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link is judged by the file it leads to. A folder or a
    // missing file counts as not read-only.
    if (stat(Windows::ToNativePath(path.View()).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Just one class of bits decides, the first that fits, as in the system's own check. With mode
    // 0464 the owner is told the file is read-only, although the group bits would allow writing.
    if (status.st_uid == geteuid())
        return (status.st_mode & S_IWUSR) == 0;
    if (status.st_gid == getegid())
        return (status.st_mode & S_IWGRP) == 0;
    return (status.st_mode & S_IWOTH) == 0;
}

// A task dialog over the owner; the title is added where it is shown.
TaskDialogConfig Dialog(WindowHandle owner, TaskDialogIcon icon, std::u16string mainInstruction, std::u16string content,
                        std::vector<Platform::TaskDialogButton> buttons, int32_t defaultButton = 0)
{
    // The window title stays unset here because ShowTaskDialog fills it in for all dialogs that
    // pass through it.
    TaskDialogConfig config;
    config.owner = owner;
    config.mainIcon = icon;
    config.mainInstruction = std::move(mainInstruction);
    config.content = std::move(content);
    config.buttons = std::move(buttons);
    config.defaultButton = defaultButton;
    // Escape answers Cancel where there is one.
    config.allowCancel = std::any_of(config.buttons.begin(), config.buttons.end(),
                                     [](const auto& button) { return button.id == Platform::IDCANCEL; });
    return config;
}

// The part after the last separator of either kind: "a\b/c.dorv" gives "c.dorv". A path without a
// separator comes back whole, and one that ends in a separator gives an empty name.
StringBuffer FileNamePart(const StringBuffer& path)
{
    const std::u16string_view view = path.View();
    const size_t separator = view.find_last_of(u"\\/");
    return StringBuffer(separator == std::u16string_view::npos ? view : view.substr(separator + 1));
}

StringBuffer FolderPart(const StringBuffer& path)
{
    // RemoveFileSpec shortens its argument in place, so it works on a copy and the caller's path
    // stays as it was.
    StringBuffer folder(path);
    if (!Drawing::Paths::RemoveFileSpec(folder))
        return StringBuffer();
    return folder;
}

} // namespace

// The action list is shared with the caller and therefore gets a reference of its own. The two
// root handlers receive this object as a bare context pointer, so whatever is subscribed here has
// to be unsubscribed in the destructor.
EditorProject::EditorProject(IEditorApplication* application, UndoRedoActionList* actionList)
    : _application(application),
      _actionList(actionList, Drawing::addRef),
      _rootElement(Drawing::MakeRefCounted<Drawing::ProjectRootElement>())
{
    _rootElement->AttachToProjectOrFrame(this);
    // A starting size for a new drawing; Load sets another one before it reads a file.
    _rootElement->SetSize(true, 1024, 768);
    _rootElement->SetDorvGraphVersion(StringBuffer(u"1.0"));
    Drawing::SubscribeEvent<Drawing::PropertyChangingEvent>(_rootElement.Get(), &OnRootPropertyChanging, this);
    Drawing::SubscribeEvent<Drawing::PropertyChangedEvent>(_rootElement.Get(), &OnRootPropertyChanged, this);
}

EditorProject::~EditorProject()
{
    // The collector exists only once playing has been attempted with success in connecting. Its
    // handlers hold this object as context and would be called on freed memory if they stayed
    // subscribed.
    if (_channelCollector != nullptr) {
        Drawing::UnsubscribeEvent<Windows::ChannelCollector::BeforeWriteToIoServerBindingsEvent>(
            _channelCollector, &OnBeforeCollectorWrite, this);
        Drawing::UnsubscribeEvent<Windows::ChannelCollector::AfterWriteToIoServerBindingsEvent>(
            _channelCollector, &OnAfterCollectorWrite, this);
    }
    Drawing::UnsubscribeEvent<Drawing::PropertyChangingEvent>(_rootElement.Get(), &OnRootPropertyChanging, this);
    Drawing::UnsubscribeEvent<Drawing::PropertyChangedEvent>(_rootElement.Get(), &OnRootPropertyChanged, this);
    _rootElement->DetachFromProjectOrFrame(this);
    // Checked last, after the root has been detached: a binding still listed at this point would
    // keep pointing into a project that is gone.
    DRAWING_ASSERT(_registeredPlaces.empty(), u"_registeredBindingsAndSavedValues.empty()");
}

// A count that has reached zero cannot be raised again, because Release has already deleted the
// object by then.
void EditorProject::AddRef()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    ++_refCount;
}

void EditorProject::Release()
{
    DRAWING_ASSERT(_refCount > 0, u"_refCount > 0");
    if (--_refCount == 0)
        delete this;
}

// The new object's first reference is adopted and not added to, so the returned pointer is its
// sole owner and the project goes when that pointer and later copies do.
Drawing::RefCountedPtr<EditorProject> MakeEditorProject(IEditorApplication* application,
                                                        UndoRedoActionList* actionList)
{
    return Drawing::RefCountedPtr<EditorProject>(new EditorProject(application, actionList), Drawing::adoptRef);
}

// The drawing's own shared table file wins over the application's default table. The result is
// null when there is neither, so callers must be ready for that.
Drawing::ColorTable* EditorProject::GetColorTable() const
{
    if (Drawing::SharedColorTableFile* file = _rootElement->GetSharedColorTableFile())
        return file->GetTable();
    return _application != nullptr ? _application->GetDefaultColorTable() : nullptr;
}

bool EditorProject::IsColorTableFileChange(const Drawing::EventArgs& args) const
{
    // The null test comes first because a descriptor lookup that found nothing would otherwise
    // equal an event without a descriptor, and an unrelated change would pass for a new colour
    // table.
    return args.descriptor != nullptr && args.descriptor == _rootElement->GetPropertyDescriptor(u"ColorTableFile");
}

// Passes the root's change on as a project event while the old table is still in place;
// OnRootPropertyChanged does the same once the new one is set. Listeners can let go of the old
// colours in the first and fetch the new ones in the second.
void EditorProject::OnRootPropertyChanging(void* context, Drawing::Object*, const Drawing::EventArgs& args)
{
    auto* self = static_cast<EditorProject*>(context);
    if (self->IsColorTableFileChange(args))
        Drawing::RaiseEvent<ColorTableChangingEvent>(self->GetEventSource(), self, {});
}

void EditorProject::OnRootPropertyChanged(void* context, Drawing::Object*, const Drawing::EventArgs& args)
{
    auto* self = static_cast<EditorProject*>(context);
    if (self->IsColorTableFileChange(args))
        Drawing::RaiseEvent<ColorTableChangedEvent>(self->GetEventSource(), self, {});
}

// Relays the collector's event with the project as sender, so listeners need not know the
// collector, which does not exist until playing first connects.
void EditorProject::OnBeforeCollectorWrite(void* context, Windows::ChannelCollector*, const Drawing::NoEventArgument&)
{
    auto* self = static_cast<EditorProject*>(context);
    Drawing::RaiseEvent<BeforeWriteToBindingsEvent>(self->GetBeforeWriteEventSource(), self, {});
}

void EditorProject::OnAfterCollectorWrite(void* context, Windows::ChannelCollector*, const Drawing::NoEventArgument&)
{
    auto* self = static_cast<EditorProject*>(context);
    Drawing::RaiseEvent<AfterWriteToBindingsEvent>(self->GetAfterWriteEventSource(), self, {});
}

// Zero stands for no dictionary being loaded.
uint32_t EditorProject::GetLanguage() const
{
    const Drawing::Dictionary* dictionary = Drawing::GetDictionary();
    return dictionary != nullptr ? dictionary->GetCurrentLanguage() : 0;
}

// The language belongs to the shared dictionary, not to this project, so setting it here changes
// it for all users of that dictionary. The dictionary must switch before the elements are
// retranslated, since they take their new texts from it.
void EditorProject::SetLanguage(uint32_t language)
{
    Drawing::RaiseEvent<LanguageChangingEvent>(GetEventSource(), this, {});
    if (Drawing::Dictionary* dictionary = Drawing::GetDictionary())
        dictionary->SetCurrentLanguage(language);
    _rootElement->RetranslateChildren();
    Drawing::RaiseEvent<LanguageChangedEvent>(GetEventSource(), this, {});
    // The floating frames' drawings are not children of the root.
    const std::vector<Drawing::IPlayWindow*> windows = _pws;
    // The loop runs over a copy of the window list, so a window that joins or leaves during
    // retranslation cannot invalidate the iteration.
    for (Drawing::IPlayWindow* window : windows) {
        Drawing::IProject* project = window->GetProject();
        if (project == nullptr || !project->IsPlaying())
            continue;
        // A floating frame may have no inner drawing, and then there is nothing to translate.
        for (Drawing::FloatingFrame* frame : window->GetFloatingFrames())
            if (Drawing::FrameRootElement* root = frame->GetInnerRootElement())
                root->RetranslateChildren();
    }
}

// Registration ----------------------------------------------------------------------------------------------

namespace {

// Counts lookups, scan steps and moved entries of the registry, one counter per thread. It is
// never reset here, so a measurement is the difference between two readings.
thread_local uint64_t registrationWork = 0;

} // namespace

uint64_t EditorProject::GetRegistrationWorkOnThisThread() noexcept
{
    return registrationWork;
}

// Finds the list entry through the place map instead of scanning the list. The place is an index
// that counts gaps too, which is why it is applied to the list with its gaps and compared with
// that list's end. The iterator holds only until the registry next changes.
EditorProject::RegisteredBindings::iterator EditorProject::FindRegistered(Binding* binding)
{
    ++registrationWork;
    const auto found = _registeredPlaces.find(binding);
    if (found == _registeredPlaces.end())
        return _registeredBindingsAndSavedValues.WithGaps().end();
    return _registeredBindingsAndSavedValues.WithGaps().begin() + static_cast<std::ptrdiff_t>(found->second.place);
}

// Gaps left by unregistered bindings are closed only when someone asks for the whole list, so
// removing many bindings in a row does not shift the rest each time. The reference shows the live
// list; code that calls out while walking it should use CopyRegisteredBindings.
const EditorProject::RegisteredBindings& EditorProject::GetRegisteredBindings() const
{
    if (_registeredBindingsAndSavedValues.HasGaps())
        CloseRegisteredGaps();
    return _registeredBindingsAndSavedValues.WithGaps();
}

// The paused mark does not drop registrations: the translation-table export no longer loads drawings into a
// live project, and a binding of the drawing removed while it ran would otherwise stay listed after it went.
void EditorProject::RegisterBinding(Binding* binding)
{
    Drawing::Object* obj = binding->GetTargetObject();
    const StringBuffer& pdName = binding->GetTargetPropertyName();
    // The assertion reports a second registration and the test after it refuses it, so the maps
    // below never hold two places for one binding.
    const bool known = _registeredPlaces.contains(binding);
    DRAWING_ASSERT(!known, u"p.first != binding");
    if (known)
        return;
    // Only bindings on the same object can clash, so the scan costs as much as that object has
    // bindings, not as much as the project has. Two bindings on one property would each save and
    // restore its text, and the later restore could put back a played value.
    const auto [first, last] = _registeredByTarget.equal_range(obj);
    for (auto it = first; it != last; ++it) {
        ++registrationWork;
        DRAWING_ASSERT(it->second->GetTargetPropertyName() != pdName,
                       u"(p.first->GetTargetObject() != obj) || (p.first->GetTargetPropertyName() != pdName)");
    }
    ++registrationWork;
    // The saved text starts empty; HandOver fills it when playing takes the property over.
    const size_t place = _registeredBindingsAndSavedValues.Append({binding, StringBuffer()});
    // The list, the place map and the target map describe the same set and must change together.
    // The target is kept with the place so that leaving can find the right group without asking
    // the binding again.
    _registeredPlaces.emplace(binding, RegisteredPlace{place, obj});
    _registeredByTarget.emplace(obj, binding);
    // Raised when all three containers are complete, so a handler can already look the binding up
    // or unregister it.
    Drawing::RaiseEvent<BindingRegisteredEvent>(GetEventSource(), this, binding);
    // A binding that arrives during play has missed the loop in StartPlaying and is connected here
    // instead.
    if (_playing)
        HandOver(binding);
}

void EditorProject::UnregisterBinding(Binding* binding)
{
    const auto it = FindRegistered(binding);
    DRAWING_ASSERT(it != _registeredBindingsAndSavedValues.WithGaps().end(),
                   u"it != _registeredBindingsAndSavedValues.end()");
    if (it == _registeredBindingsAndSavedValues.WithGaps().end())
        return;
    // Taking back comes before the entry is removed, because the designed text to restore is
    // stored in that entry.
    if (_playing)
        TakeBack(binding);
    Drawing::RaiseEvent<BindingUnregisteringEvent>(GetEventSource(), this, binding);
    // Looked up again: the handlers may have changed the list.
    LeaveRegistered(binding);
}

// Removes the binding from all three containers, and does nothing if it has already left, which
// can happen when a handler of the unregistering event removed it.
void EditorProject::LeaveRegistered(Binding* binding)
{
    ++registrationWork;
    const auto found = _registeredPlaces.find(binding);
    if (found == _registeredPlaces.end())
        return;
    // Uses the target noted at registration, so the entry is found even if the binding has been
    // pointed at something else since.
    const auto [first, last] = _registeredByTarget.equal_range(found->second.target);
    for (auto it = first; it != last; ++it) {
        ++registrationWork;
        if (it->second == binding) {
            _registeredByTarget.erase(it);
            break;
        }
    }
    // The place is copied out first, since erasing the map entry makes the iterator invalid.
    const size_t place = found->second.place;
    _registeredPlaces.erase(found);
    // Leaving may move other entries. Each move is reported through the callback so that the place
    // map follows; otherwise a later FindRegistered would return a different binding's entry.
    registrationWork += _registeredBindingsAndSavedValues.Leave(
        place, [this](const auto& entry, size_t at) { PlaceRegistered(entry, at); });
}

// Const for the sake of GetRegisteredBindings: the set of bindings and their order of meaning stay
// the same, only the stored places change with the moves.
void EditorProject::CloseRegisteredGaps() const
{
    registrationWork += _registeredBindingsAndSavedValues.CloseGaps(
        [this](const auto& entry, size_t at) { PlaceRegistered(entry, at); });
}

void EditorProject::PlaceRegistered(const RegisteredBindings::value_type& entry, size_t place) const
{
    // Looks up with at, which throws for a binding without a place, where the index operator would
    // quietly add an entry and let the containers drift apart.
    _registeredPlaces.at(entry.first).place = place;
}

// Handing over and taking back call out: they work on the list as it stood, skipping what left it meanwhile.
std::vector<Binding*> EditorProject::CopyRegisteredBindings() const
{
    // Taken from the list without gaps, so no entry in the copy is an empty slot. Users of the
    // copy ask FindRegistered before touching each pointer.
    const RegisteredBindings& registered = GetRegisteredBindings();
    std::vector<Binding*> bindings;
    bindings.reserve(registered.size());
    for (const auto& p : registered)
        bindings.push_back(p.first);
    return bindings;
}

// Saves the property's designed text and then connects the binding to its source. The kinds are
// tested in a fixed order and the first match decides, so a channel binding that is also a formula
// goes to the collector and is not started here. Frame bindings take no part in this.
void EditorProject::HandOver(Binding* binding)
{
    if (dynamic_cast<Drawing::FrameBinding*>(binding) != nullptr)
        return;
    const auto it = FindRegistered(binding);
    DRAWING_ASSERT(it != _registeredBindingsAndSavedValues.WithGaps().end(),
                   u"it != _registeredBindingsAndSavedValues.end()");
    if (it == _registeredBindingsAndSavedValues.WithGaps().end())
        return;
    // The text is read before any source is connected, because a source may write its first value
    // at once and the designed one would be lost. The entry is also not used after the calls
    // below, which may change the list.
    if (Drawing::ValuePropertyDescriptor* pd = binding->GetTargetPropertyDescriptor()->AsValuePD())
        pd->GetValueText(binding->GetTargetObject(), it->second);

    auto* formula = dynamic_cast<Drawing::IFormulaBinding*>(binding);
    if (auto* channelBinding = dynamic_cast<Windows::IBindingToIoServerChannel*>(binding)) {
        if (_channelCollector != nullptr)
            _channelCollector->RegisterBinding(binding, channelBinding);
    } else if (auto* variableBinding = dynamic_cast<Windows::IVariableBinding*>(binding)) {
        // The manager is optional; without one the binding keeps the designed value, though a
        // formula is still started.
        if (Windows::IVariableManager* manager = _application->GetVariableManager())
            manager->RegisterBinding(binding, variableBinding);
        if (formula != nullptr)
            formula->Start();
    } else if (auto* symbolBinding = dynamic_cast<Windows::ISymbolBinding*>(binding)) {
        if (Windows::ISymbolCollector* collector = _application->GetSymbolManager())
            collector->RegisterBinding(binding, symbolBinding);
        if (formula != nullptr)
            formula->Start();
    } else if (formula != nullptr) {
        formula->Start();
    } else if (&binding->GetType() == &Windows::NameLookupBinding::StaticType) {
        // The cast is allowed because the type was compared by identity just before.
        ResolveName(static_cast<Windows::NameLookupBinding*>(binding));
    } else {
        Drawing::AssertFailed(u"Not implemented.", kDrawingAssertSource, __LINE__);
    }
}

// A name sets the value only when exactly one channel carries it. If "Temp" belongs to channels 5
// and 9, the count is 2, the value is left alone and the binding is listed as a duplicate; an
// unknown name is listed as missing. The names must have been read by StartPlaying beforehand.
void EditorProject::ResolveName(Windows::NameLookupBinding* binding)
{
    const auto [first, last] = _channelNames.equal_range(binding->GetName());
    const auto count = std::distance(first, last);
    if (count == 0)
        _unresolvedNamedChannels.push_back({binding, Windows::UnresolvedChannelKind::Missing});
    else if (count == 1)
        binding->SetValue(first->second);
    else
        _unresolvedNamedChannels.push_back({binding, Windows::UnresolvedChannelKind::Duplicate});
}

// Undoes HandOver: first the source is disconnected, then the saved text is written to the
// property. In the opposite order the source could overwrite the restored value. The kinds are
// tested in the same order as there, so a binding of several kinds returns to the source that got
// it.
void EditorProject::TakeBack(Binding* binding)
{
    if (dynamic_cast<Drawing::FrameBinding*>(binding) != nullptr)
        return;
    if (auto* channelBinding = dynamic_cast<Windows::IBindingToIoServerChannel*>(binding)) {
        if (_channelCollector != nullptr)
            _channelCollector->UnregisterBinding(binding, channelBinding);
    } else if (auto* variableBinding = dynamic_cast<Windows::IVariableBinding*>(binding)) {
        if (Windows::IVariableManager* manager = _application->GetVariableManager())
            manager->UnregisterBinding(binding, variableBinding);
    } else if (auto* symbolBinding = dynamic_cast<Windows::ISymbolBinding*>(binding)) {
        if (Windows::ISymbolCollector* collector = _application->GetSymbolManager())
            collector->UnregisterBinding(binding, symbolBinding);
    } else if (auto* formula = dynamic_cast<Drawing::IFormulaBinding*>(binding)) {
        formula->Stop();
    } else if (&binding->GetType() == &Windows::NameLookupBinding::StaticType) {
        // Only names that failed to resolve have an entry. It must go now, or the list would keep
        // a pointer to a binding that may soon be deleted.
        const auto entry = std::find_if(_unresolvedNamedChannels.begin(), _unresolvedNamedChannels.end(),
                                        [binding](const auto& e) {
                                            return static_cast<Binding*>(e.binding) == binding;
                                        });
        if (entry != _unresolvedNamedChannels.end())
            _unresolvedNamedChannels.erase(entry);
    } else {
        Drawing::AssertFailed(u"Not implemented.", kDrawingAssertSource, __LINE__);
    }

    // Searched for only after the calls above, which may have altered the list and made an earlier
    // iterator invalid.
    const auto it = FindRegistered(binding);
    if (it == _registeredBindingsAndSavedValues.WithGaps().end())
        return;
    Drawing::ValuePropertyDescriptor* pd = binding->GetTargetPropertyDescriptor()->AsValuePD();
    const bool setSuccessfully = pd != nullptr && pd->SetValueFromText(binding->GetTargetObject(), it->second.View());
    DRAWING_ASSERT(setSuccessfully, u"setSuccessfully");
    // Emptied so that no text from this run is taken for a saved value outside playing; the next
    // HandOver writes a fresh one.
    it->second = StringBuffer();
}

// Ends whatever unfinished interaction the windows of this project are in. Windows showing other
// projects are left alone, so their users are not interrupted.
void EditorProject::CutShortViewStates()
{
    for (IEditorProjectWindow* window : _application->GetProjectWindows())
        if (window->GetProject() == this)
            window->CancelViewState();
}

// Playing ---------------------------------------------------------------------------------------------------

void EditorProject::StartPlaying(WindowHandle owner)
{
    DRAWING_ASSERT(!_playing, u"!_playing");
    if (_playing)
        return;
    // Typing goes into the drawing before its designed values are kept for the stop.
    CutShortViewStates();
    // The collector is connected once and kept when playing stops, so its handlers are subscribed
    // a single time however often playing starts. If connecting fails the project stays stopped,
    // with nothing handed over.
    if (_channelCollector == nullptr) {
        _channelCollector = _application->ConnectIoServer(owner);
        if (_channelCollector == nullptr)
            return;
        Drawing::SubscribeEvent<Windows::ChannelCollector::BeforeWriteToIoServerBindingsEvent>(
            _channelCollector, &OnBeforeCollectorWrite, this);
        Drawing::SubscribeEvent<Windows::ChannelCollector::AfterWriteToIoServerBindingsEvent>(
            _channelCollector, &OnAfterCollectorWrite, this);
    }

    // Names are read anew at each start, before the handover, because ResolveName depends on them.
    // A failure is only reported: the project still plays, and the message carries a key by which
    // the user can hide it.
    Windows::ChannelNumbersByNameAll names;
    StringBuffer errorText;
    if (_application->QueryChannelNumbersByName(nullptr, names, errorText))
        _channelNames = std::move(names);
    else
        _application->ShowHideableMessage(owner, StringBuffer(u"Can't read channel names"), errorText,
                                          u"CantReadChannelNames", TaskDialogIcon::Error);

    // Read before the first binding is connected, while the elements still show what was designed.
    _designedValues.Read(_rootElement.Get());
    // Handing over calls outside code that may unregister bindings. Each pointer from the copy is
    // therefore used only while it is still registered.
    for (Binding* binding : CopyRegisteredBindings())
        if (FindRegistered(binding) != _registeredBindingsAndSavedValues.WithGaps().end())
            HandOver(binding);

    // Set before the event, so that bindings registered by its handlers, or by the root's own
    // start, are handed over at once by RegisterBinding.
    _playing = true;
    Drawing::RaiseEvent<Drawing::PlayStartedEvent>(GetPlayStartedEventSource(), this, {});
    _rootElement->OnPlayStarted();
}

void EditorProject::StopPlaying()
{
    DRAWING_ASSERT(_playing, u"_playing");
    if (!_playing)
        return;
    // The root and the listeners hear of the stop while the project still counts as playing and
    // the bindings are still connected.
    _rootElement->OnPlayStopped();
    Drawing::RaiseEvent<Drawing::PlayStoppingEvent>(GetPlayStoppingEventSource(), this, {});
    // From here on RegisterBinding hands nothing over and UnregisterBinding takes nothing back, so
    // a binding that is unregistered from within its own TakeBack is not taken back twice.
    _playing = false;
    for (Binding* binding : CopyRegisteredBindings())
        if (FindRegistered(binding) != _registeredBindingsAndSavedValues.WithGaps().end())
            TakeBack(binding);
    // After the bindings: what the drawing changed of itself while playing goes back too.
    _designedValues.Restore();
}

// Loading ---------------------------------------------------------------------------------------------------

bool EditorProject::ShowTaskDialog(TaskDialogConfig config, int32_t& pressed) const
{
    config.windowTitle = _application->GetProductName();
    // Without a dialog service the result is false and the answer keeps the caller's value.
    // Callers must check the result before they read the answer.
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    return dialogs != nullptr && dialogs->ShowTaskDialog(config, pressed);
}

void EditorProject::ShowError(WindowHandle owner, const StringBuffer& mainInstruction,
                              const StringBuffer& content) const
{
    // There is a single button, so neither the answer nor a failure to show the dialog matters.
    int32_t pressed = 0;
    ShowTaskDialog(Dialog(owner, TaskDialogIcon::Error, Text(mainInstruction), Text(content), {{Platform::IDOK, u"OK"}}),
                   pressed);
}

// Needs an untouched project: not playing, no children, no recorded actions. It returns false only
// if that does not hold or the file cannot be read. Broken XML still counts as loaded, with the
// elements read up to the error, and the stop is remembered for Save.
bool EditorProject::Load(const StringBuffer& path, WindowHandle owner, uint32_t loadOption)
{
    DRAWING_ASSERT(!_playing, u"!_playing");
    DRAWING_ASSERT(_rootElement->GetChildCount() == 0 && _actionList->IsEmpty(),
                   u"_rootElement->GetChildren().empty() && _actionList->IsEmpty()");
    if (_playing || _rootElement->GetChildCount() != 0 || !_actionList->IsEmpty())
        return false;

    std::vector<uint8_t> bytes;
    StringBuffer errorText;
    if (!_application->ReadWholeFile(path, bytes, &errorText)) {
        int32_t pressed = 0;
        ShowTaskDialog(Dialog(owner, TaskDialogIcon::Warning, u"Cannot Open File",
                              Text(StringBuffer::Formatted(u"%s\r\n\r\n%s", path, errorText)),
                              {{Platform::IDCANCEL, u"Cancel"}}),
                       pressed);
        return false;
    }

    _rootElement->SetSize(true, 100, 100);
    // Lives outside the try block so that messages collected before an error can still be reported
    // afterwards. It stays empty if constructing the reader is what throws.
    std::optional<Drawing::XmlProjectReader> reader;
    try {
        reader.emplace(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path,
                       _rootElement.Get(), loadOption);
        reader->Read();
    } catch (const Drawing::XmlReadError& error) {
        _rootElement->SetLoadErrorLine(error.line);
        // Any value but zero tells Save that the drawing in memory is shorter than its file.
        _incompleteLoadLine = error.line;
        _incompleteLoadReason = error.reason;
    }
    // Set after a partial load too, since Save compares its target with this path to protect the
    // file that was cut short.
    _filePath = path;
    Drawing::RaiseEvent<ProjectLoadedEvent>(GetEventSource(), this, {});

    // Each refused value is named, so the user can mend what was replaced; the log keeps the list.
    if (reader)
        ReportLoadMessages(owner, path,
                           u"There were some error and warnings while loading the drawing from XML. The properties "
                           u"they name keep their default or earlier values; the details list them.\r\n\r\nYou can "
                           u"continue using the file.",
                           reader->GetLoadMessages());

    // Compared on the stored form with backslashes: the folder settings and the file's path may spell
    // separators differently. An empty template folder contains nothing.
    const QString templateFolder = StoredFormLower(_application->GetSystemFolder(Windows::IEditorKEPClientApplication::TemplateFolder));
    // The emptiness test is needed because every string contains the empty one. The folder may
    // match anywhere in the path: "C:/Templates" and "c:\templates\a.dorv" both become lower case
    // with backslashes, and the second then contains the first.
    if (!templateFolder.isEmpty() && StoredFormLower(path).contains(templateFolder))
        OfferSaveElsewhere(path, owner, u"Opening template file!",
                           u"This file can not be modified in the current location. Save or export the file to a "
                           u"different location?");
    if (IsReadOnlyFile(path))
        OfferSaveElsewhere(path, owner, u"Opening read-only file!",
                           u"This file can not be saved in the current location. Save or export the file to a "
                           u"different location without the read-only property?");
    return true;
}

// Offers to save the drawing just loaded to another place, by choice of the user or below the
// setup folder. Cancel is the default, and a dialog that could not be shown counts as a refusal,
// so nothing is written without an answer.
void EditorProject::OfferSaveElsewhere(const StringBuffer& path, WindowHandle owner, const char16_t* mainInstruction,
                                       const char16_t* content)
{
    int32_t pressed = 0;
    if (!ShowTaskDialog(Dialog(owner, TaskDialogIcon::Warning, mainInstruction, content,
                               {{SaveToSetupButton, u"Save to Setup"}, {SaveAsButton, u"Save As"},
                                {Platform::IDCANCEL, u"Cancel"}},
                               Platform::IDCANCEL),
                        pressed))
        return;

    if (pressed == SaveAsButton) {
        // An empty path makes Save ask for a file name. AskNever is needed because a drawing fresh
        // from loading is unmodified, and in the other modes Save would return without writing.
        Save(StringBuffer(), true, AskNever, StringBuffer(), owner);
        return;
    }
    if (pressed != SaveToSetupButton)
        return;

    // The part from "Zozudi\" on is kept below the setup folder; both separators count, any letter case.
    const QString stored = Windows::ToQString(path).replace(u'/', u'\\');
    // The first occurrence counts, so a deeper folder of the same name stays part of the kept
    // path.
    const qsizetype at = stored.indexOf(QStringLiteral("Zozudi\\"), 0, Qt::CaseInsensitive);
    if (at < 0) {
        ShowTaskDialog(Dialog(owner, TaskDialogIcon::Error, u"Failed to create new path",
                              u"The new relative path could not be created, due to the missing 'Zozudi' directory in "
                              u"the path. \n\r\n\rThe file will be 'Saved As' as an alternative.",
                              {{Platform::IDOK, u"OK"}}, Platform::IDOK),
                       pressed);
        Save(StringBuffer(), true, AskNever, StringBuffer(), owner);
        return;
    }
    // If "D:\Work\" stands before the folder name, at is 8; the name and everything after it, down
    // to the file, are appended to the setup folder. The subfolders thus keep their layout in the
    // new location.
    const StringBuffer newPath =
        Drawing::Paths::Below(_application->GetSystemFolder(Windows::IEditorKEPClientApplication::SetupFolder),
                              Windows::FromQString(QStringLiteral("\\") + stored.mid(at)).View());
    std::error_code error;
    const StringBuffer folder = FolderPart(newPath);
    // Creates all missing levels, and a folder that already exists is not an error. This overload
    // reports failure through the error code instead of throwing.
    std::filesystem::create_directories(Windows::ToNativePath(folder.View()), error);
    if (error) {
        // The drawing stays open as loaded; the user is told why nothing was saved.
        if (Platform::IDialogService* dialogs = Platform::GetDialogService())
            dialogs->ShowMessageBox(owner, Text(StringBuffer::FromUtf8(error.message())), _application->GetProductName(),
                                    Platform::MB_OK | Platform::MB_ICONERROR);
        return;
    }
    Save(newPath, true, AskNever, StringBuffer(), owner);
}

// Saving ----------------------------------------------------------------------------------------------------

int32_t EditorProject::ShowSaveAsDialog(WindowHandle owner, const StringBuffer& currentPath, StringBuffer& chosenPath)
{
    Platform::FileSaveDialogConfig config;
    config.owner = owner;
    config.filters = {{u"Drawing Files", u"*.dorv"}, {u"All Files", u"*.*"}};
    config.defaultExtension = u"dorv";
    // The dialog opens on the present file's folder and name. The folder passes through the native
    // form because stored paths may use backslashes.
    if (!currentPath.IsEmpty()) {
        config.fileName = Text(FileNamePart(currentPath));
        config.folder = std::u16string(QString::fromStdString(Windows::ToNativePath(FolderPart(currentPath).View())).toStdU16String());
    }
    Platform::IDialogService* dialogs = Platform::GetDialogService();
    if (dialogs == nullptr)
        return Platform::HResultCancelled;
    std::u16string path;
    const int32_t result = dialogs->ShowFileSaveDialog(config, path);
    // On a negative result the chosen path is left untouched, which lets Save return the same
    // result to its caller without having changed anything.
    if (result < 0)
        return result;
    chosenPath = StringBuffer(path);
    RecentFiles::Add(chosenPath);
    return S_OK;
}

// A table whose file could not be read holds only the predefined colours and is never written over it.
bool EditorProject::WriteColorTable(WindowHandle owner)
{
    Drawing::SharedColorTableFile* file = _rootElement->GetSharedColorTableFile();
    // Nothing to write, or nothing that may be written, counts as success so that the drawing
    // itself is still saved.
    if (file == nullptr || !file->GetLoadErrorText().IsEmpty())
        return true;
    StringBuffer errorText;
    if (file->SaveToFile(&errorText))
        return true;
    ShowError(owner, errorText, StringBuffer::Formatted(u"Can't save to %s.", file->GetPath()));
    return false;
}

// Asks the needed questions, settles the target and writes the colour table and the drawing.
// Failures and cancelling come back as results other than S_OK, and the project's path and
// modified state change only after the drawing has been written. An empty path means the user
// picks one.
int32_t EditorProject::Save(const StringBuffer& path, bool saveColorTable, uint32_t askMode,
                            const StringBuffer& questionText, WindowHandle owner)
{
    // Has to precede the modified test, because ending an edit can put typed text into the drawing
    // and so make it modified.
    CutShortViewStates();

    const bool modified = _actionList->IsModified();
    // An unmodified drawing is written only with AskNever; in the other modes there is nothing to
    // do and that is a success.
    if (!modified && askMode != AskNever)
        return S_OK;
    int32_t pressed = 0;
    if (modified && askMode == AskWhenModified) {
        if (!ShowTaskDialog(Dialog(owner, TaskDialogIcon::Warning, u"File was changed", Text(questionText),
                                   {{SaveChangesButton, u"Save Changes"},
                                    {DiscardChangesButton, u"Discard Changes"},
                                    {Platform::IDCANCEL, u"Cancel"}},
                                   SaveChangesButton),
                            pressed))
            return E_FAIL;
        // Discarding gives S_OK without writing, so a caller that wants to close can go on. The
        // drawing remains marked as modified.
        if (pressed == DiscardChangesButton)
            return S_OK;
        if (pressed != SaveChangesButton)
            return Platform::HResultCancelled;
    }

    // During play the properties hold live values, and those are what would be written in place of
    // the designed ones.
    if (_playing) {
        if (!ShowTaskDialog(Dialog(owner, TaskDialogIcon::Warning, u" is playing",
                                   u"KOVA is currently playing or is paused, so some elements have their properties "
                                   u"(position, rotation, color etc.) overwritten with data received from the ZA "
                                   u"Ridoza.\r\n\r\nSave now and lose the property data assigned manually in KOVA?",
                                   {{Platform::IDOK, u"OK"}, {Platform::IDCANCEL, u"Cancel"}}),
                            pressed))
            return E_FAIL;
        if (pressed != Platform::IDOK)
            return Platform::HResultCancelled;
    }

    StringBuffer target = path;
    // A drawing that stopped loading part way would be cut where reading stopped: its own file is only
    // written over when the user says so.
    if (_incompleteLoadLine != 0 && !target.IsEmpty() && target == _filePath) {
        // The reason is optional; when present it is added in brackets after the line number, and
        // otherwise the sentence closes without it.
        const StringBuffer why = _incompleteLoadReason != nullptr
                                     ? StringBuffer::Formatted(u" (%s)", StringBuffer(_incompleteLoadReason))
                                     : StringBuffer();
        const StringBuffer content = StringBuffer::Formatted(
            u"Reading %s stopped at line %u%s. Saving over that file loses everything after that line.\r\n\r\nSave "
            u"the drawing to another file instead?",
            _filePath, _incompleteLoadLine, why);
        if (!ShowTaskDialog(Dialog(owner, TaskDialogIcon::Warning, u"Drawing was not completely loaded", Text(content),
                                   {{SaveAsButton, u"Save As"}, {OverwriteButton, u"Overwrite"},
                                    {Platform::IDCANCEL, u"Cancel"}},
                                   SaveAsButton),
                            pressed))
            return E_FAIL;
        if (pressed == SaveAsButton)
            target = StringBuffer();
        else if (pressed != OverwriteButton)
            return Platform::HResultCancelled;
    }
    if (target.IsEmpty()) {
        const int32_t result = ShowSaveAsDialog(owner, _filePath, target);
        if (result < 0)
            return result;
    }

    // The colour table goes first, and if it fails the drawing is not written, so a saved drawing
    // does not appear complete while its colours were lost.
    if (saveColorTable && !WriteColorTable(owner))
        return E_FAIL;

    StringBuffer errorText;
    Drawing::RaiseEvent<DrawingWritingEvent>(GetEventSource(), this, {});
    const bool written = WriteDrawing(target, errorText);
    // Raised whether or not writing succeeded, and before the error dialog, so listeners that
    // prepared for the writing can always return to normal.
    Drawing::RaiseEvent<DrawingWrittenEvent>(GetEventSource(), this, {});
    if (!written) {
        ShowError(owner, errorText, StringBuffer::Formatted(u"Can't save to %s.", target));
        return E_FAIL;
    }
    // Reached only on success. The file now matches what is in memory, so the mark of an
    // incomplete load is cleared and the next save to this path asks no question about it.
    _filePath = target;
    _incompleteLoadLine = 0;
    _incompleteLoadReason = nullptr;
    _actionList->MarkSaved();
    return S_OK;
}

bool EditorProject::WriteDrawing(const StringBuffer& target, StringBuffer& errorText) const
{
    // The XML is built entirely in memory, passing from the writer through the encoder into the
    // buffer, and reaches the file in one call at the end. The target is thus not touched until
    // the whole drawing has been produced. The buffer is declared before the encoder that writes
    // to it, so it is released after it.
    Drawing::RefCountedPtr<Drawing::WriteBuffer> buffer(Drawing::CreateWriteBuffer(), Drawing::adoptRef);
    Drawing::RefCountedPtr<Drawing::UTF8Encoder> encoder(Drawing::CreateUTF8Encoder(*buffer), Drawing::adoptRef);
    Drawing::XmlProjectWriter writer(*encoder, target);
    writer.Write(_rootElement.Get());
    return _application->WriteWholeFile(target, buffer->GetData(), buffer->GetSize(), &errorText);
}
