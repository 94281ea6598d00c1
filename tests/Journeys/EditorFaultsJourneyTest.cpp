// Journeys through faults the assembled editor showed: each drives the window as a user does and checks what
// the user would notice.
#include "Journeys/JourneyFixture.h"

#include <cmath>
#include <limits>

#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QScrollArea>
#include <QToolButton>
#include <QTest>
#include <QWidget>

#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "EditArea.h"
#include "FrameDesignMode.h"
#include "ProjectWindow.h"
#include "Ribbon/QtRibbon.h"

namespace Journeys {
namespace {

// Each test writes or opens a drawing, drives the window through the fixture and then checks what
// came of it, mostly by comparing saved bytes. The helpers here add three things: a small drawing
// built from its children's text, a lookup of ribbon combos, and a test of whether a ribbon button
// can really be seen.
class EditorFaultsJourneyTest : public JourneyFixture {
protected:
    // Writes the drawing into the test's folder and opens it.
    void OpenDrawing(const char* fileName, const std::string& children, QSize windowSize = QSize(1400, 900))
    {
        QFile file(Path(fileName));
        // ASSERT macros return from the function they stand in without a value, so this helper has
        // to return void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The children's text goes in as it stands and has to bring its own tabs and line ends.
        // The root is 400 x 300, so points the tests click have to lie within that.
        file.write(("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"400\" Height=\"300\">\r\n"
                    "\t<Children>\r\n" +
                    children + "\t</Children>\r\n</RootElement>\r\n")
                       .c_str());
        // Closing flushes the buffered bytes to disk; opened before that, the editor could read a
        // file cut short.
        file.close();
        Open(Path(fileName), windowSize);
        ASSERT_TRUE(HasWindow());
    }

    // Finds the combo by its tooltip, compared exactly, and gives the first match or null, so
    // callers check the result before typing into it.
    QComboBox* RibbonCombo(const QString& label)
    {
        for (QComboBox* combo : Ribbon().findChildren<QComboBox*>())
            if (combo->toolTip() == label)
                return combo;
        return nullptr;
    }

    // Shown, and wholly inside the part of its tab that the ribbon shows.
    static bool IsWhollyVisible(QToolButton* button)
    {
        if (button == nullptr || !button->isVisible())
            return false;
        // Qt calls a widget visible even when it is scrolled out of sight, so the button's
        // rectangle is mapped into the viewport of the nearest scroll area around it. A button 60
        // wide at x 1060 in a viewport 1100 wide ends at 1120 and fails.
        for (QWidget* parent = button->parentWidget(); parent != nullptr; parent = parent->parentWidget())
            if (auto* scroll = dynamic_cast<QScrollArea*>(parent)) {
                const QRect shown(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
                return scroll->viewport()->rect().contains(shown);
            }
        return false;
    }
};

// A button of 40 x 20 at (100, 50) opening a frame of 30 x 16 shifted by (10.1, -5.3): its centre stands at
// (130.1, 54.7) while the button is selected.
const std::string buttonWithFrame =
    "\t\t<Button Width=\"40\" Height=\"20\" X=\"100\" Y=\"50\">\r\n\t\t\t<ClickActions>\r\n"
    "\t\t\t\t<OpenFrameUserAction XOffset=\"10.1\" YOffset=\"-5.3\">\r\n\t\t\t\t\t<Frame>\r\n"
    "\t\t\t\t\t\t<FloatingFrame Width=\"30\" Height=\"16\"/>\r\n\t\t\t\t\t</Frame>\r\n"
    "\t\t\t\t</OpenFrameUserAction>\r\n\t\t\t</ClickActions>\r\n\t\t</Button>\r\n";

// Keeps the first action the visitor is handed and ignores later ones; null means none was
// visited.
Drawing::OpenFrameUserAction* FirstOpenFrameAction(Drawing::Element* element)
{
    Drawing::OpenFrameUserAction* found = nullptr;
    FrameDesignMode::ForEachOpenFrameAction(dynamic_cast<Drawing::Button*>(element),
                                            [&](Drawing::OpenFrameUserAction* action, Drawing::FloatingFrame*) {
                                                if (found == nullptr)
                                                    found = action;
                                            });
    return found;
}

} // namespace

TEST_F(EditorFaultsJourneyTest, SelectingAButtonWithFloatingFramesSavesTheSameBytesWhileAndAfterTheyShow)
{
    OpenDrawing("frames.dorv", buttonWithFrame);
    // The baseline is the editor's own save, not the text written above, so differences in
    // formatting between the two cannot count as changes.
    const QByteArray before = SaveAs("before.dorv");
    // The button's centre: 100 + 40 / 2 and 50 + 20 / 2.
    Click(PixelOf(120, 60));
    ASSERT_EQ(Selected().size(), 1u);
    // Saved while the frames are shown for design, the drawing holds its own values.
    EXPECT_EQ(SaveAs("while-shown.dorv"), before);
    Click(*EmptyCanvasPixel());
    EXPECT_FALSE(IsModified());
    EXPECT_EQ(SaveAs("after.dorv"), before);
    ExpectNoFatalReports("selecting the button and nothing");
}

// The press lands by the frame's centre at (130.1, 54.7) and the drag runs 40 right and 20 down,
// so the offsets go from 10.1 to 50.1 and from -5.3 to 14.7.
TEST_F(EditorFaultsJourneyTest, AShownFloatingFrameIsDraggedToANewOffsetThatOneUndoTakesBack)
{
    OpenDrawing("frames.dorv", buttonWithFrame);
    const QByteArray before = SaveAs("before.dorv");
    Click(PixelOf(120, 60));
    Drag(PixelOf(130, 55), PixelOf(170, 75));
    EXPECT_EQ(UndoCount(), 1u) << "the press on the frame started a rubber band";
    // Deselecting first ends the design display, so the offsets read below are those that remain
    // without it.
    Click(*EmptyCanvasPixel());
    Drawing::OpenFrameUserAction* action = FirstOpenFrameAction(TopLevelElements().front());
    ASSERT_NE(action, nullptr);
    // The tolerance of two units leaves room for a pointer that moves in whole pixels.
    EXPECT_NEAR(action->GetXOffset(), 50.1f, 2.0f);
    EXPECT_NEAR(action->GetYOffset(), 14.7f, 2.0f);
    PressRibbonButton(UndoCommand);
    EXPECT_EQ(SaveAs("after.dorv"), before);
    ExpectNoFatalReports("dragging the frame");
}

// The sizes and places have fractions that a float cannot hold exactly. An undo that reckoned the
// old geometry back from the new one could miss by a last digit, which a comparison of saved bytes
// would show.
TEST_F(EditorFaultsJourneyTest, UndoOfAResizeByTheTopHandleGivesBackTheSavedBytes)
{
    OpenDrawing("resize.dorv", "\t\t<Rectangle Width=\"60.3\" Height=\"40.1\" X=\"100.7\" Y=\"3.3\"/>\r\n");
    const QByteArray before = SaveAs("before.dorv");
    Click(PixelOf(130, 20));
    ASSERT_EQ(Selected().size(), 1u);
    // The top, top-left and top-right handles.
    for (const float x : {130.85f, 100.7f, 161.0f}) {
        SCOPED_TRACE(x);
        // The three x values are the middle, 100.7 + 60.3 / 2 = 130.85, the left edge, 100.7, and
        // the right edge, 100.7 + 60.3 = 161. Each drag pulls the top edge down and also moves
        // sideways.
        Drag(PixelOf(x, 3.3f), PixelOf(x + 10, 30));
        // The count is one in every round because the undo of the round before took its own step
        // off.
        ASSERT_EQ(UndoCount(), 1u);
        PressRibbonButton(UndoCommand);
        EXPECT_EQ(SaveAs("after.dorv"), before);
    }
}

TEST_F(EditorFaultsJourneyTest, ATypedGridSpacingAndFontSizeLandAndOneUndoGivesTheBytesBack)
{
    OpenDrawing("typed.dorv", "\t\t<TextBox Width=\"150\" Height=\"40\" X=\"10\" Y=\"10\" Text=\"Pump\"/>\r\n");
    const QByteArray before = SaveAs("before.dorv");
    // The drawing itself: its container tab offers the grid spacing.
    Click(PixelOf(300, 250));
    QComboBox* spacing = RibbonCombo(QStringLiteral("Grid Spacing"));
    ASSERT_NE(spacing, nullptr);
    ReplaceTextAndReturn(spacing, QStringLiteral("15"));
    // Whole numbers such as 15 are exact in a float, so plain equality will do.
    EXPECT_EQ(Root()->AsContainer()->GetContainerElement().GetGridSpacing(), 15.0f);
    EXPECT_EQ(UndoCount(), 1u);
    PressRibbonButton(UndoCommand);
    EXPECT_EQ(SaveAs("after.dorv"), before);

    Click(PixelOf(80, 30));
    ASSERT_EQ(Selected().size(), 1u);
    const Platform::Ribbon::FontControlWidgets font = Ribbon().GetFontControl(FontControlCommand);
    ASSERT_NE(font.size, nullptr);
    ReplaceTextAndReturn(font.size, QStringLiteral("13"));
    auto* box = dynamic_cast<Drawing::TextBox*>(TopLevelElements().front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetFont()._size, 13.0f);
    // One again, not two: the grid spacing step was undone before the font size was typed.
    EXPECT_EQ(UndoCount(), 1u);
    PressRibbonButton(UndoCommand);
    EXPECT_EQ(SaveAs("after-font.dorv"), before);
}

TEST_F(EditorFaultsJourneyTest, TextEnteredWhilePlayingIsGoneAfterStopAtEveryPlay)
{
    Open(SourcePath("samples/textboxes.dorv"));
    ASSERT_TRUE(HasWindow());
    const QByteArray before = SaveAs("before.dorv");
    // The pointer is kept over both plays, so the test counts on the element living through start
    // and stop.
    Drawing::Element* single = TopLevelElements().front();
    // The first play since the editor started, and another.
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        Start();
        WaitForDeliveries(2);
        Click(CentreOf(single));
        // What the box's keyboard input writes when the operator commits a text.
        single->GetPropertyDescriptor(u"Text")->AsValuePD()->SetValueFromText(single, u"typed");
        Stop();
        EXPECT_FALSE(IsModified());
        EXPECT_EQ(SaveAs("after.dorv"), before);
    }
    ExpectNoFatalReports("typing while playing");
}

TEST_F(EditorFaultsJourneyTest, ABoundTextShowsItsLiveValueWhilePlayingAndTheDesignedOneAfterEveryStop)
{
    OpenDrawing("bound.dorv",
                "\t\t<TextBox Width=\"200\" Height=\"40\" X=\"10\" Y=\"60\" Text=\"description\">\r\n"
                "\t\t\t<Bindings>\r\n"
                "\t\t\t\t<ChannelDescriptionBinding TargetPropertyName=\"Text\" ChannelNumber=\"101001\"/>\r\n"
                "\t\t\t</Bindings>\r\n\t\t</TextBox>\r\n");
    const QByteArray before = SaveAs("before.dorv");
    // Had the binding been lost on loading, the later comparisons would match without testing
    // anything.
    ASSERT_NE(before.indexOf("ChannelDescriptionBinding"), -1) << before.toStdString();
    Drawing::Element* description = TopLevelElements().at(0);
    // Reads the text through the property's descriptor, so it gives the value the element holds at
    // that moment, live or designed.
    auto textOf = [](Drawing::Element* box) {
        Drawing::StringBuffer text;
        box->GetPropertyDescriptor(u"Text")->AsValuePD()->GetValueText(box, text);
        return text.ToUtf8();
    };
    // The first play since the editor started, and another.
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        Start();
        WaitForDeliveries(2);
        EXPECT_EQ(textOf(description), "Main engine speed");
        Stop();
        // Gives a value still on its way when play stopped the time to arrive, so that it would
        // show in the check below.
        Wait(200);
        EXPECT_EQ(textOf(description), "description");
        EXPECT_EQ(SaveAs("after.dorv"), before);
    }
    ExpectNoFatalReports("playing bound texts");
}

// Every ordered comparison with NaN is false, so a hit test that only rejects points beyond an
// edge would accept them all. The clicks share the rectangle's height, 100 to 140, and stay left
// of its edge at 200, the last by one unit.
TEST_F(EditorFaultsJourneyTest, AnElementWhoseWidthIsNoNumberIsNotHitByClicksBesideIt)
{
    OpenDrawing("nan.dorv", "\t\t<Rectangle Width=\"60\" Height=\"40\" X=\"200\" Y=\"100\"/>\r\n");
    auto* rectangle = dynamic_cast<Drawing::MovableSizableRectangularElement*>(TopLevelElements().front());
    ASSERT_NE(rectangle, nullptr);
    // What an unavailable Float channel writes into a bound Width.
    rectangle->SetSize(true, std::numeric_limits<float>::quiet_NaN(), 40);
    for (const float x : {20.0f, 150.0f, 199.0f}) {
        SCOPED_TRACE(x);
        Click(PixelOf(x, 120));
        // The click may select something else or nothing; only this rectangle has to stay out of
        // the selection.
        for (Drawing::Element* selected : Selected())
            EXPECT_NE(selected, rectangle);
    }
    ExpectNoFatalReports("clicks beside the element");
}

TEST_F(EditorFaultsJourneyTest, StartAndStopShowAt1100PixelsAndTheHelpButtonKeepsItsLabelAfterPlay)
{
    Open(SourcePath("samples/shapes.dorv"), QSize(1100, 800));
    ASSERT_TRUE(HasWindow());
    EXPECT_TRUE(IsWhollyVisible(RibbonButton(StartCommand)));
    EXPECT_TRUE(IsWhollyVisible(RibbonButton(StopCommand)));
    Start();
    WaitForDeliveries(1);
    Stop();
    QToolButton* help = nullptr;
    // The button is found by its action, since its text is what the test checks. The null check
    // keeps buttons without an action from matching should the ribbon have none for the command.
    for (QToolButton* button : Ribbon().findChildren<QToolButton*>())
        if (button->defaultAction() != nullptr && button->defaultAction() == Ribbon().GetAction(HelpButtonCommand))
            help = button;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("?"));
}

TEST_F(EditorFaultsJourneyTest, StopLeavesTheAlarmListWithoutTheRowsFetchedWhilePlaying)
{
    OpenDrawing("alarms.dorv", "\t\t<AlarmList Width=\"380\" Height=\"120\" X=\"10\" Y=\"10\"/>\r\n");
    auto* list = dynamic_cast<Drawing::Windows::AlarmList*>(TopLevelElements().front());
    ASSERT_NE(list, nullptr);
    Start();
    WaitForDeliveries(2);
    Wait(300);
    // Rows have to be there before the stop, or the empty list after it would prove nothing.
    ASSERT_FALSE(list->GetRowsInView().empty()) << "the sample server's alarm shows while playing";
    Stop();
    EXPECT_TRUE(list->GetRowsInView().empty());
    ExpectNoFatalReports("play and stop of an alarm list");
}

} // namespace Journeys
