#include "Journeys/JourneyFixture.h"

#include <string>

#include <QImage>
#include <QTest>
#include <QMouseEvent>
#include <QApplication>

#include "DrawingLib/Elements/Element.h"

namespace Journeys {
namespace {


// Three hundred tiles of 30 units in rows of twenty, red and gray in turn.
std::string Tiles()
{
    std::string tiles;
    for (int i = 0; i < 300; ++i)
        tiles += "\t\t<Rectangle Width=\"30\" Height=\"30\" X=\"" + std::to_string(i % 20 * 40 + 2) + "\" Y=\"" +
                 std::to_string(i / 20 * 40 + 2) + "\" FillColor=\"" + (i % 2 == 0 ? "Red" : "Gray") + "\"/>\r\n";
    return tiles;
}

class GrabHandleJourneysTest : public JourneyFixture {
protected:
    // The pointer moved in steps (four unless told) with the left button held, each handled before the next.
    void MoveHeld(QWidget* canvas, QPoint from, QPoint to, int steps = 4)
    {
        for (int step = 1; step <= steps; ++step) {
            const QPoint at = from + (to - from) * step / steps;
            QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(canvas, &move);
            Wait(0);
        }
    }
};

// Each half second the editor's flash phase turns, whether anything flashes or not: a drag step just after a
// turn still shows the dragged element above the others.
TEST_F(GrabHandleJourneysTest, ADraggedElementStaysAboveTheOthersWhenTheFlashPhaseTurns)
{
    OpenDrawingText("under.dorv", Tiles());
    // Gray tile 45 dragged diagonally over red tiles 108, then 150, which come later in the drawing.
    Drawing::Element* moved = TopLevelElements()[45];
    const QPoint from = CentreOf(moved);
    Click(from);
    ASSERT_EQ(Selected().size(), 1u);
    QWidget* canvas = CanvasWidget();
    const QPoint first = CentreOf(TopLevelElements()[108]);
    const QPoint second = CentreOf(TopLevelElements()[150]);
    const QColor gray = Canvas().GetBackBuffer().pixelColor(from);
    ASSERT_NE(Canvas().GetBackBuffer().pixelColor(second), gray);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    MoveHeld(canvas, from, first);
    const uint32_t counter = FlashCounter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FlashCounter() != counter; }, 60000)) << "the flash timer runs";
    // One step, whose paint is the first after the turn.
    MoveHeld(canvas, first, second, 1);
    EXPECT_EQ(Canvas().GetBackBuffer().pixelColor(second), gray) << "above the red tile after the turn";
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, second);
    Wait(0);
    EXPECT_EQ(UndoCount(), 1u) << "one move recorded";
}

// A press and release on a grab handle without moving is no resize: the handle was pulled onto the pointer and
// the grid, which changed a saved radius by three pixels when selecting the elements of the sample in turn.
TEST_F(GrabHandleJourneysTest, AClickOnAGrabHandleChangesNothing)
{
    OpenDrawingText("handles.dorv",
                    "\t\t<Ellipse BorderWidth=\"3\" FillColor=\"Gray\" CenterX=\"103\" CenterY=\"97\" RadiusX=\"22\" "
                    "RadiusY=\"22\"/>\r\n\t\t<Rectangle Width=\"121\" Height=\"83\" X=\"201\" Y=\"43\"/>\r\n");
    const QByteArray before = SaveAs("before.dorv");
    for (Drawing::Element* element : TopLevelElements()) {
        Click(CentreOf(element));
        ASSERT_EQ(Selected(), std::vector<Drawing::Element*>{element});
        const Drawing::PointF handle = element->GetGrabHandlePosition(1);
        const QPoint pixel = PixelOf(handle.x, handle.y) + QPoint(2, 1);
        Click(pixel);
        ExpectNoFatalReports("a click on a grab handle");
    }
    EXPECT_FALSE(IsModified());
    EXPECT_EQ(SaveAs("after.dorv").toStdString(), before.toStdString());
}

TEST_F(GrabHandleJourneysTest, DraggingAGrabHandleStillResizesAndUndoesAsOneStep)
{
    OpenDrawingText("handles.dorv", "\t\t<Rectangle Width=\"120\" Height=\"80\" X=\"200\" Y=\"40\"/>\r\n");
    const QByteArray before = SaveAs("before.dorv");
    Drawing::Element* rectangle = TopLevelElements().front();
    Click(CentreOf(rectangle));
    const Drawing::PointF handle = rectangle->GetGrabHandlePosition(1);
    Drag(PixelOf(handle.x, handle.y), PixelOf(handle.x, handle.y) + QPoint(0, -20));
    ExpectNoFatalReports("dragging a grab handle");
    EXPECT_TRUE(IsModified());
    EXPECT_NE(SaveAs("resized.dorv").toStdString(), before.toStdString());
    PressRibbonButton(UndoCommand);
    EXPECT_EQ(SaveAs("undone.dorv").toStdString(), before.toStdString());
}

// Dragging an element across a drawing of hundreds of elements: what the canvas shows while the button is still
// held, painted over a picture of the elements not dragged, is what a repaint of the whole canvas without that
// picture shows, and the release records one move.
TEST_F(GrabHandleJourneysTest, DraggingAnElementAcrossManyShowsWhatAWholeRepaintShows)
{
    std::string tiles = Tiles();
    tiles += "\t\t<Rectangle Width=\"50\" Height=\"30\" X=\"104.5\" Y=\"106.25\" BorderWidth=\"3\" "
             "FillColor=\"Blue\"/>\r\n";
    OpenDrawingText("many.dorv", tiles);
    Drawing::Element* moved = TopLevelElements().back();
    const QPoint from = CentreOf(moved);
    Click(from);
    ASSERT_EQ(Selected().size(), 1u);
    const Drawing::PointF before = moved->GetLocation();
    // Pressed, then moved in steps with the button held; compared before the release, whose repaint is whole.
    QWidget* canvas = CanvasWidget();
    const QPoint to = from + QPoint(300, 190);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    const uint32_t paintsOverPicture = Canvas().GetDragPictures().GetPaintsOverPicture();
    MoveHeld(canvas, from, to);
    ExpectNoFatalReports("drag");
    ASSERT_NE(moved->GetLocation().x, before.x) << "the element moved";
    // The hints the drag showed slide in first; then the canvas is still.
    Wait(700);
    EXPECT_GT(Canvas().GetDragPictures().GetPaintsOverPicture(), paintsOverPicture)
        << "the steps went over a picture of the rest";
    const QImage shown = Canvas().GetBackBuffer().copy();
    // Without the picture of the elements not dragged, which the canvas keeps while the button is held.
    Canvas().SetDraggedElements({});
    Canvas().InvalidateRect(nullptr);
    Wait(0);
    EXPECT_EQ(DifferingPixels(shown, Canvas().GetBackBuffer()), 0);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    Wait(0);
    EXPECT_EQ(UndoCount(), 1u) << "one move recorded";
    EXPECT_FALSE(Canvas().GetDragPictures().HasPicture()) << "the picture goes with the drag";
}

// Dragging an element that lies under others: while the button is held it shows above them, drawn from a
// picture of its own; the release shows it under them again, as a repaint of the whole canvas does.
TEST_F(GrabHandleJourneysTest, DraggingAnElementUnderOthersShowsItAboveThemUntilTheRelease)
{
    OpenDrawingText("under.dorv", Tiles());
    // Tile 45, gray, onto tile 66, red, which comes later in the drawing.
    Drawing::Element* moved = TopLevelElements()[45];
    Drawing::Element* over = TopLevelElements()[66];
    const QPoint from = CentreOf(moved);
    Click(from);
    ASSERT_EQ(Selected().size(), 1u);
    QWidget* canvas = CanvasWidget();
    const QPoint to = CentreOf(over);
    const QColor gray = Canvas().GetBackBuffer().pixelColor(from);
    const QColor red = Canvas().GetBackBuffer().pixelColor(to);
    ASSERT_NE(gray, red);
    const uint32_t paintsFromSprite = Canvas().GetDragPictures().GetPaintsFromSprite();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    MoveHeld(canvas, from, to);
    ExpectNoFatalReports("drag");
    Wait(700);
    EXPECT_GT(Canvas().GetDragPictures().GetPaintsFromSprite(), paintsFromSprite)
        << "the steps showed it from its own picture";
    EXPECT_EQ(Canvas().GetBackBuffer().pixelColor(to), gray) << "above the red tile while dragged";
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    Wait(0);
    EXPECT_EQ(UndoCount(), 1u) << "one move recorded";
    EXPECT_EQ(Canvas().GetBackBuffer().pixelColor(to), red) << "under it again";
    const QImage dropped = Canvas().GetBackBuffer().copy();
    Canvas().InvalidateRect(nullptr);
    Wait(0);
    EXPECT_EQ(Canvas().GetBackBuffer(), dropped) << "what a repaint of the whole canvas shows";
}

} // namespace
} // namespace Journeys
