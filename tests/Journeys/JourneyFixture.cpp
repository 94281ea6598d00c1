/*
 * Drives the real editor application inside the test process, as a user would with mouse and
 * keyboard, against a simulated alarm server and settings kept in the fixture's own directory. The
 * constructor prepares the environment and the server, Open starts an application and shows its
 * window, and the other steps look up the widgets of that window and send them events. Input steps
 * end in Settle, which lets the posted work run, and many then call ExpectNoFatalReports, which
 * blames new reports on the step just done. Window and what builds on it need an open window, so
 * HasWindow comes first.
 */
#include "Journeys/JourneyFixture.h"

#include <cstdlib>
#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ChannelNameDatabase.h"
#include "DrawingD2D/IoServer/IoServerSimulator.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingD2D/QtTestApplication.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingLib/Dictionary.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Utf.h"
#include "EditArea.h"
#include "EditorStartup.h"
#include "PG/PGExpandableItem.h"
#include "PG/PGItem.h"
#include "PG/PGRootItem.h"
#include "PG/PropertyGrid.h"
#include "PropertiesWindow.h"
#include "IoServerConnection.h"
#include "ProjectWindow.h"
#include "Ribbon/QtRibbon.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"
#include "DrawingD2D/Scheduler.h"
#include "UndoRedo.h"
#include "support/DifferingPixels.h"

namespace Journeys {

namespace {

using Drawing::Windows::ChannelCollector;

// The editor's timers, whose ticks a journey can hold back while it compares two pictures that a tick would
// change between: on a slow machine a flash phase may be shorter than the comparison.
class HoldingScheduler : public Drawing::IScheduler {
public:
    // The flag is shared with the fixture and not copied, so a change made by HoldTicks also
    // reaches timers that are already running.
    explicit HoldingScheduler(std::shared_ptr<bool> held) : _held(std::move(held)) {}

    // Puts a HeldTimer between the real scheduler and the caller: the real timer calls Tick, and
    // Tick decides whether the caller's callback runs.
    void ScheduleTimer1(std::unique_ptr<Drawing::ITimerHandle>& handle, TimerCallback callback, void* context,
                        uint32_t intervalMs, bool repeat) override
    {
        auto held = std::make_unique<HeldTimer>();
        held->callback = callback;
        held->context = context;
        held->held = _held;
        // The real timer keeps this raw pointer as its context. The object lives on the heap, so
        // its address stays the same when ownership moves into the caller's handle below.
        HeldTimer* timer = held.get();
        _scheduler.ScheduleTimer1(timer->inner, &HeldTimer::Tick, timer, intervalMs, repeat);
        handle = std::move(held);
    }
    uint32_t GetTimerCount() const override { return _scheduler.GetTimerCount(); }

private:
    struct HeldTimer : Drawing::ITimerHandle {
        TimerCallback callback = nullptr;
        void* context = nullptr;
        std::shared_ptr<bool> held;
        // Declared last and so destroyed first: the real timer goes while the callback, the
        // context and the flag that Tick reads still exist.
        std::unique_ptr<Drawing::ITimerHandle> inner;

        // A cancelled call releases the handle, this timer with it: nothing of it is read after the call.
        static void Tick(void* self, bool cancelled)
        {
            auto* timer = static_cast<HeldTimer*>(self);
            // A held tick is dropped, not kept for later: after the release a repeating timer goes
            // on with its next tick. A cancelled call passes even while ticks are held, because
            // the receiver has to let go of its handle.
            if (!cancelled && *timer->held)
                return;
            timer->callback(timer->context, cancelled);
        }
    };

    std::shared_ptr<bool> _held;
    Drawing::Windows::Scheduler _scheduler;
};

// The longest a journey waits for the editor, after which the step fails: generous, because a loaded machine
// may hold the editor's threads for tens of seconds, and a wait that succeeds ends as soon as it does.
constexpr int PatienceMs = 60000;
// The longest a journey run at another device pixel ratio may take, start-up included.
constexpr int ChildPatienceMs = 15 * 60000;
// Set in the process a journey runs in at another ratio: the ratio it was started at.
constexpr char PixelRatioVariable[] = "KOVA_JOURNEY_PIXEL_RATIO";

// A missing or unreadable scenario marks the test as failed but does not stop it: the caller then
// gets the scenario as far as it was filled.
Drawing::Windows::IoServerScenario ReadSampleScenario()
{
    QFile file(SourcePath("samples/alarm-server.scenario"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "the sample scenario is missing";
    Drawing::Windows::IoServerScenario scenario;
    Drawing::Windows::IoServerScenarioError error;
    EXPECT_TRUE(Drawing::Windows::IoServerScenario::Read(file.readAll().toStdString(), scenario, error))
        << error.ToText().ToUtf8();
    return scenario;
}

// Takes its scenario by value, so the changes made here do not reach the caller's copy, from which
// the constructor also writes the name database.
std::shared_ptr<Drawing::Windows::IoServerSimulator> MakeSampleServer(Drawing::Windows::IoServerScenario scenario)
{
    // The connection dialog, which waits for the database and initialises the parts, is not the journeys'
    // subject: the server is ready when Start connects.
    scenario.loadingMilliseconds = 0;
    scenario.initialised = true;
    return std::make_shared<Drawing::Windows::IoServerSimulator>(std::move(scenario));
}

// The context is the address of the fixture's delivery counter. Start subscribes with this
// function and that address, and ShutDown must name the same pair to unsubscribe.
void CountDelivery(void* context, ChannelCollector*, const Drawing::NoEventArgument&)
{
    ++*static_cast<int*>(context);
}

void RegisterRibbonHandlersOnce()
{
    // The initialiser of a static local runs once in a process, while the fixture is constructed
    // anew for each test.
    static const bool registered = [] {
        RegisterRibbonCommandHandlers();
        return true;
    }();
    (void)registered;
}

} // namespace

QString SourcePath(const QString& relative)
{
    return QStringLiteral(KOVA_SOURCE_DIR) + "/" + relative;
}

// Gives the rectangles as text for OpenDrawingText. Tiles start 15 apart across and 16 down but
// measure 12 by 13, which leaves gaps of 3. Row 1, column 2 gives X 30, Y 16 and, as 1 + 2 is odd,
// Gray. A board of 40 columns and 25 rows ends at 597 by 397, just inside that method's 600 by 400
// drawing. Zero rows or columns give an empty string.
std::string CheckeredTiles(int columns, int rows)
{
    std::string children;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            children += "\t\t<Rectangle X=\"" + std::to_string(column * 15) + "\" Y=\"" + std::to_string(row * 16) +
                        "\" Width=\"12\" Height=\"13\" FillColor=\"" + ((row + column) % 2 == 0 ? "Red" : "Gray") +
                        "\"/>\r\n";
    return children;
}

JourneyFixture::JourneyFixture()
{
    // The directories are set before the Qt application is made, so that settings and data looked
    // up through them land in the fixture's directory and not in the user's own. The last argument
    // overwrites a value that is already set.
    setenv("XDG_CONFIG_HOME", Path("config").toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", Path("data").toUtf8().constData(), 1);
    QDir().mkpath(Path("run"));
    // The runtime directory must belong to its user alone: the XDG rules ask for owner-only
    // access, and Qt checks it.
    QFile::setPermissions(Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_RUNTIME_DIR", Path("run").toUtf8().constData(), 1);
    TestSupport::EnsureQtApplication();
    Drawing::CreateDictionary();
    RegisterRibbonHandlersOnce();
    const Drawing::Windows::IoServerScenario scenario = ReadSampleScenario();
    // The tag names of the scenario's channels, found through the data source the alarm system's name lookup
    // uses, as scripts/run registers it.
    const std::string names = Path("alarm-server-names.db").toStdString();
    std::string error;
    EXPECT_TRUE(IoServerDaemon::WriteChannelNameDatabase(scenario, names, error)) << error;
    // Both variables lead the ODBC driver manager to the fixture's directory, so the data sources
    // set up on the machine play no part. They hold for the whole process until the next fixture
    // sets them again.
    setenv("ODBCSYSINI", _dir.path().toUtf8().constData(), 1);
    setenv("ODBCINI", Path("odbc.ini").toUtf8().constData(), 1);
    QFile odbcIni(Path("odbc.ini"));
    EXPECT_TRUE(odbcIni.open(QIODevice::WriteOnly));
    odbcIni.write("[ZOLT-VERN_QN]\nDriver=" SQLITE_ODBC_DRIVER "\nDatabase=" + QByteArray::fromStdString(names) + "\n");
    // Closing writes out the buffered text, so the file is complete before anything looks up the
    // data source.
    odbcIni.close();
    server = MakeSampleServer(scenario);
}

JourneyFixture::~JourneyFixture()
{
    // The application goes here, in the destructor's body, while the server, the dialog answers
    // and the delivery counter it may still use are alive: members are destroyed only after the
    // body.
    ShutDown();
}

// Does nothing harmful when no application is open: each step checks for that, so Open can call it
// before the first start and the destructor after the last. The order matters: windows close while
// their application exists, then the subscription ends, then the application goes.
void JourneyFixture::ShutDown()
{
    CloseAllWindows();
    // The source was handed out by the application, so the subscription must end before the
    // application is released below.
    if (_deliverySource != nullptr)
        Drawing::UnsubscribeEvent<ChannelCollector::AfterWriteToIoServerBindingsEvent>(_deliverySource, CountDelivery,
                                                                                         &_deliveries);
    _deliverySource = nullptr;
    _app.reset();
    // The references the application let go of after its windows' destruction.
    QCoreApplication::sendPostedEvents();
    // Qt leaves deleteLater requests to a running event loop, and a plain sendPostedEvents may
    // pass them over. Asking for this event type by name carries them out now, before another
    // application starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void JourneyFixture::TearDown()
{
    // Runs before the destructor shuts the application down, and catches reports that came after
    // the last step that looked for them.
    ExpectNoFatalReports("the end of the journey");
}

// An empty path starts the editor without arguments. The method may return with no window open and
// no failure of its own, so a journey that needs one must check HasWindow.
void JourneyFixture::Open(const QString& path, QSize windowSize)
{
    // As a new start of the program: one application object at a time.
    ShutDown();
    EditorApp::Services services;
    services.errorLogPath = Drawing::Windows::FromQString(Path("GraphicEditor.error.log"));
    // A request to quit does nothing here, as the test process has to outlive the editor.
    services.quit = [] {};
    *_ticksHeld = false;
    services.scheduler = std::make_unique<HoldingScheduler>(_ticksHeld);
    // Both are copied into the connection's callback, so a server or connectServer assigned after
    // Open takes effect only at the next Open.
    std::shared_ptr<IIoServer> sampleServer = server;
    std::function<std::shared_ptr<IIoServer>()> connect = connectServer;
    services.connection = [sampleServer, connect](Drawing::Windows::IEditorKEPClientApplication& application) {
        return std::make_unique<Drawing::Windows::IoServerConnection>(
            application, Drawing::Windows::ServerConnectDialogServices(),
            [sampleServer, connect](Drawing::Windows::IServerConnectDialog&, QWidget*) {
                // Stands in for showing the dialog: a journey's own connectServer decides when it
                // is set, and otherwise the sample server is returned at once.
                return connect ? connect() : sampleServer;
            });
    };
    _app = std::make_unique<EditorApp>(std::move(services));
    const QStringList arguments = path.isEmpty() ? QStringList() : QStringList{path};
    OpenFirstProjectWindow(*_app, MakeWindowsCommandLine(arguments));
    ExpectNoFatalReports("opening " + path.toStdString());
    if (!HasWindow())
        return;
    QWidget* top = Window().GetHWnd();
    // The window leaves a maximised state before it is resized, since otherwise the size asked for
    // might not apply. It is activated because PressKey and TypeText look for the widget with the
    // focus.
    top->showNormal();
    top->resize(windowSize);
    top->activateWindow();
    Settle();
    ExpectNoFatalReports("showing " + path.toStdString());
}

// The children go into the file as they are, so they must be well-formed elements. The file is
// closed before Open so that the editor reads all of it. A failed assertion ends only this method,
// not the journey that called it.
void JourneyFixture::OpenDrawingText(const QString& fileName, const std::string& children, QSize windowSize)
{
    QFile file(Path(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"600\" Height=\"400\">\r\n"
               "\t<Children>\r\n");
    file.write(children.c_str());
    file.write("\t</Children>\r\n</RootElement>\r\n");
    file.close();
    Open(Path(fileName), windowSize);
    ASSERT_TRUE(HasWindow());
}

// Returns true when this process already has the ratio, and the journey goes on. Otherwise it runs
// the same test in a child process and returns false, and the journey must return at once. For
// example, at ratio 1 a call with 1.5 starts a child with QT_SCALE_FACTOR 1.5; there the same call
// returns true and the body runs, while the parent only reports the child's result.
bool JourneyFixture::RunsAtPixelRatio(double ratio)
{
    if (qFuzzyCompare(qApp->devicePixelRatio(), ratio))
        return true;
    const QString ratioText = QString::number(ratio);
    // A process started at a ratio that it does not get would start another without end.
    if (qEnvironmentVariable(PixelRatioVariable) == ratioText) {
        ADD_FAILURE() << "started at the device pixel ratio " << ratio << ", the window system gives "
                      << qApp->devicePixelRatio();
        return false;
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // The suite and test name joined by a dot form a filter that selects just the running test.
    const QString name = QString::fromUtf8(test->test_suite_name()) + "." + QString::fromUtf8(test->name());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(PixelRatioVariable, ratioText);
    environment.insert("QT_SCALE_FACTOR", ratioText);
    // Nothing else scales the screens, and the journey runs whole, its results not written over this run's.
    for (const char* variable : {"QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                 "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_OUTPUT", "XML_OUTPUT_FILE"})
        environment.remove(variable);
    QProcess journey;
    journey.setProcessEnvironment(environment);
    journey.setProcessChannelMode(QProcess::MergedChannels);
    journey.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + name, "--gtest_color=no"});
    const bool ended = journey.waitForFinished(ChildPatienceMs);
    if (!ended)
        journey.kill();
    // After a kill this waits until the process is gone, so that its last output and its exit
    // status can be read. After a normal end it returns at once.
    journey.waitForFinished();
    const QByteArray output = journey.readAll();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    const bool passed = ended && journey.exitStatus() == QProcess::NormalExit && journey.exitCode() == 0;
    // A filter that matched nothing also passes.
    const bool ranOne = output.contains("[  PASSED  ] 1 test.");
    EXPECT_TRUE(passed && ranOne) << "the journey at the device pixel ratio " << ratio
                                  << (ended ? "" : " did not end") << ":\n"
                                  << output.toStdString();
    return false;
}

bool JourneyFixture::HasWindow() const
{
    // False before the first Open, after ShutDown, and once a journey has closed its last window.
    return _app && !_app->GetProjectWindows().empty();
}

ProjectWindow& JourneyFixture::Window() const
{
    // Takes the first window of the list, which must not be empty. The window is looked up on each
    // call, so nothing is kept from one that has closed.
    auto* window = dynamic_cast<ProjectWindow*>(_app->GetProjectWindows().front());
    return *window;
}

// Acts on the timers of the open application at once. Open clears the hold, so each start begins
// with running timers.
void JourneyFixture::HoldTicks(bool held)
{
    *_ticksHeld = held;
}

uint32_t JourneyFixture::FlashCounter() const
{
    return _app->GetFlashCounter();
}

EditArea& JourneyFixture::Canvas() const
{
    return *dynamic_cast<EditArea*>(Window().GetEditArea());
}

QWidget* JourneyFixture::CanvasWidget() const
{
    return Window().GetEditArea()->GetHWnd();
}

Platform::Ribbon::QtRibbon& JourneyFixture::Ribbon() const
{
    return *Window().GetRibbon();
}

Drawing::RootElement* JourneyFixture::Root() const
{
    return Window().GetProject()->GetRootElement();
}

// Lists the root's direct children in the container's order. Elements nested in a child are not
// listed, and the vector does not follow later changes.
std::vector<Drawing::Element*> JourneyFixture::TopLevelElements() const
{
    std::vector<Drawing::Element*> elements;
    Drawing::IContainer* container = Root()->AsContainer();
    for (uint32_t index = 0; index < container->GetChildCount(); ++index)
        elements.push_back(container->GetChild(index));
    return elements;
}

std::vector<Drawing::Element*> JourneyFixture::Selected() const
{
    return Window().GetEditArea()->GetSelection()->GetElementPointers();
}

bool JourneyFixture::IsPlaying() const
{
    return Window().GetProject()->IsPlaying();
}

bool JourneyFixture::IsModified() const
{
    return Window().GetProject()->GetActionList()->IsModified();
}

uint32_t JourneyFixture::UndoCount() const
{
    return Window().GetProject()->GetActionList()->GetCurrentIndex();
}

// Converts in two steps, from drawing coordinates to the screen's device-independent units and
// from those to pixels of the canvas widget, which is what the mouse steps expect.
QPoint JourneyFixture::PixelOf(float x, float y) const
{
    const Drawing::PointF dip = Canvas().DrawingToScreen(x, y);
    const Drawing::PixelPoint p = Canvas().DipsToPixels(dip.x, dip.y);
    return {p.x, p.y};
}

QPoint JourneyFixture::CentreOf(Drawing::Element* element) const
{
    const Drawing::PointF centre = element->GetCenter();
    return PixelOf(centre.x, centre.y);
}

// Tries one point, 8 pixels right of and below the drawing's lower right corner. With that corner
// at (610, 410) the point is (618, 418): a canvas of 800 by 600 contains it, one 600 wide does not
// and gives no value.
std::optional<QPoint> JourneyFixture::EmptyCanvasPixel() const
{
    const Drawing::RootElement* root = Root();
    const QPoint corner = PixelOf(root->GetWidth(), root->GetHeight());
    const QRect canvas = CanvasWidget()->rect();
    const QPoint outside(corner.x() + 8, corner.y() + 8);
    if (canvas.contains(outside))
        return outside;
    return std::nullopt;
}

// Does not wait for time to pass: a timer that is not yet due or a value from another thread needs
// Wait or WaitForDeliveries.
void JourneyFixture::Settle()
{
    // What the input posted runs, then whatever that posted in turn.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void JourneyFixture::Click(QPoint canvasPixel, Qt::KeyboardModifiers modifiers)
{
    QWidget* canvas = CanvasWidget();
    QTest::mouseMove(canvas, canvasPixel);
    QTest::mousePress(canvas, Qt::LeftButton, modifiers, canvasPixel);
    Settle();
    // The press may have closed the window, so the canvas is looked up again instead of using the
    // pointer from before.
    if (HasWindow())
        QTest::mouseRelease(CanvasWidget(), Qt::LeftButton, modifiers, canvasPixel);
    Settle();
}

void JourneyFixture::DoubleClick(QPoint canvasPixel)
{
    QTest::mouseDClick(CanvasWidget(), Qt::LeftButton, {}, canvasPixel);
    Settle();
}

void JourneyFixture::Drag(QPoint from, QPoint to)
{
    QWidget* canvas = CanvasWidget();
    QTest::mouseMove(canvas, from);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    constexpr int Steps = 4;
    for (int step = 1; step <= Steps; ++step) {
        // Multiplying before dividing keeps rounding errors from adding up, and the last step
        // lands exactly on the target. From (10, 10) to (50, 30) the moves go to (20, 15), (30,
        // 20), (40, 25) and (50, 30).
        const QPoint at = from + (to - from) * step / Steps;
        // A move with the button held: QTest's mouseMove does not carry the buttons.
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(canvas, &move);
        Settle();
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    Settle();
}

void JourneyFixture::ClickWidget(QWidget* widget, QPoint at)
{
    ASSERT_NE(widget, nullptr);
    // A point of (0, 0) counts as not given and means the widget's centre.
    const QPoint point = at.isNull() ? widget->rect().center() : at;
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    Settle();
}

void JourneyFixture::PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
    Settle();
}

void JourneyFixture::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    // Without a focused widget the key goes to the canvas. TypeText has no such fallback and fails
    // instead.
    PressKey(focus != nullptr ? focus : CanvasWidget(), key, modifiers);
}

void JourneyFixture::TypeText(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QTest::keyClicks(focus, text);
    Settle();
}

// Selects the old text with Ctrl+A so that the first typed character replaces it. An empty text
// types nothing, so Return then confirms the old one.
void JourneyFixture::ReplaceTextAndReturn(QWidget* widget, const QString& text)
{
    ASSERT_NE(widget, nullptr);
    widget->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
    QTest::keyClick(widget, Qt::Key_Return);
    Settle();
}

// Finds a button by its command's action and brings it into view as a user would, so a call may
// switch the tab or open a collapsed group. Several buttons can share one action: those that
// cannot be shown are skipped, and null means that none was left.
QToolButton* JourneyFixture::RibbonButton(uint32_t commandId)
{
    Platform::Ribbon::QtRibbon& ribbon = Ribbon();
    QAction* action = ribbon.GetAction(commandId);
    if (action == nullptr)
        return nullptr;
    QTabWidget* tabs = ribbon.GetTabs();
    for (QToolButton* button : ribbon.findChildren<QToolButton*>()) {
        if (button->defaultAction() != action)
            continue;
        // The button's tab, and the pop-up of its group when the group is collapsed.
        int tab = -1;
        QWidget* popup = nullptr;
        // Climbs from the button through its parents until one of them is a tab page. indexOf
        // gives -1 for other widgets, so the loop goes on, and a pop-up window met on the way is
        // remembered.
        for (QWidget* w = button; w != nullptr && tab < 0; w = w->parentWidget()) {
            if (w->windowFlags().testFlag(Qt::Popup) && w->isWindow())
                popup = w;
            tab = tabs->indexOf(w);
        }
        if (tab < 0)
            continue;
        if (tabs->currentIndex() != tab) {
            QTabBar* bar = tabs->tabBar();
            if (!bar->isTabVisible(tab))
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
            Settle();
        }
        if (popup != nullptr && !popup->isVisible()) {
            QToolButton* collapsed = nullptr;
            // The button that opens the pop-up is a visible tool button directly under the
            // pop-up's parent.
            for (QToolButton* b : popup->parentWidget()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                if (b->isVisible())
                    collapsed = b;
            if (collapsed == nullptr)
                continue;
            QTest::mouseClick(collapsed, Qt::LeftButton, {}, collapsed->rect().center());
            Settle();
            // Remembered so that PressRibbonButton can close the pop-up after its click.
            _openedGroupPopup = popup;
        }
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

// A disabled button gets up to 200 waits of 10 ms, about two seconds, before the step fails.
void JourneyFixture::PressRibbonButton(uint32_t commandId)
{
    QToolButton* button = RibbonButton(commandId);
    ASSERT_NE(button, nullptr) << "the ribbon shows no button of command " << commandId;
    // The ribbon follows a selection on its next refresh.
    for (int round = 0; round < 200 && !button->isEnabled(); ++round)
        Wait(10);
    ASSERT_TRUE(button->isEnabled()) << "the button of command " << commandId << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    Settle();
    // The collapsed group's pop-up that the search opened, when the choice left it open.
    if (QWidget* popup = std::exchange(_openedGroupPopup, nullptr); popup != nullptr && popup->isVisible()) {
        QTest::keyClick(popup, Qt::Key_Escape);
        Settle();
    }
    ExpectNoFatalReports("the ribbon command " + std::to_string(commandId));
}

PG::PropertyGrid& JourneyFixture::Grid() const
{
    return *dynamic_cast<PG::PropertyGrid*>(Window().GetPropertiesWindow()->GetPropertyGrid());
}

namespace {

// Searches depth first and returns the first row with the name. Rows under a collapsed parent are
// not found, as the grid does not show them. The row stays owned by its parent.
PG::Item* FindRow(const PG::ExpandableItem* parent, const QString& name)
{
    for (const std::unique_ptr<PG::Item>& child : parent->GetChildItems()) {
        if (QString::fromStdU16String(std::u16string(child->GetName().View())) == name)
            return child.get();
        if (const auto* expandable = dynamic_cast<const PG::ExpandableItem*>(child.get());
            expandable != nullptr && expandable->IsExpanded()) {
            if (PG::Item* found = FindRow(expandable, name))
                return found;
        }
    }
    return nullptr;
}

} // namespace

PG::Item* JourneyFixture::GridRow(const QString& name) const
{
    const PG::RootItem* root = Grid().GetRootItem();
    return root != nullptr ? FindRow(root, name) : nullptr;
}

// Scrolls the row into view, clicks its value cell and returns the editor that opens there, or
// null when there is none.
QWidget* JourneyFixture::OpenGridRowEditor(const QString& name)
{
    PG::PropertyGrid& grid = Grid();
    PG::Item* row = GridRow(name);
    EXPECT_NE(row, nullptr) << "the grid shows no row " << name.toStdString();
    if (row == nullptr)
        return nullptr;
    QWidget* area = grid.GetArea();
    int32_t top = 0;
    int32_t level = 0;
    for (int turn = 0; turn < 100; ++turn) {
        // The row must be visible from top to bottom, or the click could miss it. In an area 300
        // high, a row 20 high at 290 ends at 310 and needs another turn.
        if (grid.FindRowTop(row, top, level) && top >= 0 && top + row->GetHeight() <= area->height())
            break;
        // A row that is not found or lies too low scrolls the grid down, and one with a negative
        // top scrolls it up. 120 is one notch of a usual mouse wheel.
        const bool below = !grid.FindRowTop(row, top, level) || top >= 0;
        QWheelEvent wheel(QPointF(area->width() / 2, area->height() / 2), area->mapToGlobal(QPointF(area->width() / 2, 10)),
                          QPoint(), QPoint(0, below ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(area, &wheel);
        Settle();
    }
    // Measured again, because the last turn of the wheel may have moved the row.
    EXPECT_TRUE(grid.FindRowTop(row, top, level)) << "the grid does not show the row " << name.toStdString();
    const QPoint valueCell(grid.GetValueColumnLeft() + 12, top + row->GetHeight() / 2);
    QTest::mouseClick(area, Qt::LeftButton, {}, valueCell);
    Settle();
    return grid.GetInplace();
}

// True means that an editor opened, not that the grid took the value: a journey checks that
// itself.
bool JourneyFixture::TypeIntoGridRow(const QString& name, const QString& text)
{
    QWidget* editor = OpenGridRowEditor(name);
    if (editor == nullptr)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A choice row opens its list: typing picks the entry that starts with the text.
        QWidget* list = combo->view()->isVisible() ? static_cast<QWidget*>(combo->view()) : combo;
        QTest::keyClicks(list, text);
        QTest::keyClick(list, Qt::Key_Return);
    }
    Settle();
    ExpectNoFatalReports("typing into the grid row " + name.toStdString());
    return true;
}

void JourneyFixture::ChooseFileMenuCommand(uint32_t commandId)
{
    Platform::Ribbon::QtRibbon& ribbon = Ribbon();
    QToolButton* fileButton = nullptr;
    for (QToolButton* button : ribbon.findChildren<QToolButton*>()) {
        // The File button is told from the command buttons by having a menu and no default action.
        if (button->menu() != nullptr && button->defaultAction() == nullptr && button->text() == "File")
            fileButton = button;
    }
    ASSERT_NE(fileButton, nullptr) << "the ribbon shows no File button";
    bool chosen = false;
    // The menu runs its own loop while open: the click on its entry comes from inside that loop, once the
    // menu is up.
    QTimer watcher;
    int tries = 0;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            // After 200 ticks of 5 ms, about a second, the watch ends and the step fails below,
            // because nothing was chosen.
            if (++tries > 200)
                watcher.stop();
            return;
        }
        // Stopped before the click, since the chosen command may run an event loop of its own, in
        // which the timer would fire again.
        watcher.stop();
        // The menu makes its entries' actions when it first opens.
        QAction* wanted = ribbon.GetAction(commandId);
        for (QAction* entry : menu->actions()) {
            if (entry == wanted && entry->isEnabled()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
                return;
            }
        }
        // With no matching enabled entry the menu has to be closed here, or its loop would keep
        // the click on the File button from returning.
        menu->close();
    });
    watcher.start(5);
    QTest::mouseClick(fileButton, Qt::LeftButton, {}, fileButton->rect().center());
    Settle();
    EXPECT_TRUE(chosen) << "the File menu shows no entry of command " << commandId;
    ExpectNoFatalReports("the File menu command " + std::to_string(commandId));
}

QByteArray JourneyFixture::SaveAs(const QString& fileName)
{
    const QString path = Path(fileName);
    // An old file is removed first, so a save that writes nothing gives an empty result and not
    // the former content.
    QFile::remove(path);
    // The answer is set before the command, because the dialog opens while the command runs.
    dialogs.AnswerFileSaveDialog(path.toStdU16String());
    ChooseFileMenuCommand(SaveAsCommand);
    return ReadFile(path);
}

void JourneyFixture::CloseWindow(std::optional<int32_t> answerToSaveQuestion)
{
    // The answer is set for both kinds of question, whichever the editor asks. Without a value
    // none is set, for a journey that expects no question.
    if (answerToSaveQuestion) {
        dialogs.AnswerTaskDialog(*answerToSaveQuestion);
        dialogs.AnswerMessageBox(*answerToSaveQuestion);
    }
    ChooseFileMenuCommand(CloseCommand);
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    ExpectNoFatalReports("closing the window");
}

// Subscribes to the deliveries on the first Start after an Open. Stop leaves the subscription in
// place, so a second Start does not count each delivery twice.
void JourneyFixture::Start()
{
    PressRibbonButton(StartCommand);
    ASSERT_TRUE(IsPlaying()) << "Start did not start playing";
    if (_deliverySource == nullptr) {
        ChannelCollector* collector = _app->ConnectIoServer(nullptr);
        ASSERT_NE(collector, nullptr);
        _deliverySource = collector;
        Drawing::SubscribeEvent<ChannelCollector::AfterWriteToIoServerBindingsEvent>(
            _deliverySource,
            CountDelivery,
            &_deliveries);
    }
}

void JourneyFixture::Stop()
{
    PressRibbonButton(StopCommand);
    EXPECT_FALSE(IsPlaying()) << "Stop did not stop playing";
}

void JourneyFixture::WaitForDeliveries(int count)
{
    // Counts from now on: with 7 deliveries so far and a count of 2, the wait ends at 9. It needs
    // an earlier Start, because without the subscription the counter does not move and the wait
    // runs out.
    const int wanted = _deliveries + count;
    EXPECT_TRUE(QTest::qWaitFor([&] { return _deliveries >= wanted; }, PatienceMs))
        << "the alarm server's values did not arrive";
    Settle();
    ExpectNoFatalReports("a delivery of values");
}

void JourneyFixture::Wait(int milliseconds)
{
    QTest::qWait(milliseconds);
    Settle();
}

QImage JourneyFixture::Screenshot() const
{
    return Window().GetHWnd()->grab().toImage();
}

QImage JourneyFixture::ShownCanvas() const
{
    return CanvasWidget()->grab().toImage();
}

// At rest means that two pictures taken 80 ms apart are equal. After 100 turns it returns without
// a failure, so a canvas that never rests delays the journey but does not fail it here.
void JourneyFixture::WaitForCanvasAtRest()
{
    for (int turn = 0; turn < 100; ++turn) {
        const QImage before = ShownCanvas();
        Wait(80);
        if (ShownCanvas() == before)
            return;
    }
}

QRgb JourneyFixture::CanvasColourAt(float x, float y) const
{
    const QImage shown = ShownCanvas();
    // The grabbed image is in device pixels and PixelOf in the widget's own, so the point is
    // scaled: at ratio 1.5, (100, 40) is read at (150, 60).
    return shown.pixel(PixelOf(x, y) * shown.devicePixelRatio());
}

// Moves the point from the canvas to the window, then scales it by the picture's ratio and cuts
// off fractions. With the canvas at (10, 120), its pixel (5, 5) is (15, 125) in the window and
// (22, 187) in a picture of ratio 1.5.
QPoint JourneyFixture::ScreenshotPixelOf(const QImage& screenshot, float x, float y) const
{
    const QPoint p = CanvasWidget()->mapTo(CanvasWidget()->window(), PixelOf(x, y));
    const qreal ratio = screenshot.devicePixelRatio();
    return QPoint(int(p.x() * ratio), int(p.y() * ratio));
}

int JourneyFixture::DifferingPixels(const QImage& a, const QImage& b)
{
    return TestSupport::CountDifferingPixels(b, a);
}

void JourneyFixture::ExpectNoFatalReports(const std::string& step)
{
    const std::vector<std::u16string>& reports = _fatalReports.Expressions();
    // The count of reports seen is kept between calls, so each report is blamed once, on the first
    // step that finds it.
    for (; _reportsSeen < reports.size(); ++_reportsSeen)
        ADD_FAILURE() << "at " << step << ": fatal report \"" << Drawing::Utf16ToUtf8(reports[_reportsSeen]) << "\"";
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray JourneyFixture::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void JourneyFixture::CloseAllWindows()
{
    if (!_app)
        return;
    // A copy of the list, because closing a window may change the application's own list during
    // the loop.
    const std::vector<IEditorProjectWindow*> windows = _app->GetProjectWindows();
    for (IEditorProjectWindow* window : windows) {
        // Holds a reference so that the window is not destroyed while its own Close is still
        // running.
        const Drawing::RefCountedPtr<IEditorProjectWindow> keep(window, Drawing::addRef);
        // Unsaved changes are dropped without a question.
        dialogs.AnswerTaskDialog(AnswerNo);
        dialogs.AnswerMessageBox(AnswerNo);
        window->Close();
    }
    Settle();
}

} // namespace Journeys
