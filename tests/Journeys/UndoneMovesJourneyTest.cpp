// Lines, polylines and a Bézier at fractional places, moved by the mouse and by the arrow keys, undone, redone and
// cut short with Escape: each undo and cancel saves the bytes the drawing had, each redo those the move left. Such
// an element moves its other points by the distance its first one moves, in floats, and putting it back by its
// first point alone left them a last digit off (a line's X1="208.90909" came back as "208.90906").
#include "Journeys/JourneyFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "DrawingLib/Elements/Element.h"
#include "EditorProject.h"
#include "ProjectWindow.h"
#include "UndoRedo.h"

namespace Journeys {
namespace {

class UndoneMovesJourneyTest : public JourneyFixture {
protected:
    void SetUp() override
    {
        JourneyFixture::SetUp();
        // Lines, polylines and a Bézier among other kinds, some inside panels.
        Open(SourcePath("tests/fixtures/drawings/fractional-points.dorv"));
        ASSERT_TRUE(HasWindow());
        original = SaveAs("original.dorv");
        ASSERT_FALSE(original.isEmpty());
        // Everything selected, as a user moving a part of a mimic does.
        PressKey(CanvasWidget(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(Selected().size(), TopLevelElements().size());
    }

    // Pressed on the middle of the drawing's first line, moved in steps with the button held.
    QPoint PressAndMove(QPoint by)
    {
        const QPoint from = CentreOf(TopLevelElements()[2]);
        QWidget* canvas = CanvasWidget();
        QTest::mouseMove(canvas, from);
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + by * step / 4;
            QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(canvas, &move);
            Wait(0);
        }
        return from + by;
    }

    QByteArray original;
};

TEST_F(UndoneMovesJourneyTest, ADragUndoneAndRedoneSavesTheBytesOfEach)
{
    const uint32_t steps = UndoCount();
    QTest::mouseRelease(CanvasWidget(), Qt::LeftButton, {}, PressAndMove(QPoint(37, 23)));
    Wait(0);
    ASSERT_EQ(UndoCount(), steps + 1) << "one move";
    const QByteArray moved = SaveAs("moved.dorv");
    ASSERT_NE(moved, original);
    for (int round = 0; round < 2; ++round) {
        PressKey(CanvasWidget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(SaveAs("undone.dorv").toStdString(), original.toStdString()) << "round " << round;
        PressRibbonButton(RedoCommand);
        EXPECT_EQ(SaveAs("redone.dorv").toStdString(), moved.toStdString()) << "round " << round;
    }
}

TEST_F(UndoneMovesJourneyTest, ADragCutShortWithEscapeSavesTheBytesItBeganWith)
{
    const uint32_t steps = UndoCount();
    const QPoint at = PressAndMove(QPoint(-29, 41));
    PressKey(CanvasWidget(), Qt::Key_Escape);
    QTest::mouseRelease(CanvasWidget(), Qt::LeftButton, {}, at);
    Wait(0);
    EXPECT_EQ(UndoCount(), steps) << "nothing recorded";
    EXPECT_EQ(SaveAs("cancelled.dorv").toStdString(), original.toStdString());
}

TEST_F(UndoneMovesJourneyTest, ArrowKeyMovesUndoneAndRedoneSaveTheBytesOfEach)
{
    const uint32_t steps = UndoCount();
    PressKey(CanvasWidget(), Qt::Key_Right);
    PressKey(CanvasWidget(), Qt::Key_Right);
    PressKey(CanvasWidget(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_GT(UndoCount(), steps);
    const QByteArray moved = SaveAs("moved.dorv");
    ASSERT_NE(moved, original);
    while (UndoCount() > steps)
        PressRibbonButton(UndoCommand);
    EXPECT_EQ(SaveAs("undone.dorv").toStdString(), original.toStdString());
    while (Window().GetProject()->GetActionList()->CanRedo())
        PressKey(CanvasWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(SaveAs("redone.dorv").toStdString(), moved.toStdString());
}

} // namespace
} // namespace Journeys
