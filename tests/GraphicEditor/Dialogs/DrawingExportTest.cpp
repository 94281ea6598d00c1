/*
 * Exports a drawing from a temporary installation and checks which files arrive, which are refused
 * and which dialogs tell the user so. A test writes its files with Put, loads the main drawing
 * into the project and calls Export, whose folder dialog is answered with "Out". The main
 * drawing's folder becomes "Out/Zozudi", and the other files keep their position relative to it.
 * The files must be in place before Load, and the loaded path must be the one Put returned, since
 * that is also a key in the host's file map.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Dialogs/DrawingExport.h"
#include "GraphicEditor/EditorProjectTestSupport.h"

using namespace Drawing;

namespace {

// An installation in a temporary folder: each file on disk and, for the drawings, in the application's
// files too, since the project and its frames read through the application.
class DrawingExportTest : public TestSupport::EditorProjectFixture {
protected:
    // Opening with WriteOnly truncates, so a second Put with the same name replaces the content,
    // which the repeated export relies on. The returned path is absolute, ready for Load.
    QString Put(const QString& relative, const std::string& bytes)
    {
        const QString path = QDir(dir.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Not an ASSERT, because those return without a value and this method has one to return.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qsizetype(bytes.size()));
        if (relative.endsWith(QStringLiteral(".dorv"))) {
            // The reader makes references absolute in the stored form, with backslashes.
            host.library.files[path.toStdU16String()] = bytes;
            host.library.files[QString(path).replace(u'/', u'\\').toStdU16String()] = bytes;
        }
        return path;
    }

    // The attributes follow the Height value directly, so a non-empty string must begin with a
    // space. The children are put in as they are and bring their own line ends.
    static std::string DrawingText(const std::string& attributes, const std::string& children)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\"" + attributes +
               ">\r\n<Children>\r\n" + children + "</Children>\r\n</RootElement>\r\n";
    }

    // The export into the folder "Out", the folder dialog answered with it.
    int32_t Export()
    {
        StringBuffer folder;
        // The lambda stands in for the folder dialog: it writes the chosen folder into its
        // argument, and true means the user accepted.
        return ExportDrawing(host, *project, nullptr, folder, [this](QWidget*, StringBuffer& chosen) {
            chosen = StringBuffer(out().toStdU16String());
            ++folderDialogs;
            return true;
        });
    }

    // Only a path: nothing here creates the folder, so a test can also check that the export left
    // it unmade.
    QString out() const { return QDir(dir.path()).filePath(QStringLiteral("Out")); }
    // False for a folder of that name as well as for a missing file.
    bool Exported(const QString& relative) const { return QFileInfo(QDir(out()).filePath(relative)).isFile(); }

    QTemporaryDir dir;
    int folderDialogs = 0;
};

TEST_F(DrawingExportTest, EveryFileLandsAtItsPlaceRelativeToTheDrawing)
{
    Put("Inst/MIMICS/Colors/Ship.colortable", "table");
    Put("Inst/MIMICS/Deck/Images/valve.png", "png");
    // The reference counts from the folder of the drawing that holds it: "..\Images\valve.png"
    // seen from Deck/Frames is Deck/Images/valve.png.
    Put("Inst/MIMICS/Deck/Frames/Inner.dorv", DrawingText("", "<Bitmap Width=\"5\" Height=\"5\" FilePath=\"..\\Images\\valve.png\"/>\r\n"));
    Put("Inst/MIMICS/Deck/Frames/Pump.dorv", DrawingText("", "<Frame Width=\"10\" Height=\"10\" Path=\"Inner.dorv\"/>\r\n"));
    Put("Inst/MIMICS/Deck/Pop.dorv", DrawingText("", ""));
    Put("Inst/MIMICS/Deck/Nav/A.dorv", DrawingText("", ""));
    Put("Inst/MIMICS/Deck/Nav/B.dorv", DrawingText("", ""));
    // One reference of each kind: a color table, a frame nested in a panel, a floating frame
    // inside a click action, an address list and a bitmap. Inner.dorv and valve.png are not named
    // here; they are reached only through Pump.dorv.
    const QString main = Put(
        "Inst/MIMICS/Deck/Main.dorv",
        DrawingText(" ColorTableFile=\"..\\Colors\\Ship.colortable\"",
                "<Panel Width=\"50\" Height=\"50\">\r\n<Children>\r\n"
                "<Frame Width=\"10\" Height=\"10\" Path=\"Frames\\Pump.dorv\"/>\r\n</Children>\r\n</Panel>\r\n"
                "<Button Width=\"40\" Height=\"20\">\r\n<ClickActions>\r\n"
                "<OpenFrameUserAction><Frame><FloatingFrame Path=\"Pop.dorv\"/></Frame></OpenFrameUserAction>\r\n"
                "</ClickActions>\r\n</Button>\r\n"
                "<NavFrame Width=\"10\" Height=\"10\">\r\n<AddressList>\r\n<Address Value=\"Nav\\A.dorv\"/>\r\n"
                "<Address Value=\"Nav\\B.dorv\"/>\r\n</AddressList>\r\n</NavFrame>\r\n"
                "<Bitmap Width=\"5\" Height=\"5\" FilePath=\"Images\\missing.png\"/>\r\n"));
    ASSERT_TRUE(project->Load(StringBuffer(main.toStdU16String()), nullptr, 0));

    EXPECT_EQ(Export(), 0);
    // Deck turns into Zozudi, so Deck/Frames/Pump.dorv lands in Zozudi/Frames. The color table is
    // referenced with "..\Colors", one level above the drawing, and therefore lands beside Zozudi.
    for (const char* file : {"Zozudi/Main.dorv", "Colors/Ship.colortable", "Zozudi/Frames/Pump.dorv",
                             "Zozudi/Frames/Inner.dorv", "Zozudi/Images/valve.png", "Zozudi/Pop.dorv",
                             "Zozudi/Nav/A.dorv", "Zozudi/Nav/B.dorv"})
        EXPECT_TRUE(Exported(QString::fromUtf8(file))) << file;
    // The missing image is told at the end, in one message.
    ASSERT_EQ(Instructions(), std::vector<std::u16string>({u"Some files were not exported"}));
    EXPECT_NE(dialogs.TaskDialogs()[0].content.find(u"missing.png"), std::u16string::npos);

    // Again into the same folder: the copies are overwritten.
    Put("Inst/MIMICS/Deck/Pop.dorv", "changed");
    // Pop.dorv no longer holds a readable drawing, yet it must still be copied byte for byte.
    EXPECT_EQ(Export(), 0);
    QFile pop(QDir(out()).filePath("Zozudi/Pop.dorv"));
    ASSERT_TRUE(pop.open(QIODevice::ReadOnly));
    EXPECT_EQ(pop.readAll(), QByteArray("changed"));
}

// From Inst/MIMICS the two steps up lead to the temporary folder, and from Out/Zozudi they lead to
// the same place. Source and target would be one file, outside "Out".
TEST_F(DrawingExportTest, AReferenceOutsideTheChosenFolderIsNotCopiedAndListed)
{
    Put("secret.txt", "secret");
    const QString main = Put("Inst/MIMICS/Main.dorv",
                             DrawingText("", "<Bitmap Width=\"5\" Height=\"5\" FilePath=\"..\\..\\secret.txt\"/>\r\n"));
    ASSERT_TRUE(project->Load(StringBuffer(main.toStdU16String()), nullptr, 0));
    // A file left out is no failure of the export: the result stays 0 and the message carries the
    // news.
    EXPECT_EQ(Export(), 0);
    EXPECT_TRUE(Exported("Zozudi/Main.dorv"));
    // It would have landed on itself, beside "Out".
    QFile secret(QDir(dir.path()).filePath("secret.txt"));
    // The content is compared because opening the file as a copy target would already have emptied
    // it.
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll(), QByteArray("secret"));
    ASSERT_EQ(Instructions(), std::vector<std::u16string>({u"Some files were not exported"}));
    EXPECT_NE(dialogs.TaskDialogs()[0].content.find(u"secret.txt"), std::u16string::npos);
}

TEST_F(DrawingExportTest, AnUnsavedDrawingOrACancelledFolderDialogCopiesNothing)
{
    // A recognizable start value, to show below that a cancelled dialog leaves the folder as it
    // was.
    StringBuffer folder(u"/seed");
    EXPECT_EQ(ExportDrawing(host, *project, nullptr, folder, [this](QWidget*, StringBuffer&) {
        ++folderDialogs;
        return false;
    }), int32_t(0x80004005));
    // Without a loaded drawing the export fails before it asks for a folder.
    EXPECT_EQ(folderDialogs, 0);
    ASSERT_EQ(host.hideableMessages.size(), 1u);
    EXPECT_EQ(host.hideableMessages[0].substr(0, 24), u"CantExport: Can't export");

    const QString main = Put("Inst/Main.dorv", DrawingText("", ""));
    ASSERT_TRUE(project->Load(StringBuffer(main.toStdU16String()), nullptr, 0));
    // Cancelling is a normal end with result 0, unlike the missing drawing above.
    EXPECT_EQ(ExportDrawing(host, *project, nullptr, folder, [this](QWidget*, StringBuffer&) {
        ++folderDialogs;
        return false;
    }), 0);
    EXPECT_EQ(folder, StringBuffer(u"/seed"));
    EXPECT_FALSE(QFileInfo::exists(out()));
}

TEST_F(DrawingExportTest, AFolderThatCannotBeMadeEndsTheExportWithItsMessage)
{
    const QString main = Put("Inst/Main.dorv", DrawingText("", ""));
    ASSERT_TRUE(project->Load(StringBuffer(main.toStdU16String()), nullptr, 0));
    // Put creates "Out" and a plain file in it under the name the export needs for its folder.
    Put("Out/Zozudi", "a file where the folder goes");
    EXPECT_EQ(Export(), 0);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Could not create directory because a file with the same name exists");
}

// Main lists A and itself, A lists itself and B, B lists A and Main. An export that followed each
// address without remembering the drawings already taken would not end.
TEST_F(DrawingExportTest, NavigationFramesThatListEachOtherOrThemselvesExportEachDrawingOnce)
{
    const auto nav = [](std::initializer_list<const char*> addresses) {
        std::string list;
        for (const char* address : addresses)
            list += std::string("<Address Value=\"") + address + "\"/>\r\n";
        return "<NavFrame Width=\"10\" Height=\"10\">\r\n<AddressList>\r\n" + list + "</AddressList>\r\n</NavFrame>\r\n";
    };
    Put("Inst/Images/a.png", "a");
    Put("Inst/A.dorv", DrawingText("", nav({"A.dorv", "B.dorv"}) + "<Bitmap Width=\"5\" Height=\"5\" FilePath=\"Images\\a.png\"/>\r\n"));
    Put("Inst/B.dorv", DrawingText("", nav({"A.dorv", "Main.dorv"})));
    const QString main = Put("Inst/Main.dorv", DrawingText("", nav({"A.dorv", "Main.dorv"})));
    ASSERT_TRUE(project->Load(StringBuffer(main.toStdU16String()), nullptr, 0));

    EXPECT_EQ(Export(), 0);
    for (const char* file : {"Zozudi/Main.dorv", "Zozudi/A.dorv", "Zozudi/B.dorv", "Zozudi/Images/a.png"})
        EXPECT_TRUE(Exported(QString::fromUtf8(file))) << file;
    // Meeting a drawing again must not count as a file that could not be exported.
    EXPECT_TRUE(Instructions().empty());
}

// A link inside the chosen folder, to the export folder itself or to one below it, would take the copies to
// wherever it points: nothing is written through it, and what was not copied is listed.
TEST_F(DrawingExportTest, ALinkInsideTheExportFolderIsNotFollowedOutOfIt)
{
    Put("Inst/Images/valve.png", "png");
    const QString main = Put("Inst/Main.dorv", DrawingText("", "<Bitmap Width=\"5\" Height=\"5\" FilePath=\"Images\\valve.png\"/>\r\n"));
    ASSERT_TRUE(project->Load(StringBuffer(main.toStdU16String()), nullptr, 0));
    const QString elsewhere = QDir(dir.path()).filePath(QStringLiteral("Elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    struct Case {
        const char* name;
        const char* link; // below "Out"
        const char* expected; // exported below "Out"
    };
    // With the link at Zozudi/Images the main drawing still has a real folder to land in and only
    // the image is refused. With the link at Zozudi itself nothing may be written, hence the null.
    const Case cases[] = {{"a folder below", "Zozudi/Images", "Zozudi/Main.dorv"}, {"the export folder", "Zozudi", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the link and copies of the previous round, as the next link needs a free name.
        QDir(out()).removeRecursively();
        const QString link = QDir(out()).filePath(QString::fromUtf8(c.link));
        // Makes only the parent of the link: Out/Zozudi in the first case, Out in the second.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
        ASSERT_TRUE(QFile::link(elsewhere, link));
        // The recorded dialogs add up over the rounds, so the new one is found by comparing with
        // this count.
        const size_t before = dialogs.TaskDialogs().size();

        EXPECT_EQ(Export(), 0);
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing landed outside the chosen folder";
        if (c.expected != nullptr) {
            EXPECT_TRUE(Exported(QString::fromUtf8(c.expected)));
        }
        ASSERT_EQ(dialogs.TaskDialogs().size(), before + 1);
        EXPECT_NE(dialogs.TaskDialogs().back().content.find(u"valve.png"), std::u16string::npos);
    }
}

} // namespace
