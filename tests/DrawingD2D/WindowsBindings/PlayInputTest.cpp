// How the playing window routes the pointer, the wheel, pan gestures and keys to the elements, and how the
// keyboard focus moves among text boxes.
#include <gtest/gtest.h>

#include <QGestureEvent>

#include "DrawingD2D/KeyboardInput.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingLib/Elements/TextBox.h"
#include "PlayAreaFixture.h"

using namespace Drawing;
using TestSupport::PlayAreaFixture;

namespace {

class PlayInputTest : public PlayAreaFixture {};

TEST_F(PlayInputTest, OnlyTheLeftButtonReachesTheElements)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    element->capturesPress = true;
    OpenAndPlay();

    Click({150, 150}, Qt::RightButton);
    EXPECT_TRUE(LogLines("r press").empty());
    EXPECT_TRUE(area->hasFocus() || QApplication::focusWidget() == nullptr);

    Click({150, 150});
    EXPECT_EQ(LogLines("r press"), std::vector<std::string>{"r press (150,150)"});
    EXPECT_EQ(LogLines("r release"), std::vector<std::string>{"r release (150,150)"});
}

TEST_F(PlayInputTest, NothingReachesTheElementsWhileTheProjectDoesNotPlay)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    element->capturesPress = true;
    element->handlesWheel = true;
    Open();
    Click({150, 150});
    Wheel({150, 150}, 120);
    EXPECT_TRUE(LogLines("r press").empty());
    EXPECT_TRUE(LogLines("r wheel").empty());
    EXPECT_NE(area->GetTargetZoom(), 1.0f);
}

TEST_F(PlayInputTest, ReleaseAndMovesGoOnlyToTheCapturingElementInItsOwnCoordinates)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    element->capturesPress = true;
    OpenAndPlay();
    area->SetZoomAndOrigin(false, 2, 0, 0);

    Mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {600, 100}, Qt::LeftButton);
    EXPECT_EQ(LogLines("r release"), std::vector<std::string>{"r release (300,50)"});
}

TEST_F(PlayInputTest, ReleaseAfterTheCapturingElementWasRemovedReachesNobody)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    element->capturesPress = true;
    OpenAndPlay();

    Mouse(QEvent::MouseButtonPress, {150, 150}, Qt::LeftButton);
    ASSERT_EQ(area->GetCapturedElement(), element.Get());
    project.root->RemoveChildElement(element.Get());
    Mouse(QEvent::MouseButtonRelease, {150, 150}, Qt::LeftButton);
    EXPECT_TRUE(LogLines("r release").empty());
    EXPECT_EQ(area->GetCapturedElement(), nullptr);
}

TEST_F(PlayInputTest, WheelConsumedByAnElementDoesNotZoom)
{
    auto list = AddRectangle("list", {100, 100, 100, 100});
    list->handlesWheel = true;
    OpenAndPlay();

    Wheel({150, 150}, 120);
    EXPECT_EQ(LogLines("list wheel"), std::vector<std::string>{"list wheel (150,150)"});
    EXPECT_EQ(area->GetTargetZoom(), 1.0f);

    Wheel({500, 500}, 120);
    EXPECT_NE(area->GetTargetZoom(), 1.0f);
}

TEST_F(PlayInputTest, PanGestureReachesTheElementUnderTheFingerWhereverTheWindowIs)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    OpenAndPlay();
    area->move(300, 200);

    QPanGesture pan;
    pan.setHotSpot(area->mapToGlobal(QPointF(150, 120)));
    QGestureEvent event(QList<QGesture*>{&pan});
    QCoreApplication::sendEvent(area, &event);
    EXPECT_EQ(LogLines("r gesture"), std::vector<std::string>{"r gesture (150,120)"});
}

// User-name boxes (they take input without actions) with the given tab indexes, locked where the index is
// marked with L, side by side.
std::string TextBoxes(const std::vector<std::string>& tabIndexes)
{
    std::string children;
    int x = 10;
    for (const std::string& index : tabIndexes) {
        const bool locked = index.back() == 'L';
        children += "<TextBox X=\"" + std::to_string(x) + "\" Y=\"10\" Width=\"80\" Height=\"30\" TextType=\"UserName\" TabIndex=\"" +
                    (locked ? index.substr(0, index.size() - 1) : index) + "\"" +
                    (locked ? " UserActionsLocked=\"True\"" : "") + "/>\r\n";
        x += 100;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"1000\" Height=\"800\">\r\n"
           "<Children>\r\n" +
           children + "</Children>\r\n</RootElement>\r\n";
}

class KeyboardFocusTest : public PlayAreaFixture {
protected:
    void Load(const std::vector<std::string>& tabIndexes)
    {
        project.Load(TextBoxes(tabIndexes), StringBuffer(u"C:\\Mimics\\Boxes.dorv"));
        OpenAndPlay();
    }
    TextBox* Box(uint32_t index) { return static_cast<TextBox*>(project.root->GetChild(index)); }
    void Focus(uint32_t index)
    {
        area->SetKeyboardInputElement(Box(index), Box(index)->GetTextEnteredCallback(), Box(index), false);
    }
    Element* Focused() { return area->GetKeyboardInputElement(); }
};

TEST_F(KeyboardFocusTest, TabMovesInTabOrderSkipsNegativeIndexesAndWraps)
{
    Load({"2", "-1", "1", "3"});
    Focus(2);
    EXPECT_TRUE(Key(Qt::Key_Tab));
    EXPECT_EQ(Focused(), Box(0));
    EXPECT_TRUE(Key(Qt::Key_Tab));
    EXPECT_EQ(Focused(), Box(3));
    EXPECT_TRUE(Key(Qt::Key_Tab));
    EXPECT_EQ(Focused(), Box(2));
}

TEST_F(KeyboardFocusTest, TabWithNoNextElementKeepsTheFocusAndIsHandled)
{
    struct Case {
        const char* name;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {{"negative TabIndex", {"-1"}}, {"locked", {"1L"}}};
    for (const Case& c : cases) {
        Load(c.boxes);
        // A press gives the focus even to a box Tab never reaches.
        area->SetKeyboardInputElement(Box(0), Box(0)->GetTextEnteredCallback(), Box(0), false);
        EXPECT_TRUE(Key(Qt::Key_Tab)) << c.name;
        EXPECT_EQ(Focused(), Box(0)) << c.name;
        project.StopPlaying();
        area->Release();
        area = nullptr;
    }
}

// A text box being edited, a key-pad button linked to "1" and a plain button, then a press.
TEST_F(KeyboardFocusTest, PressDuringAnEditKeepsCommitsOrDiscardsIt)
{
    struct Case {
        const char* name;
        PointF press;
        bool editing;
        bool committed;
    };
    const Case cases[] = {
        {"linked-key button keeps the edit", {250, 25}, true, false},
        {"plain button commits", {350, 25}, false, true},
        {"empty space discards", {600, 600}, false, false},
    };
    for (const Case& c : cases) {
        project.Load("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"1000\" Height=\"800\">\r\n"
                     "<Children>\r\n<TextBox X=\"10\" Y=\"10\" Width=\"80\" Height=\"30\" TextType=\"UserName\" TabIndex=\"1\"/>\r\n"
                     "<Button X=\"200\" Y=\"10\" Width=\"90\" Height=\"30\" LinkedKey=\"1\"/>\r\n"
                     "<Button X=\"300\" Y=\"10\" Width=\"90\" Height=\"30\"/>\r\n"
                     "</Children>\r\n</RootElement>\r\n",
                     StringBuffer(u"C:\\Mimics\\Edit.dorv"));
        OpenAndPlay();
        Mouse(QEvent::MouseButtonPress, {50, 25}, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, {50, 25}, Qt::LeftButton);
        ASSERT_TRUE(area->GetKeyboardInput()->IsEditing()) << c.name;
        Key(Qt::Key_X, "x");

        Mouse(QEvent::MouseButtonPress, c.press, Qt::LeftButton);
        EXPECT_EQ(area->GetKeyboardInput()->IsEditing(), c.editing) << c.name;
        // The box starts with the text "(Text)"; a commit hands it the edited text.
        EXPECT_EQ(Box(0)->GetText().View() != u"(Text)", c.committed) << c.name;
        Mouse(QEvent::MouseButtonRelease, c.press, Qt::LeftButton);
        project.StopPlaying();
        area->Release();
        area = nullptr;
    }
}

TEST_F(KeyboardFocusTest, SimulatedKeyPressTypesIntoTheEdit)
{
    Load({"1"});
    Focus(0);
    ASSERT_TRUE(area->GetKeyboardInput()->IsEditing());
    area->SimulateKeyPress('1');
    EXPECT_TRUE(area->GetKeyboardInput()->GetEditor()->GetText().View().find(u'1') == std::u16string_view::npos);
    QCoreApplication::processEvents();
    EXPECT_NE(area->GetKeyboardInput()->GetEditor()->GetText().View().find(u'1'), std::u16string_view::npos);
}

} // namespace
