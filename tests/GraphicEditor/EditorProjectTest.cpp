/*
 * Drives saving and loading of an editor project and checks what a user and the host would notice:
 * the returned code, the boxes shown, the files written, the project's path and its saved mark. A
 * test queues the answers to the dialogs first, calls Save or Load, and then reads back what the
 * dialogs and the host recorded. Drawings written through the host land in the in-memory map
 * host.library.files, while a temporary folder on disk supplies file attributes, folders, colour
 * tables and settings. Boxes and files add up over a test, so the order of calls within one
 * matters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "DrawingLib/Colors/SharedColorTableFile.h"
#include "EditorProjectTestSupport.h"
#include "RecentFiles.h"

using Drawing::StringBuffer;

namespace {

// Both codes have their top bit set, so they are negative as int32_t. The literals are unsigned,
// hence the casts that make them comparable with what Save returns.
constexpr int32_t Cancelled = int32_t(0x800704C7);
constexpr int32_t Failed = int32_t(0x80004005);
// A complete, well-formed drawing, so that loading it raises no box about errors and a test sees
// just the boxes it is about.
constexpr char Drawing3Lines[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" Height=\"100\">\r\n"
                                 "</RootElement>\r\n";

// Event handler whose first argument is the address of the caller's int. Subscribing and
// unsubscribing must pass the same function and address.
void Count(void* count, IEditorProject*, const Drawing::NoEventArgument&)
{
    ++*static_cast<int*>(count);
}

// The project over a user whose settings live in a temporary folder.
class EditorProjectTest : public TestSupport::EditorProjectFixture {
protected:
    // The member dir is already constructed when this body runs, but so are the base fixture's
    // host and project. Code that looks up the variable from here on finds the temporary folder.
    EditorProjectTest() { setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1); }

    // Builds the path as text and creates nothing, so it also serves for files that must not exist
    // yet.
    StringBuffer Path(const char* relative) const { return StringBuffer::FromUtf8((dir.path() + "/" + relative).toStdString()); }

    // Looks in the host's map by exact spelling and never on disk: another separator or letter
    // case counts as not written. A path given to PutFile is already in the map, so for such a
    // file compare the bytes or the number of entries instead.
    bool Written(const StringBuffer& path) const { return host.library.files.count(std::u16string(path.View())) != 0; }

    // A drawing file both on disk (for its attributes) and where the host reads it.
    StringBuffer PutFile(const char* relative, const std::string& bytes = Drawing3Lines)
    {
        const StringBuffer path = Path(relative);
        // The stream below creates no folders, so nested paths such as System/TEMPLATE/Zozudi need
        // them made first.
        std::filesystem::create_directories(std::filesystem::path(path.ToUtf8()).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a test changes its mode or loads it.
        std::ofstream(path.ToUtf8(), std::ios::binary) << bytes;
        host.library.files[std::u16string(path.View())] = bytes;
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(EditorProjectTest, SaveAsksWritesAndMarksSavedByModeAndAnswer)
{
    // One row: the state before the save and the queued answers, then the expected code, boxes and
    // writing.
    struct Case {
        const char* label;
        bool modified;
        // With 0 the save goes ahead without the change prompt. With 1 an unmodified drawing is
        // left unwritten and a modified one raises the prompt.
        uint32_t askMode;
        bool playing;
        // Used up in the order the boxes appear: in {6, 1} the 6 answers the change prompt and the
        // 1 the warning about playing.
        std::vector<int32_t> answers;
        // 0 does not mean that a file was written: discarding the changes and having nothing to
        // save also give 0. Cancelling either box gives Cancelled.
        int32_t result;
        std::vector<std::u16string> instructions;
        bool written;
    };
    const std::u16string changed = u"File was changed";
    const std::u16string playing = u" is playing";
    const Case cases[] = {
        {"mode 0, not modified: written", false, 0, false, {}, 0, {}, true},
        {"mode 0, modified: written without asking", true, 0, false, {}, 0, {}, true},
        {"mode 1, not modified: nothing", false, 1, false, {}, 0, {}, false},
        {"mode 1, modified, Save Changes", true, 1, false, {6}, 0, {changed}, true},
        {"mode 1, modified, Discard Changes", true, 1, false, {7}, 0, {changed}, false},
        {"mode 1, modified, Cancel", true, 1, false, {2}, Cancelled, {changed}, false},
        {"playing: warned after the change prompt", true, 1, true, {6, 1}, 0, {changed, playing}, true},
        {"playing: Cancel on the warning", true, 0, true, {2}, Cancelled, {playing}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new history and project for each row, since a saved mark or file path left by one row
        // would falsify the next.
        auto localHistory = CreateUndoRedoActionList();
        auto local = MakeEditorProject(&host, localHistory.Get());
        if (c.modified)
            localHistory->RecordDone(MakeUndoRedoAction(u"Edit", [] {}, [] {}));
        if (c.playing)
            local->StartPlaying(nullptr);
        // Save shows its boxes and takes their answers before it returns, so the answers must be
        // queued beforehand.
        for (int32_t answer : c.answers)
            dialogs.AnswerTaskDialog(answer);
        // The dialogs are shared by the rows and keep every box, so this row's boxes start at this
        // index.
        const size_t before = dialogs.TaskDialogs().size();
        // The label makes the file name unique, so a file written by an earlier row can't pass for
        // this one's.
        const StringBuffer path = Path((std::string(c.label) + ".dorv").c_str());

        EXPECT_EQ(local->Save(path, true, c.askMode, StringBuffer(u"Save changes?"), nullptr), c.result);

        std::vector<std::u16string> shown;
        for (size_t i = before; i < dialogs.TaskDialogs().size(); ++i)
            shown.push_back(dialogs.TaskDialogs()[i].mainInstruction);
        EXPECT_EQ(shown, c.instructions);
        EXPECT_EQ(Written(path), c.written);
        // Discarding leaves the drawing modified: just a write clears the mark.
        EXPECT_EQ(localHistory->IsModified(), c.modified && !c.written);
        // The project takes over the path on a successful write and not on a mere attempt.
        EXPECT_EQ(local->GetFilePath() == path, c.written);
        if (c.playing)
            local->StopPlaying();
    }
    // The change prompt offers its three buttons with saving first.
    const Platform::TaskDialogConfig& prompt = dialogs.TaskDialogs().front();
    // The first three rows show no box, so the front one is the change prompt of the fourth row.
    EXPECT_EQ(prompt.content, u"Save changes?");
    ASSERT_EQ(prompt.buttons.size(), 3u);
    EXPECT_EQ(prompt.buttons[0].text, u"Save Changes");
    EXPECT_EQ(prompt.buttons[1].text, u"Discard Changes");
    // The same 2 that the table queues as the answer for Cancel.
    EXPECT_EQ(prompt.buttons[2].id, 2);
    EXPECT_EQ(prompt.windowTitle, u"KOVA");
}

TEST_F(EditorProjectTest, SaveCancelsTheEditingStateOfTheWindowsOfItsDrawingOnly)
{
    // The two windows differ in what GetProject returns, this project or null, and that decides
    // whose editing state a save cancels.
    TestSupport::RecordingProjectWindow mine(project.Get());
    TestSupport::RecordingProjectWindow other(nullptr);
    host.projectWindows = {&mine, &other};
    project->Save(Path("a.dorv"), true, 0, StringBuffer(), nullptr);
    EXPECT_EQ(mine.cancels, 1);
    EXPECT_EQ(other.cancels, 0);
}

TEST_F(EditorProjectTest, SaveAsAsksForThePathAddsItToTheRecentFilesAndCancelChangesNothing)
{
    const StringBuffer first = Path("first.dorv");
    // Gives the project a path, from which the later dialog takes its suggested name, and a saved
    // state, so that the modified mark checked below comes from Edit alone.
    ASSERT_EQ(project->Save(first, true, 0, StringBuffer(), nullptr), 0);
    Edit();

    // An empty path makes Save ask for one. No answer is queued, so the file dialog counts as
    // cancelled.
    EXPECT_EQ(project->Save(StringBuffer(), true, 0, StringBuffer(), nullptr), Cancelled);
    EXPECT_EQ(project->GetFilePath(), first);
    EXPECT_TRUE(history->IsModified());
    ASSERT_EQ(dialogs.FileSaveDialogs().size(), 1u);
    EXPECT_EQ(dialogs.FileSaveDialogs()[0].fileName, u"first.dorv");
    EXPECT_EQ(dialogs.FileSaveDialogs()[0].defaultExtension, u"dorv");

    const StringBuffer second = Path("second.dorv");
    dialogs.AnswerFileSaveDialog(std::u16string(second.View()));
    EXPECT_EQ(project->Save(StringBuffer(), true, 0, StringBuffer(), nullptr), 0);
    EXPECT_EQ(project->GetFilePath(), second);
    EXPECT_TRUE(Written(second));
    // The first file is absent: it was saved under a path passed in by the caller, and just the
    // one chosen in the dialog was added.
    EXPECT_EQ(RecentFiles::Get(), std::vector<StringBuffer>{second});
}

// Adding 0 to 17 leaves the newest sixteen, 17 down to 2. Adding 10 again moves it from index 7 to
// the front and pushes 11 to 17 back by one, while 9 stays at index 8 and 2 at index 15. Were 10
// entered a second time instead of moved, 2 would drop out.
TEST_F(EditorProjectTest, RecentFilesKeepSixteenPathsMostRecentFirst)
{
    for (int i = 0; i < 18; ++i)
        RecentFiles::Add(StringBuffer::Formatted(u"/d/%d.dorv", i));
    RecentFiles::Add(StringBuffer(u"/d/10.dorv"));
    const std::vector<StringBuffer> paths = RecentFiles::Get();
    ASSERT_EQ(paths.size(), 16u);
    EXPECT_EQ(paths[0], u"/d/10.dorv");
    EXPECT_EQ(paths[1], u"/d/17.dorv");
    EXPECT_EQ(paths[8], u"/d/9.dorv");
    EXPECT_EQ(paths[15], u"/d/2.dorv");
}

TEST_F(EditorProjectTest, AFailedWriteIsShownAndLeavesPathAndSavedMarkAlone)
{
    Edit();
    host.library.failWrites = true;
    EXPECT_EQ(project->Save(Path("a.dorv"), true, 0, StringBuffer(), nullptr), Failed);
    EXPECT_EQ(Instructions(), std::vector<std::u16string>{u"Access is denied."});
    EXPECT_EQ(dialogs.TaskDialogs()[0].content, u"Can't save to " + std::u16string(Path("a.dorv").View()) + u".");
    EXPECT_EQ(dialogs.TaskDialogs()[0].mainIcon, Platform::TaskDialogIcon::Error);
    // The project never had a path, so an empty one shows that the failed save did not leave its
    // target behind.
    EXPECT_TRUE(project->GetFilePath().IsEmpty());
    EXPECT_TRUE(history->IsModified());
}

TEST_F(EditorProjectTest, AFailedWriteOfTheColourTableIsShownAndTheDrawingIsNotSaved)
{
    const StringBuffer table = Path("colors.colortable");
    // The file has to exist before the root element is pointed at it. It is written before
    // failWrites is set, so this preparation can't be what fails.
    ASSERT_TRUE(Drawing::WriteColorTableFile(table, project->GetColorTable()));
    static_cast<Drawing::ProjectRootElement*>(project->GetRootElement())->SetColorTableFile(table);
    // Guards the setup: the project must have left the host's default table, or the save would not
    // be tested with a table file of its own.
    ASSERT_NE(project->GetColorTable(), host.GetDefaultColorTable());
    Edit();
    host.library.failWrites = true;

    EXPECT_EQ(project->Save(Path("a.dorv"), true, 0, StringBuffer(), nullptr), Failed);
    EXPECT_EQ(Instructions(), std::vector<std::u16string>{u"Access is denied."});
    // The message names the table and not the drawing, and it is the sole box: the table is
    // written first, and its failure ends the save before the drawing is tried.
    EXPECT_EQ(dialogs.TaskDialogs()[0].content, u"Can't save to " + std::u16string(table.View()) + u".");
    EXPECT_FALSE(Written(Path("a.dorv")));
    EXPECT_TRUE(history->IsModified());

    // Without the table the drawing is written.
    host.library.failWrites = false;
    // The second argument decides whether the colour table is saved along with the drawing.
    EXPECT_EQ(project->Save(Path("a.dorv"), false, 0, StringBuffer(), nullptr), 0);
}

TEST_F(EditorProjectTest, ADrawingThatStoppedLoadingIsNotSavedOverItsFileWithoutAsking)
{
    const StringBuffer path = PutFile("cut.dorv", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement>\r\n"
                                                  "<Children =>\r\n</Children>\r\n</RootElement>\r\n");
    // A copy, because a save would replace the entry in the map.
    const std::string original = host.library.files[std::u16string(path.View())];
    ASSERT_TRUE(project->Load(path, nullptr, 0));
    EXPECT_EQ(project->GetRootElement()->GetLoadErrorLine(), 3u);

    dialogs.AnswerTaskDialog(2);
    EXPECT_EQ(project->Save(path, true, 0, StringBuffer(), nullptr), Cancelled);
    EXPECT_EQ(Instructions(), std::vector<std::u16string>{u"Drawing was not completely loaded"});
    EXPECT_EQ(host.library.files[std::u16string(path.View())], original);

    // "Save As" goes to another file; the drawing's own file stays as it was.
    const StringBuffer other = Path("whole.dorv");
    // 1 chooses "Save As", which in turn opens the file dialog, so both answers are queued before
    // the one call.
    dialogs.AnswerTaskDialog(1);
    dialogs.AnswerFileSaveDialog(std::u16string(other.View()));
    EXPECT_EQ(project->Save(path, true, 0, StringBuffer(), nullptr), 0);
    EXPECT_EQ(project->GetFilePath(), other);
    EXPECT_EQ(host.library.files[std::u16string(path.View())], original);
    // What was saved is complete: its file is saved over without asking.
    EXPECT_EQ(project->Save(other, true, 0, StringBuffer(), nullptr), 0);
    // The two questions above. The last save added none, because saving to the new file ended the
    // incomplete state.
    EXPECT_EQ(dialogs.TaskDialogs().size(), 2u);
}

// The question says why reading stopped where the reader knows it: a text box's empty TextEnteredAction.
TEST_F(EditorProjectTest, TheSaveQuestionOfACutDrawingSaysWhyReadingStopped)
{
    const StringBuffer path =
        PutFile("empty-action.dorv", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement>\r\n<Children>\r\n"
                                     "<TextBox X=\"1\"><TextEnteredAction/></TextBox>\r\n</Children>\r\n</RootElement>\r\n");
    ASSERT_TRUE(project->Load(path, nullptr, 0));
    EXPECT_EQ(project->GetRootElement()->GetLoadErrorLine(), 4u);
    dialogs.AnswerTaskDialog(2);
    EXPECT_EQ(project->Save(path, true, 0, StringBuffer(), nullptr), Cancelled);
    ASSERT_EQ(Instructions(), std::vector<std::u16string>{u"Drawing was not completely loaded"});
    // Looks for a part of the text, so the wording around the line number and reason may change
    // without breaking the test.
    EXPECT_NE(dialogs.TaskDialogs()[0].content.find(
                  u"stopped at line 4 (an object property's element holds exactly one object element, and this one "
                  u"is empty)."),
              std::u16string::npos);
}

TEST_F(EditorProjectTest, OverwriteSavesTheCutDrawingOverItsFile)
{
    const StringBuffer path = PutFile("cut.dorv", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement>\r\n"
                                                  "<Children =>\r\n</Children>\r\n</RootElement>\r\n");
    ASSERT_TRUE(project->Load(path, nullptr, 0));
    // 6 is the overwriting answer to the question that the tests above answered with 2 to cancel
    // and 1 for "Save As".
    dialogs.AnswerTaskDialog(6);
    EXPECT_EQ(project->Save(path, true, 0, StringBuffer(), nullptr), 0);
    EXPECT_NE(host.library.files[std::u16string(path.View())].find("<RootElement"), std::string::npos);
}

TEST_F(EditorProjectTest, LoadReportsAnUnreadableFileAndValuesItRefused)
{
    EXPECT_FALSE(project->Load(Path("missing.dorv"), nullptr, 0));
    ASSERT_EQ(Instructions(), std::vector<std::u16string>{u"Cannot Open File"});
    EXPECT_EQ(dialogs.TaskDialogs()[0].content,
              std::u16string(Path("missing.dorv").View()) + u"\r\n\r\nThe system cannot find the file specified.");
    EXPECT_TRUE(project->GetFilePath().IsEmpty());

    // Two bindings of one property: the second is refused with a load message, never reaching the project.
    const StringBuffer path = PutFile(
        "twice.dorv", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"300\" Height=\"200\">\r\n"
                      "<Children><Panel X=\"5\"><Bindings><RangeFormulaBinding TargetPropertyName=\"X\"/>"
                      "<RangeFormulaBinding TargetPropertyName=\"X\"/></Bindings></Panel></Children>\r\n</RootElement>\r\n");
    int loaded = 0;
    Drawing::SubscribeEvent<ProjectLoadedEvent>(project->GetEventSource(), &Count, &loaded);
    // Refused values don't make Load fail: it returns true, raises the loaded event once and takes
    // the path. Just the unreadable file above gives false.
    ASSERT_TRUE(project->Load(path, nullptr, 0));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(project->GetFilePath(), path);
    EXPECT_EQ(project->GetRootElement()->GetBounds().width, 300.0f);
    // Of the two bindings to X one is registered, so the refused one left nothing behind.
    EXPECT_EQ(project->GetRegisteredBindings().size(), 1u);
    // The last box, since the one about the missing file is still first in the list.
    EXPECT_EQ(Instructions().back(), u"Load Errors");
    // The counter is a local and the project outlives the test body, so the handler must go before
    // the counter does.
    Drawing::UnsubscribeEvent<ProjectLoadedEvent>(project->GetEventSource(), &Count, &loaded);
}

TEST_F(EditorProjectTest, LoadNamesEveryRefusedValueInTheBoxsDetailsAndTheErrorLog)
{
    // One refusal in the drawing, one in the drawing of a frame read with it, each on a line of its own file.
    host.library.files[u"C:\\Mimics\\Inner.dorv"] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                                   "<RootElement Width=\"50\" Height=\"50\">\r\n<Children>\r\n"
                                                   "<Rectangle X=\"ten\"/>\r\n</Children>\r\n</RootElement>\r\n";
    const StringBuffer path = PutFile(
        "camera.dorv",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"300\" Height=\"200\">\r\n<Children>\r\n"
        "<Button X=\"10\" Y=\"10\" Width=\"80\" Height=\"30\" Text=\"Pan\">\r\n<ClickActions>\r\n"
        "<CamContPTZClickAction PTZActions=\"PanRight\"/>\r\n</ClickActions>\r\n</Button>\r\n"
        "<Frame Path=\"C:\\Mimics\\Inner.dorv\" Width=\"50\" Height=\"50\"/>\r\n</Children>\r\n</RootElement>\r\n");
    ASSERT_TRUE(project->Load(path, nullptr, 0));

    // Both refusals share one box, although they come from two files.
    ASSERT_EQ(Instructions(), std::vector<std::u16string>{u"Load Errors"});
    const Platform::TaskDialogConfig& box = dialogs.TaskDialogs()[0];
    EXPECT_EQ(box.content.find(u"not yet implemented"), std::u16string::npos) << "the details show them now";
    const std::u16string details =
        std::u16string(u"Line 6: Can't set value 'PanRight' to property 'PTZActions' of type 'PTZActionType' on "
                       u"object 'Camera Continuous Move'\r\n") +
        u"C:\\Mimics\\Inner.dorv, line 4: Can't set value 'ten' to property 'X' of type 'Coord' on object 'Rectangle'";
    EXPECT_EQ(box.expandedInformation, details);
    ASSERT_EQ(host.loggedErrors.size(), 1u);
    // The log has no box around it to say which drawing is meant, so its entry starts with the
    // path and then repeats the details unchanged.
    EXPECT_EQ(host.loggedErrors[0], u"Load errors in " + std::u16string(path.View()) + u":\r\n" + details);
}

// Folders given in the stored form with other letter case and separators than the file's path.
class OfferSaveElsewhereTest : public EditorProjectTest {
protected:
    OfferSaveElsewhereTest()
    {
        // Key 7 holds the template folder, here in lower case with backslashes. The tests put
        // their files below "System/TEMPLATE" or "System/Template", so an offer appears just when
        // the comparison ignores case and kind of separator.
        host.systemFolders[7] = StringBuffer(QString(dir.path() + "/system/template").toLower().replace('/', '\\').toStdU16String());
        // Key 6 holds the setup folder, spelled as on disk because the new path is built from it.
        // The folder itself is not created here.
        host.systemFolders[6] = Path("System/SETUP");
    }
};

TEST_F(OfferSaveElsewhereTest, AReadOnlyTemplateFileIsOfferedTwiceTemplateFirst)
{
    const StringBuffer path = PutFile("System/TEMPLATE/Zozudi/a.dorv");
    // The attribute is read from disk, which is why PutFile writes there as well as to the host.
    chmod(path.ToUtf8().c_str(), 0444);
    // One 2 for each of the two offers. Declining the first does not suppress the second, and the
    // load still succeeds.
    dialogs.AnswerTaskDialog(2);
    dialogs.AnswerTaskDialog(2);
    ASSERT_TRUE(project->Load(path, nullptr, 0));
    EXPECT_EQ(Instructions(), (std::vector<std::u16string>{u"Opening template file!", u"Opening read-only file!"}));
    const Platform::TaskDialogConfig& offer = dialogs.TaskDialogs()[0];
    ASSERT_EQ(offer.buttons.size(), 3u);
    EXPECT_EQ(offer.buttons[0].id, 6);
    EXPECT_EQ(offer.buttons[0].text, u"Save to Setup");
    EXPECT_EQ(offer.buttons[1].id, 1);
    // The default is the same 2 that declines the offer, so confirming the box without choosing
    // saves nothing.
    EXPECT_EQ(offer.defaultButton, 2);
    // The template itself is the one entry, so declining wrote no copy.
    EXPECT_EQ(host.library.files.size(), 1u);

    // A file that is not a template and can be written is offered nothing.
    auto other = MakeEditorProject(&host, CreateUndoRedoActionList().Get());
    ASSERT_TRUE(other->Load(PutFile("plain/b.dorv"), nullptr, 0));
    EXPECT_EQ(dialogs.TaskDialogs().size(), 2u);
}

TEST_F(OfferSaveElsewhereTest, SaveToSetupKeepsThePathFromZozudiOnBelowTheSetupFolder)
{
    // The folder is in lower case here and is still recognised, and its spelling is carried over
    // into the new path.
    const StringBuffer path = PutFile("System/TEMPLATE/zozudi/Mimics/a.dorv");
    dialogs.AnswerTaskDialog(6);
    ASSERT_TRUE(project->Load(path, nullptr, 0));
    // In the setup folder's own separators.
    const StringBuffer expected(std::u16string(Path("System/SETUP").View()) + u"/zozudi/Mimics/a.dorv");
    EXPECT_EQ(project->GetFilePath(), expected);
    EXPECT_TRUE(Written(expected));
    // The missing folders are made on disk even though the drawing's bytes go to the host's map.
    EXPECT_TRUE(std::filesystem::is_directory((dir.path() + "/System/SETUP/zozudi/Mimics").toStdString()));
}

TEST_F(OfferSaveElsewhereTest, WithoutAZozudiFolderSaveToSetupFallsBackToSaveAs)
{
    const StringBuffer path = PutFile("System/Template/a.dorv");
    const StringBuffer chosen = Path("chosen.dorv");
    // Three answers for one load: 6 takes the offer, 1 accepts "Save As" in the box about the
    // failed path, and the last names the file.
    dialogs.AnswerTaskDialog(6);
    dialogs.AnswerTaskDialog(1);
    dialogs.AnswerFileSaveDialog(std::u16string(chosen.View()));
    ASSERT_TRUE(project->Load(path, nullptr, 0));
    EXPECT_EQ(Instructions(), (std::vector<std::u16string>{u"Opening template file!", u"Failed to create new path"}));
    EXPECT_EQ(dialogs.FileSaveDialogs().size(), 1u);
    EXPECT_EQ(project->GetFilePath(), chosen);
    EXPECT_EQ(host.library.files.size(), 2u); // the template and the chosen file
}

TEST_F(OfferSaveElsewhereTest, SaveAsFromTheOfferAsksForThePath)
{
    // No file name is queued, so the file dialog opens and is cancelled. Load returns true all the
    // same, as the drawing is already open.
    dialogs.AnswerTaskDialog(1);
    ASSERT_TRUE(project->Load(PutFile("System/TEMPLATE/a.dorv"), nullptr, 0));
    EXPECT_EQ(Instructions(), std::vector<std::u16string>{u"Opening template file!"});
    EXPECT_EQ(dialogs.FileSaveDialogs().size(), 1u);
}

TEST_F(EditorProjectTest, TheColourTableFileChangeIsAnnouncedBeforeAndAfterOnce)
{
    std::vector<std::string> log;
    // Kept in a variable, like the one below, so that unsubscribing passes the same function as
    // subscribing. Neither captures anything: the log arrives through the pointer.
    auto changing = [](void* l, IEditorProject*, const Drawing::NoEventArgument&) {
        static_cast<std::vector<std::string>*>(l)->push_back("changing");
    };
    auto changed = [](void* l, IEditorProject*, const Drawing::NoEventArgument&) {
        static_cast<std::vector<std::string>*>(l)->push_back("changed");
    };
    Drawing::SubscribeEvent<IEditorProject::ColorTableChangingEvent>(project->GetEventSource(), changing, &log);
    Drawing::SubscribeEvent<IEditorProject::ColorTableChangedEvent>(project->GetEventSource(), changed, &log);
    EXPECT_EQ(project->GetColorTable(), host.GetDefaultColorTable());
    auto* root = static_cast<Drawing::ProjectRootElement*>(project->GetRootElement());
    // Setting another property of the root element first shows that it announces no colour table
    // change: the log below holds just the pair from SetColorTableFile.
    root->SetDorvGraphVersion(StringBuffer(u"2.0"));
    const StringBuffer table = Path("c.colortable");
    ASSERT_TRUE(Drawing::WriteColorTableFile(table, project->GetColorTable()));
    root->SetColorTableFile(table);
    EXPECT_EQ(log, (std::vector<std::string>{"changing", "changed"}));
    // The log is a local that the project outlives, so both handlers are removed before it goes.
    Drawing::UnsubscribeEvent<IEditorProject::ColorTableChangingEvent>(project->GetEventSource(), changing, &log);
    Drawing::UnsubscribeEvent<IEditorProject::ColorTableChangedEvent>(project->GetEventSource(), changed, &log);
}

} // namespace
