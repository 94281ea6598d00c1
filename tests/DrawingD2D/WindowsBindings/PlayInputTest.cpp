// How the playing window routes the pointer, the wheel, pan gestures and keys to the elements, and how the
// keyboard focus moves among text boxes.
#include <gtest/gtest.h>

#include <functional>

#include <QGestureEvent>

#include "DrawingD2D/KeyboardInput.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingD2D/TextEditorDateTime.h"
#include "DrawingD2D/TextEditorGeo.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueFromGeoTEA.h"
#include "DrawingD2D/WindowsUserActions/SetDateTimeToVariableTEA.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "PlayAreaFixture.h"

using namespace Drawing;
using TestSupport::PlayAreaFixture;

namespace {

// Sends Qt events to the window and checks where they end up: in an element's log, in the zoom, or
// in the edit of a text box. The first tests use rectangles told to capture presses or to handle
// the wheel. The keyboard tests load text boxes from drawing text, open an edit by a press or
// directly, type into it, and follow the text to the box's action and its possible refusal. Tests
// that loop over cases stop playing, release the window and clear its pointer at the end of each
// round, since the next round opens another window.
class PlayInputTest : public PlayAreaFixture {};

TEST_F(PlayInputTest, OnlyTheLeftButtonReachesTheElements)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    // Makes the rectangle take any press that reaches it, so an empty log means that the press was
    // never handed on.
    element->capturesPress = true;
    OpenAndPlay();

    Click({150, 150}, Qt::RightButton);
    EXPECT_TRUE(LogLines("r press").empty());
    // The right button may still give the window the focus. The second half allows for a run in
    // which Qt reports no focused widget at all, as can happen for a window that is not shown.
    EXPECT_TRUE(area->hasFocus() || QApplication::focusWidget() == nullptr);

    Click({150, 150});
    // Comparing the full list also shows that the right click left nothing behind.
    EXPECT_EQ(LogLines("r press"), std::vector<std::string>{"r press (150,150)"});
    EXPECT_EQ(LogLines("r release"), std::vector<std::string>{"r release (150,150)"});
}

TEST_F(PlayInputTest, NothingReachesTheElementsWhileTheProjectDoesNotPlay)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    element->capturesPress = true;
    element->handlesWheel = true;
    // Opened but not playing, although the rectangle is ready to take both the press and the
    // wheel.
    Open();
    Click({150, 150});
    Wheel({150, 150}, 120);
    EXPECT_TRUE(LogLines("r press").empty());
    EXPECT_TRUE(LogLines("r wheel").empty());
    // The wheel still zooms the window, even over an element that would have consumed it during
    // play.
    EXPECT_NE(area->GetTargetZoom(), 1.0f);
}

TEST_F(PlayInputTest, ReleaseAndMovesGoOnlyToTheCapturingElementInItsOwnCoordinates)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    element->capturesPress = true;
    OpenAndPlay();
    // At zoom 2 with origin 0 a window position is halved: the press at (300, 300) hits the
    // drawing at (150, 150), inside the rectangle.
    area->SetZoomAndOrigin(false, 2, 0, 0);

    Mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
    // (600, 100) is (300, 50) in the drawing, outside the rectangle, yet the release goes there
    // because the press captured it.
    Mouse(QEvent::MouseButtonRelease, {600, 100}, Qt::LeftButton);
    EXPECT_EQ(LogLines("r release"), std::vector<std::string>{"r release (300,50)"});
}

TEST_F(PlayInputTest, ReleaseAfterTheCapturingElementWasRemovedReachesNobody)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    element->capturesPress = true;
    OpenAndPlay();

    Mouse(QEvent::MouseButtonPress, {150, 150}, Qt::LeftButton);
    // Without a capture at this point the missing release below would prove nothing.
    ASSERT_EQ(area->GetCapturedElement(), element.Get());
    // The test's own reference keeps the rectangle alive after its removal, so its silence means
    // that it was not called. The capture has to be gone as well.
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
    // The rectangle gets the wheel's position, and the target zoom stays at exactly 1.
    EXPECT_EQ(LogLines("list wheel"), std::vector<std::string>{"list wheel (150,150)"});
    EXPECT_EQ(area->GetTargetZoom(), 1.0f);

    // Nothing lies at (500, 500), so the same turn of the wheel now reaches the zoom.
    Wheel({500, 500}, 120);
    EXPECT_NE(area->GetTargetZoom(), 1.0f);
}

TEST_F(PlayInputTest, PanGestureReachesTheElementUnderTheFingerWhereverTheWindowIs)
{
    auto element = AddRectangle("r", {100, 100, 100, 100});
    OpenAndPlay();
    // Moves the window off the screen's origin, so that screen and window positions differ.
    area->move(300, 200);

    QPanGesture pan;
    // A gesture's hot spot is in screen coordinates. Used without mapping back, it would be near
    // (450, 320), outside the rectangle, and no gesture would be logged.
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
        // An index must not be empty, since its last character is read. "1L" becomes TabIndex 1
        // with the user actions locked.
        const bool locked = index.back() == 'L';
        children += "<TextBox X=\"" + std::to_string(x) + "\" Y=\"10\" Width=\"80\" Height=\"30\" TextType=\"UserName\" TabIndex=\"" +
                    (locked ? index.substr(0, index.size() - 1) : index) + "\"" +
                    (locked ? " UserActionsLocked=\"True\"" : "") + "/>\r\n";
        // Boxes are 80 wide and start 100 apart, so the first covers x 10 to 90 and the second 110
        // to 190. The tests rely on this when they press at (50, 25) and (150, 25).
        x += 100;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"1000\" Height=\"800\">\r\n"
           "<Children>\r\n" +
           children + "</Children>\r\n</RootElement>\r\n";
}

// Boxes are addressed by their place in the drawing, counted from 0, which is not their tab index.
class KeyboardFocusTest : public PlayAreaFixture {
protected:
    // Opens a new window each time, so a window from an earlier call must be released first.
    void Load(const std::vector<std::string>& tabIndexes)
    {
        project.Load(TextBoxes(tabIndexes), StringBuffer(u"C:\\Mimics\\Boxes.dorv"));
        OpenAndPlay();
    }
    // The cast is unchecked, so the index must be that of a text box.
    TextBox* Box(uint32_t index) { return static_cast<TextBox*>(project.root->GetChild(index)); }
    // Gives the box the focus without a press, handing over the callback through which its text is
    // committed.
    void Focus(uint32_t index)
    {
        area->SetKeyboardInputElement(Box(index), Box(index)->GetTextEnteredCallback(), Box(index), false);
    }
    Element* Focused() { return area->GetKeyboardInputElement(); }
};

TEST_F(KeyboardFocusTest, TabMovesInTabOrderSkipsNegativeIndexesAndWraps)
{
    // Sorted by tab index the boxes are 2, 0 and 3; box 1 has index -1 and is left out. Starting
    // from box 2, Tab visits 0, then 3, then 2 again.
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
    // Both boxes are alone in their drawing, and Tab may stop at neither, so the search for a next
    // box finds nothing.
    const Case cases[] = {{"negative TabIndex", {"-1"}}, {"locked", {"1L"}}};
    for (const Case& c : cases) {
        Load(c.boxes);
        // A press gives the focus even to a box Tab never reaches.
        area->SetKeyboardInputElement(Box(0), Box(0)->GetTextEnteredCallback(), Box(0), false);
        // The key counts as used although the focus stays where it is.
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
    // The linked button covers x 200 to 290 and the plain one x 300 to 390, both y 10 to 40.
    // Nothing lies at (600, 600).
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
        // Changes the text, so that a commit can be told from a discarded edit.
        Key(Qt::Key_X, "x");

        Mouse(QEvent::MouseButtonPress, c.press, Qt::LeftButton);
        // Checked between press and release, because the press alone decides what becomes of the
        // edit.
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
    // The key is queued, not handled within the call, so the character is not there until the
    // events are processed. The box starts as "(Text)", so a 1 can come only from this key.
    EXPECT_TRUE(area->GetKeyboardInput()->GetEditor()->GetText().View().find(u'1') == std::u16string_view::npos);
    QCoreApplication::processEvents();
    EXPECT_NE(area->GetKeyboardInput()->GetEditor()->GetText().View().find(u'1'), std::u16string_view::npos);
}

// Logs each text it is run with; refuses every one when told to.
class RefusingAction : public UserAction, public ITextBoxUserAction {
public:
    // The list belongs to the test and must outlive the action and its clones.
    explicit RefusingAction(std::vector<std::u16string>* runs) : runs(runs) {}
    // A clone logs into the same list but starts with the default flags, not with those set on
    // this action.
    UserAction* Clone() const override { return new RefusingAction(runs); }
    void Execute(IDrawingApplication*, IPlayWindow*, IProject*) override
    {
        // Logs before it may throw, so refused runs count as well. The owner must be a text box.
        runs->emplace_back(static_cast<TextBox*>(GetOwner())->GetText().View());
        if (refuses)
            throw Exception(StringBuffer(u"Value out of range"));
    }
    // Matters when Execute did not throw: false then reports a failure that has no message.
    bool LastRunSucceeded() const override { return !fails; }
    std::vector<std::u16string>* runs;
    bool refuses = true; // with a message
    bool fails = false;  // without one: the box flashes
};

// A press on a text box opens the editor its first text-entered action reads.
TEST_F(KeyboardFocusTest, APressOpensTheEditorOfTheBoxsFirstAction)
{
    enum class Editor { Plain, Geo, DateTime };
    struct Case {
        const char* name;
        std::function<RefCountedPtr<UserAction>()> first; // null: no action
        Editor editor;
        uint32_t inputType;
        uint32_t decimals;
    };
    // Gives back a factory, not an action, so every case makes its own. The inner function copies
    // type and decimals because it is called after this one has returned.
    const auto geo = [](TextInputType type, uint32_t decimals) {
        return [type, decimals] {
            auto action = MakeRefCounted<Windows::SetChannelValueFromGeoTEA>();
            action->SetInputType(type);
            action->SetDecimalPlaces(decimals);
            return RefCountedPtr<UserAction>(action);
        };
    };
    const auto dateTime = [](TextInputType format) {
        return [format] {
            auto action = MakeRefCounted<Windows::SetDateTimeToVariableTEA>();
            action->SetDateTimeFormat(format);
            return RefCountedPtr<UserAction>(action);
        };
    };
    // Declared before the table, since one case's factory keeps its address.
    std::vector<std::u16string> runs;
    const Case cases[] = {
        {"no action", nullptr, Editor::Plain, 0, 0},
        {"another action", [&runs] { return RefCountedPtr<UserAction>(MakeRefCounted<RefusingAction>(&runs)); },
         Editor::Plain, 0, 0},
        {"latitude DMM", geo(TextInputType::LatitudeDMM, 3), Editor::Geo, 1, 3},
        {"latitude DMS", geo(TextInputType::LatitudeDMS, 1), Editor::Geo, 2, 1},
        {"longitude DMM", geo(TextInputType::LongitudeDMM, 4), Editor::Geo, 3, 4},
        {"longitude DMS", geo(TextInputType::LongitudeDMS, 2), Editor::Geo, 4, 2},
        {"dd-mm-yyyy", dateTime(TextInputType::DateDayMonthYear), Editor::DateTime, 5, 0},
        {"mm/dd/yyyy", dateTime(TextInputType::DateMonthDayYear), Editor::DateTime, 6, 0},
        {"yyyy-mm-dd", dateTime(TextInputType::DateYearMonthDay), Editor::DateTime, 7, 0},
        {"hh:mm:ss", dateTime(TextInputType::Time), Editor::DateTime, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({"1"});
        // A null factory leaves the box without any action. Otherwise a decoy goes in second: were
        // it to decide, the editor would report type 4 with 5 decimals, a pair no case expects.
        if (c.first) {
            Box(0)->InsertTextEnteredAction(0, c.first().Get());
            // Only the first action decides.
            Box(0)->InsertTextEnteredAction(1, geo(TextInputType::LongitudeDMS, 5)().Get());
        }
        Click({50, 25});
        ASSERT_TRUE(area->GetKeyboardInput()->IsEditing());
        Windows::TextEditor* editor = area->GetKeyboardInput()->GetEditor();
        // Each cast gives null unless the editor is of that kind, so a plain editor is one where
        // both are null.
        const auto* geoEditor = dynamic_cast<Windows::TextEditorGeo*>(editor);
        const auto* dateTimeEditor = dynamic_cast<Windows::TextEditorDateTime*>(editor);
        switch (c.editor) {
        case Editor::Plain:
            EXPECT_EQ(geoEditor, nullptr);
            EXPECT_EQ(dateTimeEditor, nullptr);
            break;
        case Editor::Geo:
            // Stops the test here on null, because the next lines read through the pointer.
            ASSERT_NE(geoEditor, nullptr);
            EXPECT_EQ(geoEditor->GetInputType(), c.inputType);
            EXPECT_EQ(geoEditor->GetDecimals(), c.decimals);
            break;
        case Editor::DateTime:
            ASSERT_NE(dateTimeEditor, nullptr);
            EXPECT_EQ(dateTimeEditor->GetInputType(), c.inputType);
            break;
        }
        project.StopPlaying();
        area->Release();
        area = nullptr;
    }
}

// Enter in a box whose action refuses the text shows the refusal once; a press on another text box then moves
// the focus without sending that text again. A text changed since is sent once, and its refusal keeps the focus
// for that one press.
TEST_F(KeyboardFocusTest, ARefusedTextIsNotSentAgainWhenTheFocusMoves)
{
    struct Case {
        const char* name;
        bool changedAfterRefusal;
        std::vector<std::u16string> runs;
        size_t refusalsShown;
        uint32_t focusedBox;
    };
    // Enter sends "x" in both cases. Unchanged, the first press on the second box moves the focus
    // and nothing more is sent. Changed, that press sends "xy", which is refused with a second
    // message and keeps the focus; the second press then moves it without sending again.
    const Case cases[] = {
        {"unchanged", false, {u"x"}, 1, 1},
        {"changed after the refusal", true, {u"x", u"xy"}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> runs;
        Load({"1", "2"});
        // Starts from an empty text, so that the action receives exactly what was typed.
        Box(0)->SetText(StringBuffer(u""));
        Box(0)->InsertTextEnteredAction(0, MakeRefCounted<RefusingAction>(&runs).Get());
        // The dialogs keep their messages across cases, so each case counts from here.
        const size_t shownBefore = dialogs.MessageBoxes().size();
        Click({50, 25});
        ASSERT_TRUE(area->GetKeyboardInput()->IsEditing());
        Key(Qt::Key_X, "x");
        Key(Qt::Key_Return);
        ASSERT_EQ(runs.size(), 1u);
        ASSERT_TRUE(area->GetKeyboardInput()->IsEditing()) << "the edit stays open after a refusal";
        if (c.changedAfterRefusal)
            Key(Qt::Key_Y, "y");

        // Another text box, then the first again and back: each press could send the text again.
        Click({150, 25});
        Click({150, 25});
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(dialogs.MessageBoxes().size() - shownBefore, c.refusalsShown);
        EXPECT_EQ(Focused(), Box(c.focusedBox));
        project.StopPlaying();
        area->Release();
        area = nullptr;
    }
}

// A transparent box without border shows only its text, yet the error flash fills all of it: each toggle
// repaints the whole box, also with an empty text.
TEST_F(KeyboardFocusTest, EachToggleOfTheErrorFlashRepaintsTheWholeBox)
{
    for (const QString& typed : {QString("x"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        std::vector<std::u16string> runs;
        Load({"1"});
        Box(0)->SetText(StringBuffer(u""));
        Box(0)->SetFillColor(Element::GetPredefinedColorId(u"Transparent"));
        // With neither fill nor border, a repaint sized by what is visible would cover the text
        // alone, or nothing when the text is empty.
        Box(0)->SetBorderWidth(0);
        auto action = MakeRefCounted<RefusingAction>(&runs);
        // The action now runs without throwing and reports failure, which starts the flash in
        // place of a message.
        action->refuses = false;
        action->fails = true;
        Box(0)->InsertTextEnteredAction(0, action.Get());
        Click({50, 25});
        if (!typed.isEmpty())
            Key(Qt::Key_X, typed);
        Key(Qt::Key_Return);
        // An empty text is sent to the action too.
        ASSERT_EQ(runs.size(), 1u);
        ASSERT_TRUE(Box(0)->IsErrorFlashActive());
        // Uses up the repaints of the edit and of the flash's start, so the loop sees those of the
        // toggles alone.
        Paint();
        // Four toggles cover the flash going on and off twice; the manual scheduler fires them
        // without waiting.
        for (int toggle = 0; toggle < 4; ++toggle) {
            scheduler.FireAll();
            Paint();
            // The box's X, Y, Width and Height at zoom 1: 10 + 80 = 90 and 10 + 30 = 40. One dirty
            // rectangle has to cover all of it; several partial ones do not count.
            const PixelRect box{10, 10, 90, 40};
            bool covered = false;
            for (const PixelRect& r : area->GetDirtyRects())
                covered = covered ||
                          (r.left <= box.left && r.top <= box.top && r.right >= box.right && r.bottom >= box.bottom);
            EXPECT_TRUE(covered) << toggle;
        }
        project.StopPlaying();
        area->Release();
        area = nullptr;
    }
}

TEST_F(KeyboardFocusTest, EscapeAfterARefusalRepaintsTheBox)
{
    std::vector<std::u16string> runs;
    Load({"1"});
    Box(0)->InsertTextEnteredAction(0, MakeRefCounted<RefusingAction>(&runs).Get());
    Click({50, 25});
    Key(Qt::Key_X, "x");
    Key(Qt::Key_Return);
    // The refusal leaves the edit open, which is what gives Escape something to close.
    ASSERT_TRUE(area->GetKeyboardInput()->IsEditing());
    // Clears the repaints so far, so the rectangles checked below come from Escape.
    Paint();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(area->GetKeyboardInput()->IsEditing());
    Paint();
    const PixelRect box{10, 10, 90, 40};
    // As with the flash, a single rectangle must contain the whole box.
    bool covered = false;
    for (const PixelRect& r : area->GetDirtyRects())
        covered = covered || (r.left <= box.left && r.top <= box.top && r.right >= box.right && r.bottom >= box.bottom);
    EXPECT_TRUE(covered);
}

} // namespace
