/*
 * Runs the editor's ribbon commands with no real ribbon window and checks what they leave behind
 * in the view state, the selection, the undo history and the dialogs. The fixture loads the
 * checked-in markup, builds a handler table over the inherited canvas and loads that table into a
 * headless ribbon, so a command id travels from the ribbon to its handler and on to the project,
 * the edit area or the host. The ribbon keeps the property values it last read, so a test that
 * changes something behind its back has to invalidate and refresh before it looks. Dialog answers
 * are queued before the command that opens the dialog, because the dialog is answered while the
 * command is still running. The tests without the fixture check label, version text and property
 * set helpers directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QWidget>

#include "../ViewStates/CanvasStateFixture.h"
#include "DrawingLib/Elements/Image.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/Elements/TabPage.h"
#include "DrawingLib/Elements/TabPanel.h"
#include "DrawingLib/RefCountedImpl.h"
#include "PG/IPropertyGrid.h"
#include "PropertiesWindow.h"
#include "Ribbon/Ribbon.h"
#include "RibbonCommandHandlers/CreateElementRCH.h"
#include "RibbonCommandHandlers/MainMenuRCH.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"
#include "RibbonCommandHandlers/RibbonCommandHandlerTable.h"
#include "RibbonCommandHandlers/RibbonHelperClasses.h"
#include "RibbonCommandIds.h"
#include "ViewStates/CreateLineVS.h"
#include "ViewStates/CreateRectangularElementVS.h"
#include "ViewStates/PlaceElementsVS.h"
#include "support/ScriptedDialogs.h"

using namespace Drawing;
using namespace Platform::Ribbon;
using namespace Drawing::Windows::RibbonCommandIds;

namespace {

// A grid whose pending edit is valid or not.
class CommitGrid : public RefCountedImpl<PG::IPropertyGrid> {
public:
    QWidget* GetHWnd() override { return nullptr; }
    // Counts refused calls as well as accepted ones, so a test can see that a blocked command did
    // ask the grid.
    bool Commit() override
    {
        ++commits;
        return accepts;
    }
    void SetReadOnly(bool) override {}

    // The answer Commit gives. It starts as true, so that tests with no interest in the grid are
    // not blocked by it.
    bool accepts = true;
    int commits = 0;
};

// A properties window with no widget behind it. The grid is a member, so the pointer handed out is
// good only as long as the pane lives, and both event sources are the pane's own address.
class GridPane : public RefCountedImpl<Windows::IPropertiesWindow> {
public:
    QWidget* GetHwnd() override { return nullptr; }
    QRect GetRect() override { return {}; }
    void SetRect(int32_t, int32_t, int32_t, int32_t) override {}
    PG::IPropertyGrid* GetPropertyGrid() override { return &grid; }
    const void* GetRectChangedEventSource() override { return this; }
    const void* GetVisibleChangedEventSource() override { return this; }

    CommitGrid grid;
};

// A window's handlers over the canvas, bound to the headless ribbon loaded from the checked-in markup.
class RibbonCommandHandlersTest : public TestSupport::CanvasStateFixture {
protected:
    // The order matters here: the handler classes are registered before the table is built, and
    // the ribbon exists before the table because the context carries its pointer. Only then can
    // the ribbon be loaded with the table, which closes the circle between the two.
    RibbonCommandHandlersTest()
    {
        RegisterRibbonCommandHandlers();
        std::string error;
        // An ASSERT cannot be used in a constructor, since it returns from the function. A markup
        // that fails to load is therefore recorded as a failure with its error text, and
        // construction goes on.
        EXPECT_TRUE(markup.Load(QString::fromUtf8(KOVA_SOURCE_DIR "/Apps/Windows/GraphicEditor/Resources/Ribbon.xml"),
                                error))
            << error;
        headless = std::make_unique<Ribbon>(markup);
        RibbonCommandHandlerContext context;
        context.application = &host;
        context.project = project.Get();
        context.propertiesWindow = &pane;
        context.actionList = history.Get();
        context.framework = headless.get();
        context.selection = selection.Get();
        context.editArea = area;
        table = std::make_unique<RibbonCommandHandlerTable>(context);
        headless->Load(table.get());
        headless->Refresh();
    }
    // The view state is cancelled while the ribbon and the table still exist. The ribbon is then
    // dropped before the table it was loaded with. Left to member destruction, the scripted
    // dialogs, declared last, would go before both of them.
    ~RibbonCommandHandlersTest() override
    {
        area->CancelViewState();
        headless.reset();
        table.reset();
    }

    // Refreshes first, so that whatever the last step invalidated is read again before the
    // ribbon's stored answer is returned.
    bool Enabled(uint32_t id)
    {
        headless->Refresh();
        return headless->IsEnabled(id);
    }
    // Refreshes like Enabled and hands back the result of the execution: S_OK when the command was
    // handled, S_FALSE when the grid refused its pending edit.
    HRESULT Run(uint32_t id)
    {
        headless->Refresh();
        return headless->Execute(id);
    }
    // The counted reference keeps the rectangle alive for the test even after a command has taken
    // it out of the drawing.
    RefCountedPtr<Drawing::Rectangle> AddRectangle()
    {
        return Add<Drawing::Rectangle>(Root(), {10, 10, 50, 20});
    }

    // Declared ahead of the ribbon built from it, so it is destroyed after the ribbon. Tests also
    // walk its command list directly.
    RibbonMarkup markup;
    GridPane pane;
    std::unique_ptr<RibbonCommandHandlerTable> table;
    std::unique_ptr<Ribbon> headless;
    TestSupport::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(RibbonCommandHandlersTest, EveryHandledIdOfTheMarkupReachesOneHandlerOfItsClass)
{
    // Ids of one class share one handler; ids of different classes have different ones.
    std::map<std::string, RibbonCommandHandler*> byClass;
    for (const RibbonCommand& command : markup.GetCommands()) {
        RibbonCommandHandler* handler = table->Find(command.id);
        if (command.handler.empty()) {
            // A command without a handler class in the markup must not get a handler from the
            // table either.
            EXPECT_EQ(handler, nullptr) << command.id;
            continue;
        }
        ASSERT_NE(handler, nullptr) << "the table builds no " << command.handler << " for " << command.id;
        // emplace leaves an existing entry alone, so entry->second is the handler of the first id
        // met for this class, and every later id of the class is compared with that one.
        auto [entry, inserted] = byClass.emplace(command.handler, handler);
        EXPECT_EQ(entry->second, handler) << command.id;
        EXPECT_TRUE(handler->GetCommandIds().count(command.id)) << command.id;
    }
    // Compares each class with each other class and with itself. Equal names must mean the same
    // object and different names different objects, so two classes sharing one handler would fail
    // here.
    for (const auto& [a, ha] : byClass)
        for (const auto& [b, hb] : byClass)
            EXPECT_EQ(a == b, ha == hb) << a << " " << b;
    IUICommandHandler* none = nullptr;
    // A tab has no handler, and the table says so with E_NOTIMPL when the ribbon asks for one.
    EXPECT_EQ(table->OnCreateUICommand(HomeTab, CommandType::Group, &none), E_NOTIMPL);
}

TEST_F(RibbonCommandHandlersTest, EnabledFollowsPlayingAndSelection)
{
    // One step in the history is what makes Undo enabled and leaves Redo disabled in the idle
    // columns below.
    Edit();
    const RefCountedPtr<Drawing::Rectangle> rectangle = AddRectangle();
    enum Selected { None, RootOnly, One };
    struct Row {
        uint32_t id;
        // Enabled while idle with nothing, the root and one element selected; then while playing.
        bool none, root, one, playing;
    };
    // The Cut row, for example, reads: disabled with nothing selected, disabled with just the
    // root, enabled with the rectangle, disabled while playing. Stop is the one row enabled only
    // while playing.
    const Row rows[] = {
        {UndoCommand, true, true, true, false},       {RedoCommand, false, false, false, false},
        {CutCommand, false, false, true, false},      {CopyCommand, false, false, true, false},
        {PasteCommand, true, true, true, false},      {HelpButtonCommand, true, true, true, false},
        {LineCommand, true, true, true, false},       {ImageCommand, true, true, true, false},
        {TabPanelCommand, true, true, true, false},   {FrameCommand, true, true, true, false},
        {StartCommand, true, true, true, false},      {StopCommand, false, false, false, true},
        {NewCommand, true, true, true, true},         {SaveCommand, true, true, true, true},
        {RecentFilesCommand, true, true, true, true},
    };
    for (const Row& row : rows) {
        for (Selected selected : {None, RootOnly, One}) {
            selection->Clear();
            if (selected == RootOnly)
                selection->SetElement(project->GetRootElement());
            if (selected == One)
                selection->SetElement(rectangle.Get());
            // Marks every property of the command as stale, so that Enabled asks the handler again
            // and does not return the answer for the previous selection.
            headless->InvalidateUICommand(row.id, InvalidationsAllProperties, PropertyKey::None);
            const bool expected = selected == None ? row.none : selected == RootOnly ? row.root : row.one;
            EXPECT_EQ(Enabled(row.id), expected) << row.id << " selection " << selected;
        }
    }
    // The rectangle is still selected from the last pass of the loop, so Cut and Copy can be
    // disabled here only because of playing. Nothing is invalidated by hand this time: starting to
    // play has to do that itself.
    project->StartPlaying(nullptr);
    ASSERT_TRUE(project->IsPlaying());
    for (const Row& row : rows)
        EXPECT_EQ(Enabled(row.id), row.playing) << row.id << " playing";
    project->StopPlaying();
}

TEST_F(RibbonCommandHandlersTest, StartAndStopInvalidateThePlayDependentCommandsOnly)
{
    // Drops what the setup logged, so that the log holds only what StartPlaying causes.
    headless->ClearLog();
    project->StartPlaying(nullptr);
    std::set<uint32_t> ids;
    // The command id begins after the first 11 characters of a log line, and stoul stops at the
    // first character that is not a digit. The set folds repeated invalidations of one command
    // into one entry.
    for (const std::string& line : headless->GetLog())
        ids.insert(std::stoul(line.substr(11)));
    // Compared for equality below, so an id invalidated without need fails the test just like a
    // forgotten one. New and Save are not listed by name, in keeping with their staying enabled
    // while playing.
    std::set<uint32_t> expected = {UndoCommand,
                                   RedoCommand,
                                   CutCommand,
                                   CopyCommand,
                                   PasteCommand,
                                   TabPanelCommand,
                                   FrameCommand,
                                   FontControlCommand,
                                   BringToFrontCommand,
                                   SendToBackCommand,
                                   AlignLeftCommand,
                                   AlignRightCommand,
                                   AlignTopCommand,
                                   AlignBottomCommand,
                                   AlignMiddleCommand,
                                   AlignCenterCommand,
                                   ColorTableCommand,
                                   GenerateTranslationTableCommand,
                                   ShowClippedAreaCommand,
                                   ClippedAreaBrushCommand,
                                   FreeRotateCommand,
                                   Rotate90Command,
                                   FlipVerticalCommand,
                                   FlipHorizontalCommand,
                                   StartCommand,
                                   StopCommand,
                                   GridSpacingCommand,
                                   ClipToBoundsCommand,
                                   BackgroundProcessingCommand,
                                   RestoreSizeCommand,
                                   AddPageCommand,
                                   RemovePageCommand};
    // Taken from the creator table itself, so a new row there is expected here without a change to
    // this test.
    for (const ElementCreator& creator : GetElementCreators())
        expected.insert(creator.commandId);
    // Line width, caps and style, lighting and fill pattern, text orientation, corner rounding, text alignments.
    for (uint32_t id = LineWidthGroup; id <= LineStyleSunkenCommand; ++id)
        expected.insert(id);
    for (uint32_t id :
         {LightingStyleGroup, LightingNoneCommand, LightingHorizontalCommand, LightingVerticalCommand,
          LightingRadialCommand, FillPatternGroup, FillPatternNoneCommand, AscendingDiagonalStripesCommand,
          DescendingDiagonalStripesCommand, SmallCheckerboardCommand, LargeCheckerboardCommand, SmallWavesCommand})
        expected.insert(id);
    // Walks the ids by number, so it depends on the markup numbering this stretch without foreign
    // commands in between. The two alignment groups lie inside the stretch but are not
    // invalidated.
    for (uint32_t id = OrientationGroup; id <= AlignTextBaselineCommand; ++id)
        if (id != HorizontalAlignmentGroup && id != VerticalAlignmentGroup)
            expected.insert(id);
    EXPECT_EQ(ids, expected);
    EXPECT_FALSE(Enabled(StartCommand));
    headless->ClearLog();
    project->StopPlaying();
    EXPECT_TRUE(Enabled(StartCommand));
    EXPECT_FALSE(Enabled(StopCommand));
}

TEST_F(RibbonCommandHandlersTest, ARefusedGridEditBlocksTheCommand)
{
    Edit();
    pane.grid.accepts = false;
    // The refusal comes back as S_FALSE, a success code, and the history must still hold its step,
    // which shows that Undo stopped before touching it.
    EXPECT_EQ(Run(UndoCommand), S_FALSE);
    EXPECT_TRUE(history->CanUndo());
    pane.grid.accepts = true;
    EXPECT_EQ(Run(UndoCommand), S_OK);
    EXPECT_FALSE(history->CanUndo());
    // One commit for each Run, the refused one included. Refreshing the ribbon and reading the
    // history ask the grid for nothing.
    EXPECT_EQ(pane.grid.commits, 2);
}

TEST_F(RibbonCommandHandlersTest, UndoAndRedoFollowTheHistory)
{
    EXPECT_FALSE(Enabled(UndoCommand));
    EXPECT_FALSE(Enabled(RedoCommand));
    Edit();
    EXPECT_TRUE(Enabled(UndoCommand));
    EXPECT_FALSE(Enabled(RedoCommand));
    Run(UndoCommand);
    EXPECT_FALSE(Enabled(UndoCommand));
    EXPECT_TRUE(Enabled(RedoCommand));
    // A new edit after an undo discards the undone step, so Redo goes from enabled back to
    // disabled.
    Edit();
    EXPECT_TRUE(Enabled(UndoCommand));
    EXPECT_FALSE(Enabled(RedoCommand));
    // Saving changes neither.
    headless->ClearLog();
    // An empty log shows that moving the saved mark invalidates no command at all, not just that
    // Undo and Redo keep their values.
    history->MarkSaved();
    EXPECT_TRUE(headless->GetLog().empty());
}

TEST_F(RibbonCommandHandlersTest, UndoWhileDrawingALineCancelsTheDrawingFirst)
{
    Edit();
    EXPECT_EQ(Run(LineCommand), S_OK);
    ASSERT_NE(dynamic_cast<CreateLine*>(State()), nullptr);
    // One Undo does both things: it ends the line drawing and then takes back the earlier edit.
    // Were it only to cancel the drawing, CanUndo would still be true.
    Run(UndoCommand);
    EXPECT_EQ(State(), nullptr);
    EXPECT_FALSE(history->CanUndo());
}

TEST_F(RibbonCommandHandlersTest, PasteOfTextSaysCannotPasteAndKeepsTheSelection)
{
    // Puts plain text on the clipboard and no elements, which is the case the paste has to turn
    // down.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain text"));
    const RefCountedPtr<Drawing::Rectangle> rectangle = AddRectangle();
    selection->SetElement(rectangle.Get());
    // The command counts as handled even though nothing could be pasted. The user learns of it
    // from the dialog, not from the result code.
    EXPECT_EQ(Run(PasteCommand), S_OK);
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    EXPECT_EQ(dialogs.TaskDialogs()[0].mainInstruction, u"Cannot Paste");
    EXPECT_EQ(dialogs.TaskDialogs()[0].content, u"The clipboard doesn't contain elements. Try copying some first.");
    EXPECT_TRUE(selection->Contains(rectangle.Get()));
    EXPECT_EQ(State(), nullptr);
}

TEST_F(RibbonCommandHandlersTest, CutRemovesTheSelectionAsOneUndoableStep)
{
    const RefCountedPtr<Drawing::Rectangle> rectangle = AddRectangle();
    selection->SetElement(rectangle.Get());
    EXPECT_EQ(Run(CutCommand), S_OK);
    // No container means the rectangle is out of the drawing, though the test's own reference
    // still keeps the object alive.
    EXPECT_EQ(rectangle->GetContainer(), nullptr);
    EXPECT_TRUE(Enabled(UndoCommand));
    // A single Undo must bring back this very object, not a copy, since the container is read from
    // the rectangle the test has held all along.
    Run(UndoCommand);
    EXPECT_NE(rectangle->GetContainer(), nullptr);
}

TEST(RecentFileLabelsTest, NamesAreShownUnlessAnotherPathHasTheSameName)
{
    struct Case {
        std::vector<std::u16string> paths;
        std::vector<std::u16string> labels;
    };
    // Names that differ only in case count as the same name, so pump.dorv and PUMP.dorv both show
    // their full paths. The same path listed twice is not another path and keeps the short name. A
    // backslash separates folders just as a slash does, and an empty list gives an empty list.
    const Case cases[] = {
        {{u"/a/pump.dorv", u"/b/tank.dorv"}, {u"pump.dorv", u"tank.dorv"}},
        {{u"/a/pump.dorv", u"/b/PUMP.dorv"}, {u"/a/pump.dorv", u"/b/PUMP.dorv"}},
        {{u"/a/pump.dorv", u"/a/pump.dorv"}, {u"pump.dorv", u"pump.dorv"}},
        {{u"C:\\m\\x.dorv"}, {u"x.dorv"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeRecentFileLabels(c.paths), c.labels);
}

TEST(AboutBoxTest, ShowsBothVersionsAndTheBuildTime)
{
    // The two versions differ only in the last part, 2 against 7, so swapping the arguments would
    // show. Each line ends in \r\n, the last one too.
    EXPECT_EQ(FormatAboutText({1, 4, 0, 2}, {1, 4, 0, 7}, "Dec 17 2026", "02:21:17"),
              u"Product Version: 1.4.0.2\r\nFile         Version: 1.4.0.7\r\nBuild Date          : Dec 17 2026 "
              u"02:21:17\r\n");
}

TEST_F(RibbonCommandHandlersTest, HelpShowsTheAboutBoxAndChangesNothing)
{
    Edit();
    EXPECT_EQ(Run(HelpButtonCommand), S_OK);
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    EXPECT_EQ(dialogs.TaskDialogs()[0].mainInstruction, u"KOVA.exe");
    EXPECT_EQ(dialogs.TaskDialogs()[0].mainIcon, Platform::TaskDialogIcon::Information);
    // The index is still 1 from the single Edit above, so showing the box added no step to the
    // history.
    EXPECT_EQ(history->GetCurrentIndex(), 1u);
    EXPECT_EQ(State(), nullptr);
}

TEST_F(RibbonCommandHandlersTest, CreationRowsStartTheirStateOrShowDisabled)
{
    const RefCountedPtr<Drawing::Rectangle> rectangle = AddRectangle();
    for (const ElementCreator& creator : GetElementCreators()) {
        // These two rows enter no creation state directly: Help shows a box and Image first asks
        // for a file. Both have tests of their own.
        if (creator.mode == ElementCreator::Mode::Help || creator.mode == ElementCreator::Mode::Image)
            continue;
        // Ends the state the previous row started and selects the rectangle again, so that each
        // row is judged from the same starting point.
        area->CancelViewState();
        selection->SetElement(rectangle.Get());
        const Type* type = Type::FindByName(creator.typeName);
        // A row can create something only if its type is known by name and has a factory. Without
        // either, its command must be shown disabled.
        const bool registered = type != nullptr && type->factory != nullptr;
        EXPECT_EQ(Enabled(creator.commandId), registered) << creator.commandId;
        // A stale control of an unregistered row does nothing.
        EXPECT_EQ(headless->GetState(creator.commandId)->handler->Execute(creator.commandId, ExecutionVerb::Execute,
                                                                          nullptr, nullptr, nullptr),
                  S_OK)
            << creator.commandId;
        if (!registered) {
            EXPECT_EQ(State(), nullptr) << creator.commandId;
            continue;
        }
        ASSERT_NE(State(), nullptr) << creator.commandId;
        // The selection survives exactly when the row does not ask for it to be cleared, so both
        // values of the flag are checked.
        EXPECT_EQ(selection->Contains(rectangle.Get()), !creator.clearsSelection) << creator.commandId;
        auto* placing = dynamic_cast<StatePlacingElements*>(State());
        // Holds in both directions: a Place row must start the placing state, and a row of another
        // mode must not.
        EXPECT_EQ(placing != nullptr, creator.mode == ElementCreator::Mode::Place) << creator.commandId;
        if (creator.mode == ElementCreator::Mode::Rectangular) {
            EXPECT_NE(dynamic_cast<CreateRectangularElement*>(State()), nullptr) << creator.commandId;
        }
    }
}

TEST_F(RibbonCommandHandlersTest, ButtonShowsItsHintOnlyWhenPlacedNotWhenCancelled)
{
    // Counts afresh at each call, so the same lambda serves before and after the click.
    auto shown24 = [&] { return std::count(hints->log.begin(), hints->log.end(), "show 24"); };
    Run(ButtonCommand);
    area->CancelViewState();
    // A second Button command cancels the first without a hint.
    Run(ButtonCommand);
    // Three Button commands have been run by now and two placements cancelled, one directly and
    // one by the next command. Neither may have shown the hint.
    Run(ButtonCommand);
    EXPECT_EQ(shown24(), 0);
    // Completes the third command, the only one still open, so the hint count goes from 0 to
    // exactly 1.
    Click(100, 100);
    EXPECT_EQ(shown24(), 1);
    EXPECT_NE(std::find(hints->texts.begin(), hints->texts.end(),
                        "You can add actions to a Button from its ClickActions property in the Properties window to "
                        "the left."),
              hints->texts.end());
}

TEST_F(RibbonCommandHandlersTest, TabPanelComesWithThreePagesAndTheFirstSelected)
{
    const RefCountedPtr<Drawing::Rectangle> rectangle = AddRectangle();
    selection->SetElement(rectangle.Get());
    EXPECT_EQ(Run(TabPanelCommand), S_OK);
    // Starting the placement leaves the old selection alone. It is the click that replaces it with
    // the new panel, as the check for a single selected element shows.
    EXPECT_TRUE(selection->Contains(rectangle.Get()));
    ASSERT_NE(State(), nullptr);
    Click(200, 200);
    ASSERT_EQ(selection->GetElements().size(), 1u);
    auto* panel = dynamic_cast<TabPanel*>(selection->GetElements().front().Get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetWidth(), 320);
    EXPECT_EQ(panel->GetHeight(), 240);
    EXPECT_TRUE(panel->GetClipToBounds());
    EXPECT_EQ(panel->GetSelectedPageIndex(), 0);
    std::vector<std::string> names;
    // The cast to TabPage is unchecked and relies on the panel having pages as its only children.
    // The names are compared in child order.
    for (uint32_t i = 0; i < panel->GetChildCount(); ++i)
        names.push_back(static_cast<TabPage*>(panel->GetChild(i))->GetPageName().ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"Page1", "Page2", "Page3"}));
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Place TabPanel");
}

TEST_F(RibbonCommandHandlersTest, AFrameOfTheOwnDrawingIsRefusedThroughLinksToo)
{
    const std::filesystem::path own(project->GetFilePath().ToUtf8());
    // The drawing must exist on disk before links to it can be made and before files can be
    // compared.
    std::ofstream(own) << "<RootElement/>";
    const std::filesystem::path hard = own.parent_path() / "hard.dorv";
    const std::filesystem::path soft = own.parent_path() / "soft.dorv";
    const std::filesystem::path other = own.parent_path() / "other.dorv";
    std::filesystem::create_hard_link(own, hard);
    std::filesystem::create_symlink(own, soft);
    // Has the same content as the drawing but is a separate file, so a comparison by content would
    // wrongly call it the same. The hard link is the opposite case: another path, yet the same
    // file.
    std::ofstream(other) << "<RootElement/>";
    auto* frames = dynamic_cast<CreateElementFrameCommandHandler*>(table->Find(FrameCommand));
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->IsSameFile(own.u16string()));
    EXPECT_TRUE(frames->IsSameFile(hard.u16string()));
    EXPECT_TRUE(frames->IsSameFile(soft.u16string()));
    EXPECT_FALSE(frames->IsSameFile(other.u16string()));
    // A path that does not exist is simply a different file. The comparison must answer false and
    // not throw.
    EXPECT_FALSE(frames->IsSameFile((own.parent_path() / "missing.dorv").u16string()));

    // Chooses the hard link, whose path differs from the project's, so comparing paths alone would
    // let the frame through.
    dialogs.AnswerFileDialog(hard.u16string());
    dialogs.AnswerTaskDialog(Platform::IDOK);
    EXPECT_EQ(Run(FrameCommand), S_OK);
    ASSERT_FALSE(dialogs.TaskDialogs().empty());
    EXPECT_EQ(dialogs.TaskDialogs().back().mainInstruction, u"Recursive Frame");
    EXPECT_EQ(dialogs.TaskDialogs().back().content, u"You can't place a frame in itself.");
    EXPECT_EQ(State(), nullptr);
}

TEST_F(RibbonCommandHandlersTest, DebugTogglesFlipOnlyTheirOwnBitAndStayEnabledWhilePlaying)
{
    // Clears the three bits first, so that the result does not depend on the flags the edit area
    // starts with.
    for (uint32_t flag : {1u, 2u, 4u})
        area->SetDebugFlag(flag, false);
    // The FPS toggle runs twice and cancels itself out, with the full clear toggle in between.
    // Bits 1 and 2 must end up clear and bit 4 set, so neither toggle may disturb the other's bit.
    Run(FpsCommand);
    Run(FullClearCommand);
    Run(FpsCommand);
    EXPECT_FALSE(area->IsDebugFlagSet(1));
    EXPECT_FALSE(area->IsDebugFlagSet(2));
    EXPECT_TRUE(area->IsDebugFlagSet(4));
    // Makes the ribbon fetch the toggle's value again, so that the pressed state read below comes
    // from the edit area's flag.
    headless->InvalidateUICommand(FullClearCommand, InvalidationsProperty, PropertyKey::BooleanValue);
    headless->Refresh();
    EXPECT_TRUE(headless->GetState(FullClearCommand)->booleanValue);
    project->StartPlaying(nullptr);
    EXPECT_TRUE(Enabled(FpsCommand));
    EXPECT_TRUE(Enabled(PropertiesWindowCommand));
    EXPECT_FALSE(Enabled(ShowClippedAreaCommand));
    EXPECT_FALSE(Enabled(ClippedAreaBrushCommand));
    project->StopPlaying();
}

TEST_F(RibbonCommandHandlersTest, TheClippedAreaBrushListsItsSixBrushesAndNoChoiceMeansNone)
{
    // Opens the list before its labels are read, as a user dropping it down would.
    headless->OpenList(ClippedAreaBrushCommand);
    EXPECT_EQ(headless->GetItemLabels(ClippedAreaBrushCommand),
              (std::vector<std::u16string>{u"None", u"AscendingStripes", u"DescendingStripes", u"SmallChecker",
                                           u"LargeChecker", u"SmallWaves"}));
    // The entry shown before anything has been chosen in this test.
    EXPECT_EQ(headless->GetState(ClippedAreaBrushCommand)->representativeString, u"DescendingStripes");
    PropVariant index;
    // Positions count from zero, so 3 is the fourth label, SmallChecker, which must arrive in the
    // edit area as SmallCheckerboard.
    index.SetUInt32(3);
    headless->Execute(ClippedAreaBrushCommand, &PropertyKey::SelectedItem, &index);
    EXPECT_EQ(area->GetOverlayPattern(), FillPattern::SmallCheckerboard);
    // NoItem stands for no entry chosen. It must lead to the Solid pattern and not be used as a
    // position in the list.
    index.SetUInt32(NoItem);
    headless->Execute(ClippedAreaBrushCommand, &PropertyKey::SelectedItem, &index);
    EXPECT_EQ(area->GetOverlayPattern(), FillPattern::Solid);
    // Remembers the flag's current value, so the test asks only that the command flips it.
    const bool shown = area->GetRenderFlag();
    Run(ShowClippedAreaCommand);
    EXPECT_EQ(area->GetRenderFlag(), !shown);
}

TEST_F(RibbonCommandHandlersTest, TheContainerTabIsAvailableWhileAContainerIsSelected)
{
    const RefCountedPtr<Drawing::Rectangle> rectangle = AddRectangle();
    const RefCountedPtr<Drawing::Panel> panel = Add<Drawing::Panel>(Root(), {100, 100, 50, 50});
    // Only refreshes and invalidates nothing, so a change of the selection has to mark the tab as
    // stale by itself.
    auto available = [&] {
        headless->Refresh();
        return headless->GetState(ContainerTabGroup)->contextAvailable == ContextAvailable;
    };
    selection->SetElement(panel.Get());
    EXPECT_TRUE(available());
    selection->SetElement(rectangle.Get());
    EXPECT_FALSE(available());
    // One container among the selected elements is enough. The rectangle comes first here, so
    // looking only at the first element would not do.
    selection->SetElements(std::vector<Element*>{rectangle.Get(), panel.Get()});
    EXPECT_TRUE(available());
}

TEST_F(RibbonCommandHandlersTest, TheFramePropertiesToggleSetsTheCanvasFlag)
{
    PropVariant off;
    off.SetBool(false);
    // The wanted value travels with the call, under the BooleanValue key, and must end up in the
    // canvas flag.
    headless->Execute(FramePropertiesCommand, &PropertyKey::BooleanValue, &off);
    EXPECT_FALSE(area->GetDisplayFlag());
    // Sets the flag without the ribbon's knowledge, hence the invalidation before the toggle's
    // state is read back.
    area->SetDisplayFlag(true);
    headless->InvalidateUICommand(FramePropertiesCommand, InvalidationsProperty, PropertyKey::BooleanValue);
    headless->Refresh();
    EXPECT_TRUE(headless->GetState(FramePropertiesCommand)->booleanValue);
}

TEST(RibbonHelperClassesTest, AGalleryItemHasOnlyItsLabel)
{
    // An empty label is a valid label and must come back as an empty string, not as a missing
    // value.
    const ComPtr<GalleryItemPropertySet> item = CreateGalleryItem(u"");
    PropVariant value;
    EXPECT_EQ(item->GetValue(PropertyKey::Label, &value), S_OK);
    EXPECT_EQ(value.GetString(), u"");
    EXPECT_EQ(item->GetValue(PropertyKey::CategoryId, &value), S_OK);
    EXPECT_EQ(value.GetUInt32(), 4294967295u);
    EXPECT_EQ(item->GetValue(PropertyKey::Enabled, &value), S_OK);
    EXPECT_TRUE(value.GetBool());
    // A fresh variant, because value still holds earlier results and could not show that the image
    // was left empty.
    PropVariant image;
    // S_FALSE says that the property is known but has no value here, while a key the item does not
    // know gives E_NOTIMPL.
    EXPECT_EQ(item->GetValue(PropertyKey::ItemImage, &image), S_FALSE);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(item->GetValue(PropertyKey::BooleanValue, &value), E_NOTIMPL);
    void* object = nullptr;
    // Follows the COM rule for QueryInterface: an unsupported interface sets the result to null,
    // and a null result pointer is answered with E_POINTER.
    EXPECT_EQ(item->QueryInterface(InterfaceId::Collection, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(item->QueryInterface(InterfaceId::Unknown, nullptr), E_POINTER);
}

TEST(RibbonHelperClassesTest, ARecentFileShowsItsNameOrFullPathAndDescribesItselfByThePath)
{
    struct Case {
        bool full;
        const char16_t* label;
    };
    // The flag changes only the label, from pump.dorv to the whole path. The description is the
    // whole path either way.
    for (const Case& c : {Case{false, u"pump.dorv"}, Case{true, u"/mimics/deck/pump.dorv"}}) {
        const ComPtr<RecentFileProperties> entry = CreateRecentFileProperties(u"/mimics/deck/pump.dorv", c.full);
        PropVariant value;
        EXPECT_EQ(entry->GetValue(PropertyKey::Label, &value), S_OK);
        EXPECT_EQ(value.GetString(), c.label);
        EXPECT_EQ(entry->GetValue(PropertyKey::LabelDescription, &value), S_OK);
        EXPECT_EQ(value.GetString(), u"/mimics/deck/pump.dorv");
        EXPECT_EQ(entry->GetValue(PropertyKey::Enabled, &value), E_NOT_SUPPORTED);
    }
}

namespace {

// A 4 × 3 picture beside the drawing.
std::u16string WritePicture(const QTemporaryDir& dir, const char* name)
{
    // Width and height differ, so the placement test would notice if they were swapped.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(qRgba(200, 100, 50, 255));
    const QString path = dir.path() + "/" + name;
    // The format is given explicitly, so the file is a PNG whatever its name says.
    EXPECT_TRUE(image.save(path, "png"));
    return path.toStdU16String();
}

} // namespace

TEST_F(RibbonCommandHandlersTest, AnUnreadableImageIsReportedAndNothingIsPlaced)
{
    struct Case {
        const char* name;
        bool (*make)(const QString&);
    };
    // Each maker returns whether it succeeded, so a failed setup ends the test. Opening a named
    // pipe for reading normally blocks until someone writes to it, so the last case would hang if
    // the handler simply opened the path.
    const Case cases[] = {
        {"notes.png", [](const QString& p) { return bool(std::ofstream(p.toStdString()) << "not a picture"); }},
        {"folder.png", [](const QString& p) { return QDir().mkdir(p); }},
        // Not waited on for a writer.
        {"pipe.png", [](const QString& p) { return mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + "/" + c.name;
        ASSERT_TRUE(c.make(path));
        dialogs.AnswerFileDialog(path.toStdU16String());
        dialogs.AnswerTaskDialog(Platform::IDOK);
        // The dialogs add up over the cases, so each case checks for exactly one more than before.
        const size_t before = dialogs.TaskDialogs().size();
        EXPECT_EQ(Run(ImageCommand), S_OK);
        ASSERT_EQ(dialogs.TaskDialogs().size(), before + 1);
        EXPECT_EQ(dialogs.TaskDialogs().back().mainInstruction, u"Cannot load image file");
        EXPECT_EQ(dialogs.TaskDialogs().back().mainIcon, Platform::TaskDialogIcon::Error);
        EXPECT_NE(dialogs.TaskDialogs().back().content.find(path.toStdU16String()), std::u16string::npos);
        EXPECT_EQ(State(), nullptr);
    }
}

TEST_F(RibbonCommandHandlersTest, AnImageWithAllItsVariantsIsPlacedAtItsSizeWithoutAQuestion)
{
    // The base picture and all four variants exist, so there is nothing to generate and nothing to
    // ask.
    for (const char* name : {"pump.png", "pump_Day.png", "pump_Dawn.png", "pump_Dusk.png", "pump_Night.png"})
        WritePicture(dir, name);
    dialogs.AnswerFileDialog((dir.path() + "/pump.png").toStdU16String());
    EXPECT_EQ(Run(ImageCommand), S_OK);
    EXPECT_TRUE(dialogs.TaskDialogs().empty());
    ASSERT_NE(dynamic_cast<StatePlacingElements*>(State()), nullptr);
    Click(300, 300);
    ASSERT_EQ(selection->GetElements().size(), 1u);
    auto* image = dynamic_cast<Drawing::Image*>(selection->GetElements().front().Get());
    ASSERT_NE(image, nullptr);
    // The size comes from the picture, 4 by 3, and not from a default or from the click.
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(history->Last()->GetDisplayName().ToUtf8(), "Place Image");
    EXPECT_EQ(std::count(hints->log.begin(), hints->log.end(), "show 17"), 1);
    EXPECT_EQ(std::count(hints->log.begin(), hints->log.end(), "show 19"), 1);
}

TEST_F(RibbonCommandHandlersTest, MissingVariantsAreGeneratedWhenTheUserAgrees)
{
    WritePicture(dir, "pump.png");
    WritePicture(dir, "pump_Day.png");
    // The user picks a variant and not the base picture. Its file is written only on the next
    // line, which is early enough because the answer is just a path until the command runs.
    dialogs.AnswerFileDialog((dir.path() + "/pump_Night.png").toStdU16String());
    WritePicture(dir, "pump_Night.png");
    // Two answers are needed, one for the question and one for the closing note that the work is
    // done.
    dialogs.AnswerTaskDialog(Platform::IDOK);
    dialogs.AnswerTaskDialog(Platform::IDOK);
    EXPECT_EQ(Run(ImageCommand), S_OK);
    ASSERT_EQ(dialogs.TaskDialogs().size(), 2u);
    EXPECT_EQ(dialogs.TaskDialogs()[0].mainInstruction, u"Create Themed Images?");
    // The base, Day and Night files are there, so exactly Dawn and Dusk may be named as missing.
    EXPECT_NE(dialogs.TaskDialogs()[0].content.find(u"versions for Dawn, Dusk."), std::u16string::npos);
    EXPECT_EQ(dialogs.TaskDialogs()[1].mainInstruction, u"Done");
    EXPECT_TRUE(QFile::exists(dir.path() + "/pump_Dawn.png"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/pump_Dusk.png"));
    EXPECT_NE(dynamic_cast<StatePlacingElements*>(State()), nullptr);
}

// A source the generation cannot write back is said to be so in the note, which offers nothing that would fail;
// the image is still placed.
TEST_F(RibbonCommandHandlersTest, ASourceThatCannotBeWrittenBackIsNotOfferedForGeneration)
{
    // 1 × 1, one frame.
    static const char oneFrameGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00"
                                      "\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
    // The makers return nothing because ASSERT needs a void function. The byte count is sizeof
    // less one, which drops the literal's closing zero; a string length would stop at the first
    // zero byte inside the picture.
    const struct {
        const char* label;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a GIF of one frame",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(oneFrameGif, sizeof oneFrameGif - 1);
         }},
        {"a GIF of two frames",
         [](const QString& path) { ASSERT_TRUE(QFile::copy(KOVA_FIXTURES_DIR "/images/two-frames.gif", path)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A folder for each case lets both use the name blink.gif and keeps the file list below to
        // what that case produced.
        QTemporaryDir folder;
        const QString path = folder.path() + "/blink.gif";
        c.make(path);
        // A failed ASSERT in the maker leaves only the maker, so this also stops a case without a
        // source file. It further proves that the picture can be read, which rules out the dialog
        // for unreadable images.
        ASSERT_FALSE(QImage(path).isNull());
        area->CancelViewState();
        dialogs.AnswerFileDialog(path.toStdU16String());
        dialogs.AnswerTaskDialog(Platform::IDOK);
        const size_t before = dialogs.TaskDialogs().size();
        EXPECT_EQ(Run(ImageCommand), S_OK);
        ASSERT_EQ(dialogs.TaskDialogs().size(), before + 1) << "one note, no failure after it";
        const auto& note = dialogs.TaskDialogs().back();
        EXPECT_EQ(note.mainInstruction, u"Dimmed Images Missing");
        for (const Platform::TaskDialogButton& button : note.buttons)
            EXPECT_NE(button.id, Platform::IDCANCEL) << "nothing to agree to";
        EXPECT_NE(note.content.find(u"KOVA cannot generate these themed files from blink.gif"), std::u16string::npos)
            << QString::fromStdU16String(note.content).toStdString();
        // The source is still the only file, so no variant was written, not even in part.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"blink.gif"});
        EXPECT_NE(dynamic_cast<StatePlacingElements*>(State()), nullptr) << "the image is placed all the same";
    }
}

// Both reach the host through the editor's application interface, whichever host it is.
TEST_F(RibbonCommandHandlersTest, NewWindowAndTheTranslationTableAreAskedOfTheHost)
{
    EXPECT_EQ(Run(NewWindowCommand), S_OK);
    ASSERT_EQ(host.windowsCreated.size(), 1u);
    // The new window is asked for with the same project object, not with a copy of it.
    EXPECT_EQ(host.windowsCreated[0].Get(), project.Get());
    EXPECT_EQ(Run(GenerateTranslationTableCommand), S_OK);
    EXPECT_EQ(host.translationTableRequests.size(), 1u);
}
