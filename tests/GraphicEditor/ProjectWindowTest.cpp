/*
 * Runs real project windows against a fake host, grid and dialogs, and checks titles, stored
 * placement, closing, layout, playing, posted calls and ribbon commands. The fixture's Open()
 * builds a window from factories that keep a reference to what they make, adds it to the host's
 * list and subscribes OnDestroying, which takes it out again. Dialog answers are queued before the
 * call that prompts. Much of the window's work arrives through posted events, so tests call
 * processEvents() between an action and its check. Tests that need the editing canvas choose it
 * before opening a window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>

#include "ApplicationKey.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/QtStrings.h"
#include "DrawingLib/RefCountedImpl.h"
#include "EditorProjectTestSupport.h"
#include "ProjectWindow.h"
#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/Elements/RootElement.h"
#include "EditArea.h"
#include "Ribbon/QtRibbon.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"
#include "RibbonCommandHandlers/RibbonCommandHandlerTable.h"
#include "Selection.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// The value does not fit a positive int32_t, so the cast makes it negative, which is the form
// Close() returns and the tests compare with.
constexpr int32_t Cancelled = int32_t(0x800704C7);
// Answer given to the save prompt when a test wants the close to go ahead without saving;
// Platform::IDCANCEL is the answer that stops it.
constexpr int32_t DiscardChanges = 7;

// A grid that tells whether it was made read-only.
class FakeGrid : public RefCountedImpl<PG::IPropertyGrid> {
public:
    // The widget belongs to its Qt parent and is not deleted here. The fixture's reference can
    // keep this object longer than the widget, so after the window went only readOnly may be
    // looked at.
    explicit FakeGrid(QWidget* parent) : _widget(new QWidget(parent)) {}
    QWidget* GetHWnd() override { return _widget; }
    bool Commit() override { return true; }
    void SetReadOnly(bool value) override { readOnly = value; }

    bool readOnly = false;

private:
    QWidget* _widget;
};

// Hints that note what they were asked to show and how often they were drawn.
class FakeHints : public RefCountedImpl<IHintManager> {
public:
    void ShowHint(IRenderer&, uint32_t id, const StringBuffer& text, bool) override
    {
        // Id and text are joined with a space, so a single string comparison checks both, as in
        // "10 KOVA is playing...".
        shown.push_back(std::to_string(id) + " " + text.ToUtf8());
    }
    void HideHint(IRenderer&, uint32_t) override {}
    void Draw(IRenderer&) override { ++draws; }
    void ContinueAnimation(IRenderer&) override {}
    uint32_t HitTest(IRenderer&, float, float) override { return HitNothing; }
    bool OnMouseDown(IRenderer&, uint32_t, float, float) override { return false; }
    bool OnMouseUp(IRenderer&, uint32_t, float, float) override { return false; }
    bool SetCursor(IRenderer&, float, float, uint32_t) override { return false; }
    bool OnMouseMove(IRenderer&, uint32_t, float, float) override { return false; }

    std::vector<std::string> shown;
    int draws = 0;
};

// Windows over one drawing, opened and closed as the application does: the host lists them until their
// destroying event. The user's registry lives in a temporary folder.
class ProjectWindowTest : public TestSupport::EditorProjectFixture {
protected:
    // The folder member exists before this body runs, and the variable is set before a test can
    // open a window, so placements are read from and written to the temporary folder. The next
    // fixture overwrites the variable with its own folder.
    ProjectWindowTest() { setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1); }

    // Frames that are still open are deleted while the host list and the counter used by
    // OnDestroying exist. A window that was closed reports a null frame and is skipped. The
    // references are dropped last, because the loop still asks the window objects for their
    // frames.
    ~ProjectWindowTest() override
    {
        for (const RefCountedPtr<ProjectWindow>& window : windows)
            if (QWidget* frame = window->GetHWnd())
                delete frame;
        windows.clear();
    }

    static const AppGraphicObjects& Graphics()
    {
        // Built at the first call rather than at program start, then shared by the tests until the
        // process ends, so it outlives the windows that refer to it.
        static const AppGraphicObjects graphics;
        return graphics;
    }

    // Returns a plain pointer; the reference in windows keeps the object alive after its frame is
    // gone, which lets tests call GetHWnd() or Close() on a closed window.
    ProjectWindow* Open(IEditorProject* shown, UndoRedoActionList* actionList)
    {
        // Called by the window during its construction. Grids are appended in the order windows
        // open, so grids[0] belongs to the first window and grids[1] to the second.
        ProjectPropertyGridFactory gridFactory = [this](IEditorApplication&, IEditorProject*, UndoRedoActionList*,
                                                        const QRect&, QWidget* parent, QWidget*) {
            // adoptRef takes over the reference the new object starts with; the returned copy adds
            // a second one for the window.
            grids.emplace_back(new FakeGrid(parent), adoptRef);
            return RefCountedPtr<PG::IPropertyGrid>(grids.back());
        };
        // Keeps the selection as well as handing it over, so a test can compare the canvas's
        // selection with this very object.
        SelectionFactory selectionFactory = [this] {
            selections.push_back(CreateSelection());
            return selections.back();
        };
        // canvasFactory is passed as it stands at this moment, so a later UseEditingCanvas() does
        // not change a window that is already open.
        auto* window = new ProjectWindow(&host, Graphics(), shown, actionList, nullptr, u"APPLICATION_RIBBON", canvasFactory,
                                         CreatePropertiesWindow, gridFactory, selectionFactory, CreateHintManager,
                                         CreateFramePropertyWindowManager, CreateProgressBarWindowManager);
        windows.emplace_back(window, adoptRef);
        host.projectWindows.push_back(window);
        // The function and context given here must be the same pair that OnDestroying unsubscribes
        // with.
        SubscribeEvent<ProjectWindowDestroyingEvent>(window->GetProjectWindowDestroyingEventSource(), &OnDestroying,
                                                     this);
        // Lets work posted during construction run, so the caller gets a window that has settled.
        QCoreApplication::processEvents();
        return window;
    }
    ProjectWindow* Open() { return Open(project.Get(), history.Get()); }
    // Windows opened from now on get the editing canvas instead of the play area.
    void UseEditingCanvas()
    {
        canvasFactory = [](QWidget* parent, const QRect& rect, IEditorApplication& application,
                           IEditorProjectWindow* window, IEditorProject* shown, PG::IPropertyGrid* grid,
                           UndoRedoActionList* actionList, ISelection* selection, IHintManager* hints,
                           Platform::Ribbon::IUIFramework* ribbon, IFramePropertyWindowManager* frameProperties,
                           IProgressBarWindowManager* progress) {
            return CreateEditArea(Graphics(), parent, rect, application, window, shown, grid, actionList, selection,
                                  hints, ribbon, frameProperties, progress);
        };
    }

    // Empty unless UseEditingCanvas() fills it, and an empty factory leaves the window with the
    // play area.
    EditAreaFactory canvasFactory;

    // Compares pointers to take the window out of the host's list, counts the event, then
    // unsubscribes from inside the handler, so one window adds one to the counter.
    static void OnDestroying(void* context, IEditorProjectWindow* window, const NoEventArgument&)
    {
        auto* test = static_cast<ProjectWindowTest*>(context);
        auto& list = test->host.projectWindows;
        list.erase(std::remove(list.begin(), list.end(), window), list.end());
        ++test->destroyed;
        UnsubscribeEvent<ProjectWindowDestroyingEvent>(window->GetProjectWindowDestroyingEventSource(), &OnDestroying,
                                                       context);
    }

    static std::string Title(IEditorProjectWindow* window) { return window->GetHWnd()->windowTitle().toStdString(); }

    // The placement as stored, or -1 for a value that is missing.
    static std::vector<int64_t> StoredPlacement()
    {
        // Values are widened to 64 bits after being read as signed 32-bit little-endian numbers. A
        // value whose size is not four bytes also gives -1, so a stored coordinate of -1 could not
        // be told from a missing one.
        std::vector<int64_t> values;
        for (const char16_t* name : {u"WindowLeft", u"WindowTop", u"WindowRight", u"WindowBottom", u"WindowState"}) {
            QByteArray data;
            values.push_back(Config::Windows::ReadApplicationValue(name, data) && data.size() == 4
                                 ? int64_t(qFromLittleEndian<int32_t>(data.constData()))
                                 : -1);
        }
        return values;
    }

    // Writes each number as a four-byte little-endian DWord, the form StoredPlacement() reads
    // back: 10 becomes 0A 00 00 00.
    static void Store(std::initializer_list<std::pair<const char16_t*, uint32_t>> values)
    {
        for (const auto& [name, value] : values) {
            QByteArray data(4, '\0');
            qToLittleEndian<uint32_t>(value, data.data());
            Config::Windows::WriteApplicationValue(name, Platform::Registry::ValueType::DWord, data);
        }
    }

    StringBuffer Path(const char* name) const { return StringBuffer::FromUtf8((dir.path() + "/" + name).toStdString()); }

    // Declared before windows, grids and selections, so it is destroyed after them and the folder
    // still exists while they are released.
    QTemporaryDir dir;
    std::vector<RefCountedPtr<ProjectWindow>> windows;
    // The test keeps a reference to each, to look at them after their window went.
    std::vector<RefCountedPtr<FakeGrid>> grids;
    std::vector<RefCountedPtr<ISelection>> selections;
    // Number of destroying events since the fixture was made, not the number of windows now closed
    // by a given test step.
    int destroyed = 0;
};

TEST(ProjectWindowTitle, NamesTheFileAndMarksChanges)
{
    struct Case {
        const char16_t* path;
        bool modified;
        const char16_t* title;
    };
    // The name is what follows the last slash or backslash, less its last extension.
    // "/home/op/v1.2/Tank.A.dorv" gives "Tank.A": the dot in the folder is not taken for an
    // extension, and only ".dorv" is cut. A file without an extension keeps its whole name, and an
    // empty path gives "Untitled" with no brackets.
    const Case cases[] = {
        {u"", false, u"Untitled"},
        {u"", true, u"Untitled *"},
        {u"C:\\Zozudi\\Pump.dorv", false, u"Pump (C:\\Zozudi\\Pump.dorv)"},
        {u"/home/op/Pump.dorv", true, u"Pump (/home/op/Pump.dorv) *"},
        {u"/home/op/v1.2/Tank.A.dorv", false, u"Tank.A (/home/op/v1.2/Tank.A.dorv)"},
        {u"/home/op/README", false, u"README (/home/op/README)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectWindow::MakeTitle(StringBuffer(c.path), c.modified), StringBuffer(c.title))
            << StringBuffer(c.path).ToUtf8();
}

TEST_F(ProjectWindowTest, TitleFollowsEditsAndSaveAs)
{
    ProjectWindow* window = Open();
    EXPECT_EQ(Title(window), "Untitled");

    Edit();
    EXPECT_EQ(Title(window), "Untitled *");

    const StringBuffer path = Path("Pump.dorv");
    // Save() below gets an empty path and so asks for one; the answer has to be waiting before the
    // call.
    dialogs.AnswerFileSaveDialog(std::u16string(path.View()));
    ASSERT_EQ(project->Save(StringBuffer(), true, 0, StringBuffer(), nullptr), 0);
    EXPECT_EQ(Title(window), "Pump (" + path.ToUtf8() + ")");

    Edit();
    EXPECT_EQ(Title(window), "Pump (" + path.ToUtf8() + ") *");
    // The save made the state before this last edit the unmodified one, so undoing that single
    // edit takes the star away again.
    history->Undo();
    EXPECT_EQ(Title(window), "Pump (" + path.ToUtf8() + ")");
}

// Opens three windows one after another, each reading what the one before stored at its close.
// With nothing stored the first comes up maximised.
TEST_F(ProjectWindowTest, PlacementIsMaximisedFirstThenTheRestoredRectangleOfTheLastClose)
{
    ProjectWindow* first = Open();
    EXPECT_TRUE(first->GetHWnd()->windowState() & Qt::WindowMaximized);

    first->GetHWnd()->showNormal();
    first->GetHWnd()->setGeometry(200, 150, 800, 700);
    QCoreApplication::processEvents();
    ASSERT_EQ(first->Close(), 0);
    EXPECT_EQ(first->GetHWnd(), nullptr);
    // Right and bottom are the edges just past the window: 200 + 800 = 1000 and 150 + 700 = 850,
    // where QRect::right() would give 999. The last value is 1 for a normal window and 3 for a
    // maximised one.
    EXPECT_EQ(StoredPlacement(), (std::vector<int64_t>{200, 150, 1000, 850, 1}));

    ProjectWindow* second = Open();
    EXPECT_FALSE(second->GetHWnd()->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(second->GetHWnd()->geometry(), QRect(200, 150, 800, 700));

    // Maximised again: the normal rectangle is kept with the maximised state.
    second->GetHWnd()->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_EQ(second->Close(), 0);
    EXPECT_EQ(StoredPlacement(), (std::vector<int64_t>{200, 150, 1000, 850, 3}));
    ProjectWindow* third = Open();
    EXPECT_TRUE(third->GetHWnd()->windowState() & Qt::WindowMaximized);
}

TEST_F(ProjectWindowTest, StoredPlacementsThatCannotBeShownAsStored)
{
    // Taken from the real screen because the expected position in the last case depends on its
    // size.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* label;
        std::vector<std::pair<const char16_t*, uint32_t>> values;
        bool maximised;
        QRect rect;
    };
    // Lies well past the primary screen's right edge, so the stored rectangle of the last case
    // cannot be seen where it was left.
    const uint32_t farRight = uint32_t(screen.right() + 5000);
    // The first case lacks WindowBottom and the second has left equal to right, so both fall back
    // to maximised. In the third, size and top are kept and only the left edge moves: on a screen
    // 800 wide starting at 0, right() is 799, so the window lands at 800 - 300 = 500.
    const Case cases[] = {
        {"a value missing", {{u"WindowLeft", 10}, {u"WindowTop", 10}, {u"WindowRight", 300}, {u"WindowState", 1}},
         true, QRect()},
        {"no area", {{u"WindowLeft", 10}, {u"WindowTop", 10}, {u"WindowRight", 10}, {u"WindowBottom", 300}, {u"WindowState", 1}},
         true, QRect()},
        {"on no screen: moved onto the nearest",
         {{u"WindowLeft", farRight}, {u"WindowTop", 20}, {u"WindowRight", farRight + 300}, {u"WindowBottom", 220},
          {u"WindowState", 1}},
         false, QRect(screen.right() + 1 - 300, 20, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what an earlier case stored; otherwise its WindowBottom could fill the gap that
        // the "a value missing" case depends on.
        QDir(dir.path() + "/config").removeRecursively();
        for (const auto& value : c.values)
            Store({value});
        ProjectWindow* window = Open();
        EXPECT_EQ(bool(window->GetHWnd()->windowState() & Qt::WindowMaximized), c.maximised);
        // The maximised cases carry an empty rectangle, so there is no geometry to compare for
        // them.
        if (!c.maximised) {
            EXPECT_EQ(window->GetHWnd()->geometry(), c.rect);
        }
        // Deletes the frame without going through Close(). The fixture's destructor then relies on
        // GetHWnd() giving null for this window, or it would delete the frame twice.
        delete window->GetHWnd();
    }
}

// A cancelled close must leave nothing behind: the frame stays, no destroying event is raised and
// no placement is written.
TEST_F(ProjectWindowTest, CancelInTheSavePromptKeepsTheWindowAndStoresNothing)
{
    ProjectWindow* window = Open();
    Edit();
    dialogs.AnswerTaskDialog(Platform::IDCANCEL);

    EXPECT_EQ(window->Close(), Cancelled);

    EXPECT_NE(window->GetHWnd(), nullptr);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(StoredPlacement(), (std::vector<int64_t>{-1, -1, -1, -1, -1}));
    // The window's own close box goes the same way.
    dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    // The drawing is still modified after the first cancel, so this close prompts again and uses
    // up the second queued answer; the two recorded dialogs prove that it asked.
    window->GetHWnd()->close();
    EXPECT_NE(window->GetHWnd(), nullptr);
    EXPECT_EQ(dialogs.TaskDialogs().size(), 2u);
}

// Both windows share one project and one history, so the first can close without losing the edit.
// Neither the prompt nor the stored placement comes before the last window closes.
TEST_F(ProjectWindowTest, TwoWindowsOfOneDrawingAskOnlyWhenTheLastCloses)
{
    ProjectWindow* first = Open();
    ProjectWindow* second = Open();
    Edit();

    ASSERT_EQ(first->Close(), 0);
    EXPECT_TRUE(dialogs.TaskDialogs().empty());
    EXPECT_EQ(first->GetHWnd(), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(StoredPlacement(), (std::vector<int64_t>{-1, -1, -1, -1, -1}));

    // Queued only now, after the first close has shown that it needs no answer.
    dialogs.AnswerTaskDialog(DiscardChanges);
    ASSERT_EQ(second->Close(), 0);
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    EXPECT_EQ(dialogs.TaskDialogs()[0].content, u"Save changes?");
    EXPECT_EQ(second->GetHWnd(), nullptr);
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(host.projectWindows.empty());

    // Closing a window that has gone asks nothing.
    Edit();
    // The fresh edit makes the drawing modified, so the unchanged dialog count shows that Close()
    // on a window without a frame returns 0 before it looks at changes.
    EXPECT_EQ(second->Close(), 0);
    EXPECT_EQ(dialogs.TaskDialogs().size(), 1u);
}

// The host lists two windows here, yet closing one prompts, because windows are counted by the
// project they show and not by the length of the list.
TEST_F(ProjectWindowTest, AWindowOfAnotherDrawingDoesNotCountAsASecondWindow)
{
    auto otherHistory = CreateUndoRedoActionList();
    auto other = MakeEditorProject(&host, otherHistory.Get());
    Open(other.Get(), otherHistory.Get());
    ProjectWindow* mine = Open();
    Edit();
    dialogs.AnswerTaskDialog(DiscardChanges);
    ASSERT_EQ(mine->Close(), 0);
    EXPECT_EQ(dialogs.TaskDialogs().size(), 1u);
}

TEST_F(ProjectWindowTest, PlayingMakesTheGridReadOnlyInEveryWindowOfTheDrawing)
{
    Open();
    Open();
    // Guards the indexes below and shows that the grid factory ran once for each window.
    ASSERT_EQ(grids.size(), 2u);

    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    EXPECT_TRUE(grids[0]->readOnly);
    EXPECT_TRUE(grids[1]->readOnly);

    project->StopPlaying();
    EXPECT_FALSE(grids[0]->readOnly);
    EXPECT_FALSE(grids[1]->readOnly);
}

TEST_F(ProjectWindowTest, ANewDrawingStartsWithItsRootSelected)
{
    Open();
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0]->GetElementPointers(), std::vector<Element*>{project->GetRootElement()});
    // Compares addresses: the canvas must work on the selection the factory made, not on a copy of
    // it.
    EXPECT_EQ(windows[0]->GetEditArea()->GetSelection(), selections[0].Get());

    const StringBuffer path = Path("a.dorv");
    ASSERT_EQ(project->Save(path, true, 0, StringBuffer(), nullptr), 0);
    // The project now has a path and no longer counts as new, so this second window starts with
    // nothing selected.
    Open();
    EXPECT_TRUE(selections[1]->GetElements().empty());
}

// Builds the window with empty factories and no ribbon name. It bypasses Open(), so the host does
// not list it and OnDestroying is not subscribed. The canvas is still made, while the selection,
// the progress bar and the grid are null.
TEST_F(ProjectWindowTest, WithoutOptionalFactoriesTheWindowStillRuns)
{
    auto* window = new ProjectWindow(&host, Graphics(), project.Get(), history.Get(), nullptr, nullptr, {}, {}, {}, {},
                                     {}, {}, {});
    windows.emplace_back(window, adoptRef);
    QCoreApplication::processEvents();
    ASSERT_NE(window->GetEditArea(), nullptr);
    EXPECT_NE(window->GetEditArea()->GetHWnd(), nullptr);
    EXPECT_EQ(window->GetEditArea()->GetSelection(), nullptr);
    EXPECT_EQ(window->GetEditArea()->GetProgressBar(), nullptr);
    EXPECT_EQ(window->GetPropertiesWindow()->GetPropertyGrid(), nullptr);
    // These calls would normally reach the parts that are absent here; the test passes if they get
    // through without them.
    window->CancelViewState();
    project->StartPlaying(nullptr);
    project->StopPlaying();
}

TEST_F(ProjectWindowTest, TheCanvasFillsWhatThePaneLeavesAndTheWholeWidthWithoutIt)
{
    ProjectWindow* window = Open();
    QWidget* frame = window->GetHWnd();
    frame->showNormal();
    frame->setGeometry(100, 100, 1000, 700);
    QCoreApplication::processEvents();
    // The pane is 300 wide at 96 dots per inch and grows with the screen: at 144 it is 144 * 300 /
    // 96 = 450.
    const int32_t paneWidth = frame->logicalDpiX() * 300 / 96;

    // The ribbon spans the top of the window.
    ASSERT_NE(window->GetRibbon(), nullptr);
    // Read from the window instead of being fixed, since the ribbon's height is not the subject
    // here; the rest of the layout is worked out from it.
    const int32_t top = window->GetRibbon()->height();
    EXPECT_GT(top, 0);
    EXPECT_EQ(window->GetRibbon()->geometry(), QRect(0, 0, 1000, top));
    QWidget* canvas = window->GetEditArea()->GetHWnd();
    EXPECT_EQ(window->GetPropertiesWindow()->GetRect(), QRect(0, top, paneWidth, 700 - top));
    // Pane and canvas share the 1000 pixels below the ribbon without gap or overlap: at 96 dots
    // per inch they take 300 and 700.
    EXPECT_EQ(canvas->geometry(), QRect(paneWidth, top, 1000 - paneWidth, 700 - top));

    // Hiding the pane is announced by a posted notice, so the canvas takes the full width only
    // after the events have run.
    window->GetPropertiesWindow()->GetHwnd()->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->geometry(), QRect(0, top, 1000, 700 - top));
}

TEST_F(ProjectWindowTest, TheCanvasShowsTheProgressBarOverItsBoxWhileTheProjectIsPaused)
{
    ProjectWindow* window = Open();
    window->GetHWnd()->showNormal();
    window->GetHWnd()->setGeometry(100, 100, 1000, 700);
    QCoreApplication::processEvents();
    QWidget* canvas = window->GetEditArea()->GetHWnd();
    IProgressBarWindowManager* progress = window->GetEditArea()->GetProgressBar();
    ASSERT_NE(progress, nullptr);
    // Marks the canvas as needing a redraw and then paints at once, without waiting for an event.
    // The cast goes across from QWidget to IRenderer, which the canvas object also implements.
    const auto paint = [canvas] {
        dynamic_cast<IRenderer*>(canvas)->InvalidateRect(nullptr);
        canvas->repaint();
    };

    paint();
    EXPECT_EQ(progress->GetProgressControl(), nullptr);

    // The progress control comes and goes while the canvas paints, so each change of the paused
    // state is followed by paint() before it is checked.
    project->SetPaused(true);
    paint();
    QProgressBar* bar = progress->GetProgressControl();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), canvas);
    // Over the box in the lower-right corner, not where a box never drawn would be.
    EXPECT_GT(bar->x(), canvas->width() / 2);
    EXPECT_GT(bar->y(), canvas->height() / 2);

    project->SetPaused(false);
    paint();
    EXPECT_EQ(progress->GetProgressControl(), nullptr);
}

TEST_F(ProjectWindowTest, TheCanvasDrawsItsHintsAndTellsWhenTheDrawingPlays)
{
    // The test holds its own reference, so it can read the notes the canvas caused through the
    // copy handed out by the factory below.
    RefCountedPtr<FakeHints> hints(new FakeHints, adoptRef);
    auto* window = new ProjectWindow(&host, Graphics(), project.Get(), history.Get(), nullptr, nullptr, {}, {}, {}, {},
                                     [&](IEditorKEPClientApplication&) { return RefCountedPtr<IHintManager>(hints); },
                                     {}, {});
    windows.emplace_back(window, adoptRef);
    QCoreApplication::processEvents();
    QWidget* canvas = window->GetEditArea()->GetHWnd();
    dynamic_cast<IRenderer*>(canvas)->InvalidateRect(nullptr);
    canvas->repaint();
    EXPECT_GT(hints->draws, 0);

    project->StartPlaying(nullptr);
    // Exactly one hint is expected, with id 10 in front of its text as FakeHints writes it.
    EXPECT_EQ(hints->shown, std::vector<std::string>{
                                "10 KOVA is playing live data from the ZA Ridoza. The project is read-only."});
    project->StopPlaying();
}

TEST_F(ProjectWindowTest, PostedCallsRunOnePerEventOldestFirstAndNotAfterTheWindowWent)
{
    ProjectWindow* window = Open();
    std::vector<int> ran;
    window->PostCall([&] { ran.push_back(1); });
    window->PostCall([&] { ran.push_back(2); });
    // Nothing may run inside PostCall() itself; both calls wait for the event loop and then run in
    // the order they were posted.
    EXPECT_TRUE(ran.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    // A posted call may close its own window.
    window->PostCall([window] { window->Close(); });
    QCoreApplication::processEvents();
    // processEvents() does not carry out deferred deletes when no event loop is running, so they
    // are sent explicitly before the frame is expected to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->GetHWnd(), nullptr);
    EXPECT_EQ(destroyed, 1);
    // A call posted to a window without a frame is dropped, so 3 must not appear in the list.
    window->PostCall([&] { ran.push_back(3); });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(ProjectWindowTest, HandOffsGoToTheLastActivatedWindow)
{
    ProjectWindow* first = Open();
    ProjectWindow* second = Open();
    EXPECT_EQ(ProjectWindow::GetLastActivated(), second);
    QEvent activate(QEvent::WindowActivate);
    // Sent straight to the frame, so the test does not depend on the window system giving it
    // focus.
    QCoreApplication::sendEvent(first->GetHWnd(), &activate);
    ASSERT_EQ(ProjectWindow::GetLastActivated(), first);

    // The text has to reach the host whole, with quotes and the trailing word, and with the
    // receiving window as requester.
    ProjectWindow::GetLastActivated()->ReceiveHandOff(StringBuffer(u"\"/m/Pump A.dorv\" extra"));
    ASSERT_EQ(host.openedCommandLines.size(), 1u);
    EXPECT_EQ(host.openedCommandLines[0].commandLine, StringBuffer(u"\"/m/Pump A.dorv\" extra"));
    EXPECT_EQ(host.openedCommandLines[0].requester, first);
    EXPECT_EQ(host.openedCommandLines[0].loadOption, 0u);
    EXPECT_TRUE(host.openedCommandLines[0].addToRecentDocuments);

    ASSERT_EQ(first->Close(), 0);
    // The second window is still open, but closing the last activated one leaves null instead of
    // falling back to it.
    EXPECT_EQ(ProjectWindow::GetLastActivated(), nullptr);
}

} // namespace

TEST_F(ProjectWindowTest, EachWindowBindsItsOwnHandlersToItsRibbon)
{
    // Handlers are registered and the canvas chosen before the first window opens, because a
    // window takes both up as it is built.
    RegisterRibbonCommandHandlers();
    UseEditingCanvas();
    ProjectWindow* first = Open();
    ProjectWindow* second = Open();
    ASSERT_NE(first->GetRibbonHandlers(), nullptr);
    RibbonCommandHandler* firstHandler = first->GetRibbonHandlers()->Find(13);
    ASSERT_NE(firstHandler, nullptr);
    // The same command id gives a different handler object in each window, so the state of one
    // cannot leak into the other.
    EXPECT_NE(firstHandler, second->GetRibbonHandlers()->Find(13));
    QCoreApplication::processEvents();

    // Save is one command wherever it is placed.
    Platform::Ribbon::QtRibbon* ribbon = first->GetRibbon();
    QAction* save = ribbon->GetAction(164);
    ASSERT_NE(save, nullptr);
    // Counts the buttons that share the one Save action; a second action or a second placement
    // would show up here.
    int placements = 0;
    for (QToolButton* button : ribbon->findChildren<QToolButton*>())
        placements += button->defaultAction() == save ? 1 : 0;
    EXPECT_EQ(placements, 1);

    // The ribbon's Rectangle starts drawing on its own window's canvas only.
    QAction* rectangle = ribbon->GetAction(13);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_TRUE(rectangle->isEnabled());
    rectangle->trigger();
    EXPECT_NE(first->GetEditArea()->GetViewState(), nullptr);
    EXPECT_EQ(second->GetEditArea()->GetViewState(), nullptr);

    // Playing disables the creation commands of both windows at the next turn.
    project->StartPlaying(nullptr);
    // Commands are enabled and disabled at the next turn of the event loop, so events must run
    // after both starting and stopping.
    QCoreApplication::processEvents();
    EXPECT_FALSE(rectangle->isEnabled());
    EXPECT_FALSE(second->GetRibbon()->GetAction(13)->isEnabled());
    project->StopPlaying();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rectangle->isEnabled());
}

// A doubled ampersand in a label is one ampersand on screen, in group captions, tooltips and menu sections
// as on buttons; nothing shows a doubled one or an access-key mark.
TEST_F(ProjectWindowTest, EveryRibbonCaptionAndLabelShowsADoubledAmpersandAsOne)
{
    RegisterRibbonCommandHandlers();
    UseEditingCanvas();
    ProjectWindow* window = Open();
    Platform::Ribbon::QtRibbon* ribbon = window->GetRibbon();
    ribbon->Refresh();
    QStringList captions;
    for (QLabel* label : ribbon->findChildren<QLabel*>()) {
        captions.append(label->text());
        EXPECT_FALSE(label->text().contains("&&")) << label->text().toStdString();
    }
    // Proves that a caption with an ampersand was really among those looked at; without it the
    // checks for "&&" could pass on a ribbon that has none.
    EXPECT_TRUE(captions.contains("Themes & Colors")) << captions.join('|').toStdString();
    for (QWidget* widget : ribbon->findChildren<QWidget*>())
        EXPECT_FALSE(widget->toolTip().contains("&&")) << widget->toolTip().toStdString();
    for (QToolButton* button : ribbon->findChildren<QToolButton*>()) {
        if (button->defaultAction() != nullptr) {
            // iconText() is what a tool button shows. text() may rightly hold "&&", which is how
            // Qt writes one visible ampersand.
            EXPECT_FALSE(button->defaultAction()->iconText().contains("&&"))
                << button->defaultAction()->iconText().toStdString();
        }
        // The sections of every drop-down menu, as it fills when it opens.
        if (QMenu* menu = button->menu()) {
            // Raises the signal by hand, so a menu that fills on opening gets its entries without
            // being shown.
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                // Separators carry the section titles. Ordinary entries are passed over because
                // "&&" in their text is Qt's own escape.
                if (action->isSeparator()) {
                    EXPECT_FALSE(action->text().contains("&&")) << action->text().toStdString();
                }
            }
        }
    }
}

TEST_F(ProjectWindowTest, ARightClickOnTheCanvasOpensTheRibbonPopupForTheSelection)
{
    RegisterRibbonCommandHandlers();
    UseEditingCanvas();
    ProjectWindow* window = Open();
    // ShowContextMenu() is called on EditArea itself, so the cast needs the editing canvas; with
    // the play area it would give null.
    auto* canvas = dynamic_cast<EditArea*>(window->GetEditArea());
    ASSERT_NE(canvas, nullptr);
    // A new drawing starts with its root selected: nothing to cut or copy.
    canvas->ShowContextMenu(150, 160);
    QMenu* popup = window->GetRibbon()->GetPopup(169);
    ASSERT_NE(popup, nullptr);
    // Command 6 is in the popup but disabled while 8 is enabled, so the state follows the
    // selection and is not simply off for the whole popup.
    EXPECT_TRUE(popup->actions().contains(window->GetRibbon()->GetAction(6)));
    EXPECT_FALSE(window->GetRibbon()->GetAction(6)->isEnabled());
    EXPECT_TRUE(window->GetRibbon()->GetAction(8)->isEnabled());
    popup->hide();
}

TEST_F(ProjectWindowTest, OverlappedElementsInAnOpenPopupFollowsThePointJustClicked)
{
    RegisterRibbonCommandHandlers();
    UseEditingCanvas();
    ProjectWindow* window = Open();
    auto* canvas = dynamic_cast<EditArea*>(window->GetEditArea());
    ASSERT_NE(canvas, nullptr);
    // A rectangle under the point: the root element and the rectangle lie there.
    const QPoint client(canvas->width() / 2, canvas->height() / 2);
    const QPoint global = canvas->mapToGlobal(client);
    const PointF dips = canvas->PixelsToDips(client.x(), client.y());
    const PointF point = canvas->ScreenToDrawing(dips.x, dips.y);
    auto rectangle = MakeRefCounted<Drawing::Rectangle>();
    // Half the size of 10 is taken off, so the rectangle spans 5 units to either side of the point
    // and the point is its centre.
    rectangle->SetLocation(false, point.x - 5, point.y - 5);
    rectangle->SetSize(false, 10, 10);
    window->GetProject()->GetRootElement()->AsContainer()->AppendChild(rectangle.Get());
    QCoreApplication::processEvents();

    canvas->ShowContextMenu(global.x(), global.y());
    // Lets the open popup bring its entries up to date before the submenu is examined.
    QCoreApplication::processEvents();
    QMenu* popup = window->GetRibbon()->GetPopup(169);
    ASSERT_NE(popup, nullptr);
    QMenu* overlapped = nullptr;
    // The submenu is looked up by its visible text, so a changed label makes the assertion below
    // fail.
    for (QAction* action : popup->actions())
        if (action->text() == QStringLiteral("Overlapped Elements"))
            overlapped = action->menu();
    ASSERT_NE(overlapped, nullptr);
    EXPECT_TRUE(overlapped->isEnabled());
    popup->hide();
}

TEST_F(ProjectWindowTest, AClosedWindowLeavesNoHandlerListeningToTheProject)
{
    RegisterRibbonCommandHandlers();
    UseEditingCanvas();
    ProjectWindow* first = Open();
    // A second window of the same drawing lets the first close without a prompt and keeps live
    // handlers on the project.
    Open();
    first->Close();
    QCoreApplication::processEvents();
    // The handlers of the closed window are gone: playing reaches only the open one.
    project->StartPlaying(nullptr);
    // A handler still subscribed for the closed window would be called during this turn, after its
    // window went.
    QCoreApplication::processEvents();
    project->StopPlaying();
    EXPECT_EQ(destroyed, 1);
}
