/*
 * Checks the clipboard form of drawing elements both ways: the exact bytes a copy writes, what a
 * paste rebuilds from them, and which payloads it refuses. The fixture supplies a source colour
 * table and two rectangles; reads go into a target table made by the test and leave their elements
 * and newly added colours in the fixture's pasted and added. Some tests hand text straight to the
 * reader, others go through the application's clipboard. The last one copies in one process and
 * pastes in another on a private X display, so that the data really has to cross over.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <string>
#include <vector>

#include "ClipboardElementReader.h"
#include "ClipboardElementWriter.h"
#include "ClipboardHelpers.h"
#include "DrawingD2D/QtTestApplication.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "EditingFixture.h"

using namespace Drawing;

namespace {

using Pointers = std::vector<Element*>;
using Elements = std::vector<RefCountedPtr<Element>>;

// Tables with no file behind them are read-only; a stand-in owner makes one writable without a file.
SharedColorTableFile* const kWritable = reinterpret_cast<SharedColorTableFile*>(0x10);

// A source table whose own colour "ClipTeal" has a value for Day and for Night, and a rectangle using it.
class ClipboardTest : public TestSupport::EditingFixture {
protected:
    // The colour enters the table before its values are set. As the rectangle uses it, a copy of
    // first has to carry the definition Day=#FF008080;Night=#FF004040 along with the name.
    ClipboardTest()
    {
        TestSupport::EnsureQtApplication();
        source.InsertColor(teal);
        source.SetArgb(teal, Themes::Day, 0xFF008080);
        source.SetArgb(teal, Themes::Night, 0xFF004040);
        first->SetFillColor(teal);
    }

    // Hands text to the reader without the clipboard. The reader refuses a payload that has no
    // zero byte, so one is added here and the tests can write plain text. The results land in
    // pasted and added.
    bool Read(const std::string& text, ColorTable& target)
    {
        std::string bytes = text;
        bytes.push_back('\0');
        return ReadClipboardElements(bytes, target, pasted, added);
    }

    RefCountedPtr<ColorTable> sourceTable = MakeRefCounted<ColorTable>(kWritable);
    // Refers to the table owned by sourceTable, which must therefore stay declared above it:
    // members are initialised in the order of their declaration.
    ColorTable& source = *sourceTable;
    ColorId teal = ColorNames::GetColorIdByName(u"ClipTeal");
    RefCountedPtr<Rectangle> first = AddRectangle(Root(), {1, 2, 30, 40});
    // The 5.5 makes the written text show a fraction, X="5.5", beside whole numbers that are
    // written without a decimal point.
    RefCountedPtr<Rectangle> second = AddRectangle(Root(), {5.5f, 6, 7, 8});
    Elements pasted;
    std::vector<ColorId> added;
};

TEST_F(ClipboardTest, CopyWritesTheHeaderThenEachElementAtTheTopLevel)
{
    // The list is given as second, first, the reverse of the order in which they were added to the
    // root, so the expected text shows that a copy keeps the order of the list it is given.
    CopyElementsToClipboard(source, Pointers{second.Get(), first.Get()});
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The whole list of formats is compared, so a copy that also offered plain text would fail
    // here.
    EXPECT_EQ(data->formats(), QStringList{QString::fromUtf16(ElementsClipboardFormatName)});
    const QByteArray bytes = data->data(QString::fromUtf16(ElementsClipboardFormatName));
    // UTF-8 text with CR LF line ends, then one zero byte.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                 "<ClipboardElements Count=\"2\"/>\r\n"
                                 "<Rectangle Width=\"7\" Height=\"8\" X=\"5.5\" Y=\"6\"/>\r\n"
                                 "<Rectangle Width=\"30\" Height=\"40\" X=\"1\" Y=\"2\" "
                                 "FillColor=\"ClipTeal;Day=#FF008080;Night=#FF004040\"/>\r\n";
    // Both sides are built with an explicit length, so the closing zero byte takes part in the
    // comparison instead of ending it.
    EXPECT_EQ(std::string(bytes.constData(), static_cast<size_t>(bytes.size())), expected + std::string(1, '\0'));
}

TEST_F(ClipboardTest, PasteGivesBackTheElementsInOrderWithTheirChildren)
{
    auto panel = Add<Panel>(Root(), {0, 0, 50, 50});
    AddRectangle(panel.Get(), {3, 4, 5, 6});
    CopyElementsToClipboard(source, Pointers{panel.Get(), first.Get()});
    auto targetTable = MakeRefCounted<ColorTable>(kWritable);
    ColorTable& target = *targetTable;
    ASSERT_TRUE(PasteElementsFromClipboard(nullptr, target, pasted, added));
    ASSERT_EQ(pasted.size(), 2u);
    // Pasted elements belong to no container yet; placing them in the drawing is left to the
    // caller.
    EXPECT_EQ(pasted[0]->GetContainer(), nullptr);
    // Comparing the two written documents covers the panel's own properties and its child
    // rectangle in one step.
    EXPECT_EQ(TestSupport::WriteObjectDocument(pasted[0].Get()), TestSupport::WriteObjectDocument(panel.Get()));
    EXPECT_EQ(static_cast<Rectangle*>(pasted[1].Get())->GetFillColor(), teal);
}

TEST_F(ClipboardTest, ColoursMergeIntoTheTargetTable)
{
    // This text has no closing zero byte; Read adds it each time the text is used.
    const std::string text = WriteClipboardElements(source, Pointers{first.Get()});
    {
        SCOPED_TRACE("writable table without the colour: added with the source's values");
        auto targetTable = MakeRefCounted<ColorTable>(kWritable);
        ColorTable& target = *targetTable;
        ASSERT_TRUE(Read(text, target));
        EXPECT_EQ(added, std::vector<ColorId>{teal});
        // A colour new to the table goes to its end.
        EXPECT_EQ(target.GetColors().back(), teal);
        EXPECT_EQ(target.GetArgb(teal), source.GetArgb(teal));
    }
    {
        SCOPED_TRACE("writable table with the colour: its own values stay");
        auto targetTable = MakeRefCounted<ColorTable>(kWritable);
        ColorTable& target = *targetTable;
        target.InsertColor(teal);
        // This value differs from both of the source's, so an overwritten colour could not go
        // unnoticed.
        target.SetArgbAllThemes(teal, 0xFF112233);
        ASSERT_TRUE(Read(text, target));
        // It is empty although the block above left teal in it: a read replaces what the list held
        // and does not append to it.
        EXPECT_TRUE(added.empty());
        EXPECT_EQ(target.GetArgb(teal), 0xFF112233u);
    }
    {
        SCOPED_TRACE("read-only table: nothing added, the property still names the colour");
        auto targetTable = MakeRefCounted<ColorTable>();
        ColorTable& target = *targetTable;
        const size_t colours = target.GetColors().size();
        ASSERT_TRUE(Read(text, target));
        EXPECT_TRUE(added.empty());
        EXPECT_EQ(target.GetColors().size(), colours);
        EXPECT_EQ(static_cast<Rectangle*>(pasted.at(0).Get())->GetFillColor(), teal);
    }
    {
        SCOPED_TRACE("a definition that does not parse leaves the default colour");
        auto targetTable = MakeRefCounted<ColorTable>(kWritable);
        ColorTable& target = *targetTable;
        // Noon is not a theme the definition can name. The read still succeeds, so a bad colour
        // costs the element that one property and not the whole paste. The expected colour is
        // taken from a new rectangle, which keeps the test independent of what the default is.
        ASSERT_TRUE(Read("<?xml version=\"1.0\" encoding=\"utf-8\"?><ClipboardElements Count=\"1\"/>"
                         "<Rectangle FillColor=\"ClipTeal;Noon=#FF000000\"/>",
                         target));
        EXPECT_EQ(static_cast<Rectangle*>(pasted.at(0).Get())->GetFillColor(),
                  MakeRefCounted<Rectangle>()->GetFillColor());
    }
}

TEST_F(ClipboardTest, MalformedPayloadsAreRefused)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    const std::string element = "<Rectangle Width=\"7\"/>\r\n";
    struct Case {
        const char* label;
        std::string text;
    };
    // The payloads are put together from the same declaration, header and element as the good one
    // below, so each refusal comes from what its label names. The count has to match exactly: one
    // element is refused under Count 2, and two under Count 1. The huge count is the largest
    // unsigned 32-bit value. In the UTF-8 case, the byte C3 opens a two-byte character, but a
    // quotation mark follows it instead of a continuation byte.
    const Case cases[] = {
        {"empty", ""},
        {"no header", declaration + element},
        {"header of another name", declaration + "<ClipboardElement Count=\"1\"/>" + element},
        {"no Count", declaration + "<ClipboardElements/>" + element},
        {"Count in another letter case", declaration + "<ClipboardElements count=\"1\"/>" + element},
        {"Count not a number", declaration + "<ClipboardElements Count=\"one\"/>" + element},
        {"Count negative", declaration + "<ClipboardElements Count=\"-1\"/>" + element},
        {"Count above the elements", declaration + "<ClipboardElements Count=\"2\"/>" + element},
        {"Count below the elements", declaration + "<ClipboardElements Count=\"1\"/>" + element + element},
        {"huge Count", declaration + "<ClipboardElements Count=\"4294967295\"/>" + element},
        {"header with content", declaration + "<ClipboardElements Count=\"1\">" + element + "</ClipboardElements>"},
        {"not an element", declaration + "<ClipboardElements Count=\"1\"/><ColorTable/>"},
        {"a drawing's root", declaration + "<ClipboardElements Count=\"1\"/><ProjectRootElement/>"},
        {"unknown type", declaration + "<ClipboardElements Count=\"1\"/><NoSuchElement/>"},
        {"malformed XML", declaration + "<ClipboardElements Count=\"1\"/><Rectangle Width=\"7\""},
        {"invalid UTF-8", declaration + "<ClipboardElements Count=\"1\"/><Rectangle Width=\"\xC3\"/>"},
        {"no declaration", "<ClipboardElements Count=\"1\"/>" + element},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto targetTable = MakeRefCounted<ColorTable>(kWritable);
        ColorTable& target = *targetTable;
        EXPECT_FALSE(Read(c.text, target));
        // A refused payload leaves no elements behind, not even those that were well formed before
        // the fault, such as the first rectangle where the count is below the elements.
        EXPECT_TRUE(pasted.empty());
    }
    auto targetTable = MakeRefCounted<ColorTable>(kWritable);
    ColorTable& target = *targetTable;
    const std::string good = declaration + "<ClipboardElements Count=\"1\"/>" + element;
    // Calls the reader directly, because Read would add the zero byte whose absence is tested
    // here.
    EXPECT_FALSE(ReadClipboardElements(good, target, pasted, added)) << "no zero byte";
    EXPECT_TRUE(ReadClipboardElements(good + std::string(1, '\0') + "garbage", target, pasted, added))
        << "read up to the first zero byte";
    // A count of 0 with no elements after it is a valid, empty list. The read succeeds and also
    // clears the rectangle that the read before it left in pasted.
    EXPECT_TRUE(Read(declaration + "<ClipboardElements Count=\"0\"/>", target));
    EXPECT_TRUE(pasted.empty());
}

TEST_F(ClipboardTest, PasteAsksForItsOwnFormatByName)
{
    auto targetTable = MakeRefCounted<ColorTable>(kWritable);
    ColorTable& target = *targetTable;
    // Replaces the clipboard's contents with text alone, so the elements' format is absent and the
    // paste reports false.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied in another application"));
    EXPECT_FALSE(PasteElementsFromClipboard(nullptr, target, pasted, added));

    // Another application's format listed first does not hide the elements.
    std::string bytes = WriteClipboardElements(source, Pointers{first.Get()});
    bytes.push_back('\0');
    // Not deleted here: the clipboard takes ownership of the data in setMimeData.
    auto* data = new QMimeData();
    data->setText(QStringLiteral("text first"));
    // The size is passed explicitly so that the closing zero byte becomes part of the data; built
    // from the pointer alone, the array would end before it.
    data->setData(QString::fromUtf16(ElementsClipboardFormatName), QByteArray(bytes.data(), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(PasteElementsFromClipboard(nullptr, target, pasted, added));
    EXPECT_EQ(pasted.size(), 1u);

    // Data of the format that is not an element list.
    WriteClipboardData(std::string("<?xml version=\"1.0\"?><Nothing/>") + std::string(1, '\0'));
    EXPECT_FALSE(PasteElementsFromClipboard(nullptr, target, pasted, added));
}

// A small drawing whose channel binding takes its channel number from the frame property "Channel", and
// whose rectangle takes its corner radius from "Radius"; and one with only "Radius".
const std::string kChannelDrawing =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
    "<Rectangle Width=\"50\" Height=\"20\">\r\n<Bindings>\r\n"
    "<ChannelValueBinding TargetPropertyName=\"BorderWidth\" ChannelNumber=\"7\"><Bindings>"
    "<FrameBinding TargetPropertyName=\"ChannelNumber\" ExportedPropertyName=\"Channel\"/></Bindings>"
    "</ChannelValueBinding>\r\n"
    "<FrameBinding TargetPropertyName=\"CornerRoundRadius\" ExportedPropertyName=\"Radius\"/>\r\n"
    "</Bindings>\r\n</Rectangle>\r\n</Children>\r\n</RootElement>\r\n";
const std::string kPlainDrawing =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"100\" Height=\"50\">\r\n<Children>\r\n"
    "<Rectangle Width=\"50\" Height=\"20\">\r\n<Bindings>\r\n"
    "<FrameBinding TargetPropertyName=\"CornerRoundRadius\" ExportedPropertyName=\"Radius\"/>\r\n"
    "</Bindings>\r\n</Rectangle>\r\n</Children>\r\n</RootElement>\r\n";

TEST_F(ClipboardTest, PasteGivesTheRefusedValuesOfTheElementsAndOfThePastedFramesDrawings)
{
    // The frame pasted below names this path, and its drawing is served from memory. The refused
    // value stands on the fourth line of the text, which is the line number the message must give.
    application.files[u"C:\\Mimics\\Refusing.dorv"] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement>\r\n<Children>\r\n<Rectangle Width=\"wide\"/>\r\n"
        "</Children>\r\n</RootElement>\r\n";
    // The zero byte is appended as a string of its own, since one written inside the literal would
    // end the text there.
    WriteClipboardData("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ClipboardElements Count=\"2\"/>\r\n"
                       "<Rectangle X=\"ten\"/>\r\n<Frame Path=\"C:\\Mimics\\Refusing.dorv\" Width=\"100\" Height=\"50\"/>\r\n" +
                       std::string(1, '\0'));
    auto targetTable = MakeRefCounted<ColorTable>(kWritable);
    std::vector<LoadMessage> messages;
    ASSERT_TRUE(PasteElementsFromClipboard(nullptr, *targetTable, pasted, added, &messages));
    // Both elements arrive: a value that cannot be converted is reported and does not stop the
    // paste.
    EXPECT_EQ(pasted.size(), 2u);
    std::vector<std::string> lines;
    for (const LoadMessage& message : messages)
        lines.push_back(message.source.ToUtf8() + ":" + std::to_string(message.line) + " " + message.text.ToUtf8());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         ":3 Can't set value 'ten' to property 'X' of type 'Coord' on object 'Rectangle'",
                         "C:\\Mimics\\Refusing.dorv:4 Can't set value 'wide' to property 'Width' of type 'Coord' on "
                         "object 'Rectangle'"}));
}

TEST_F(ClipboardTest, TheRebaseIsOfferedOnlyForASingleFrameThatFeedsChannels)
{
    application.files[u"C:\\Mimics\\Channel.dorv"] = kChannelDrawing;
    application.files[u"C:\\Mimics\\Plain.dorv"] = kPlainDrawing;
    std::vector<std::string> offers;
    // Stands in for the dialog and records each offer as one string of property names, each
    // followed by a semicolon. An empty list of offers therefore means that the dialog was not
    // called at all.
    const ShowRebaseDialog rebase = [&](Frame*, const std::vector<ValuePropertyDescriptor*>& properties) {
        std::string names;
        for (ValuePropertyDescriptor* property : properties)
            names += property->GetName().ToUtf8() + ";";
        offers.push_back(names);
    };
    // The percent sign holds the place of the count, which each case fills in for itself.
    const std::string header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ClipboardElements Count=\"%\"/>\r\n";
    const std::string channelFrame = "<Frame Path=\"C:\\Mimics\\Channel.dorv\" Width=\"100\" Height=\"50\"/>\r\n";
    const std::string plainFrame = "<Frame Path=\"C:\\Mimics\\Plain.dorv\" Width=\"100\" Height=\"50\"/>\r\n";
    struct Case {
        const char* label;
        std::string count;
        std::string elements;
        std::vector<std::string> offers;
    };
    // The channel drawing exports both Channel and Radius, yet the expected offer names Channel
    // alone, because Radius feeds a corner radius and no channel number.
    const Case cases[] = {
        {"a single frame feeding a channel number", "1", channelFrame, {"Channel;"}},
        {"the same frame beside another element", "2", channelFrame + "<Rectangle/>\r\n", {}},
        {"a frame whose properties feed no channel", "1", plainFrame, {}},
        {"a single element that is no frame", "1", "<Rectangle/>\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The callback appends to this one list in every case, so offers left from the case before
        // have to go first.
        offers.clear();
        std::string text = header;
        text.replace(text.find('%'), 1, c.count);
        WriteClipboardData(text + c.elements + std::string(1, '\0'));
        auto targetTable = MakeRefCounted<ColorTable>(kWritable);
        // The paste succeeds whether or not a rebase is offered.
        ASSERT_TRUE(PasteElementsFromClipboard(rebase, *targetTable, pasted, added));
        EXPECT_EQ(offers, c.offers);
    }
}

} // namespace

namespace {

// A display of its own for the test: an Xvfb server on the first free display number, ended with the test.
class OwnDisplay {
public:
    // Leaves the name empty when Xvfb is not installed, when it cannot be started or when no
    // number up to 399 works out. The caller has to check for that before using the display.
    OwnDisplay()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        // The first number tried depends on the process id, so that tests running side by side
        // seldom start at the same one: process 12345 begins at 90 + 45 = 135.
        for (int number = 90 + static_cast<int>(QCoreApplication::applicationPid() % 100); number < 400; ++number) {
            // An X server marks its number with a socket and a lock file. Either one means the
            // number is taken, even if the other is not there yet.
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            _process.start(server, {QStringLiteral(":%1").arg(number), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                    QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24")});
            if (!_process.waitForStarted())
                return;
            // Ready once its socket exists; a server that lost the race for the number ends at once.
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            // Waits at most 500 times 10 ms, about five seconds, and stops early if the server
            // ends.
            for (int i = 0; i < 500 && _process.state() == QProcess::Running && !QFile::exists(socket); ++i)
                QThread::msleep(10);
            // The socket alone proves nothing, since it may belong to another server that won the
            // same number. Only with our own process still running is the display taken as ours.
            if (_process.state() == QProcess::Running && QFile::exists(socket)) {
                _name = QStringLiteral(":%1").arg(number);
                return;
            }
            // The same QProcess object is used for the next number, and it cannot start a program
            // while the last one is still running.
            _process.kill();
            _process.waitForFinished();
        }
    }
    // Waits for the server to end, so that it does not outlive the test. If none was started, both
    // calls return without doing anything.
    ~OwnDisplay()
    {
        _process.terminate();
        _process.waitForFinished();
    }

    const QString& GetName() const noexcept { return _name; }

private:
    QProcess _process;
    QString _name;
};

// Keeps the rest of this process's environment but sets the platform to xcb, whatever the test
// itself runs on, because the programs must share a clipboard through the X server.
QProcessEnvironment OnDisplay(const QString& display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

TEST(ClipboardAcrossProcessesTest, ElementsCopiedInOneEditorPasteInAnother)
{
    TestSupport::EnsureQtApplication();
    // Declared before the two processes, so it is destroyed after them and the server outlives its
    // clients.
    OwnDisplay display;
    if (display.GetName().isEmpty())
        GTEST_SKIP() << "no Xvfb";
    // On X11 the program that copied serves the data when another asks for it, so the copier has
    // to stay alive until the paster has finished.
    QProcess copier;
    copier.setProcessEnvironment(OnDisplay(display.GetName()));
    copier.start(QStringLiteral(KOVA_CLIPBOARDPROBE_PATH), {QStringLiteral("copy")});
    ASSERT_TRUE(copier.waitForStarted());
    // Output may arrive in pieces, so this waits until a whole line is there. The loop also ends
    // when nothing comes for ten seconds or the copier exits; the line read next is then not the
    // expected one and the test fails.
    while (!copier.canReadLine() && copier.waitForReadyRead(10000)) {
    }
    ASSERT_EQ(copier.readLine().trimmed().toStdString(), "copied");

    QProcess paster;
    paster.setProcessEnvironment(OnDisplay(display.GetName()));
    // Started only after the copier has reported, so that the clipboard already holds the
    // elements.
    paster.start(QStringLiteral(KOVA_CLIPBOARDPROBE_PATH), {QStringLiteral("paste")});
    ASSERT_TRUE(paster.waitForFinished(30000));
    // The paster prints each element's size and fill colour, so this checks the order, the sizes
    // and that ClipTeal is still known by its name in the other process.
    EXPECT_EQ(paster.readAllStandardOutput().toStdString(), "Rectangle 30x40 ClipTeal\nRectangle 7x8 Background\n");

    // With the paste done the copier is no longer needed; the end of its input is its signal to
    // finish.
    copier.closeWriteChannel();
    EXPECT_TRUE(copier.waitForFinished(30000));
}

} // namespace
