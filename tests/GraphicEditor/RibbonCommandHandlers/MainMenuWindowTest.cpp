/*
 * Drives real project windows through the entries of their File menu and checks what reaches the
 * disk, the recent files list and the window list. A test queues its answers with the scripted
 * dialogs, triggers an entry by its label, then reads back which dialogs were shown and what the
 * application did. Answers must be queued before the entry is chosen, because most commands finish
 * inside the trigger call. Close is the exception: it needs the event loop to run before its
 * effect shows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QToolButton>

#include "GraphicEditor/EditorAppTestSupport.h"
#include "IEditorProject.h"
#include "ProjectWindow.h"
#include "RecentFiles.h"
#include "Ribbon/QtRibbon.h"
#include "RibbonCommandHandlers/RegisterRibbonCommandHandlers.h"
#include "UndoRedo.h"

using namespace Drawing;

namespace {

std::u16string U16(const StringBuffer& text) { return std::u16string(text.View()); }

// Real project windows of the editor, driven through their ribbon's File menu as a user would.
class MainMenuWindowTest : public TestSupport::EditorAppFixture {
protected:
    MainMenuWindowTest()
    {
        RegisterRibbonCommandHandlers();
        Start();
    }

    // An untitled window, or one showing the drawing.
    IEditorProjectWindow* OpenWindow(const StringBuffer& path = StringBuffer())
    {
        // An empty path and a real one go through different application calls. EXPECT is used
        // because a fatal gtest assertion cannot stand in a function that returns a value, so a
        // failed open is recorded and the pointer is still returned.
        const OpenedProjectWindow opened = path.IsEmpty() ? app->OpenProjectWindow(path, nullptr, 0, false)
                                                          : app->OpenProjectWindowAtPath(path, nullptr, 0, false);
        EXPECT_TRUE(opened.window);
        return opened.window.Get();
    }

    // The File menu as it shows when opened: its entries are made then, the recent files included.
    static QMenu* FileMenu(IEditorProjectWindow* window)
    {
        auto* projectWindow = dynamic_cast<ProjectWindow*>(window);
        if (projectWindow == nullptr || projectWindow->GetRibbon() == nullptr)
            return nullptr;
        // The ribbon is searched at every depth for a tool button with this text and a menu, so a
        // button that only shares the label is passed over.
        for (QToolButton* button : projectWindow->GetRibbon()->findChildren<QToolButton*>())
            if (button->text() == QStringLiteral("File") && button->menu() != nullptr) {
                // The menu never pops up in a test, so its signal is emitted by hand. Without it,
                // Entry would search a menu whose entries had not been made for the current state.
                emit button->menu()->aboutToShow();
                return button->menu();
            }
        return nullptr;
    }

    static QAction* Entry(QMenu* menu, const char* label)
    {
        // Looks only at the menu's own actions, not inside submenus, and needs the exact text. The
        // result is null when nothing matches.
        for (QAction* action : menu->actions())
            if (action->text() == QString::fromUtf8(label) && !action->isSeparator())
                return action;
        return nullptr;
    }

    // Chooses the entry of the File menu; false when the menu does not offer it enabled.
    static bool Choose(IEditorProjectWindow* window, const char* label)
    {
        QMenu* menu = FileMenu(window);
        QAction* action = menu != nullptr ? Entry(menu, label) : nullptr;
        // No menu, no such entry and a disabled entry all give false. Tests that expect a command
        // to do nothing rely on this to know that it really ran.
        if (action == nullptr || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }

    static std::vector<std::u16string> Recent()
    {
        // Keeps the order of RecentFiles, which the tests expect to be latest first.
        std::vector<std::u16string> paths;
        for (const StringBuffer& path : RecentFiles::Get())
            paths.push_back(U16(path));
        return paths;
    }

    static void Edit(IEditorProjectWindow* window)
    {
        // Records a step whose undo and redo are both empty. The project then counts as modified
        // although the drawing itself is the same, which is all that Save and the question on
        // Close need.
        window->GetProject()->GetActionList()->RecordDone(MakeUndoRedoAction(u"Edit", [] {}, [] {}));
    }

    QByteArray Contents(const char* relative) const
    {
        QFile file(Path(relative));
        // A file that cannot be opened gives an empty array, just as an empty file does, so tests
        // that ask about presence alone use QFile::exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::vector<std::u16string> Instructions() const
    {
        // Covers every task dialog since the test began, in order, so comparing the whole list
        // also proves that no other one appeared.
        std::vector<std::u16string> out;
        for (const Platform::TaskDialogConfig& dialog : dialogs.TaskDialogs())
            out.push_back(dialog.mainInstruction);
        return out;
    }
};

} // namespace

TEST_F(MainMenuWindowTest, TheFileMenuOffersEveryFileCommandEnabled)
{
    IEditorProjectWindow* window = OpenWindow();
    QMenu* menu = FileMenu(window);
    ASSERT_NE(menu, nullptr);
    for (const char* label : {"New", "New Window (experimental)", "Open...", "Save", "Save As...", "Export", "Close"}) {
        QAction* entry = Entry(menu, label);
        ASSERT_NE(entry, nullptr) << label;
        EXPECT_TRUE(entry->isEnabled()) << label;
    }
}

TEST_F(MainMenuWindowTest, NewOpensAnotherUntitledWindowAndNeverReusesThisOne)
{
    IEditorProjectWindow* untitled = OpenWindow();
    ASSERT_TRUE(Choose(untitled, "New"));
    // The window count going from 1 to 2 shows that even an untouched untitled window is not taken
    // over, unlike with Open. The new drawing has no path, so nothing is added to the recent
    // files.
    ASSERT_EQ(app->GetProjectWindows().size(), 2u);
    IEditorProjectWindow* created = app->GetProjectWindows().back();
    EXPECT_NE(created, untitled);
    EXPECT_NE(created->GetProject(), untitled->GetProject());
    EXPECT_TRUE(created->GetProject()->GetFilePath().IsEmpty());
    EXPECT_TRUE(Recent().empty());
}

TEST_F(MainMenuWindowTest, OpenLoadsTheChosenFileIntoAnUntouchedWindowAndListsItAsRecent)
{
    const StringBuffer pump = WriteDrawing("Pump.dorv");
    const StringBuffer valve = WriteDrawing("Valve.dorv");
    IEditorProjectWindow* window = OpenWindow();

    dialogs.AnswerFileDialog(U16(pump));
    ASSERT_TRUE(Choose(window, "Open..."));
    ASSERT_EQ(dialogs.FileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.FileDialogs()[0].defaultExtension, u"dorv");
    // Still one window: the untitled, unchanged one took the file, and the same window pointer now
    // reports its path.
    EXPECT_EQ(app->GetProjectWindows().size(), 1u);
    EXPECT_EQ(U16(window->GetProject()->GetFilePath()), U16(pump));
    EXPECT_EQ(Recent(), std::vector<std::u16string>{U16(pump)});

    // A window that shows a drawing is kept: the next file gets a window of its own.
    dialogs.AnswerFileDialog(U16(valve));
    ASSERT_TRUE(Choose(window, "Open..."));
    ASSERT_EQ(app->GetProjectWindows().size(), 2u);
    EXPECT_EQ(U16(app->GetProjectWindows().back()->GetProject()->GetFilePath()), U16(valve));
    EXPECT_EQ(Recent(), (std::vector<std::u16string>{U16(valve), U16(pump)}));

    // The menu lists them by name, the latest first.
    QMenu* menu = FileMenu(window);
    // The menu is fetched again because its recent entries must be made anew after the two files
    // were opened. The entries carry the bare file name while the list itself holds full paths.
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(Entry(menu, "Valve.dorv"), nullptr);
    EXPECT_NE(Entry(menu, "Pump.dorv"), nullptr);
}

TEST_F(MainMenuWindowTest, ACancelledDialogDoesNothing)
{
    const StringBuffer pump = WriteDrawing("Pump.dorv");
    IEditorProjectWindow* window = OpenWindow(pump);
    // The change gives the checks below something to lose: the modified flag must survive all
    // three cancelled commands, and the file must stay as it was.
    Edit(window);
    const QByteArray before = Contents("Pump.dorv");

    dialogs.AnswerFileDialog(std::nullopt);
    ASSERT_TRUE(Choose(window, "Open..."));
    // Only the open dialog was given an answer. The save dialog gets none, and the checks below
    // expect the same outcome as a cancel.
    ASSERT_TRUE(Choose(window, "Save As..."));
    dialogs.AnswerFolderDialog(std::nullopt);
    ASSERT_TRUE(Choose(window, "Export"));

    EXPECT_EQ(dialogs.FileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.FileSaveDialogs().size(), 1u);
    EXPECT_EQ(dialogs.FolderDialogs(), std::vector<std::u16string>{u"Select folder to export"});
    EXPECT_TRUE(dialogs.TaskDialogs().empty());
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
    EXPECT_EQ(app->GetProjectWindows().size(), 1u);
    EXPECT_EQ(U16(window->GetProject()->GetFilePath()), U16(pump));
    EXPECT_TRUE(window->GetProject()->GetActionList()->IsModified());
    EXPECT_EQ(Contents("Pump.dorv"), before);
    // The drawing was opened through OpenWindow and not through the menu, which lists nothing, so
    // an entry here could only come from a cancelled command.
    EXPECT_TRUE(Recent().empty());
    // Export puts its copy in a folder of this name inside the chosen one, as the export test
    // shows; a cancelled export must not create it.
    EXPECT_FALSE(QFile::exists(Path("Zozudi")));
    // Nothing else was written beside the drawing.
    EXPECT_EQ(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.dorv")}, QDir::Files),
              QStringList{QStringLiteral("Pump.dorv")});
    constexpr int32_t DiscardChanges = 7;
    // The drawing is still changed at this point, so closing its window would ask about it. The
    // queued answer lets that happen without saving.
    dialogs.AnswerTaskDialog(DiscardChanges);
}

TEST_F(MainMenuWindowTest, SaveWritesTheDrawingToItsOwnFileWithoutAsking)
{
    const StringBuffer pump = WriteDrawing("Pump.dorv");
    IEditorProjectWindow* window = OpenWindow(pump);
    Edit(window);
    // With the file gone, the contents read at the end can only come from this save, and not from
    // what WriteDrawing left behind.
    ASSERT_TRUE(QFile::remove(Path("Pump.dorv")));

    ASSERT_TRUE(Choose(window, "Save"));

    EXPECT_TRUE(dialogs.FileSaveDialogs().empty());
    EXPECT_TRUE(dialogs.TaskDialogs().empty());
    EXPECT_FALSE(window->GetProject()->GetActionList()->IsModified());
    EXPECT_TRUE(Contents("Pump.dorv").contains("<Rectangle"));
}

TEST_F(MainMenuWindowTest, SaveOfAnUntitledDrawingAndSaveAsAskForANameAndListIt)
{
    IEditorProjectWindow* window = OpenWindow();
    Edit(window);
    // The project has no path yet, so Save has to ask for a name just as Save As does. Afterwards
    // the chosen file becomes the project's own and the modified flag is cleared.
    dialogs.AnswerFileSaveDialog(U16(StoredPath("First.dorv")));
    ASSERT_TRUE(Choose(window, "Save"));
    ASSERT_EQ(dialogs.FileSaveDialogs().size(), 1u);
    EXPECT_TRUE(QFile::exists(Path("First.dorv")));
    EXPECT_EQ(U16(window->GetProject()->GetFilePath()), U16(StoredPath("First.dorv")));
    EXPECT_FALSE(window->GetProject()->GetActionList()->IsModified());

    // Save As asks again although the drawing has a file, and leaves that file as it was.
    const QByteArray first = Contents("First.dorv");
    // Changed again so that Save As has something to write; the bytes of the first file were read
    // before and must match afterwards.
    Edit(window);
    dialogs.AnswerFileSaveDialog(U16(StoredPath("Second.dorv")));
    ASSERT_TRUE(Choose(window, "Save As..."));
    ASSERT_EQ(dialogs.FileSaveDialogs().size(), 2u);
    // Index 1 is the second save dialog of the test. It proposes the name of the current file,
    // without the folder.
    EXPECT_EQ(dialogs.FileSaveDialogs()[1].fileName, u"First.dorv");
    EXPECT_TRUE(QFile::exists(Path("Second.dorv")));
    EXPECT_EQ(Contents("First.dorv"), first);
    EXPECT_EQ(U16(window->GetProject()->GetFilePath()), U16(StoredPath("Second.dorv")));
    // Both saves add to the recent files, the later one in front.
    EXPECT_EQ(Recent(), (std::vector<std::u16string>{U16(StoredPath("Second.dorv")), U16(StoredPath("First.dorv"))}));
}

TEST_F(MainMenuWindowTest, AnUnwritableTargetIsReportedAndTheDrawingStaysUnsaved)
{
    IEditorProjectWindow* window = OpenWindow();
    Edit(window);
    // A file stands where the folder should be: no user, root included, can write there.
    QFile blocker(Path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const StringBuffer target = StoredPath("blocker/Pump.dorv");
    dialogs.AnswerFileSaveDialog(U16(target));

    ASSERT_TRUE(Choose(window, "Save As..."));

    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    // The message must name the full target path, not only the file name.
    EXPECT_EQ(dialogs.TaskDialogs()[0].content, U16(StringBuffer::Formatted(u"Can't save to %s.", target)));
    EXPECT_FALSE(dialogs.TaskDialogs()[0].mainInstruction.empty());
    // A failed save must not adopt the target as the project's path nor clear the modified flag.
    // The empty path is also what makes the following Save ask for a name again.
    EXPECT_TRUE(window->GetProject()->GetFilePath().IsEmpty());
    EXPECT_TRUE(window->GetProject()->GetActionList()->IsModified());
    // The menu goes on working: the next Save asks again.
    dialogs.AnswerFileSaveDialog(U16(StoredPath("Pump.dorv")));
    ASSERT_TRUE(Choose(window, "Save"));
    EXPECT_TRUE(QFile::exists(Path("Pump.dorv")));
}

TEST_F(MainMenuWindowTest, ExportCopiesASavedDrawingAndRefusesAnUntitledOne)
{
    IEditorProjectWindow* untitled = OpenWindow();
    ASSERT_TRUE(Choose(untitled, "Export"));
    EXPECT_EQ(Instructions(), std::vector<std::u16string>{u"Can't export"});
    EXPECT_EQ(dialogs.TaskDialogs()[0].content, u"Please save file before export!");
    // The refusal comes before any folder is asked for, so no answer needs to be queued for it.
    EXPECT_TRUE(dialogs.FolderDialogs().empty());

    const StringBuffer pump = WriteDrawing("Pump.dorv");
    IEditorProjectWindow* saved = OpenWindow(pump);
    ASSERT_NE(saved, untitled);
    // The chosen folder is made beforehand; the Zozudi folder below it is left for the export to
    // create.
    QDir().mkpath(Path("out"));
    dialogs.AnswerFolderDialog(U16(StoredPath("out")));
    ASSERT_TRUE(Choose(saved, "Export"));
    EXPECT_EQ(dialogs.FolderDialogs(), std::vector<std::u16string>{u"Select folder to export"});
    EXPECT_EQ(Contents("out/Zozudi/Pump.dorv"), Contents("Pump.dorv"));
    // The one dialog is still the refusal from the untitled window: a successful export reports
    // nothing.
    EXPECT_EQ(dialogs.TaskDialogs().size(), 1u);
}

TEST_F(MainMenuWindowTest, CloseClosesTheWindowAfterTheCommandReturns)
{
    IEditorProjectWindow* first = OpenWindow();
    IEditorProjectWindow* second = OpenWindow();
    ASSERT_EQ(app->GetProjectWindows().size(), 2u);

    ASSERT_TRUE(Choose(second, "Close"));
    // Queued: the window and its ribbon outlive the command that closes them.
    EXPECT_EQ(app->GetProjectWindows().size(), 2u);
    QCoreApplication::processEvents();
    // Handling events runs the queued close, but a deferred deletion is not carried out by
    // processEvents outside an event loop, so it is sent explicitly. Both steps are needed before
    // the window list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->GetProjectWindows(), std::vector<IEditorProjectWindow*>{first});
    // One window remains, so the program must not end yet.
    EXPECT_EQ(quits, 0);

    // A changed drawing asks first; Cancel keeps the window.
    Edit(first);
    dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    ASSERT_TRUE(Choose(first, "Close"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A single entry shows that the second window, which had no changes, closed without asking.
    EXPECT_EQ(Instructions(), std::vector<std::u16string>{u"File was changed"});
    EXPECT_EQ(app->GetProjectWindows().size(), 1u);

    // Discarding closes the last window, which ends the program.
    constexpr int32_t DiscardChanges = 7;
    dialogs.AnswerTaskDialog(DiscardChanges);
    // The step recorded earlier is still unsaved after the cancel, so the question comes up again
    // and takes the newly queued answer.
    ASSERT_TRUE(Choose(first, "Close"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app->GetProjectWindows().empty());
    EXPECT_EQ(quits, 1);
}
