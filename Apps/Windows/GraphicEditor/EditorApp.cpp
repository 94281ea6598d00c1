/*
 * Runs the editor process as the host that the drawing library and its window elements call for
 * time, files, images, dialogs, variables and channel data. The constructor registers the object
 * as the global drawing application, starts the periodic ticks on one scheduler, resolves the
 * folders and watches the translation table and the two collections. Channel and alarm reads go to
 * the connection's client, while operations the editor does not offer throw, return E_NOTIMPL or
 * give fixed answers. Project windows are opened, reused and tracked here, and removing the last
 * one calls the quit action. The destructor's order matters, because callbacks and threads hold
 * pointers to this object.
 */
#include "EditorApp.h"

#include <array>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <array>
#include <chrono>
#include <ctime>
#include <set>

#include "ApplicationKey.h"
#include "BuildVersion.h"
#include "Dialogs/DialogService.h"
#include "DrawingD2D/ChannelNameLookup.h"
#include "DrawingD2D/ComException.h"
#include "DrawingD2D/CommandLine.h"
#include "DrawingD2D/D2DBitmap.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/DesktopWindowRect.h"
#include "DrawingD2D/ErrorLog.h"
#include "DrawingD2D/ExecutableVersion.h"
#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/FileHelpers.h"
#include "DrawingD2D/FileWatcher.h"
#include "DrawingD2D/LocalRetainServices.h"
#include "DrawingD2D/NativePath.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/Scheduler.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingD2D/WindowsBindings/ISymbolCollector.h"
#include "DrawingD2D/WindowsBindings/IVariableManager.h"
#include "DrawingD2D/WindowsElements/Camera/CameraService.h"
#include "DrawingD2D/WindowsElements/ChatService/ChatService.h"
#include "DrawingD2D/WindowsUserActions/TrendExportFolders.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/DictionaryWriter.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/Paths.h"
#include "DrawingLib/TranslationTableFile.h"
#include "BrowseForFile.h"
#include "Dialogs/TranslationTableExporter.h"
#include "EditArea.h"
#include "EditorSymbolManager.h"
#include "EditorVariableManager.h"
#include "EditorProject.h"
#include "HideableMessage.h"
#include "PG/PropertyGrid.h"
#include "PathSettings.h"
#include "ProcessorSymbols/TextProcDCPLibrary.h"
#include "ProjectWindow.h"
#include "Selection.h"
#include "RecentFiles.h"
#include "UndoRedo.h"
#ifdef KOVA_HAS_WORKBOOK
#include "Workbook/XlsxWorkbook.h"
#endif

using Drawing::RefCountedPtr;
using Drawing::StringBuffer;
namespace Windows = Drawing::Windows;

DRAWING_ASSERT_SOURCE(u"EditorApp");

namespace {

constexpr int32_t E_NOTIMPL = int32_t(0x80004001);
constexpr int32_t E_FAIL = int32_t(0x80004005);
// HRESULT of ERROR_INVALID_STATE: the operation needs a connected alarm server.
constexpr int32_t NotConnected = int32_t(0x8007139F);

constexpr char16_t ChannelValueNotImplemented[] = u"Set Channel Value Not implemented in KOVA";

// The service may be null. Callers test for that, and then no dialog appears and the calling
// operation simply goes on.
Platform::IDialogService* Dialogs()
{
    return Platform::GetDialogService();
}

void ShowMessage(Platform::WindowHandle owner, const StringBuffer& text)
{
    if (Platform::IDialogService* dialogs = Dialogs())
        dialogs->ShowMessageBox(owner, std::u16string(text.View()), u"KOVA", Platform::MB_OK);
}

// Translates the portable icon enum into the id that ShowHideableMessage passes on. A value
// outside the four cases gives 0.
uint16_t ToTaskDialogIconId(Platform::TaskDialogIcon icon)
{
    switch (icon) {
    case Platform::TaskDialogIcon::Warning:
        return Windows::TD_WARNING_ICON;
    case Platform::TaskDialogIcon::Error:
        return Windows::TD_ERROR_ICON;
    case Platform::TaskDialogIcon::Information:
        return Windows::TD_INFORMATION_ICON;
    case Platform::TaskDialogIcon::Shield:
        return Windows::TD_SHIELD_ICON;
    default:
        return 0;
    }
}

// Names this one hint on a canvas. ShowIoServerConnectionState has to pass the same id when it
// shows the hint and when it hides it.
constexpr uint32_t IoServerConnectionLostHintId = 25;
constexpr char16_t IoServerConnectionLostText[] =
    u"The connection to the ZA Ridoza was lost. Reconnecting ... Until it is back, the values from it are blank "
    u"(\"----\", empty bars and lists).";

// The fatal-error report's "Save Changes".
StringBuffer SaveRecoveryCopiesOfTheApplication()
{
    // The registered application may be null or of another type, and the cast turns both into
    // null. The empty text returned then reads the same as "no copy was made".
    if (auto* application = dynamic_cast<EditorApp*>(Drawing::GetDrawingApplication()))
        return application->SaveRecoveryCopies();
    return StringBuffer();
}

// A project counts as untouched when it has no elements, no file path and an empty action list.
// OpenProjectWindowAtPath needs all three before it loads another drawing into the same window: an
// empty drawing with a path is a file somebody opened, and one with recorded actions may have been
// emptied by hand and can still be undone.
bool IsUntouched(IEditorProject* project)
{
    const Drawing::RootElement* root = project->GetRootElement();
    return (root == nullptr || root->GetChildCount() == 0) && project->GetFilePath().IsEmpty() &&
           project->GetActionList()->IsEmpty();
}

} // namespace

EditorApp::EditorApp() : EditorApp(Services()) {}

EditorApp::EditorApp(Services services)
    : _localRetainService(std::make_unique<Windows::LocalRetainServices>()),
      _chatService(std::make_unique<Windows::ChatService>()),
      _cameraService(std::make_unique<Windows::CameraService>()),
      _defaultColorTable(new Drawing::ColorTable(), Drawing::adoptRef)
{
    // Records the constructing thread as the GUI thread, so the object has to be created on that
    // thread.
    _guiThreadId = std::this_thread::get_id();
    Drawing::SetDrawingApplication(this);
    // A dictionary that exists already is kept with its phrases. The reading and saving of the
    // translation table below work on this global dictionary, not on one owned by the application.
    if (Drawing::GetDictionary() == nullptr)
        Drawing::CreateDictionary();
    Config::Windows::ForgetSettingsNotStoredTold();
    // Each service the caller sets replaces the default made here. The log path is settled early
    // because ReadTranslationTable, called further down, may already report through LogError.
    _errorLogPath = services.errorLogPath.IsEmpty()
                        ? Windows::ResolveErrorLogPath(Windows::GetProgramPath(Windows::GetProcessCommandLine().View()).View())
                        : services.errorLogPath;
    _quit = services.quit ? std::move(services.quit) : [] {
        // Through the event queue, so that a fatal-error report on screen can hold it back.
        if (QCoreApplication* application = QCoreApplication::instance())
            QCoreApplication::postEvent(application, new QEvent(QEvent::Quit));
    };
    _registryRoot = StringBuffer::Formatted(u"SOFTWARE\\%s\\%s\\", u"Dorvik", u"KOVA");

    // The scheduler has to exist before the first StartTick. A connection factory receives this
    // object half built: the folders, collection paths and timers are not set yet, so it may keep
    // the reference but must not rely on those members.
    _scheduler = services.scheduler ? std::move(services.scheduler) : std::make_unique<Windows::Scheduler>();
    _connection = services.connection ? services.connection(*this) : std::make_unique<Windows::IoServerConnection>(*this);
    _processorSymbols = services.processorSymbols ? std::move(services.processorSymbols)
                                                  : std::make_unique<ProcDCPLibrary::TextProcDCPLibrary>();
    // Intervals are in milliseconds: one tick a second for general polling, two a second for
    // formula bindings and for flashing, and about 33 a second for animation (1000 / 30).
    StartTick(_oneSecondTimer, OnOneSecondTick, 1000);
    StartTick(_formulaBindingTimer, OnFormulaBindingTick, 500);
    StartTick(_animationTimer, OnAnimationTick, 30);
    StartTick(_flashTimer, OnFlashTick, 500);

    const StringBuffer root = Config::Windows::GetPathRoot();
    // Trend exports go under the same path root as everything else the editor keeps.
    Windows::SetTrendExportFolders({[root] { return root; }, {}});
    _pathsIniPath = Drawing::Paths::Below(root, u"\\PATHS.ini");
    Config::Windows::ApplyPathIniSetting(_pathsIniPath);
    // Both collection paths and the translation table's path come from these folders, so the reads
    // and watches below have to follow this step.
    const Config::Windows::Folders folders = Config::Windows::GetFolders(root, _pathsIniPath);
    _mimicsFolder = folders.mimics;
    _setupFolder = folders.setup;
    _templateFolder = folders.templates;
    _variableCollectionPath = folders.variableCollection;
    _symbolCollectionPath = folders.symbolCollection;

    // Reading comes first, so that the languages and phrases on disk become the baseline that
    // SaveTranslationTable compares with. The call after it only sets the watch for later changes.
    ReadTranslationTable();
    LoadTranslationTable();
    WatchCollection(_variableCollectionWatch, _variableCollectionPath, OnVariableCollectionChanged);
    WatchCollection(_symbolCollectionWatch, _symbolCollectionPath, OnSymbolCollectionChanged);

    Windows::SetSaveAllOpenProjectsFunction(SaveRecoveryCopiesOfTheApplication);
    // The fatal-error report names the versions the about box shows.
    const std::array<uint32_t, 4> file = {KOVA_FILE_VERSION};
    const std::array<uint32_t, 4> product = {KOVA_PRODUCT_VERSION};
    Windows::SetExecutableVersion(file[0] << 16 | file[1], file[2] << 16 | file[3], product[0] << 16 | product[1],
                                  product[2] << 16 | product[3]);
}

EditorApp::~EditorApp()
{
    // Detached first, so that a fatal error during the teardown does not make the report walk
    // windows and projects that are already going.
    Windows::SetSaveAllOpenProjectsFunction(nullptr);
    // An export under way holds the dictionary's phrases aside: they go back before the table is saved.
    TranslationTableExporter::Abandon();
    // Saving also drops the file watch. After that no change notification can start the reload
    // timer again, which is why the timer is released after this call and not before it.
    SaveTranslationTable();
    _translationTableReloadTimer.reset();
    _variableCollectionWatch.Reset();
    _symbolCollectionWatch.Reset();
    // The pollers read through the connection's client: each joins its thread before the server goes. Windows
    // closed after this find no manager, and none is made again.
    _managersReleased = true;
    _symbolManager.reset();
    _variableManager.reset();
    _connection.reset();
    _chatService.reset();
    _localRetainService.reset();
    // The tick handlers assert that they are never called for a terminating scheduler. Releasing
    // their handles while the scheduler still runs keeps that true.
    _flashTimer.reset();
    _animationTimer.reset();
    _formulaBindingTimer.reset();
    _oneSecondTimer.reset();
    _scheduler.reset();
    // The lock records go after the scheduler, unlike the other timers. A terminating scheduler
    // may still call OnLockChannelTick, which looks its record up in this container, drops the
    // timer and leaves the record to be freed here.
    _lockChannelData.clear();
    // Export threads were started with a pointer to this object, so they must have ended before
    // the windows and the remaining members go. The exporter was told to abandon its work at the
    // top, before this wait.
    for (std::thread& thread : _exportThreads) {
        if (thread.joinable())
            thread.join();
    }
    _exportThreads.clear();
    TranslationTableExporter::Join();
    // Unsubscribing comes before the references are dropped. Otherwise a window destroyed by the
    // clear below would call RemoveProjectWindow, which erases from the very list being cleared
    // and calls the quit action after the last one.
    for (const RefCountedPtr<IEditorProjectWindow>& window : _projectWindows)
        UnsubscribeFromWindow(window.Get());
    _projectWindows.clear();
    _projectWindowList.clear();
    // After the windows: a camera feed going with its drawing waits for a start-up thread that may still be
    // asking the service, and unsubscribes from it.
    _cameraService.reset();
    // Another application may have registered itself since, and its registration is left alone.
    if (Drawing::GetDrawingApplication() == this)
        Drawing::SetDrawingApplication(nullptr);
}

// Starts a repeating timer whose context is the application itself, which is what the tick
// handlers cast their context back to. The handle owns the timer: resetting it stops the ticks, so
// it must be a member that lives as long as the ticks are wanted.
void EditorApp::StartTick(std::unique_ptr<Drawing::ITimerHandle>& handle, Drawing::IScheduler::TimerCallback callback,
                          uint32_t intervalMs)
{
    _scheduler->ScheduleTimer1(handle, callback, this, intervalMs, true);
}

void EditorApp::LogError(const StringBuffer& text) const
{
    Windows::AppendErrorLogEntry(_errorLogPath.View(), text.View(), std::time(nullptr));
}

// The ticks. The application releases them before the scheduler goes, so a cancelled call is a broken
// invariant.

void EditorApp::OnOneSecondTick(void* context, bool schedulerTerminating)
{
    // The other tick handlers share this pattern: assert, cast the context back, raise the event
    // on the application's tick source. This one also polls the connection state, so a lost
    // connection is noticed within about a second.
    DRAWING_ASSERT(!schedulerTerminating, u"!schedulerTerminating");
    auto* application = static_cast<EditorApp*>(context);
    Drawing::RaiseEvent<Drawing::OneSecondTickEvent>(application->GetTickEventSource(), nullptr,
                                                     Drawing::NoEventArgument{});
    application->ShowIoServerConnectionState();
}

// The values from the server are blanked when it goes, which looks like data of its own: a playing window says
// that the connection is lost and what that does, and the error log notes when it went and came back.
void EditorApp::ShowIoServerConnectionState()
{
    // One playing project in any window is enough, since all windows read through the same
    // connection.
    bool playing = false;
    for (const RefCountedPtr<IEditorProjectWindow>& window : _projectWindows)
        if (IEditorProject* project = window->GetProject(); project != nullptr && project->IsPlaying())
            playing = true;
    // A lost connection counts only while something plays. With nothing playing this is false, so
    // stopping playback takes the hint down as well.
    const bool lost = playing && _connection->GetClient().IsConnectionLost();
    // Acts on changes only. Without this test an outage would add a log entry every second.
    if (lost == _ioServerConnectionLostShown)
        return;
    _ioServerConnectionLostShown = lost;
    // When playback stopped during the outage, the state also falls back to "not lost", but
    // nothing shows that the server has returned. The "is back" entry is therefore written only
    // while something still plays.
    if (lost)
        LogError(StringBuffer(IoServerConnectionLostText));
    else if (playing)
        LogError(StringBuffer(u"The connection to the ZA Ridoza is back."));
    for (const RefCountedPtr<IEditorProjectWindow>& window : _projectWindows) {
        IEditorProject* project = window->GetProject();
        IEditArea* area = window->GetEditArea();
        Windows::IHintManager* hints = area != nullptr ? area->GetHintManager() : nullptr;
        Windows::ZoomableWindow* canvas = area != nullptr ? area->GetZoomableWindow() : nullptr;
        if (hints == nullptr || canvas == nullptr)
            continue;
        // The hint goes up only on windows that are playing, but comes down on each window that
        // has a canvas, because a window may have stopped playing while its hint was showing.
        if (lost && project != nullptr && project->IsPlaying())
            hints->ShowHint(*canvas, IoServerConnectionLostHintId, StringBuffer(IoServerConnectionLostText), true);
        else if (!lost)
            hints->HideHint(*canvas, IoServerConnectionLostHintId);
    }
}

void EditorApp::OnFormulaBindingTick(void* context, bool schedulerTerminating)
{
    DRAWING_ASSERT(!schedulerTerminating, u"!schedulerTerminating");
    auto* application = static_cast<EditorApp*>(context);
    Drawing::RaiseEvent<Drawing::FormulaBindingEvent>(application->GetTickEventSource(), nullptr,
                                                      Drawing::NoEventArgument{});
}

void EditorApp::OnAnimationTick(void* context, bool schedulerTerminating)
{
    DRAWING_ASSERT(!schedulerTerminating, u"!schedulerTerminating");
    auto* application = static_cast<EditorApp*>(context);
    Drawing::RaiseEvent<Drawing::AnimationTickEvent>(application->GetTickEventSource(), nullptr,
                                                     Drawing::NoEventArgument{});
}

void EditorApp::OnFlashTick(void* context, bool schedulerTerminating)
{
    DRAWING_ASSERT(!schedulerTerminating, u"!schedulerTerminating");
    auto* application = static_cast<EditorApp*>(context);
    // A paused project (the translation-table export reads it) neither flashes nor advances the counter.
    if (IEditorProjectWindow* current = application->_currentProjectWindow) {
        if (IEditorProject* project = current->GetProject(); project != nullptr && project->IsPaused())
            return;
    }
    // One counter serves all listeners and travels with the event, so elements that derive their
    // phase from it stay in step. A tick skipped for a paused project leaves it unchanged: at 7 it
    // stays 7, and the first tick after the pause sends 8.
    ++application->_flashCounter;
    Drawing::RaiseEvent<Drawing::FlashEvent>(application->GetTickEventSource(), nullptr, application->_flashCounter);
}

// The drawing library's host operations.

RefCountedPtr<Drawing::ITextLayout> EditorApp::CreateTextLayout(const char16_t* text, int32_t length,
                                                                const Drawing::Font& font, float maxWidth,
                                                                bool multiLine)
{
    return Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
}

// Serves only the lock image. For any other id the caller's reference stays as it was, so the
// caller has to be ready for an image that is still null.
void EditorApp::GetBuiltInImage(RefCountedPtr<Drawing::IImage>& image, uint32_t which)
{
    if (which == LockImage)
        Windows::LoadLockImage(_graphics, image);
}

int32_t EditorApp::LoadImageFile(const StringBuffer& path, RefCountedPtr<Drawing::IImage>& image)
{
    return Windows::LoadImageFile(path, image);
}

bool EditorApp::WriteWholeFile(const StringBuffer& path, const uint8_t* bytes, size_t count, StringBuffer* errorText)
{
    return Windows::WriteWholeFile(path.GetText(), bytes, count, errorText);
}

bool EditorApp::ReadWholeFile(const StringBuffer& path, std::vector<uint8_t>& bytes, StringBuffer* errorText)
{
    return Windows::ReadWholeFile(path.GetText(), bytes, errorText);
}

// Setting the theme that is already selected raises no event. The new value is stored before the
// event goes out, so a handler that asks the application for the theme gets the new one.
void EditorApp::SetSelectedTheme(uint32_t theme)
{
    if (theme == _selectedTheme)
        return;
    _selectedTheme = theme;
    Drawing::RaiseEvent<Drawing::SelectedThemeChangedEvent>(GetTickEventSource(), nullptr, theme);
}

RefCountedPtr<Drawing::IFileChangeNotificationToken> EditorApp::WatchFileChanges(const StringBuffer& path,
                                                                                  Drawing::FileChangeCallback callback,
                                                                                  void* context,
                                                                                  bool waitUntilReadable)
{
    return Windows::WatchFileChanges(path.GetText(), callback, context, waitUntilReadable);
}

bool EditorApp::ReadFileFromZip(const StringBuffer& archivePath, const StringBuffer& innerPath,
                                std::vector<uint8_t>& bytes, StringBuffer* errorText)
{
    return Windows::ExtractFromZip(archivePath.GetText(), innerPath.GetText(), bytes, errorText);
}

uint64_t EditorApp::GetAnimationTime() const
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so animations neither stall nor
    // leap. Its starting point is arbitrary, which means that only differences between two results
    // have a meaning.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Shown even when no window holds the project: the owner is then null and the dialog has no
// parent. ShowWarning differs here and stays silent in that case.
void EditorApp::ShowErrorSettingProperty(Drawing::IProject* project, const StringBuffer& content)
{
    Platform::TaskDialogConfig config;
    config.owner = GetOwnerOf(project);
    config.windowTitle = GetProductName();
    config.mainIcon = Platform::TaskDialogIcon::Error;
    config.mainInstruction = u"Error setting property";
    config.content = std::u16string(content.View());
    config.buttons = {{Platform::IDOK, u"OK"}};
    int32_t pressed = 0;
    if (Platform::IDialogService* dialogs = Dialogs())
        dialogs->ShowTaskDialog(config, pressed);
}

void EditorApp::ShowWarning(Drawing::IProject* project, const StringBuffer& mainInstruction,
                            const StringBuffer& content)
{
    // A project has no owner until its window is in the list, which includes the time when
    // OpenProjectWindowAtPath loads a drawing for a new window. Warnings raised in that time are
    // dropped here.
    Platform::WindowHandle owner = GetOwnerOf(project);
    if (owner == nullptr)
        return;
    Platform::TaskDialogConfig config;
    config.owner = owner;
    config.windowTitle = GetProductName();
    config.mainIcon = Platform::TaskDialogIcon::Warning;
    config.mainInstruction = std::u16string(mainInstruction.View());
    config.content = std::u16string(content.View());
    config.buttons = {{Platform::IDOK, u"OK"}};
    int32_t pressed = 0;
    if (Platform::IDialogService* dialogs = Dialogs())
        dialogs->ShowTaskDialog(config, pressed);
}

int32_t EditorApp::SetChannelValue(uint32_t, float)
{
    throw Drawing::NotImplementedException(ChannelValueNotImplemented);
}

StringBuffer EditorApp::GetErrorText(int32_t code) const
{
    return Windows::ComException::GetErrorMessage(static_cast<uint32_t>(code));
}

bool EditorApp::IsLeftMouseButtonDown() const
{
    // The mouse state belongs to the GUI application object. Without one, or with a plain core
    // application, the answer is false and the state is not asked for.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
           (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

// Names are compared without regard to case, so two spellings of one name share an id.
uint32_t EditorApp::RegisterClipboardFormat(const StringBuffer& name)
{
    // Registered formats take ids from 0xC000 on; the same name keeps its id.
    for (const auto& [registered, id] : _clipboardFormats) {
        if (Drawing::Paths::EqualNoCase(registered, name))
            return id;
    }
    // The id follows from the number of entries: the first name gets 0xC000, the second 0xC001.
    // Entries must therefore never be removed, or the next new name would receive an id that is
    // still in use.
    const auto id = static_cast<uint32_t>(0xC000 + _clipboardFormats.size());
    _clipboardFormats.emplace(name, id);
    return id;
}

void EditorApp::OnElementDescriptorsChanged(Drawing::Element*)
{
    // The properties pane follows its selection's descriptors itself.
}

bool EditorApp::GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const
{
    return Drawing::ConvertToLocalTime(secondsSince1970, out);
}

bool EditorApp::GetTimeFromLocalTime(const Drawing::LocalTime& local, int64_t& secondsSince1970) const
{
    return Drawing::ConvertFromLocalTime(local, secondsSince1970);
}

bool EditorApp::IsDebuggerPresent() const
{
    // On Linux this file has a TracerPid line with the process id of an attached tracer, or 0 when
    // there is none. A file that cannot be opened, or that lacks the line, gives false.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The prefix is 10 characters long, so mid(10) leaves the value with its leading tab.
        // "TracerPid:\t0" trims to "0" and gives false, while "TracerPid:\t4321" gives true.
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

// The host operations shared with the runtime application.

int32_t EditorApp::AcknowledgeAlarms(uint32_t)
{
    // Operations without an editor counterpart answer in one of two ways. Those that throw, like
    // this one, reach the caller as an exception with a text, while those that return E_NOTIMPL
    // need the caller to look at the result.
    throw Drawing::NotImplementedException(u"Alarms acknowledge Not implemented in KOVA");
}

void EditorApp::AcknowledgeGroupAlarms(const std::vector<uint32_t>&, const Windows::UpdateRecordTable&)
{
    throw Drawing::NotImplementedException(u"Not implemented in KOVA");
}

void EditorApp::AcknowledgeAlarmListAlarms(const std::vector<Windows::AlarmListEntry>&,
                                           const Windows::UpdateRecordTable&)
{
    throw Drawing::NotImplementedException(u"Acknowledge of Alarms Not implemented in KOVA");
}

int32_t EditorApp::CallAllEASPanels()
{
    return E_NOTIMPL;
}

int32_t EditorApp::CallEASCabinPanel(uint32_t)
{
    return E_NOTIMPL;
}

int32_t EditorApp::SelectEASCabinPanel(uint32_t, uint32_t)
{
    return E_NOTIMPL;
}

int32_t EditorApp::SetEASAlongside(bool)
{
    return E_NOTIMPL;
}

int32_t EditorApp::SetEASAttended(bool)
{
    return E_NOTIMPL;
}

int32_t EditorApp::ExecuteKEPClientCommand(uint32_t)
{
    throw Drawing::NotImplementedException(u"GeneralKEPClientCommands Not implemented in KOVA");
}

// Variables go through the editor's variable manager; without one no variable is known.
RefCountedPtr<Drawing::IVariable> EditorApp::FindVariable(const StringBuffer& key)
{
    // Does not create the manager. Until GetVariableManager has been called once, and again after
    // the teardown has released the manager, every key is unknown here.
    return _variableManager ? _variableManager->GetVariable(key) : nullptr;
}

void EditorApp::WriteVariableValueByKey(const StringBuffer& key, const StringBuffer& value)
{
    // A write must not vanish silently, so the missing manager is reported as an unknown variable.
    // The read in FindVariable returns null instead.
    if (!_variableManager)
        throw Drawing::Exception(StringBuffer::Formatted(u"(%s) variable is not existed.", key));
    _variableManager->WriteVariableByKey(key, value);
}

bool EditorApp::CheckAllowance(uint32_t)
{
    return false;
}

uint32_t EditorApp::GetDimmingValue()
{
    return 0;
}

bool EditorApp::GetEASButtonStatus(uint32_t, uint32_t buttonType)
{
    return buttonType == 4;
}

StringBuffer EditorApp::GetEASCabinDescription(uint32_t cabinPanel)
{
    return StringBuffer::Formatted(u"Cabin Panel %u", cabinPanel + 1);
}

bool EditorApp::GetGEADeadManStatus()
{
    return false;
}

StringBuffer EditorApp::GetGEADeadManDescription()
{
    return StringBuffer(u"GEA DeadMan");
}

StringBuffer EditorApp::GetMiscellaneousString(uint32_t, uint32_t)
{
    return StringBuffer(u"Not Implemented");
}

// Knows the setup and template folders. Any other id gives an empty string, which the caller has
// to tell apart from a real folder.
StringBuffer EditorApp::GetSystemFolder(uint32_t folder) const
{
    switch (folder) {
    case SetupFolder:
        return _setupFolder;
    case TemplateFolder:
        return _templateFolder;
    default:
        return StringBuffer();
    }
}

int32_t EditorApp::GetPatrolTimerStatus(uint32_t&)
{
    return E_NOTIMPL;
}

int32_t EditorApp::GetPatrolTimerValue(uint32_t, uint32_t&)
{
    return E_NOTIMPL;
}

int64_t EditorApp::GetCurrentTime() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

int32_t EditorApp::HandleTOPButtonPressed(uint32_t)
{
    throw Drawing::NotImplementedException(u"TopButton Handling Not implemented in KOVA");
}

int32_t EditorApp::ResetGEADeadMan()
{
    return E_NOTIMPL;
}

int32_t EditorApp::AcknowledgeAlarm()
{
    throw Drawing::NotImplementedException(u"Acknowledge of Alarm Not implemented in KOVA");
}

int32_t EditorApp::ApplyChannelValue(uint32_t, uint32_t, float)
{
    throw Drawing::NotImplementedException(ChannelValueNotImplemented);
}

int32_t EditorApp::WriteChannelValue(uint32_t, float)
{
    throw Drawing::NotImplementedException(ChannelValueNotImplemented);
}

int32_t EditorApp::WriteChannelValueDouble(uint32_t, double)
{
    throw Drawing::NotImplementedException(ChannelValueNotImplemented);
}

int32_t EditorApp::FindChannelsByName(uint32_t flags, const char16_t* name, uint32_t nameSize, uint32_t* channels,
                                      uint32_t* count)
{
    // A null name is passed on as an empty one, because the string buffer is built from it. The
    // name size goes through unchanged.
    return GetClient().FindChannelsByName(flags, StringBuffer(name != nullptr ? name : u""), nameSize, channels, count);
}

int32_t EditorApp::ReadChannelTextRecord(uint32_t flags, uint32_t channel, Windows::_CHANTEXTRECORD* record)
{
    return GetClient().ReadChannelTextRecord(flags, channel, record);
}

int32_t EditorApp::SetDimmingTheme(uint32_t)
{
    throw Drawing::NotImplementedException(u"Set Dimming Not implemented in KOVA");
}

int32_t EditorApp::RequestPrint(uint32_t, uint32_t*, uint32_t, uint32_t)
{
    throw Drawing::NotImplementedException(u"Set Request Print Command Not implemented in KOVA");
}

int32_t EditorApp::SkipChannel(uint32_t, bool)
{
    throw Drawing::NotImplementedException(u"Skip Channel Not implemented in KOVA");
}

int32_t EditorApp::RequestStopHorn()
{
    throw Drawing::NotImplementedException(u"Stop Horn Not implemented in KOVA");
}

// Without a server the caller gets a result code, and with one the call throws. OnLockChannelTick
// depends on that difference: it ignores the code and goes on counting, but an exception ends its
// countdown.
int32_t EditorApp::LockChannel(uint32_t, uint32_t)
{
    if (!_connection->GetClient().GetServer())
        return NotConnected;
    throw Drawing::NotImplementedException(ChannelValueNotImplemented);
}

StringBuffer EditorApp::GetTOPButtonDescription(int32_t button)
{
    return StringBuffer::Formatted(u"Top button %d", button);
}

bool EditorApp::GetTOPButtonStatus(uint32_t, uint32_t)
{
    return false;
}

void EditorApp::GetCurrentAlarms(uint32_t alarmType, uint32_t firstRow, uint32_t rowCount,
                                 const Windows::AlarmGroupSet* groups, std::vector<Windows::AlarmListEntry>& entries,
                                 Windows::TextRecordTable& texts, Windows::UpdateRecordTable& updates,
                                 Windows::AlarmListCounters& counters)
{
    // The client takes the updates before the texts, the reverse of this method's own parameter
    // order. The same swap occurs in GetGroupChannels and ReadChannelRecords, so the arguments
    // must not be lined up by position.
    GetClient().GetCurrentAlarms(alarmType, firstRow, rowCount, groups, entries, updates, texts, &counters);
}

void EditorApp::QueryAlarmHistoryFiltered(uint32_t firstRow, uint32_t rowCount,
                                          std::vector<Windows::AlarmHistoryRecord>& records, uint32_t& total,
                                          const int64_t* fromTime, const int64_t* toTime,
                                          const Windows::AlarmGroupTable* groups, uint32_t rangeCount,
                                          const Windows::ChannelRange* ranges)
{
    // Cleared first, so the caller does not read a stale total if the client leaves it alone. A
    // missing time bound is passed as 0, which makes a null pointer and a pointer to 0 the same
    // request.
    total = 0;
    GetClient().QueryAlarmHistoryFiltered(firstRow, rowCount, records, &total, fromTime ? *fromTime : 0,
                                          toTime ? *toTime : 0, groups, rangeCount, ranges);
}

void EditorApp::QueryAlarmHistory(uint32_t firstRow, uint32_t rowCount, std::vector<Windows::AlarmHistoryRecord>& records,
                                  uint32_t& total)
{
    total = 0;
    GetClient().QueryAlarmHistory(firstRow, rowCount, records, &total);
}

void EditorApp::GetGroupChannels(uint32_t group, uint32_t firstRow, uint32_t rowCount, uint32_t& total,
                                 std::vector<uint32_t>& channels, Windows::TextRecordTable& texts,
                                 Windows::UpdateRecordTable& updates, StringBuffer& description)
{
    total = 0;
    // The client call has no parameter for the description, so the caller gets an empty one and
    // not a leftover from an earlier group.
    description = StringBuffer();
    GetClient().GetGroupChannels(group, firstRow, rowCount, &total, channels, updates, texts);
}

void EditorApp::QueryOperatorLog(uint32_t, uint32_t, std::vector<Windows::OperatorLogRecord>& records, uint32_t& total,
                                 const int64_t*, const int64_t*, const Windows::OperatorLogFilter*)
{
    // There is no operator log in the editor. The outputs are still reset, so that a list which
    // reuses its buffers shows no old rows.
    records.clear();
    total = 0;
}

void EditorApp::ReadChannelRecords(const std::vector<uint32_t>& channels, Windows::TextRecordTable& texts,
                                   Windows::UpdateRecordTable& updates)
{
    GetClient().ReadChannelRecords(channels, updates, texts);
}

void EditorApp::QueryEASPanels(uint32_t, uint32_t, uint32_t& total, std::vector<Windows::EASPanelRecord>& records)
{
    records.clear();
    total = 0;
}

// Histories and named channel lists live in the connection's collector. The three methods below
// dereference the result at once, so a missing collector is asserted here and not returned as
// null.
Windows::ChannelCollector* EditorApp::RequireChannelCollector()
{
    Windows::ChannelCollector* collector = _connection->GetChannelCollector();
    DRAWING_ASSERT(collector != nullptr, u"_channelCollector != nullptr");
    return collector;
}

RefCountedPtr<Windows::IChannelValueHistory> EditorApp::GetValueHistory(uint32_t channel, uint64_t spanMs)
{
    return RequireChannelCollector()->GetValueHistory(channel, spanMs);
}

std::vector<uint32_t> EditorApp::GetChannelListByName(const StringBuffer& name)
{
    return RequireChannelCollector()->GetChannelListByName(name);
}

void EditorApp::SetChannelListByName(const StringBuffer& name, std::vector<uint32_t> channels)
{
    RequireChannelCollector()->SetChannelListByName(name, std::move(channels));
}

const char16_t* EditorApp::GetKEPClientString(uint32_t stringType)
{
    return stringType == 0 ? u"English" : u"Not Implemented";
}

bool EditorApp::QueryChannelNumbersByName(const char16_t* nameFilter, Windows::ChannelNumbersByNameAll& result,
                                          StringBuffer& errorText)
{
    return Windows::QueryChannelNumbersByName(nameFilter, result, errorText);
}

Windows::ILocalRetainService* EditorApp::GetLocalRetainService()
{
    return _localRetainService.get();
}

// The editor's variable and symbol managers, over the variable and symbol collections of the mimics folder,
// are made on first request and kept for the process.
Windows::IVariableManager* EditorApp::GetVariableManager()
{
    // Takes the client and the collection path as they are at the first request, so the
    // constructor must have resolved the folders by then. Once the destructor has set the released
    // flag this returns null, and callers have to cope with that.
    if (!_variableManager && !_managersReleased)
        _variableManager = std::make_unique<Windows::EditorVariableManager>(GetClient(), *this, _variableCollectionPath);
    return _variableManager.get();
}

Windows::ISymbolCollector* EditorApp::GetSymbolManager()
{
    // Follows the same rule as the variable manager: made on first request, and not made again
    // once the destructor has released it.
    if (!_symbolManager && !_managersReleased)
        _symbolManager = std::make_unique<Windows::EditorSymbolManager>(GetClient(), *this, *_processorSymbols,
                                                                         _setupFolder, _symbolCollectionPath);
    return _symbolManager.get();
}

uint32_t EditorApp::GetAlarmCount(uint32_t, uint32_t, uint32_t)
{
    return 0;
}

// The translation table of the mimics folder.

StringBuffer EditorApp::GetTranslationTablePath() const
{
    // An empty mimics folder gives an empty path. Reading, watching and saving all test for that
    // and then leave the table alone.
    return _mimicsFolder.IsEmpty() ? StringBuffer() : Drawing::Paths::Below(_mimicsFolder, u"\\TranslationTable.xlsx");
}

namespace {

// An empty path is rejected before it is converted, and a folder of the same name does not count
// as a file.
bool StoredFileExists(const StringBuffer& path)
{
    return !path.IsEmpty() && QFileInfo(QString::fromStdString(Windows::ToNativePath(path.View()))).isFile();
}

} // namespace

void EditorApp::ReadTranslationTable()
{
    Drawing::Dictionary* dictionary = Drawing::GetDictionary();
    const StringBuffer path = GetTranslationTablePath();
    if (dictionary == nullptr || !StoredFileExists(path))
        return;
    // Read whole again whatever was read before: the file changed.
    Drawing::TranslationTableFile file(dictionary, path);
    // The flag outlives this call. SaveTranslationTable refuses to write while it is set, and the
    // reload timer's handler then leaves the projects as they are. A later successful read clears
    // it.
    _translationTableUnreadable = !file.Read();
    if (_translationTableUnreadable) {
        LogError(StringBuffer::Formatted(u"The translation table %s could not be read: %s", path, file.GetErrorText()));
        return;
    }
    // This is the state on disk. SaveTranslationTable compares the dictionary with it to decide
    // whether anything has to be written, so it is taken only after a successful read.
    _savedLanguages = dictionary->GetLanguages();
    _savedPhrases = dictionary->CopyEntries();
}

// Only sets the watch, since the content has been read by ReadTranslationTable. If the file does
// not exist at this moment, no watch is set for it.
void EditorApp::LoadTranslationTable()
{
    const StringBuffer path = GetTranslationTablePath();
    if (!StoredFileExists(path))
        return;
    _translationTableWatch = WatchFileChanges(path, OnTranslationTableChanged, this, true);
}

void EditorApp::OnTranslationTableChanged(void* context)
{
    // Read after a pause on a timer, so that the GUI thread goes on meanwhile; a further change restarts it.
    auto* application = static_cast<EditorApp*>(context);
    application->_translationTableReloadTimer.reset();
    application->_scheduler->ScheduleTimer1(application->_translationTableReloadTimer, OnTranslationTableReloadTimer,
                                            application, TranslationTableReloadDelayMs, false);
}

void EditorApp::OnTranslationTableReloadTimer(void* context, bool schedulerTerminating)
{
    auto* application = static_cast<EditorApp*>(context);
    // Called once: releasing the handle stops the timer.
    const std::unique_ptr<Drawing::ITimerHandle> timer = std::move(application->_translationTableReloadTimer);
    // The handle has already been moved into the local above, so a terminating scheduler just gets
    // its timer released, without a read.
    if (schedulerTerminating)
        return;
    application->ReadTranslationTable();
    if (application->_translationTableUnreadable)
        return;
    const uint32_t language = Drawing::GetDictionary()->GetCurrentLanguage();
    // The raw window list may hold several windows on one project, and the set makes sure each
    // project is handled once. The language stays the same: it is set again so that the project
    // takes up the texts just read.
    std::set<IEditorProject*> projects;
    for (IEditorProjectWindow* window : application->_projectWindowList) {
        if (IEditorProject* project = window->GetProject(); project != nullptr && projects.insert(project).second)
            project->SetLanguage(language);
    }
}

void EditorApp::SaveTranslationTable()
{
    // The watch goes first, so that the write below is not reported back as a change from outside.
    _translationTableWatch.Reset();
    const Drawing::Dictionary* dictionary = Drawing::GetDictionary();
    const StringBuffer path = GetTranslationTablePath();
    // A table that exists but could not be read is never replaced: its content would be lost.
    if (dictionary == nullptr || path.IsEmpty() || _translationTableUnreadable)
        return;
    // One copy serves both the comparison and the new baseline, so the two cannot differ.
    const std::vector<Drawing::PhraseEntry> phrases = dictionary->CopyEntries();
    auto samePhrases = [&] {
        if (phrases.size() != _savedPhrases.size())
            return false;
        for (size_t i = 0; i < phrases.size(); ++i) {
            // Compares by position. The same phrases in another order count as a change and cause
            // a write, and an edited translation is found because all texts of an entry are
            // compared.
            if (phrases[i].GetTexts() != _savedPhrases[i].GetTexts())
                return false;
        }
        return true;
    };
    if (dictionary->GetLanguages() == _savedLanguages && samePhrases())
        return;
#ifdef KOVA_HAS_WORKBOOK
    Drawing::DictionaryWriter writer(dictionary, Platform::CreateXmlWorkbook());
    const bool written = writer.Write(path);
#else
    // Without workbook support nothing can be written, so a changed table ends in the log entry
    // below. An unchanged one has already returned.
    const bool written = false;
#endif
    if (!written) {
        LogError(StringBuffer::Formatted(u"The translation table %s could not be written.", path));
        return;
    }
    // The baseline moves only after a successful write. After a failure the difference remains, so
    // another call would try to write again.
    _savedLanguages = dictionary->GetLanguages();
    _savedPhrases = phrases;
}

void EditorApp::WatchCollection(RefCountedPtr<Drawing::IFileChangeNotificationToken>& token, const StringBuffer& path,
                                Drawing::FileChangeCallback callback)
{
    // The token is replaced only when a watch was really obtained. Otherwise it keeps what it
    // held.
    if (RefCountedPtr<Drawing::IFileChangeNotificationToken> watch = WatchFileChanges(path, callback, this, true))
        token = std::move(watch);
}

// A manager not made yet reads the file when it is.
void EditorApp::OnVariableCollectionChanged(void* context)
{
    auto* self = static_cast<EditorApp*>(context);
    // The manager is not created just to reload it. If it exists it is kept and reads the file
    // again, so pointers to it stay valid.
    if (self->_variableManager)
        self->_variableManager->Reload(self->_variableCollectionPath);
}

void EditorApp::OnSymbolCollectionChanged(void* context)
{
    auto* self = static_cast<EditorApp*>(context);
    if (self->_symbolManager)
        self->_symbolManager->Reload(self->_symbolCollectionPath);
}

void EditorApp::ClearChannelList(float key)
{
    // Indexing creates an empty list for a key that is not there yet, so clearing an unknown key
    // is harmless and leaves an entry behind.
    _channelLists[key].clear();
}

void EditorApp::AddToChannelList(float key, uint32_t channel)
{
    _channelLists[key].push_back(channel);
}

uint32_t EditorApp::SetChannelListValue(uint32_t value)
{
    _channelListValue = value;
    return value;
}

Drawing::PixelRect EditorApp::GetDesktopWindowRect()
{
    return Drawing::GetDesktopWindowRect();
}

// The editor's own host operations.

void EditorApp::StartChannelLockTimer(uint32_t channel, uint32_t remainingSeconds)
{
    // The tick handler counts down before it tests for zero, and asserts that the counter is above
    // zero when it starts. A record starting at 0 would break that, so none is made.
    if (remainingSeconds == 0)
        return;
    auto record = std::make_unique<LockChannelRecord>();
    record->application = this;
    record->counter = remainingSeconds;
    record->channel = channel;
    // The timer's context is the record's own address. The record is allocated separately, so that
    // address stays valid when the container grows or closes a gap. It is stored before the timer
    // starts, because the handler looks it up there.
    LockChannelRecord* context = record.get();
    _lockChannelData.push_back(std::move(record));
    _scheduler->ScheduleTimer1(context->timer, OnLockChannelTick, context, 1000, true);
}

void EditorApp::OnLockChannelTick(void* context, bool schedulerTerminating)
{
    auto* record = static_cast<LockChannelRecord*>(context);
    EditorApp* application = record->application;
    auto& records = application->_lockChannelData;
    const auto it = std::find_if(records.begin(), records.end(), [&](const auto& entry) { return entry.get() == record; });
    DRAWING_ASSERT(it != records.end(), u"it != _lockChannelData.end()");
    if (schedulerTerminating) {
        // Only the timer is released, and the record stays in the container. The destructor clears
        // the container after the scheduler has gone.
        record->timer.reset();
        return;
    }
    DRAWING_ASSERT(record->counter > 0, u"val->_counter > 0");
    // The counter is the number of seconds left after this tick. A lock of 3 seconds on channel 7
    // calls LockChannel with (7, 2), (7, 1) and (7, 0), and the last call ends the record.
    --record->counter;
    bool ended = record->counter == 0;
    try {
        // The result code is ignored, so a missing server does not stop the countdown. Only an
        // exception ends it early.
        application->LockChannel(record->channel, record->counter);
    } catch (const Drawing::Exception& exception) {
        // A lock the host refuses now is refused on every later tick as well.
        application->LogError(StringBuffer::Formatted(u"Locking channel %u failed: %s", record->channel,
                                                      exception.GetMessage()));
        ended = true;
    }
    // Erasing destroys the record together with its timer handle, which stops the ticks. It has to
    // be the last step, because the record may not be touched afterwards.
    if (ended)
        records.erase(it);
}

// The exclamation sound is the only one the runtime asks for; the platform has one beep.
void EditorApp::MessageBeep(uint32_t)
{
    QApplication::beep();
}

Windows::ChannelCollector* EditorApp::ConnectIoServer(Platform::WindowHandle parent)
{
    // A window handle is a QWidget pointer on this platform, and the cast checks nothing. The
    // caller must pass a widget or null.
    _connection->ConnectIoServer(static_cast<QWidget*>(parent));
    return _connection->GetChannelCollector();
}

void EditorApp::ShowHideableMessage(Platform::WindowHandle owner, const StringBuffer& mainInstruction,
                                    const StringBuffer& content, const char16_t* valueName,
                                    Platform::TaskDialogIcon icon)
{
    Windows::ShowHideableMessage(owner, mainInstruction, content, StringBuffer(valueName), ToTaskDialogIconId(icon),
                                 _registryRoot);
}

int32_t EditorApp::BrowseForFile(const std::vector<Platform::FileDialogFilter>& filters,
                                 const char16_t* defaultExtension, const char16_t* initialFileName,
                                 Platform::WindowHandle owner, const StringBuffer& title, IEditorProject* project,
                                 StringBuffer& path)
{
    // The drawing's own path goes along with the request. Without a project, or with a drawing not
    // saved yet, it is empty.
    const StringBuffer drawingPath = project != nullptr ? project->GetFilePath() : StringBuffer();
    return Windows::BrowseForFile(filters, defaultExtension, initialFileName, owner, title, drawingPath, path);
}

// The message loop.

namespace {

// Atomic, so that replacing the function needs no lock against the message loop, which loads it at
// the moment a request is taken.
std::atomic<EditorApp::TranslationTableExport> g_translationTableExport{ExportTranslationTable};

} // namespace

void EditorApp::RequestTranslationTable(IEditorProjectWindow* requester)
{
    // The requester is stored before the request is raised, so whoever picks the request up
    // already finds the window it came from.
    _translationTableRequester = requester;
    RequestTranslationTable();
}

IEditorProjectWindow* EditorApp::TakeTranslationTableRequester()
{
    // Takes and clears in one step, so one request is answered to one window. RemoveProjectWindow
    // clears the pointer too, which keeps it from naming a window that is gone.
    return std::exchange(_translationTableRequester, nullptr);
}

void EditorApp::SetTranslationTableExport(TranslationTableExport exportFunction)
{
    g_translationTableExport = exportFunction;
}

int EditorApp::RunMessageLoop()
{
    // Wheel events already go to the widget under the cursor; only the export needs a look at each wake-up.
    const QMetaObject::Connection awake =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [this] {
            // Runs at each wake-up of the event dispatcher, so the usual case of no request has to
            // return quickly. Taking the request also consumes it, and one wake-up starts at most
            // one export.
            if (!TakeExportRequest())
                return;
            // The export gets a thread of its own, so the GUI goes on. The thread is kept in a
            // list because the destructor has to join it. With a null function the request is used
            // up and nothing starts.
            if (TranslationTableExport exportFunction = g_translationTableExport.load())
                _exportThreads.emplace_back(exportFunction, this);
        });
    // The loop ends when the last project window has gone, not with the last visible window of any kind.
    QApplication::setQuitOnLastWindowClosed(false);
    const int exitCode = QApplication::exec();
    // The handler captures this object, so it must not stay connected to the dispatcher once the
    // loop has ended.
    QObject::disconnect(awake);
    return exitCode;
}

// Project windows.

bool ParseCommandLinePath(const StringBuffer& commandLine, StringBuffer& path)
{
    const std::u16string_view text = commandLine.View();
    // A quoted path runs to the next quote and may contain spaces, and whatever follows it is
    // ignored: "C:\my plans\a.dorv" /x gives C:\my plans\a.dorv. A missing closing quote makes the
    // line malformed, and the path is left untouched.
    if (!text.empty() && text.front() == u'"') {
        const size_t closing = text.find(u'"', 1);
        if (closing == std::u16string_view::npos)
            return false;
        path = StringBuffer(text.substr(1, closing - 1));
        return true;
    }
    // An unquoted path ends at the first space, so C:\a.dorv /x gives C:\a.dorv. Paths with spaces
    // need quotes. An empty line gives an empty path and still succeeds, which leads to a window
    // with a new drawing.
    path = StringBuffer(text.substr(0, text.find(u' ')));
    return true;
}

StringBuffer CanonicalizePath(const StringBuffer& path)
{
    // Works on the text alone and does not look at the disk: C:/a/../b.dorv becomes C:/b.dorv. Two
    // spellings of one file can then match when OpenProjectWindowAtPath compares them with the
    // paths of open windows.
    return Windows::FromQString(QDir::cleanPath(Windows::ToQString(path)));
}

void ConvertLocalSharePath(StringBuffer&) {}

bool EditorApp::CanOpenAnotherWindow() const
{
    // Counts the handles the new window is going to need, so the check has to come before the
    // window is made. Reaching the quota exactly is still allowed.
    return GetHandleCount() + HandlesPerProjectWindow <= HandleQuota;
}

OpenedProjectWindow EditorApp::OpenProjectWindow(const StringBuffer& commandLine,
                                                            IEditorProjectWindow* requestingWindow, uint32_t loadOption,
                                                            bool addToRecentDocuments)
{
    Platform::WindowHandle owner = requestingWindow != nullptr ? requestingWindow->GetHWnd() : nullptr;
    StringBuffer path;
    // A malformed line is shown to the user and gives a result with null project and window, as do
    // the other failures in OpenProjectWindowAtPath. Callers have to test for that.
    if (!ParseCommandLinePath(commandLine, path)) {
        ShowMessage(owner, StringBuffer::Formatted(u"Malformed command line:\r\n\r\n%s", commandLine));
        return {};
    }
    return OpenProjectWindowAtPath(path, requestingWindow, loadOption, addToRecentDocuments);
}

OpenedProjectWindow EditorApp::OpenProjectWindowAtPath(const StringBuffer& chosenPath,
                                                       IEditorProjectWindow* requestingWindow, uint32_t loadOption,
                                                       bool addToRecentDocuments)
{
    Platform::WindowHandle owner = requestingWindow != nullptr ? requestingWindow->GetHWnd() : nullptr;
    // Tries the cheapest way first: a window that already shows the file, then the requesting
    // window if its project is untouched, and only then a new window. The handle check sits in
    // front of the last step, so existing windows can be brought forward even when no more can be
    // made.
    StringBuffer path = chosenPath;
    if (!path.IsEmpty()) {
        path = CanonicalizePath(path);
        ConvertLocalSharePath(path);
    }

    auto opened = [this](IEditorProjectWindow* window) {
        ActivateProjectWindow(window);
        _currentProjectWindow = window;
        // The result holds references of its own, so the caller may keep the pair even if the
        // window leaves the application's list meanwhile.
        return OpenedProjectWindow{RefCountedPtr<IEditorProject>(window->GetProject(), Drawing::addRef),
                                   RefCountedPtr<IEditorProjectWindow>(window, Drawing::addRef)};
    };

    if (!path.IsEmpty()) {
        for (const RefCountedPtr<IEditorProjectWindow>& window : _projectWindows) {
            // The comparison ignores case. A file that is already open is not loaded again, so its
            // unsaved changes survive and the load option has no effect.
            if (Drawing::Paths::EqualNoCase(window->GetProject()->GetFilePath(), path))
                return opened(window.Get());
        }
    }

    if (requestingWindow != nullptr && IsUntouched(requestingWindow->GetProject())) {
        if (!path.IsEmpty()) {
            IEditorProject* project = requestingWindow->GetProject();
            // An untouched project can still be playing. Playback is stopped before the load
            // replaces what it is running on.
            if (project->IsPlaying())
                project->StopPlaying();
            if (project->Load(path, owner, loadOption) && addToRecentDocuments)
                RecentFiles::Add(path);
        }
        return opened(requestingWindow);
    }

    if (!CanOpenAnotherWindow()) {
        ShowMessage(owner, StringBuffer(u"Cannot open any more project windows."));
        return {};
    }

    RefCountedPtr<UndoRedoActionList> actionList = CreateUndoRedoActionList();
    RefCountedPtr<IEditorProject> project = MakeEditorProject(this, actionList.Get());
    if (!path.IsEmpty()) {
        // Loading comes before the window is created, so a failed load leaves no empty window
        // behind. The project and its action list go with their last references on return.
        if (!project->Load(path, nullptr, loadOption))
            return {};
        if (addToRecentDocuments)
            RecentFiles::Add(path);
    }
    RefCountedPtr<IEditorProjectWindow> window = CreateProjectWindow(project);
    _currentProjectWindow = window.Get();
    return {std::move(project), std::move(window)};
}

RefCountedPtr<IEditorProjectWindow> EditorApp::CreateProjectWindow(RefCountedPtr<IEditorProject> project)
{
    // The factory captures this object and passes its graphics on, so the application must outlive
    // the windows. The destructor sees to that by clearing its window lists itself.
    const EditAreaFactory editAreaFactory =
        [this](QWidget* parent, const QRect& rect, IEditorApplication& application, IEditorProjectWindow* window,
               IEditorProject* shown, PG::IPropertyGrid* grid, UndoRedoActionList* actionList, ISelection* selection,
               Windows::IHintManager* hints, Platform::Ribbon::IUIFramework* ribbon,
               Windows::IFramePropertyWindowManager* frameProperties, Windows::IProgressBarWindowManager* progress) {
            return CreateEditArea(_graphics, parent, rect, application, window, shown, grid, actionList, selection,
                                  hints, ribbon, frameProperties, progress);
        };
    RefCountedPtr<IEditorProjectWindow> window(
        new ProjectWindow(this, _graphics, project.Get(), project->GetActionList(), nullptr, u"APPLICATION_RIBBON",
                          editAreaFactory, Windows::CreatePropertiesWindow, PG::CreateProjectPropertyGrid,
                          CreateSelection, Windows::CreateHintManager, Windows::CreateFramePropertyWindowManager,
                          Windows::CreateProgressBarWindowManager),
        Drawing::adoptRef);
    // Drops this function's own reference to the project, now that the window has been built with
    // it. The parameter is null from here on.
    project.Reset();
    // The owning list and the raw list hold the same windows. They have to change together, here
    // and in RemoveProjectWindow.
    _projectWindows.push_back(window);
    _projectWindowList.push_back(window.Get());
    // From here on the window reports its own destruction, which leads to RemoveProjectWindow.
    // That one asserts that the window is in the list, so the lists are filled before subscribing.
    Drawing::SubscribeEvent<ProjectWindowDestroyingEvent>(window->GetProjectWindowDestroyingEventSource(),
                                                          OnProjectWindowDestroying, this);
    return window;
}

void EditorApp::OnProjectWindowDestroying(void* context, IEditorProjectWindow* window,
                                          const Drawing::NoEventArgument&)
{
    static_cast<EditorApp*>(context)->RemoveProjectWindow(window);
}

void EditorApp::UnsubscribeFromWindow(IEditorProjectWindow* window)
{
    Drawing::UnsubscribeEvent<ProjectWindowDestroyingEvent>(window->GetProjectWindowDestroyingEventSource(),
                                                            OnProjectWindowDestroying, this);
}

void EditorApp::ActivateProjectWindow(IEditorProjectWindow* window)
{
    auto* widget = static_cast<QWidget*>(window->GetHWnd());
    if (widget == nullptr)
        return;
    // A minimized window would stay minimized when merely raised and activated, so it is restored
    // first.
    if (widget->isMinimized())
        widget->showNormal();
    widget->show();
    widget->raise();
    widget->activateWindow();
    // The system may refuse to move the focus, for instance when another program is in front. The
    // alert then draws attention to the window.
    QApplication::alert(widget);
}

void EditorApp::OpenHandedOffCommandLine(const StringBuffer& commandLine)
{
    // The last activated window acts as the requester. It lends its handle to messages and takes
    // the drawing itself if its project is untouched.
    OpenProjectWindow(commandLine, GetLastActivatedProjectWindow(), 0, true);
}

IEditorProjectWindow* EditorApp::GetLastActivatedProjectWindow() const
{
    // Falls back in steps: the window activated last, then the one recorded as current, then the
    // newest in the list. The result is null when there are no windows, for which
    // OpenProjectWindow is prepared.
    if (IEditorProjectWindow* window = ProjectWindow::GetLastActivated())
        return window;
    if (_currentProjectWindow != nullptr)
        return _currentProjectWindow;
    return _projectWindows.empty() ? nullptr : _projectWindows.back().Get();
}

Platform::WindowHandle EditorApp::GetOwnerOf(const Drawing::IProject* project) const
{
    // Compares by identity, after converting to the base type that the caller holds. With several
    // windows on one project the one opened first is the owner.
    for (const RefCountedPtr<IEditorProjectWindow>& window : _projectWindows) {
        if (static_cast<const Drawing::IProject*>(window->GetProject()) == project)
            return window->GetHWnd();
    }
    return nullptr;
}

void EditorApp::RemoveProjectWindow(IEditorProjectWindow* window)
{
    const auto it = std::find_if(_projectWindows.begin(), _projectWindows.end(),
                                 [&](const RefCountedPtr<IEditorProjectWindow>& entry) { return entry.Get() == window; });
    DRAWING_ASSERT(it != _projectWindows.end(), u"it != app->_projectWindows.end()");
    // The window is being destroyed under this call: the list's reference goes after that has ended, so that
    // the object never goes away inside its own window's destruction.
    RefCountedPtr<IEditorProjectWindow> keep = std::move(*it);
    // The entry was emptied by the move above, so erasing it frees nothing. The reference now
    // lives in the local variable and then in the queued call, which keeps the window usable for
    // the rest of this method.
    _projectWindows.erase(it);
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, [released = std::move(keep)] {}, Qt::QueuedConnection);
    _projectWindowList.erase(std::find(_projectWindowList.begin(), _projectWindowList.end(),
                                       static_cast<IEditorProjectWindow*>(window)));
    // These are raw pointers that do not keep the window alive, so each one that names it is
    // cleared here. A new raw pointer to a window needs the same treatment.
    if (_currentProjectWindow == window)
        _currentProjectWindow = nullptr;
    if (_translationTableRequester == window)
        _translationTableRequester = nullptr;
    UnsubscribeFromWindow(window);
    // Comes last, when the lists are consistent again. The default quit action only posts an
    // event, but a caller's own action may do its work at once.
    if (_projectWindows.empty())
        _quit();
}

// The fatal-error report's recovery copies.

StringBuffer EditorApp::SaveRecoveryCopies()
{
    StringBuffer outcome;
    std::set<EditorProject*> done;
    uint32_t untitled = 0;
    for (const RefCountedPtr<IEditorProjectWindow>& window : _projectWindows) {
        auto* project = dynamic_cast<EditorProject*>(window->GetProject());
        // Skips projects of another type, projects already handled through another window, and
        // projects without changes. If nothing was modified the outcome stays empty.
        if (project == nullptr || !done.insert(project).second || !project->GetActionList()->IsModified())
            continue;
        StringBuffer target;
        const StringBuffer& path = project->GetFilePath();
        if (!path.IsEmpty()) {
            const std::u16string_view text = path.View();
            // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the name
            // starts at the beginning of the text.
            const size_t name = text.find_last_of(u"\\/") + 1;
            const size_t dot = text.rfind(u'.');
            // Cuts the extension only when the last dot is inside the file name. C:\a\plan.dorv
            // has its name at 5 and its dot at 9 and becomes C:\a\plan.recovered.dorv.
            // C:\v1.2\plan has its name at 8 and its dot at 5, so it keeps its full text and
            // becomes C:\v1.2\plan.recovered.dorv.
            target = StringBuffer(text.substr(0, dot != std::u16string_view::npos && dot >= name ? dot : text.size()));
            target.Append(u".recovered.dorv");
        } else {
            // Drawings without a path are numbered so that they do not overwrite each other within
            // one run. The first is Untitled.recovered.dorv, the second Untitled-2.recovered.dorv.
            ++untitled;
            target = untitled == 1 ? Drawing::Paths::Below(_mimicsFolder, u"\\Untitled.recovered.dorv")
                                   : Drawing::Paths::Below(_mimicsFolder, StringBuffer::Formatted(u"\\Untitled-%u.recovered.dorv", untitled).View());
        }
        StringBuffer errorText;
        // The user is told the file as the system names it.
        const StringBuffer shown = StringBuffer::FromUtf8(Windows::ToNativePath(target.View()));
        const StringBuffer line =
            project->WriteDrawing(target, errorText)
                ? StringBuffer::Formatted(u"Recovery copy written: %s\r\n", shown)
                : StringBuffer::Formatted(u"Recovery copy %s not written: %s\r\n", shown, errorText);
        // Logged after each project and not once at the end, so the copies already written are on
        // record even if a later one brings the process down. A failed copy is noted as well and
        // does not stop the others.
        Windows::AppendErrorLogText(_errorLogPath.View(), line.View());
        outcome.Append(line);
    }
    return outcome;
}
