#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/IoServer/IIoServer.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/IScheduler.h"
#include "IEditorApplication.h"
#include "IoServerConnection.h"
#include "ProcessorSymbols/ProcDCPLibrary.h"

namespace Drawing::Windows {
class CameraService;
class ChatService;
class EditorSymbolManager;
class EditorVariableManager;
class LocalRetainServices;
}


class EditorProject;

// The one application object of the editor: the host the drawing library and the runtime reach through the
// process's application pointer. It owns the process-wide services (graphics objects, the timers and the four
// periodic ticks, the local retain values, the alarm-server connection with its collectors, the folders under
// the path root and the watches of the shared files) and the list of open project windows. GUI thread only,
// except where an operation says otherwise. Made once by start-up and destroyed after the message loop.
class EditorApp : public IEditorApplication {
public:
    // What tests replace; each left empty takes the real one.
    struct Services {
        std::unique_ptr<Drawing::IScheduler> scheduler;
        // Makes the alarm-server connection over the application.
        std::function<std::unique_ptr<Drawing::Windows::IoServerConnection>(
            Drawing::Windows::IEditorKEPClientApplication& application)>
            connection;
        // Where failures nobody is told of go: the error log beside the program.
        Drawing::StringBuffer errorLogPath;
        // Ends the message loop once the last project window has gone.
        std::function<void()> quit;
        // Opens the processors' symbol files for the symbol manager.
        std::unique_ptr<ProcDCPLibrary::IProcDCPLibrary> processorSymbols;
    };

    // The quota of window handles a process may hold, and what one more project window takes of it.
    static constexpr uint32_t HandleQuota = 10000;
    static constexpr uint32_t HandlesPerProjectWindow = 1330;
    // The wait after the translation table changed before it is read again: the spreadsheet program may still
    // be writing it.
    static constexpr uint32_t TranslationTableReloadDelayMs = 5000;

    EditorApp();
    explicit EditorApp(Services services);
    ~EditorApp() override;
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // The drawing library's host operations.
    Drawing::RefCountedPtr<Drawing::ITextLayout> CreateTextLayout(const char16_t* text, int32_t length,
                                                                  const Drawing::Font& font, float maxWidth,
                                                                  bool multiLine) override;
    void GetBuiltInImage(Drawing::RefCountedPtr<Drawing::IImage>& image, uint32_t which) override;
    int32_t LoadImageFile(const Drawing::StringBuffer& path, Drawing::RefCountedPtr<Drawing::IImage>& image) override;
    Drawing::IScheduler* GetScheduler() override { return _scheduler.get(); }
    bool WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                        Drawing::StringBuffer* errorText) override;
    bool ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override;
    uint32_t GetSelectedTheme() const override { return _selectedTheme; }
    void SetSelectedTheme(uint32_t theme) override;
    // The source of the ticks and of SelectedThemeChangedEvent: the application as the library sees it.
    const void* GetTickEventSource() const { return static_cast<const Drawing::IDrawingApplication*>(this); }
    Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken> WatchFileChanges(const Drawing::StringBuffer& path,
                                                                                   Drawing::FileChangeCallback callback,
                                                                                   void* context,
                                                                                   bool waitUntilReadable) override;
    bool ReadFileFromZip(const Drawing::StringBuffer& archivePath, const Drawing::StringBuffer& innerPath,
                         std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText) override;
    uint32_t GetFlashCounter() const override { return _flashCounter; }
    Drawing::ColorTable* GetDefaultColorTable() override { return _defaultColorTable.Get(); }
    uint64_t GetAnimationTime() const override;
    void ShowErrorSettingProperty(Drawing::IProject* project, const Drawing::StringBuffer& content) override;
    void ShowWarning(Drawing::IProject* project, const Drawing::StringBuffer& mainInstruction,
                     const Drawing::StringBuffer& content) override;
    int32_t SetChannelValue(uint32_t channel, float value) override;
    Drawing::StringBuffer GetErrorText(int32_t code) const override;
    bool IsLeftMouseButtonDown() const override;
    uint32_t RegisterClipboardFormat(const Drawing::StringBuffer& name) override;
    void OnElementDescriptorsChanged(Drawing::Element* element) override;
    bool GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const override;
    bool GetTimeFromLocalTime(const Drawing::LocalTime& local, int64_t& secondsSince1970) const override;
    // Whether a process traces this one, as a debugger does.
    bool IsDebuggerPresent() const override;

    // The host operations shared with the runtime application, in the host's table order.
    const char16_t* GetProductName() const override { return u"KOVA"; }
    Drawing::StringBuffer GetRegistryRoot() const override { return _registryRoot; }
    int32_t AcknowledgeAlarms(uint32_t channel) override;
    void AcknowledgeGroupAlarms(const std::vector<uint32_t>& channels,
                                const Drawing::Windows::UpdateRecordTable& updates) override;
    void AcknowledgeAlarmListAlarms(const std::vector<Drawing::Windows::AlarmListEntry>& entries,
                                    const Drawing::Windows::UpdateRecordTable& updates) override;
    int32_t CallAllEASPanels() override;
    int32_t CallEASCabinPanel(uint32_t cabinPanel) override;
    int32_t SelectEASCabinPanel(uint32_t selectType, uint32_t cabinPanel) override;
    int32_t SetEASAlongside(bool alongside) override;
    int32_t SetEASAttended(bool attended) override;
    int32_t ExecuteKEPClientCommand(uint32_t command) override;
    Drawing::RefCountedPtr<Drawing::IVariable> FindVariable(const Drawing::StringBuffer& key) override;
    void WriteVariableValueByKey(const Drawing::StringBuffer& key, const Drawing::StringBuffer& value) override;
    bool CheckAllowance(uint32_t allowWhat) override;
    uint32_t GetDimmingValue() override;
    bool GetEASButtonStatus(uint32_t cabinPanel, uint32_t buttonType) override;
    Drawing::StringBuffer GetEASCabinDescription(uint32_t cabinPanel) override;
    bool GetGEADeadManStatus() override;
    Drawing::StringBuffer GetGEADeadManDescription() override;
    Drawing::StringBuffer GetMiscellaneousString(uint32_t stringType, uint32_t itemIndex) override;
    Drawing::StringBuffer GetSystemFolder(uint32_t folder) const override;
    int32_t GetPatrolTimerStatus(uint32_t& status) override;
    int32_t GetPatrolTimerValue(uint32_t valueType, uint32_t& value) override;
    int32_t GetClockOffsetMinutes() const override { return 0; }
    int64_t GetCurrentTime() const override;
    int32_t HandleTOPButtonPressed(uint32_t button) override;
    int32_t ResetGEADeadMan() override;
    int32_t AcknowledgeAlarm() override;
    int32_t ApplyChannelValue(uint32_t operation, uint32_t channel, float value) override;
    int32_t WriteChannelValue(uint32_t channel, float value) override;
    int32_t WriteChannelValueDouble(uint32_t channel, double value) override;
    int32_t FindChannelsByName(uint32_t flags, const char16_t* name, uint32_t nameSize, uint32_t* channels,
                               uint32_t* count) override;
    int32_t ReadChannelTextRecord(uint32_t flags, uint32_t channel, Drawing::Windows::_CHANTEXTRECORD* record) override;
    int32_t SetDimmingTheme(uint32_t theme) override;
    int32_t RequestPrint(uint32_t pageType, uint32_t* dataAvailable, uint32_t alarmGroup, uint32_t numberOfDays) override;
    int32_t SkipChannel(uint32_t channel, bool skip) override;
    int32_t RequestStopHorn() override;
    // 0x8007139F while no server is connected; with one, writing is not offered here and it throws.
    int32_t LockChannel(uint32_t channel, uint32_t seconds) override;
    Drawing::StringBuffer GetTOPButtonDescription(int32_t button) override;
    bool GetTOPButtonStatus(uint32_t button, uint32_t buttonType) override;
    const Drawing::Windows::LocalLockTable& GetLocalLockTable() const override { return _localLockTable; }
    const Drawing::Windows::AppGraphicObjects& GetGraphicObjects() const { return _graphics; }
    void GetCurrentAlarms(uint32_t alarmType, uint32_t firstRow, uint32_t rowCount,
                          const Drawing::Windows::AlarmGroupSet* groups,
                          std::vector<Drawing::Windows::AlarmListEntry>& entries,
                          Drawing::Windows::TextRecordTable& texts, Drawing::Windows::UpdateRecordTable& updates,
                          Drawing::Windows::AlarmListCounters& counters) override;
    void QueryAlarmHistoryFiltered(uint32_t firstRow, uint32_t rowCount,
                                   std::vector<Drawing::Windows::AlarmHistoryRecord>& records, uint32_t& total,
                                   const int64_t* fromTime, const int64_t* toTime,
                                   const Drawing::Windows::AlarmGroupTable* groups, uint32_t rangeCount,
                                   const Drawing::Windows::ChannelRange* ranges) override;
    void QueryAlarmHistory(uint32_t firstRow, uint32_t rowCount,
                           std::vector<Drawing::Windows::AlarmHistoryRecord>& records, uint32_t& total) override;
    void GetGroupChannels(uint32_t group, uint32_t firstRow, uint32_t rowCount, uint32_t& total,
                          std::vector<uint32_t>& channels, Drawing::Windows::TextRecordTable& texts,
                          Drawing::Windows::UpdateRecordTable& updates, Drawing::StringBuffer& description) override;
    // The editor keeps no operator log and knows no emergency alarm panels: no rows.
    void QueryOperatorLog(uint32_t firstRow, uint32_t rowCount, std::vector<Drawing::Windows::OperatorLogRecord>& records,
                          uint32_t& total, const int64_t* fromTime, const int64_t* toTime,
                          const Drawing::Windows::OperatorLogFilter* filter) override;
    void ReadChannelRecords(const std::vector<uint32_t>& channels, Drawing::Windows::TextRecordTable& texts,
                            Drawing::Windows::UpdateRecordTable& updates) override;
    void QueryEASPanels(uint32_t firstRow, uint32_t rowCount, uint32_t& total,
                        std::vector<Drawing::Windows::EASPanelRecord>& records) override;
    Drawing::RefCountedPtr<Drawing::Windows::IChannelValueHistory> GetValueHistory(uint32_t channel,
                                                                                   uint64_t spanMs) override;
    std::vector<uint32_t> GetChannelListByName(const Drawing::StringBuffer& name) override;
    void SetChannelListByName(const Drawing::StringBuffer& name, std::vector<uint32_t> channels) override;
    uint32_t GetKEPClientApplicationNumber() override { return 0; }
    const char16_t* GetKEPClientString(uint32_t stringType) override;
    // No group or mimic overview data in the editor: the tables are emptied.
    void GetGroupOverviewData(Drawing::Windows::GroupOverviewRecords& records,
                              Drawing::Windows::GroupOverviewLists& lists,
                              Drawing::Windows::GroupOverviewStates& states) override
    {
        records.clear();
        lists.clear();
        states.clear();
    }
    void GetMimicOverviewData(Drawing::Windows::MimicOverviewRecords& records) override { records.clear(); }
    bool QueryChannelNumbersByName(const char16_t* nameFilter, Drawing::Windows::ChannelNumbersByNameAll& result,
                                   Drawing::StringBuffer& errorText) override;
    Drawing::Windows::ILocalRetainService* GetLocalRetainService() override;
    Drawing::Windows::IVariableManager* GetVariableManager() override;
    Drawing::Windows::ISymbolCollector* GetSymbolManager() override;
    uint32_t GetAlarmCount(uint32_t alarmGroup, uint32_t priorityFilter, uint32_t acknowledgedFilter) override;
    void LoadTranslationTable();
    void SaveTranslationTable();
    Drawing::Windows::ChannelListState GetChannelLists() override { return _channelLists; }
    void ClearChannelList(float key) override;
    void AddToChannelList(float key, uint32_t channel) override;
    uint32_t SetChannelListValue(uint32_t value) override;
    ILoginSession* GetLoginSession() override { return nullptr; }
    Drawing::PixelRect GetDesktopWindowRect() override;

    // The editor's own host operations, in the host's table order.
    void StartChannelLockTimer(uint32_t channel, uint32_t remainingSeconds) override;
    void MessageBeep(uint32_t type) override;
    OpenedProjectWindow OpenProjectWindow(const Drawing::StringBuffer& commandLine, IEditorProjectWindow* requester,
                                          uint32_t loadOption, bool addToRecentDocuments) override;
    OpenedProjectWindow OpenProjectWindowAtPath(const Drawing::StringBuffer& path, IEditorProjectWindow* requester,
                                                uint32_t loadOption, bool addToRecentDocuments) override;
    // Consumes the project reference; the new window is in the list of open windows.
    Drawing::RefCountedPtr<IEditorProjectWindow>
    CreateProjectWindow(Drawing::RefCountedPtr<IEditorProject> project) override;
    const std::vector<IEditorProjectWindow*>& GetProjectWindows() const override { return _projectWindowList; }
    Drawing::Windows::ChannelCollector* ConnectIoServer(Platform::WindowHandle parent) override;
    void ShowHideableMessage(Platform::WindowHandle owner, const Drawing::StringBuffer& mainInstruction,
                             const Drawing::StringBuffer& content, const char16_t* valueName,
                             Platform::TaskDialogIcon icon) override;
    int32_t BrowseForFile(const std::vector<Platform::FileDialogFilter>& filters, const char16_t* defaultExtension,
                          const char16_t* initialFileName, Platform::WindowHandle owner,
                          const Drawing::StringBuffer& title, IEditorProject* project, Drawing::StringBuffer& path);
    bool CanOpenAnotherWindow() const override;
    void RequestTranslationTable() { _exportRequested = true; }
    // The request of a window, whose progress box then shows the export.
    void RequestTranslationTable(IEditorProjectWindow* requester) override;
    // The window that asked last, once; null when none did or it has gone.
    IEditorProjectWindow* TakeTranslationTableRequester();

    // The message loop's side of the export request: true once per request.
    bool TakeExportRequest() { return std::exchange(_exportRequested, false); }
    // The translation-table export, run on a thread of its own when requested; installed by the export.
    using TranslationTableExport = void (*)(EditorApp* application);
    static void SetTranslationTableExport(TranslationTableExport exportFunction);
    // Runs the GUI thread's events until the last project window has gone; starts a requested export whenever
    // the loop wakes. Returns the quit code.
    int RunMessageLoop();

    // Opens a command line handed over by a second start, at the window the user activated last.
    void OpenHandedOffCommandLine(const Drawing::StringBuffer& commandLine);
    // Restores, raises and alerts the window.
    static void ActivateProjectWindow(IEditorProjectWindow* window);
    // The window OpenProjectWindow returned last; null once that window has gone.
    IEditorProjectWindow* GetCurrentProjectWindow() const { return _currentProjectWindow; }

    // The folders under the path root.
    const Drawing::StringBuffer& GetMimicsFolder() const { return _mimicsFolder; }
    const Drawing::StringBuffer& GetVariableCollectionPath() const { return _variableCollectionPath; }
    const Drawing::StringBuffer& GetSymbolCollectionPath() const { return _symbolCollectionPath; }
    Drawing::StringBuffer GetTranslationTablePath() const;

    // The window handles in use, as the quota counts them. Tests set it.
    void SetHandleCount(uint32_t count) { _handleCount = count; }

    // Writes each modified drawing to a recovery file beside it, as the fatal-error report's "Save Changes"
    // does: after a broken invariant the objects in memory may be inconsistent, so the drawings themselves are
    // never overwritten. The paths written are named in the error log.
    // Answers one line per copy: where it was written, or why not.
    Drawing::StringBuffer SaveRecoveryCopies();

private:
    struct LockChannelRecord {
        EditorApp* application;
        uint32_t counter;
        uint32_t channel;
        std::unique_ptr<Drawing::ITimerHandle> timer;
    };

    Drawing::Windows::IoServerClient& GetClient() { return _connection->GetClient(); }
    Drawing::Windows::ChannelCollector* RequireChannelCollector();
    void StartTick(std::unique_ptr<Drawing::ITimerHandle>& handle, Drawing::IScheduler::TimerCallback callback,
                   uint32_t intervalMs);
    void ApplyPathsIni();
    void WatchCollection(Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken>& token,
                         const Drawing::StringBuffer& path, Drawing::FileChangeCallback callback);
    void ReadTranslationTable();
    void RemoveProjectWindow(IEditorProjectWindow* window);
    void UnsubscribeFromWindow(IEditorProjectWindow* window);
    // The window that shows the project, for the dialogs about it; null when none does.
    Platform::WindowHandle GetOwnerOf(const Drawing::IProject* project) const;
    IEditorProjectWindow* GetLastActivatedProjectWindow() const;
    void LogError(const Drawing::StringBuffer& text) const override;
    uint32_t GetHandleCount() const { return _handleCount; }

    static void OnOneSecondTick(void* context, bool schedulerTerminating);
    void ShowIoServerConnectionState();
    static void OnFormulaBindingTick(void* context, bool schedulerTerminating);
    static void OnAnimationTick(void* context, bool schedulerTerminating);
    static void OnFlashTick(void* context, bool schedulerTerminating);
    static void OnLockChannelTick(void* context, bool schedulerTerminating);
    static void OnTranslationTableChanged(void* context);
    static void OnTranslationTableReloadTimer(void* context, bool schedulerTerminating);
    static void OnVariableCollectionChanged(void* context);
    static void OnProjectWindowDestroying(void* context, IEditorProjectWindow* window, const Drawing::NoEventArgument&);
    static void OnSymbolCollectionChanged(void* context);

    Drawing::Windows::AppGraphicObjects _graphics;
    std::thread::id _guiThreadId;
    std::unique_ptr<Drawing::Windows::LocalRetainServices> _localRetainService;
    // The process's chat service while the application lives, so every connection ends before static destruction.
    std::unique_ptr<Drawing::Windows::ChatService> _chatService;
    // The process's camera service: the camera feeds of every window share its streams.
    std::unique_ptr<Drawing::Windows::CameraService> _cameraService;
    Drawing::StringBuffer _registryRoot;
    std::unique_ptr<Drawing::IScheduler> _scheduler;
    std::unique_ptr<Drawing::Windows::IoServerConnection> _connection;
    // The pollers read through the connection's client: they are made after it and stopped before it goes.
    // The processor library outlives the symbol manager's readers.
    std::unique_ptr<ProcDCPLibrary::IProcDCPLibrary> _processorSymbols;
    std::unique_ptr<Drawing::Windows::EditorVariableManager> _variableManager;
    std::unique_ptr<Drawing::Windows::EditorSymbolManager> _symbolManager;
    bool _managersReleased = false;
    // Whether the playing windows show that the alarm server is out of reach.
    bool _ioServerConnectionLostShown = false;
    std::vector<Drawing::RefCountedPtr<IEditorProjectWindow>> _projectWindows;
    // The same windows as the editor's interface hands them out.
    std::vector<IEditorProjectWindow*> _projectWindowList;
    uint32_t _flashCounter = 0;
    Drawing::Windows::LocalLockTable _localLockTable;
    uint32_t _selectedTheme = 1;
    std::unique_ptr<Drawing::ITimerHandle> _oneSecondTimer;
    std::unique_ptr<Drawing::ITimerHandle> _formulaBindingTimer;
    std::unique_ptr<Drawing::ITimerHandle> _animationTimer;
    std::unique_ptr<Drawing::ITimerHandle> _flashTimer;
    Drawing::RefCountedPtr<Drawing::ColorTable> _defaultColorTable;
    Drawing::StringBuffer _pathsIniPath;
    Drawing::StringBuffer _mimicsFolder;
    Drawing::StringBuffer _setupFolder;
    Drawing::StringBuffer _variableCollectionPath;
    Drawing::StringBuffer _symbolCollectionPath;
    Drawing::StringBuffer _templateFolder;
    Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken> _translationTableWatch;
    Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken> _variableCollectionWatch;
    Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken> _symbolCollectionWatch;
    std::unique_ptr<Drawing::ITimerHandle> _translationTableReloadTimer;
    // What the dictionary held after the table was last read: the table is written back only when that
    // changed, and never over a table that exists but could not be read.
    std::vector<Drawing::StringBuffer> _savedLanguages;
    std::vector<Drawing::PhraseEntry> _savedPhrases;
    bool _translationTableUnreadable = false;
    std::map<float, std::vector<uint32_t>> _channelLists;
    uint32_t _channelListValue = 0;
    std::vector<std::thread> _exportThreads;
    IEditorProjectWindow* _currentProjectWindow = nullptr;
    IEditorProjectWindow* _translationTableRequester = nullptr;
    bool _exportRequested = false;
    std::vector<std::unique_ptr<LockChannelRecord>> _lockChannelData;
    std::map<Drawing::StringBuffer, uint32_t> _clipboardFormats;
    uint32_t _handleCount = 0;
    Drawing::StringBuffer _errorLogPath;
    std::function<void()> _quit;
};

// The path a command line names: the text inside a leading pair of quotes, or up to the first blank. False
// for an opening quote without its closing one.
bool ParseCommandLinePath(const Drawing::StringBuffer& commandLine, Drawing::StringBuffer& path);

// Resolves "." and ".." steps and doubled separators without touching the disk.
Drawing::StringBuffer CanonicalizePath(const Drawing::StringBuffer& path);

// Leaves the path as it is: there are no disk shares of this computer to resolve here.
void ConvertLocalSharePath(Drawing::StringBuffer& path);
