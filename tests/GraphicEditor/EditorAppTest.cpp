/*
 * Drives an EditorApp through its public calls, from its fixed answers and ticks over channel
 * locks, the translation table and recovery copies to the server connection and the project
 * windows. A test usually writes its files, calls Start and then acts on the host, firing the
 * timers of the test scheduler by hand instead of waiting for them. Outcomes are read from return
 * values, the error log, recorded message boxes and files on disk. Several tests end the
 * application with app.reset as a step of their own, because the translation table is written at
 * that point.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "DrawingD2D/ExecutableVersion.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "Dialogs/TranslationTableExporter.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Exception.h"
#include "EditorAppTestSupport.h"
#include "HintManager.h"
#include "IEditArea.h"
#include "IEditorProject.h"
#include "IoServerConnection.h"
#include "UndoRedo.h"
#include "support/CuttableIoServer.h"
#include "support/FatalErrors.h"
#include "support/ReadScenario.h"
#include "support/ZipArchive.h"

using Drawing::StringBuffer;
using TestSupport::EditorAppFixture;

namespace {

std::u16string Text(const StringBuffer& text)
{
    // Returns a copy, so the result stays valid when the argument is a temporary returned by a
    // host call.
    return std::u16string(text.View());
}

// Counts the events raised on the application as the library sees it.
template <typename E>
struct EventCounter {
    // Subscribes with its own address as the context, and the destructor unsubscribes with the
    // same three values. A counter must therefore stay where it was built, and its source must
    // outlive it. A copy would never have subscribed but would still unsubscribe.
    explicit EventCounter(const void* source) : source(source)
    {
        Drawing::SubscribeEvent<E>(source, &EventCounter::Handle, this);
    }
    ~EventCounter() { Drawing::UnsubscribeEvent<E>(source, &EventCounter::Handle, this); }
    static void Handle(void* context, typename E::Sender*, const typename E::Argument& argument)
    {
        auto* counter = static_cast<EventCounter*>(context);
        ++counter->count;
        // Only an event with a uint32_t argument has a value to keep. For the others the
        // assignment is not compiled at all and last stays 0.
        if constexpr (std::is_same_v<typename E::Argument, uint32_t>)
            counter->last = argument;
    }
    const void* source;
    int count = 0;
    uint32_t last = 0;
};

using EditorAppTest = EditorAppFixture;

TEST_F(EditorAppTest, TheHostAnswersItsFixedOperationsAsTheTableSays)
{
    EditorApp& host = Start();
    EXPECT_EQ(Text(StringBuffer(host.GetProductName())), u"KOVA");
    EXPECT_EQ(Text(host.GetRegistryRoot()), u"SOFTWARE\\Dorvik\\KOVA\\");
    // The second argument decides here: 4 gives true for button 0 as well as 17, while 3 gives
    // false for button 0.
    EXPECT_TRUE(host.GetEASButtonStatus(0, 4));
    EXPECT_TRUE(host.GetEASButtonStatus(17, 4));
    EXPECT_FALSE(host.GetEASButtonStatus(0, 3));
    // Descriptions count from one although the index counts from zero, so index 0 is Panel 1.
    EXPECT_EQ(Text(host.GetEASCabinDescription(0)), u"Cabin Panel 1");
    EXPECT_EQ(Text(host.GetGEADeadManDescription()), u"GEA DeadMan");
    EXPECT_EQ(Text(host.GetMiscellaneousString(1, 2)), u"Not Implemented");
    // The number goes into the text as it is, even a negative one.
    EXPECT_EQ(Text(host.GetTOPButtonDescription(-3)), u"Top button -3");
    EXPECT_EQ(std::u16string(host.GetKEPClientString(0)), u"English");
    EXPECT_EQ(std::u16string(host.GetKEPClientString(1)), u"Not Implemented");
    EXPECT_TRUE(host.GetSystemFolder(5).IsEmpty());
    // Below the native path root, in its separators: no path the editor shows or logs mixes the two.
    EXPECT_EQ(Text(host.GetSystemFolder(6)), Text(StoredPath("data")) + u"/Dorvik/System/SETUP");
    EXPECT_EQ(Text(host.GetSystemFolder(7)), Text(StoredPath("data")) + u"/Dorvik/System/TEMPLATE");
    EXPECT_EQ(Text(host.GetTranslationTablePath()),
              Text(StoredPath("data")) + u"/Dorvik/System/SETUP/MIMICS/TranslationTable.xlsx");
    EXPECT_FALSE(host.CheckAllowance(1));
    EXPECT_EQ(host.GetDimmingValue(), 0u);
    EXPECT_FALSE(host.GetGEADeadManStatus());
    EXPECT_FALSE(host.GetTOPButtonStatus(1, 1));
    EXPECT_EQ(host.GetAlarmCount(0xFFFFFFFF, 0, 0), 0u);
    EXPECT_EQ(host.GetKEPClientApplicationNumber(), 0u);
    EXPECT_EQ(host.GetClockOffsetMinutes(), 0);
    EXPECT_EQ(host.GetLoginSession(), nullptr);
    EXPECT_TRUE(host.GetLocalLockTable().empty());
    EXPECT_NE(host.GetLocalRetainService(), nullptr);
    EXPECT_NE(host.GetDefaultColorTable(), nullptr);
    EXPECT_EQ(host.SetChannelListValue(7), 7u);

    // This is the HRESULT E_NOTIMPL. The literal is larger than the greatest int32_t, so it needs
    // the explicit cast to become the negative value the calls return.
    constexpr int32_t notImplemented = int32_t(0x80004001);
    // Starts at a value that is neither zero nor a likely answer, so the check after the loop
    // shows that both patrol timer calls left their output untouched.
    uint32_t out = 99;
    for (int32_t result : {host.CallAllEASPanels(), host.CallEASCabinPanel(1), host.SelectEASCabinPanel(1, 2),
                           host.SetEASAlongside(true), host.SetEASAttended(false), host.ResetGEADeadMan(),
                           host.GetPatrolTimerStatus(out), host.GetPatrolTimerValue(1, out)})
        EXPECT_EQ(result, notImplemented);
    EXPECT_EQ(out, 99u);
}

// The C library converts this instant, but its year does not fit a LocalTime's: once it came back as a year
// below -2 000 000 000.
TEST_F(EditorAppTest, ATimeWhoseYearDoesNotFitIsNotConverted)
{
    EditorApp& host = Start();
    Drawing::LocalTime local{};
    // At 31 556 952 seconds to an average year this is 2 147 482 678 years after 1970, that is the
    // year 2 147 484 648, beyond the largest 32-bit int, 2 147 483 647. The C library's tm counts
    // years from 1900, so there it is 2 147 482 748 and still fits; only adding the 1900 goes
    // over.
    EXPECT_FALSE(host.GetLocalTime(67'768'007'790'477'456, local));
    // The epoch itself converts, which shows that the refusal above depends on the instant.
    EXPECT_TRUE(host.GetLocalTime(0, local));
}

TEST_F(EditorAppTest, OperationsTheEditorDoesNotOfferThrowWithTheirTexts)
{
    EditorApp& host = Start();
    // Each row wraps its call in a function, so nothing runs until the loop below calls it inside
    // the try block. The label goes into the trace to tell which row failed.
    const struct {
        const char* label;
        std::function<void()> call;
        const char16_t* text;
    } cases[] = {
        {"acknowledge alarms", [&] { host.AcknowledgeAlarms(1001); }, u"Alarms acknowledge Not implemented in KOVA"},
        {"acknowledge group", [&] { host.AcknowledgeGroupAlarms({1001}, {}); }, u"Not implemented in KOVA"},
        {"acknowledge list", [&] { host.AcknowledgeAlarmListAlarms({}, {}); }, u"Acknowledge of Alarms Not implemented in KOVA"},
        {"runtime command", [&] { host.ExecuteKEPClientCommand(1); }, u"GeneralKEPClientCommands Not implemented in KOVA"},
        {"TOP button", [&] { host.HandleTOPButtonPressed(2); }, u"TopButton Handling Not implemented in KOVA"},
        {"acknowledge one", [&] { host.AcknowledgeAlarm(); }, u"Acknowledge of Alarm Not implemented in KOVA"},
        {"apply value", [&] { host.ApplyChannelValue(1, 1001, 2.f); }, u"Set Channel Value Not implemented in KOVA"},
        {"write value", [&] { host.WriteChannelValue(1001, 2.f); }, u"Set Channel Value Not implemented in KOVA"},
        {"write double", [&] { host.WriteChannelValueDouble(1001, 2.0); }, u"Set Channel Value Not implemented in KOVA"},
        {"library write", [&] { host.SetChannelValue(1001, 2.f); }, u"Set Channel Value Not implemented in KOVA"},
        {"dimming", [&] { host.SetDimmingTheme(3); }, u"Set Dimming Not implemented in KOVA"},
        {"print",
         [&] {
             // The call wants a pointer for its output, so this row needs a local variable to
             // point to.
             uint32_t available = 0;
             host.RequestPrint(1, &available, 0, 1);
         },
         u"Set Request Print Command Not implemented in KOVA"},
        {"skip", [&] { host.SkipChannel(1001, true); }, u"Skip Channel Not implemented in KOVA"},
        {"horn", [&] { host.RequestStopHorn(); }, u"Stop Horn Not implemented in KOVA"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        try {
            entry.call();
            // Reached only when the call returns normally. An exception of another type is not
            // caught here and ends the whole test as failed, leaving the later rows unchecked.
            ADD_FAILURE() << "no exception";
        } catch (const Drawing::NotImplementedException& exception) {
            EXPECT_EQ(Text(exception.GetMessage()), entry.text);
        }
    }
}

TEST_F(EditorAppTest, WithoutAServerTheServerOperationsAnswerNotConnectedAndTheCollectorsAreMissing)
{
    EditorApp& host = Start();
    // The HRESULT form of the Windows error 5023 (0x139F). These three calls report the missing
    // server through their result and do not throw.
    constexpr int32_t notConnected = int32_t(0x8007139F);
    uint32_t channels[30] = {};
    uint32_t count = 0;
    Drawing::Windows::_CHANTEXTRECORD record{};
    EXPECT_EQ(host.LockChannel(1001, 3), notConnected);
    EXPECT_EQ(host.FindChannelsByName(0, u"PUMP", 5, channels, &count), notConnected);
    EXPECT_EQ(host.ReadChannelTextRecord(0, 1001, &record), notConnected);
    // The editor's own symbol and variable managers are made on first request, server or not, and kept.
    EXPECT_NE(host.GetVariableManager(), nullptr);
    EXPECT_EQ(host.GetVariableManager(), host.GetVariableManager());
    EXPECT_NE(host.GetSymbolManager(), nullptr);
    EXPECT_EQ(host.GetSymbolManager(), host.GetSymbolManager());
    // Both calls need the channel collector, which this application does not have without a
    // server. They answer with a broken invariant that carries the checked condition as its text,
    // not with an error code.
    EXPECT_BROKEN_INVARIANT(host.GetValueHistory(1001, 1000), u"_channelCollector != nullptr");
    EXPECT_BROKEN_INVARIANT(host.GetChannelListByName(StringBuffer(u"List")), u"_channelCollector != nullptr");
}

TEST_F(EditorAppTest, ChannelListsAreKeptByKey)
{
    EditorApp& host = Start();
    // The keys are floats, so a list is found again only by exactly the same value. 1.5 and 2 have
    // exact binary forms, which makes them dependable keys here.
    host.AddToChannelList(1.5f, 1001);
    host.AddToChannelList(1.5f, 1002);
    // Clearing a key that has no list yet creates an empty one, which is why 2 appears in the
    // expected map.
    host.ClearChannelList(2.f);
    EXPECT_EQ(host.GetChannelLists(), (std::map<float, std::vector<uint32_t>>{{1.5f, {1001, 1002}}, {2.f, {}}}));
    host.ClearChannelList(1.5f);
    // Clearing empties the list but keeps its key; at would throw if the entry had been removed.
    EXPECT_TRUE(host.GetChannelLists().at(1.5f).empty());
}

TEST_F(EditorAppTest, ThemeChangesAreAnnouncedOnlyWhenTheThemeDiffers)
{
    EditorApp& host = Start();
    // Theme changes are raised on the same source object as the ticks.
    EventCounter<Drawing::SelectedThemeChangedEvent> changes(host.GetTickEventSource());
    EXPECT_EQ(host.GetSelectedTheme(), 1u);
    // Theme 1 is already selected, so setting it again raises nothing. The change to 4 that
    // follows is the first event and carries the new theme.
    host.SetSelectedTheme(1);
    EXPECT_EQ(changes.count, 0);
    host.SetSelectedTheme(4);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(changes.last, 4u);
}

TEST_F(EditorAppTest, TheFourTicksRunOnTheirTimersAndTheFlashWaitsWhileTheCurrentProjectIsPaused)
{
    EditorApp& host = Start();
    ASSERT_EQ(scheduler->timers.size(), 4u);
    std::vector<uint32_t> intervals;
    for (const auto& timer : scheduler->timers)
        intervals.push_back(timer->intervalMs);
    // The order matters as well as the values: the test takes the fourth timer, index 3, as the
    // flash further down.
    EXPECT_EQ(intervals, (std::vector<uint32_t>{1000, 500, 30, 500}));

    EventCounter<Drawing::OneSecondTickEvent> seconds(host.GetTickEventSource());
    EventCounter<Drawing::FormulaBindingEvent> formulas(host.GetTickEventSource());
    EventCounter<Drawing::AnimationTickEvent> animations(host.GetTickEventSource());
    EventCounter<Drawing::FlashEvent> flashes(host.GetTickEventSource());
    scheduler->FireAll();
    // One round fires each timer once, so the four counters add up to 4, and the flash counter has
    // moved from 0 to 1.
    EXPECT_EQ(seconds.count + formulas.count + animations.count + flashes.count, 4);
    EXPECT_EQ(host.GetFlashCounter(), 1u);

    const OpenedProjectWindow opened = host.OpenProjectWindow(StringBuffer(), nullptr, 0, false);
    ASSERT_TRUE(opened.window);
    const auto& flash = scheduler->timers[3];
    // The opened window is the current one, so pausing its project is what holds the flash back.
    opened.project->SetPaused(true);
    // The second argument says whether the timer was cancelled; false makes this an ordinary tick.
    flash->callback(flash->context, false);
    EXPECT_EQ(flashes.count, 1);
    // A flash held back is not counted either, so the counter goes on from 1 to 2 after the pause
    // and skips no number.
    EXPECT_EQ(host.GetFlashCounter(), 1u);
    opened.project->SetPaused(false);
    flash->callback(flash->context, false);
    EXPECT_EQ(flashes.count, 2);
    EXPECT_EQ(flashes.last, 2u);
}

TEST_F(EditorAppTest, DestroyingTheApplicationWithItsTicksRunningCallsNoTickCancelled)
{
    // The real scheduler calls each remaining timer cancelled; the ticks are released before it goes.
    EditorApp::Services services;
    services.errorLogPath = StoredPath("GraphicEditor.error.log");
    services.quit = [] {};
    // Built directly and not through Start, with no scheduler among the services, so the
    // application runs its own.
    app = std::make_unique<EditorApp>(std::move(services));
    EXPECT_EQ(app->GetScheduler()->GetTimerCount(), 4u);
    EXPECT_NO_THROW(app.reset());
}

// An application whose channel locking the test sees, or refuses as a connected server would.
class LockRecordingApp : public EditorApp {
public:
    using EditorApp::EditorApp;
    int32_t LockChannel(uint32_t channel, uint32_t seconds) override
    {
        // Recorded before the refusal, so an attempt that throws still shows up in locks.
        locks.push_back({channel, seconds});
        if (refuse)
            throw Drawing::NotImplementedException(u"Set Channel Value Not implemented in KOVA");
        return 0;
    }
    std::vector<std::pair<uint32_t, uint32_t>> locks;
    bool refuse = false;
};

TEST_F(EditorAppTest, ALockCountdownLocksOncePerSecondDownToZeroAndStops)
{
    LockRecordingApp& host = Start<LockRecordingApp>();
    host.StartChannelLockTimer(1001, 3);
    // The four ticks of the application plus the countdown. The countdown was added last, so it is
    // the one at the back.
    ASSERT_EQ(scheduler->RunningCount(), 5u);
    const auto countdown = scheduler->timers.back();
    EXPECT_EQ(countdown->intervalMs, 1000u);
    for (int tick = 0; tick < 3; ++tick)
        countdown->callback(countdown->context, false);
    using Lock = std::pair<uint32_t, uint32_t>;
    // Each tick first takes a second off and then locks for what remains. From 3 the locks are for
    // 2, 1 and 0 seconds, and after the 0 the timer stops itself.
    EXPECT_EQ(host.locks, (std::vector<Lock>{{1001, 2}, {1001, 1}, {1001, 0}}));
    EXPECT_FALSE(countdown->running);
}

TEST_F(EditorAppTest, ALockRefusedInTheCountdownEndsItAndIsLogged)
{
    LockRecordingApp& host = Start<LockRecordingApp>();
    host.refuse = true;
    host.StartChannelLockTimer(1002, 5);
    const auto countdown = scheduler->timers.back();
    // The exception from LockChannel must end inside the tick. The tick logs it with the channel
    // number and stops the timer, so there is one attempt although five seconds were asked for.
    EXPECT_NO_THROW(countdown->callback(countdown->context, false));
    EXPECT_FALSE(countdown->running);
    EXPECT_EQ(host.locks.size(), 1u);
    EXPECT_TRUE(ErrorLog().contains("Locking channel 1002 failed: Set Channel Value Not implemented in KOVA"));
}

// Translation tables in the mimics folder: a workbook with one phrase and its second-language text.
class TranslationTableTest : public EditorAppFixture {
protected:
    // Builds a small workbook: a zip with a shared string table and one sheet. The cells hold
    // positions in that table, so row 10 has the headings (0 and 1) and row 11 the phrase and its
    // translation (2 and 3). Table("Pump", "Pumpe") thus puts Pump in B11 and Pumpe in C11. The
    // arguments go into the XML unescaped, so they must not contain markup characters such as & or
    // <.
    static std::string Table(const char* phrase, const char* text)
    {
        auto part = [](const std::string& body) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n" + body;
        };
        const std::string strings = part("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                         "<si><t>English</t></si><si><t>AltLanguage</t></si><si><t>" +
                                         std::string(phrase) + "</t></si><si><t>" + text + "</t></si></sst>");
        const std::string sheet =
            part("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                 "<row r=\"10\"><c r=\"B10\" t=\"s\"><v>0</v></c><c r=\"C10\" t=\"s\"><v>1</v></c></row>"
                 "<row r=\"11\"><c r=\"B11\" t=\"s\"><v>2</v></c><c r=\"C11\" t=\"s\"><v>3</v></c></row>"
                 "</sheetData></worksheet>");
        return TestSupport::MakeZip({{"xl/sharedStrings.xml", strings}, {"xl/worksheets/sheet1.xml", sheet}});
    }

    QString TablePath() const { return Path("data") + "/Dorvik/System/SETUP/MIMICS/TranslationTable.xlsx"; }

    void WriteTable(const std::string& bytes)
    {
        // The folder need not exist yet: a test may write the table before it starts the
        // application.
        QDir().mkpath(QFileInfo(TablePath()).absolutePath());
        QFile file(TablePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    QByteArray ReadTable() const
    {
        QFile file(TablePath());
        // A table that cannot be opened reads as empty, so a comparison with the expected bytes
        // fails in the ordinary way.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Looks the phrase up in a copy of the dictionary's entries. Language 1 is the second
    // language, the same index the tests pass to SetTranslation. An unknown phrase and a phrase
    // without that text both give an empty string.
    static std::u16string AltText(const char16_t* phrase)
    {
        for (const Drawing::PhraseEntry& entry : Drawing::GetDictionary()->CopyEntries()) {
            if (entry.GetPhrase() == phrase) {
                const StringBuffer* text = entry.Find(1);
                return text != nullptr ? Text(*text) : std::u16string();
            }
        }
        return std::u16string();
    }
};

// Hands out the watch callbacks instead of watching, so that the test says when a file changed.
class WatchRecordingApp : public EditorApp {
public:
    using EditorApp::EditorApp;
    Drawing::RefCountedPtr<Drawing::IFileChangeNotificationToken> WatchFileChanges(const StringBuffer& path,
                                                                                   Drawing::FileChangeCallback callback,
                                                                                   void* context, bool) override
    {
        // The context is kept as a bare pointer, so a recorded callback may be called only while
        // the object behind it is alive.
        watches.push_back({Text(path), callback, context});
        return nullptr;
    }
    struct Watch {
        std::u16string path;
        Drawing::FileChangeCallback callback;
        void* context;
    };
    std::vector<Watch> watches;
};

TEST_F(TranslationTableTest, AChangedTableIsReadAgainAfterItsPauseOnATimerNotAtOnce)
{
    // Must be there before Start, because the table is read at start-up: the first lookup finds
    // Pumpe without any explicit load.
    WriteTable(Table("Pump", "Pumpe"));
    WatchRecordingApp& host = Start<WatchRecordingApp>();
    EXPECT_EQ(AltText(u"Pump"), u"Pumpe");
    host.LoadTranslationTable();
    // Start-up and the further load leave one watch between them, so a change to the file calls
    // back once.
    ASSERT_EQ(host.watches.size(), 1u);
    EXPECT_TRUE(QString::fromStdU16String(host.watches[0].path).endsWith("TranslationTable.xlsx"));

    WriteTable(Table("Pump", "Pumpa"));
    // Reports the change by hand. The dictionary still has the old text afterwards, because the
    // callback only starts a timer and leaves the reading to it.
    host.watches[0].callback(host.watches[0].context);
    EXPECT_EQ(AltText(u"Pump"), u"Pumpe");
    const auto reload = scheduler->timers.back();
    EXPECT_EQ(reload->intervalMs, EditorApp::TranslationTableReloadDelayMs);
    EXPECT_TRUE(reload->running);

    // Firing the timer does the reload, and the timer then stops, so one change leads to one read.
    reload->callback(reload->context, false);
    EXPECT_EQ(AltText(u"Pump"), u"Pumpa");
    EXPECT_FALSE(reload->running);
}

TEST_F(TranslationTableTest, TheTableIsWrittenAtExitOnlyWhenItChanged)
{
    const std::string original = Table("Pump", "Pumpe");
    WriteTable(original);
    Start();
    // Destroying the application is its exit. The file is compared byte by byte, so even a rewrite
    // with the same phrases would show if it packed the workbook differently.
    app.reset();
    EXPECT_EQ(ReadTable(), QByteArray::fromStdString(original));

    Start();
    // Changes the dictionary behind the application's back; the exit has to notice the difference
    // and write the table.
    Drawing::GetDictionary()->SetTranslation(1, StringBuffer(u"Pump"), StringBuffer(u"Pumpa"));
    app.reset();
    EXPECT_NE(ReadTable(), QByteArray::fromStdString(original));
    // Starts again with a fresh dictionary, so the Pumpa found below must have come from the file
    // and not from memory.
    Drawing::CreateDictionary();
    Start();
    EXPECT_EQ(AltText(u"Pump"), u"Pumpa");
}

TEST_F(TranslationTableTest, ATableThatCouldNotBeReadIsNeverWrittenOver)
{
    WriteTable("not a workbook");
    Start();
    EXPECT_TRUE(ErrorLog().contains("could not be read"));
    // Gives the dictionary a change that would normally be written at exit. The failed read has to
    // hold that back, or a damaged table would be replaced by one holding little more than this
    // phrase.
    Drawing::GetDictionary()->SetTranslation(1, StringBuffer(u"Valve"), StringBuffer(u"Ventil"));
    app.reset();
    EXPECT_EQ(ReadTable(), QByteArray("not a workbook"));
}

// A progress box that only tells when the export shows its first drawing.
class FirstStatusBox final : public Drawing::Windows::IProgressBarWindowManager {
public:
    // Counting does nothing because the box lives on the test's stack: a reference-counted pointer
    // may hold it but must not delete it.
    void AddRef() override {}
    void Release() override {}
    void Draw(Drawing::IRenderer&) override {}
    uint32_t HitTest(Drawing::IRenderer&, float, float) override { return 0; }
    bool OnMouseDown(Drawing::IRenderer&, uint32_t, float, float) override { return false; }
    bool OnMouseUp(Drawing::IRenderer&, uint32_t, float, float) override { return false; }
    bool SetCursor(Drawing::IRenderer&, float, float, uint32_t) override { return false; }
    bool OnMouseMove(Drawing::IRenderer&, uint32_t, float, float) override { return false; }
    void CreateProgressControl(QWidget*) override {}
    QProgressBar* GetProgressControl() override { return nullptr; }
    void SetProgressControl(QProgressBar*) override {}
    void SetStatusText(const StringBuffer&) override
    {
        // The member is emptied before the call, so later status texts do nothing, and a status
        // text arriving while the function runs cannot start it a second time.
        if (auto first = std::exchange(onFirstStatus, nullptr))
            first();
    }
    std::function<void()> onFirstStatus;
};

// The application ends while a translation-table export has read the first of two drawings: the table it
// writes at its end keeps the translation it had.
TEST_F(TranslationTableTest, EndingDuringAnExportKeepsTheTranslationsInTheTable)
{
    const std::string original = Table("Pump", "Pumpe");
    WriteTable(original);
    EditorApp& host = Start();
    ASSERT_EQ(AltText(u"Pump"), u"Pumpe");
    const QString mimics = QFileInfo(TablePath()).absolutePath();
    // Two drawings, so that one is still to come when the first is announced. Their only text is
    // Valve, while the phrase in the table, Pump, is used in neither; it is the one an unfinished
    // export could lose.
    for (const char* name : {"/A.dorv", "/B.dorv"}) {
        QFile drawing(mimics + name);
        ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
        drawing.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\">\r\n"
                      "<Children>\r\n<TextBox Width=\"50\" Height=\"20\" Text=\"Valve\"/>\r\n</Children>\r\n"
                      "</RootElement>\r\n");
    }
    // Declared before the target that points to it, so it is destroyed after that pointer.
    FirstStatusBox box;
    bool ended = false;
    box.onFirstStatus = [&] {
        // Destroys the application from inside the export's own callback. The reference host is
        // dangling from here on, so nothing after the export's start may use it.
        app.reset();
        ended = true;
    };
    TranslationExportTarget target;
    target.progressBox = Drawing::RefCountedPtr<Drawing::Windows::IProgressBarWindowManager>(&box, Drawing::addRef);
    ASSERT_TRUE(TranslationTableExporter::Start(host.GetMimicsFolder(), host.GetTranslationTablePath(), target));
    // Waits for the export's reading to finish. What it left in this thread's event queue is
    // handled by the loops below.
    TranslationTableExporter::Join();
    for (int i = 0; i < 10 && !ended; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Further rounds after the end, so that anything still queued by the export runs as well, with
    // the application already gone.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ReadTable(), QByteArray::fromStdString(original));
    EXPECT_FALSE(TranslationTableExporter::IsRunning());
}

using RecoveryCopyTest = EditorAppFixture;

TEST_F(RecoveryCopyTest, ModifiedDrawingsGoToRecoveryFilesBesideThemAndTheDrawingsStayAsTheyWere)
{
    const StringBuffer changedPath = WriteDrawing("Pump.dorv");
    const StringBuffer untouchedPath = WriteDrawing("Valve.dorv");
    EditorApp& host = Start();
    QFile drawing(Path("Pump.dorv"));
    ASSERT_TRUE(drawing.open(QIODevice::ReadOnly));
    const QByteArray before = drawing.readAll();
    drawing.close();

    const OpenedProjectWindow changed = host.OpenProjectWindow(changedPath, nullptr, 0, false);
    const OpenedProjectWindow untouched = host.OpenProjectWindow(untouchedPath, nullptr, 0, false);
    ASSERT_TRUE(changed.window && untouched.window);
    // Records a step whose two functions do nothing: the drawing counts as modified while its
    // content stays the same.
    changed.project->GetActionList()->RecordDone(MakeUndoRedoAction(u"Edit", [] {}, [] {}));

    // The answer has one line for each copy written. The untouched drawing gets neither a line nor
    // a file.
    const StringBuffer told = host.SaveRecoveryCopies();
    EXPECT_EQ(Drawing::Windows::ToQString(told), "Recovery copy written: " + Path("Pump.recovered.dorv") + "\r\n");
    EXPECT_TRUE(QFileInfo::exists(Path("Pump.recovered.dorv")));
    EXPECT_FALSE(QFileInfo::exists(Path("Valve.recovered.dorv")));
    ASSERT_TRUE(drawing.open(QIODevice::ReadOnly));
    EXPECT_EQ(drawing.readAll(), before);
    EXPECT_TRUE(ErrorLog().contains("Recovery copy written: " + Path("Pump.recovered.dorv")));
    // A recovery copy is not a save, so the drawing still counts as modified.
    EXPECT_TRUE(changed.project->GetActionList()->IsModified());
    // Clears the modified state, so the fixture does not end the application with unsaved changes.
    changed.project->GetActionList()->MarkSaved();
}

// An untitled drawing's copy goes to the mimics folder: the user is told the file's real path.
TEST_F(RecoveryCopyTest, AnUntitledDrawingsCopyIsNamedByItsNativePath)
{
    EditorApp& host = Start();
    const OpenedProjectWindow untitled = host.OpenProjectWindow(StringBuffer(), nullptr, 0, false);
    ASSERT_TRUE(untitled.window);
    untitled.project->GetActionList()->RecordDone(MakeUndoRedoAction(u"Edit", [] {}, [] {}));
    const std::string told = host.SaveRecoveryCopies().ToUtf8();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The slash at its end requires an absolute native path.
    EXPECT_EQ(told.rfind("Recovery copy written: /", 0), 0u) << told;
    EXPECT_EQ(told.find('\\'), std::string::npos) << told;
    EXPECT_TRUE(told.ends_with("/Untitled.recovered.dorv\r\n")) << told;
    // The text before the path is 23 characters long and the line break after it takes 2, so the
    // path has 25 characters fewer than the whole message.
    const std::string path = told.substr(23, told.size() - 25);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path))) << path;
    untitled.project->GetActionList()->MarkSaved();
}

// The fatal-error report shows the versions the about box shows, not 0.0.0.0.
TEST_F(RecoveryCopyTest, TheFatalReportKnowsTheProductsVersion)
{
    Start();
    uint32_t fileMS = 0, fileLS = 0, productMS = 0, productLS = 0;
    ASSERT_TRUE(Drawing::Windows::GetExecutableVersion(fileMS, fileLS, productMS, productLS));
    // Each 32-bit value packs two numbers, the first in the upper 16 bits. With productMS
    // 0x00010002 and productLS 0x00030004 the text would be 1.2.3.4.
    const std::string product = std::to_string(productMS >> 16) + "." + std::to_string(productMS & 0xFFFF) + "." +
                                std::to_string(productLS >> 16) + "." + std::to_string(productLS & 0xFFFF);
    EXPECT_EQ(product, KOVA_PRODUCT_VERSION_TEXT);
    const std::string file = std::to_string(fileMS >> 16) + "." + std::to_string(fileMS & 0xFFFF) + "." +
                             std::to_string(fileLS >> 16) + "." + std::to_string(fileLS & 0xFFFF);
    EXPECT_EQ(file, KOVA_FILE_VERSION_TEXT);
}

using IoServerConnectionWatchTest = EditorAppFixture;

// Waits, handling the GUI thread's events, for what another thread makes true; false after a long while.
template <typename Predicate>
bool WaitFor(Predicate done)
{
    // The steady clock is not moved by changes to the system time. The condition is checked before
    // the deadline, so it runs at least once, and it may do work itself, as the callers that fire
    // the timers from it do.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Closes the top hint of the canvas through its close box, as a user does once the hints have slid into
// place, and answers its id (which the hint manager remembers as closed by the user); 0 without any hint.
uint32_t CloseTopHint(IEditArea& area)
{
    Drawing::Windows::ZoomableWindow* canvas = area.GetZoomableWindow();
    Drawing::Windows::IHintManager* hints = area.GetHintManager();
    if (canvas == nullptr || hints == nullptr)
        return 0;
    // Waits without handling events, since only time has to pass for the hints to reach their
    // place. The repaint that follows draws at once instead of queueing, so the search runs
    // against the settled positions.
    const auto slid = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < slid)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    canvas->repaint();
    // Empties the stored list of hidden hints first, so that the id read back afterwards comes
    // from this click.
    Drawing::Windows::WriteHiddenHints({});
    // Searches pixel by pixel, row by row from the top, so the first close box it meets belongs to
    // the topmost hint.
    for (int y = 0; y < canvas->height(); ++y) {
        for (int x = 0; x < canvas->width(); ++x) {
            if (hints->HitTest(*canvas, float(x), float(y)) != Drawing::Windows::IHintManager::HitCloseBox)
                continue;
            hints->OnMouseUp(*canvas, Drawing::Windows::IHintManager::HitCloseBox, float(x), float(y));
            std::vector<uint32_t> closed;
            Drawing::Windows::ReadHiddenHints(closed);
            return closed.empty() ? 0 : closed.back();
        }
    }
    return 0;
}

// The values from the server are blanked when it goes: the playing window says the connection is lost and what
// that does to the values, the error log notes when it went and when it came back.
TEST_F(IoServerConnectionWatchTest, ALostAlarmServerIsShownAndLoggedWhilePlaying)
{
    // Shared between the test and the connection: the application uses it as its server while the
    // test cuts and restores it.
    auto line = std::make_shared<TestSupport::CuttableIoServer>(std::make_shared<Drawing::Windows::IoServerSimulator>(
        TestSupport::ReadScenario("channel 1001 kind=1 value=5\n")));
    EditorApp& host = Start([&](EditorApp::Services& services) {
        // Replaces the connection with one whose connect function ignores the dialog and hands
        // over the simulated server straight away, so no user is needed.
        services.connection = [line](Drawing::Windows::IEditorKEPClientApplication& application) {
            return std::make_unique<Drawing::Windows::IoServerConnection>(
                application, Drawing::Windows::ServerConnectDialogServices{},
                [line](Drawing::Windows::IServerConnectDialog&, QWidget*) { return std::shared_ptr<IIoServer>(line); });
        };
    });
    const OpenedProjectWindow opened = host.OpenProjectWindowAtPath(WriteDrawing("Pump.dorv"), nullptr, 0, false);
    ASSERT_TRUE(opened.window);
    auto* rectangle = static_cast<Drawing::BindableObject*>(opened.project->GetRootElement()->GetChild(0));
    // Binds the X of the drawing's first element to channel 1001, the channel in the simulator's
    // scenario, so the playing drawing depends on a value from the server.
    auto binding = Drawing::MakeRefCounted<Drawing::Windows::ChannelValueBinding>();
    binding->SetTargetPropertyName(StringBuffer(u"X"));
    binding->SetChannelNumber(1001);
    rectangle->InsertBinding(0, binding.Get());
    opened.project->StartPlaying(nullptr);
    ASSERT_TRUE(opened.project->IsPlaying());
    QCoreApplication::processEvents();
    IEditArea* area = opened.window->GetEditArea();
    ASSERT_NE(area, nullptr);
    // One round of ticks with the server answering: nothing about the connection may be logged
    // before the first cut.
    scheduler->FireAll();
    EXPECT_FALSE(ErrorLog().contains("ZA Ridoza"));
    // Cuts or restores the line and then fires the timers again and again, because neither the
    // poll nor the tick that reports it runs by itself here. The log keeps its earlier lines, so
    // the caller gives the total number of occurrences: the second loss waits for 2.
    const auto cutAndWait = [&](bool cut, const char* logged, int times) {
        line->Cut(cut);
        return WaitFor([&] {
            scheduler->FireAll();
            return ErrorLog().count(logged) == times;
        });
    };
    constexpr uint32_t lostHint = 25;

    // The collector's next poll finds no server, and the next second's tick tells; once the server answers
    // again the hint goes.
    ASSERT_TRUE(cutAndWait(true, "The connection to the ZA Ridoza was lost.", 1)) << ErrorLog().toStdString();
    EXPECT_TRUE(ErrorLog().contains("Until it is back, the values from it are blank (\"----\", empty bars and lists)."))
        << ErrorLog().toStdString();
    EXPECT_FALSE(ErrorLog().contains("keep their last state")) << "what is shown is blanked, not kept";
    ASSERT_TRUE(cutAndWait(false, "The connection to the ZA Ridoza is back.", 1)) << ErrorLog().toStdString();
    // Either no hint is left, which gives 0, or another one is on top; the lost-connection hint
    // has gone without the user closing it.
    EXPECT_NE(CloseTopHint(*area), lostHint);

    // A second loss has to bring the hint back, this time on top, where closing it answers its id.
    ASSERT_TRUE(cutAndWait(true, "The connection to the ZA Ridoza was lost.", 2)) << ErrorLog().toStdString();
    EXPECT_EQ(CloseTopHint(*area), lostHint) << "the newest hint says the connection is lost";
    opened.project->StopPlaying();
}

TEST(CommandLinePath, TheQuotedTextOrTheTextUpToTheFirstBlank)
{
    const struct {
        const char* label;
        const char16_t* commandLine;
        bool parsed;
        const char16_t* path;
    } cases[] = {
        {"empty", u"", true, u""},
        {"quoted with blanks and a further argument", u"\"/data/my drawings/Pump.dorv\" /print", true,
         u"/data/my drawings/Pump.dorv"},
        {"two unquoted paths", u"/data/Pump.dorv /data/Valve.dorv", true, u"/data/Pump.dorv"},
        {"one path", u"/data/Pump.dorv", true, u"/data/Pump.dorv"},
        {"opening quote without its closing one", u"\"unterminated", false, u""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        StringBuffer path;
        EXPECT_EQ(ParseCommandLinePath(StringBuffer(entry.commandLine), path), entry.parsed);
        // The path is compared only for a command line that parsed; after a failure its content is
        // left open.
        if (entry.parsed) {
            EXPECT_EQ(Text(path), entry.path);
        }
    }
}

TEST(CommandLinePath, CanonicalisationResolvesStepsWithoutTheDisk)
{
    // The single dot is dropped and the double dot takes mimics away with it, which leaves
    // /data/Pump.dorv. These folders need not exist.
    EXPECT_EQ(Text(CanonicalizePath(StringBuffer(u"/data/./mimics/../Pump.dorv"))), u"/data/Pump.dorv");
    EXPECT_EQ(Text(CanonicalizePath(StringBuffer(u"/data//Pump.dorv"))), u"/data/Pump.dorv");
    StringBuffer share(u"\\\\host\\share\\Pump.dorv");
    // Works on its argument in place. A share on another host has no local path to become, so the
    // text stays the same.
    ConvertLocalSharePath(share);
    EXPECT_EQ(Text(share), u"\\\\host\\share\\Pump.dorv");
}

using OpenProjectWindowTest = EditorAppFixture;

TEST_F(OpenProjectWindowTest, AQuotedPathWithBlanksOpensWhateverFollowsIt)
{
    WriteDrawing("my drawings.dorv");
    EditorApp& host = Start();
    const OpenedProjectWindow opened =
        host.OpenProjectWindow(StringBuffer::Formatted(u"\"%s\" /extra", StoredPath("my drawings.dorv")), nullptr, 0,
                               false);
    ASSERT_TRUE(opened.window);
    EXPECT_EQ(Text(opened.project->GetFilePath()), Text(StoredPath("my drawings.dorv")));
    EXPECT_EQ(host.GetProjectWindows().size(), 1u);
    EXPECT_EQ(host.GetCurrentProjectWindow(), opened.window.Get());
}

TEST_F(OpenProjectWindowTest, OfTwoUnquotedPathsOnlyTheFirstOpens)
{
    const StringBuffer first = WriteDrawing("Pump.dorv");
    const StringBuffer second = WriteDrawing("Valve.dorv");
    EditorApp& host = Start();
    const OpenedProjectWindow opened =
        host.OpenProjectWindow(StringBuffer::Formatted(u"%s %s", first, second), nullptr, 0, false);
    ASSERT_TRUE(opened.window);
    EXPECT_EQ(Text(opened.project->GetFilePath()), Text(first));
    EXPECT_EQ(host.GetProjectWindows().size(), 1u);
}

TEST_F(OpenProjectWindowTest, TheSameFileInOtherLetterCaseActivatesItsWindow)
{
    const StringBuffer path = WriteDrawing("Pump.dorv");
    EditorApp& host = Start();
    const OpenedProjectWindow first = host.OpenProjectWindow(path, nullptr, 0, false);
    // No PUMP.DORV was written. Where file names are case-sensitive it does not exist, so the
    // match with the open window has to come before any attempt to load.
    const OpenedProjectWindow second = host.OpenProjectWindow(StoredPath("PUMP.DORV"), nullptr, 0, false);
    EXPECT_EQ(second.window.Get(), first.window.Get());
    EXPECT_EQ(second.project.Get(), first.project.Get());
    EXPECT_EQ(host.GetProjectWindows().size(), 1u);
}

TEST_F(OpenProjectWindowTest, AnUntouchedAskingWindowTakesTheDrawingAndAnEmptyPathOnlyActivatesIt)
{
    const StringBuffer path = WriteDrawing("Pump.dorv");
    EditorApp& host = Start();
    const OpenedProjectWindow empty = host.OpenProjectWindow(StringBuffer(), nullptr, 0, false);
    ASSERT_TRUE(empty.window);
    // An empty path together with an asking window gives that window back and opens no second one.
    EXPECT_EQ(host.OpenProjectWindow(StringBuffer(), empty.window.Get(), 0, false).window.Get(), empty.window.Get());
    const OpenedProjectWindow loaded = host.OpenProjectWindow(path, empty.window.Get(), 0, false);
    // The drawing is loaded into the empty window that asked, so the number of windows stays at
    // one.
    EXPECT_EQ(loaded.window.Get(), empty.window.Get());
    EXPECT_EQ(Text(loaded.project->GetFilePath()), Text(path));
    EXPECT_EQ(host.GetProjectWindows().size(), 1u);

    // A window showing a drawing is not taken over: a new one opens beside it.
    const OpenedProjectWindow beside = host.OpenProjectWindow(StringBuffer(), loaded.window.Get(), 0, false);
    EXPECT_NE(beside.window.Get(), loaded.window.Get());
    EXPECT_EQ(host.GetProjectWindows().size(), 2u);
}

TEST_F(OpenProjectWindowTest, TheHandleQuotaLetsAWindowOpenOnlyWhileItFits)
{
    EditorApp& host = Start();
    // The limit lies between 8671, which is refused, and 8670, which is allowed below. The query
    // and the attempt to open together show a single message.
    host.SetHandleCount(8671);
    EXPECT_FALSE(host.CanOpenAnotherWindow());
    EXPECT_FALSE(host.OpenProjectWindow(StringBuffer(), nullptr, 0, false).window);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Cannot open any more project windows.");
    EXPECT_EQ(dialogs.MessageBoxes()[0].caption, u"KOVA");

    host.SetHandleCount(8670);
    EXPECT_TRUE(host.CanOpenAnotherWindow());
    EXPECT_TRUE(host.OpenProjectWindow(StringBuffer(), nullptr, 0, false).window);
}

TEST_F(OpenProjectWindowTest, AMalformedCommandLineIsShownAndOpensNothing)
{
    EditorApp& host = Start();
    EXPECT_FALSE(host.OpenProjectWindow(StringBuffer(u"\"unterminated"), nullptr, 0, false).window);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    // The message repeats the command line as it was given, with its opening quote, after an empty
    // line.
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Malformed command line:\r\n\r\n\"unterminated");
    EXPECT_TRUE(host.GetProjectWindows().empty());
}

TEST_F(OpenProjectWindowTest, AFileThatCannotBeLoadedOpensNoWindow)
{
    EditorApp& host = Start();
    EXPECT_FALSE(host.OpenProjectWindow(StoredPath("missing.dorv"), nullptr, 0, false).window);
    // A failed load must not leave an empty window in the list.
    EXPECT_TRUE(host.GetProjectWindows().empty());
}

TEST_F(OpenProjectWindowTest, ClosingTheCurrentWindowClearsItAndClosingTheLastEndsTheLoop)
{
    EditorApp& host = Start();
    const OpenedProjectWindow first = host.OpenProjectWindow(StringBuffer(), nullptr, 0, false);
    const OpenedProjectWindow second = host.OpenProjectWindow(StringBuffer(), nullptr, 0, false);
    EXPECT_EQ(host.GetCurrentProjectWindow(), second.window.Get());
    EXPECT_EQ(second.window->Close(), 0);
    // The current window is cleared and does not pass to the first one, though that is still open.
    EXPECT_EQ(host.GetCurrentProjectWindow(), nullptr);
    // Closing a window ends the loop only when none is left, so the count goes to 1 with the
    // second Close.
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(first.window->Close(), 0);
    EXPECT_TRUE(host.GetProjectWindows().empty());
    EXPECT_EQ(quits, 1);
}

TEST_F(OpenProjectWindowTest, AWindowTheUserClosesLeavesTheListAndTheLastOneEndsTheLoop)
{
    EditorApp& host = Start();
    // The returned pair is a temporary, so the test holds no reference to the window once this
    // statement ends. The QPointer does not own the widget and turns null when it is deleted.
    QPointer<QWidget> frame = host.OpenProjectWindow(StringBuffer(), nullptr, 0, false).window->GetHWnd();
    ASSERT_TRUE(frame);
    frame->close();
    // A deferred deletion normally waits for control to return to an event loop, and none is
    // running here, so it is delivered by hand. The second call delivers whatever else is still
    // posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(frame);
    EXPECT_TRUE(host.GetProjectWindows().empty());
    EXPECT_EQ(quits, 1);
}

} // namespace
