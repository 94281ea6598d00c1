// Journeys through the controls of a drawing as a user sees and plays them: the check box's mark on screen and
// the editor a press on a playing text box opens.
#include "Journeys/JourneyFixture.h"

#include <algorithm>

#include <QFile>
#include <QImage>
#include <QWidget>

#include "DrawingD2D/KeyboardInput.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingD2D/TextEditorDateTime.h"
#include "DrawingD2D/TextEditorGeo.h"
#include "DrawingLib/Elements/Element.h"
#include "EditArea.h"
#include "ProjectWindow.h"
#include "support/CheckMarkInk.h"

namespace Journeys {
namespace {

class PlayingControlsTest : public JourneyFixture {
protected:
    // Writes a drawing of the children into the test's folder and opens it.
    void OpenDrawing(const QString& name, const QString& children)
    {
        const QString path = Path(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"400\" Height=\"300\">\r\n"
                    "<Children>\r\n" +
                    children + "</Children>\r\n</RootElement>\r\n")
                       .toUtf8());
        file.close();
        Open(path);
        ASSERT_TRUE(HasWindow());
    }

    // The window's pixels of the drawing's rectangle, as the user sees them.
    QImage Shown(float x, float y, float width, float height)
    {
        const QImage window = Screenshot();
        const QPoint to = ScreenshotPixelOf(window, x + width, y + height);
        return window.copy(QRect(ScreenshotPixelOf(window, x, y), QPoint(to.x() - 1, to.y() - 1)));
    }
};

// The checked box shows a check mark, its right arm reaching well above its left one, and not the letter of the
// symbol font's code point (a "ü", whose two dots stand at one height).
TEST_F(PlayingControlsTest, ACheckedCheckBoxShowsACheckMark)
{
    const QString box = "<CheckBox X=\"40\" Y=\"40\" Width=\"60\" Height=\"60\" Checked=\"%1\"/>\r\n";
    OpenDrawing("unchecked.dorv", box.arg("False"));
    const QImage unchecked = Shown(40, 40, 60, 60);
    OpenDrawing("checked.dorv", box.arg("True"));
    const QImage checked = Shown(40, 40, 60, 60);
    ASSERT_EQ(checked.size(), unchecked.size());
    ASSERT_FALSE(checked.isNull());

    const TestSupport::CheckMarkInk ink = TestSupport::MeasureCheckMark(checked, unchecked);
    ASSERT_GE(ink.right - ink.left, 15) << "the mark has ink across the box";
    ASSERT_GE(ink.bottom - ink.top, 15);
    EXPECT_GT(ink.leftArmTop - ink.rightArmTop, (ink.bottom - ink.top) / 4);
}

// While the drawing plays, a press on a text box opens the editor its first text-entered action reads.
TEST_F(PlayingControlsTest, APressOnAPlayingTextBoxOpensTheEditorOfItsFirstAction)
{
    OpenDrawing("boxes.dorv",
                "<TextBox X=\"20\" Y=\"20\" Width=\"160\" Height=\"40\" TextType=\"UserName\"/>\r\n"
                "<TextBox X=\"20\" Y=\"80\" Width=\"160\" Height=\"40\" Text=\"position\">\r\n<TextEnteredActions>\r\n"
                "<SetChannelValueFromGeoTEA ChannelNumber=\"102001\" InputType=\"Latitude (DMS)\" "
                "DecimalPlaces=\"2\"/>\r\n"
                "</TextEnteredActions>\r\n</TextBox>\r\n"
                "<TextBox X=\"20\" Y=\"140\" Width=\"160\" Height=\"40\" Text=\"day\">\r\n<TextEnteredActions>\r\n"
                "<SetDateTimeToRetainValueTEA RetainKey=\"Day\" DateTimeFormat=\"yyyy-mm-dd\"/>\r\n"
                "</TextEnteredActions>\r\n</TextBox>\r\n");
    Start();
    ASSERT_TRUE(IsPlaying());
    const std::vector<Drawing::Element*> boxes = TopLevelElements();
    ASSERT_EQ(boxes.size(), 3u);
    const auto editor = [this] {
        Drawing::Windows::KeyboardInput* input = Canvas().GetKeyboardInput();
        return input != nullptr ? input->GetEditor() : nullptr;
    };

    Click(CentreOf(boxes[0]));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(dynamic_cast<Drawing::Windows::TextEditorGeo*>(editor()), nullptr);
    EXPECT_EQ(dynamic_cast<Drawing::Windows::TextEditorDateTime*>(editor()), nullptr);

    // Escape leaves each edit without committing it, so that no action refuses the box's text on the way.
    PressKey(CanvasWidget(), Qt::Key_Escape);
    Click(CentreOf(boxes[1]));
    const auto* geo = dynamic_cast<Drawing::Windows::TextEditorGeo*>(editor());
    ASSERT_NE(geo, nullptr) << "a latitude is edited by the position editor";
    EXPECT_EQ(geo->GetInputType(), 2u);
    EXPECT_EQ(geo->GetDecimals(), 2u);

    PressKey(CanvasWidget(), Qt::Key_Escape);
    Click(CentreOf(boxes[2]));
    const auto* date = dynamic_cast<Drawing::Windows::TextEditorDateTime*>(editor());
    ASSERT_NE(date, nullptr) << "a date is edited by the date editor";
    EXPECT_EQ(date->GetInputType(), 7u);
    Stop();
    ExpectNoFatalReports("pressing the playing text boxes");
}

} // namespace
} // namespace Journeys
