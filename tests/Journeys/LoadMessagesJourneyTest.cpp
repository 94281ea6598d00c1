// A value the reader refuses is named to the user: in the details of the box that the open or the paste shows,
// and in the error log.
#include "Journeys/JourneyFixture.h"

#include <QFile>
#include <QString>

#include "ClipboardHelpers.h"

namespace Journeys {
namespace {

constexpr char kCameraDrawing[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"400\" Height=\"300\">\r\n\t<Children>\r\n"
    "\t\t<Button X=\"20\" Y=\"20\" Width=\"80\" Height=\"30\" Text=\"Pan\">\r\n\t\t\t<ClickActions>\r\n"
    "\t\t\t\t<CamContPTZClickAction PTZActions=\"PanRight\"/>\r\n"
    "\t\t\t</ClickActions>\r\n\t\t</Button>\r\n\t</Children>\r\n</RootElement>\r\n";

// Compared with the box's details as a whole, so a second message there would fail the test too;
// in the log it need only occur somewhere.
const std::u16string kRefusedAction = u"Line 6: Can't set value 'PanRight' to property 'PTZActions' of type "
                                      u"'PTZActionType' on object 'Camera Continuous Move'";

class LoadMessagesJourneyTest : public JourneyFixture {
protected:
    // The error log as text (it is written in UTF-16).
    QString ErrorLog() const
    {
        // The size is in bytes and fromUtf16 counts 16-bit units, hence the half.
        const QByteArray bytes = ReadFile(Path("GraphicEditor.error.log"));
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }

    // Searches from the newest box back, so an earlier one with the same instruction is passed
    // over. Null when none matches, which the tests assert against before they read the box.
    const Platform::TaskDialogConfig* LastBox(const std::u16string& instruction) const
    {
        const auto& boxes = dialogs.TaskDialogs();
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
            if (it->mainInstruction == instruction)
                return &*it;
        return nullptr;
    }
};

TEST_F(LoadMessagesJourneyTest, OpeningADrawingWithARefusedValueNamesItInTheBoxAndTheLog)
{
    Open(QString());
    ASSERT_TRUE(HasWindow());
    QFile file(Path("camera.dorv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCameraDrawing);
    file.close();

    // Both answers are set before the key press, because PressKey returns only after the editor
    // has handled the key and the dialogs it raised.
    dialogs.AnswerFileDialog(Path("camera.dorv").toStdU16String());
    dialogs.AnswerTaskDialog(Platform::IDOK);
    PressKey(CanvasWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.FileDialogs().size(), 1u) << "Ctrl+O asked for no file";

    const Platform::TaskDialogConfig* box = LastBox(u"Load Errors");
    ASSERT_NE(box, nullptr) << "no box told of the refused value";
    EXPECT_EQ(box->expandedInformation, kRefusedAction);
    EXPECT_EQ(box->content.find(u"not yet implemented"), std::u16string::npos);
    EXPECT_TRUE(ErrorLog().contains(QString::fromStdU16String(kRefusedAction))) << ErrorLog().toStdString();
    EXPECT_TRUE(ErrorLog().contains(Path("camera.dorv")));
}

TEST_F(LoadMessagesJourneyTest, PastingElementsWithARefusedValueNamesItInTheBoxAndTheLog)
{
    Open(QString());
    ASSERT_TRUE(HasWindow());
    WriteClipboardData(std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ClipboardElements Count=\"1\"/>\r\n"
                                   "<Rectangle X=\"ten\" Width=\"40\" Height=\"20\"/>\r\n") +
                       std::string(1, '\0'));
    dialogs.AnswerTaskDialog(Platform::IDOK);
    PressKey(CanvasWidget(), Qt::Key_V, Qt::ControlModifier);

    const Platform::TaskDialogConfig* box = LastBox(u"Load Errors");
    ASSERT_NE(box, nullptr) << "no box told of the refused value";
    const std::u16string refused = u"Line 3: Can't set value 'ten' to property 'X' of type 'Coord' on object 'Rectangle'";
    EXPECT_EQ(box->expandedInformation, refused);
    // The log puts a heading naming the source, here the clipboard instead of a file path, on the
    // line above the message.
    EXPECT_TRUE(ErrorLog().contains(QString::fromStdU16String(u"Load errors in Clipboard:\r\n" + refused)))
        << ErrorLog().toStdString();
    PressKey(Qt::Key_Escape);
}

} // namespace
} // namespace Journeys
