/*
 * Runs the file picker for a drawing against scripted dialogs and checks the result code, the
 * caller's path and what the user would have been shown. Each test queues its answers, calls
 * Browse, which hands the fixture's path in and gets the result back in it, and then reads the
 * recorded dialog configurations. The path changes when the result is S_OK and keeps its old value
 * after a cancel or a failure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "BrowseForFile.h"
#include "DrawingD2D/QtStrings.h"
#include "support/ScriptedDialogs.h"

using namespace Drawing::Windows;
using Drawing::StringBuffer;

namespace {

constexpr int32_t S_OK = 0;

class BrowseForFileTest : public testing::Test {
protected:
    int32_t Browse(const StringBuffer& drawingPath)
    {
        return BrowseForFile({{u"Images", u"*.png;*.jpg"}}, u"png", nullptr, nullptr, StringBuffer(u"Pick an image"),
                             drawingPath, path);
    }

    QTemporaryDir dir;
    StringBuffer path;
    TestSupport::ScriptedDialogs dialogs;
};

TEST_F(BrowseForFileTest, ADrawingNeverSavedTakesTheChosenPathWithoutAWarning)
{
    dialogs.AnswerFileDialog(u"/media/usb/pump.png");
    EXPECT_EQ(Browse(StringBuffer()), S_OK);
    EXPECT_EQ(path, StringBuffer(u"/media/usb/pump.png"));
    ASSERT_EQ(dialogs.FileDialogs().size(), 1u);
    const Platform::OpenFileDialogConfig& shown = dialogs.FileDialogs().front();
    EXPECT_EQ(shown.title, u"Pick an image");
    EXPECT_EQ(shown.defaultExtension, u"png");
    ASSERT_EQ(shown.filters.size(), 1u);
    EXPECT_EQ(shown.filters.front().pattern, u"*.png;*.jpg");
    // With neither a path nor a saved drawing there is no folder to start from, so the dialog gets
    // none.
    EXPECT_TRUE(shown.initialFolder.empty());
    EXPECT_TRUE(dialogs.TaskDialogs().empty());
}

TEST_F(BrowseForFileTest, StartsInTheDrawingsFolderAndTakesAFileItCanNameRelatively)
{
    QDir(dir.path()).mkpath("images");
    const StringBuffer drawing = FromQString(dir.path() + "/Engine.dorv");
    dialogs.AnswerFileDialog((dir.path() + "/images/pump.png").toStdU16String());
    EXPECT_EQ(Browse(drawing), S_OK);
    // The path comes back in full: that it can be named as images/pump.png from the drawing's
    // folder spares the warning but does not shorten the result.
    EXPECT_EQ(path, FromQString(dir.path() + "/images/pump.png"));
    EXPECT_EQ(dialogs.FileDialogs().front().initialFolder, dir.path().toStdU16String());
    EXPECT_TRUE(dialogs.TaskDialogs().empty());

    // With a path set, its own folder is where the dialog starts.
    dialogs.AnswerFileDialog(std::nullopt);
    EXPECT_EQ(Browse(drawing), HRESULT_ERROR_CANCELLED);
    EXPECT_EQ(dialogs.FileDialogs().back().initialFolder, (dir.path() + "/images").toStdU16String());
    EXPECT_EQ(path, FromQString(dir.path() + "/images/pump.png"));
}

TEST_F(BrowseForFileTest, AFileOnAnotherDriveIsTakenOnlyWhenTheUserAgrees)
{
    const StringBuffer drawing(u"D:\\Mimics\\Engine.dorv");
    path = StringBuffer(u"D:\\Mimics\\old.png");
    dialogs.AnswerFileDialog(u"/media/usb/pump.png");
    // One call uses both answers: the file dialog accepts a file, then the warning about it is
    // cancelled.
    dialogs.AnswerTaskDialog(Platform::IDCANCEL);
    EXPECT_EQ(Browse(drawing), HRESULT_ERROR_CANCELLED);
    EXPECT_EQ(path, StringBuffer(u"D:\\Mimics\\old.png"));
    ASSERT_EQ(dialogs.TaskDialogs().size(), 1u);
    const Platform::TaskDialogConfig& warning = dialogs.TaskDialogs().front();
    EXPECT_EQ(warning.windowTitle, u"KOVA");
    EXPECT_EQ(warning.mainIcon, Platform::TaskDialogIcon::Warning);
    EXPECT_EQ(warning.mainInstruction, u"File on Different Drive");
    EXPECT_EQ(warning.content,
              u"The path to the file you selected cannot be made relative to the drawing file. If you continue, the "
              u"file you selected will probably not work on other computers. Continue?\r\n\r\nYour drawing:\r\n"
              u"D:\\Mimics\\Engine.dorv\r\n\r\nThe file you selected:\r\n/media/usb/pump.png");
    // Cancel is the default button, so accepting the risk takes a deliberate choice.
    EXPECT_EQ(warning.defaultButton, Platform::IDCANCEL);

    dialogs.AnswerFileDialog(u"/media/usb/pump.png");
    dialogs.AnswerTaskDialog(Platform::IDOK);
    EXPECT_EQ(Browse(drawing), S_OK);
    EXPECT_EQ(path, StringBuffer(u"/media/usb/pump.png"));
}

TEST_F(BrowseForFileTest, NoDialogIsAFailureThatLeavesThePath)
{
    // No answer is queued, which stands for a dialog that could not be shown.
    path = StringBuffer(u"kept.png");
    EXPECT_EQ(Browse(StringBuffer()), static_cast<int32_t>(0x80004005));
    EXPECT_EQ(path, StringBuffer(u"kept.png"));
}

} // namespace
