// Elements scattered over a large drawing picked with the mouse, deleted with the Delete key, then Ctrl+Z, Ctrl+Y
// and Ctrl+Z again: each step leaves the children in the order expected, the canvas shows the deleted elements
// gone and back where they lay (the one on top where they overlap), a repaint of part of the canvas through the
// index of the elements' areas shows what a repaint of the whole window shows, and the undone drawing saves the
// bytes it saved before.
#include "Journeys/JourneyFixture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Rect.h"
#include "EditArea.h"
#include "ProjectWindow.h"

namespace Journeys {
namespace {

class DeleteUndoJourneyTest : public JourneyFixture {
protected:
    // A yellow rectangle over a thousand tiles.
    void SetUp() override
    {
        JourneyFixture::SetUp();
        OpenDrawingText("scattered.dorv",
                        CheckeredTiles(40, 25) +
                            "\t\t<Rectangle X=\"300\" Y=\"200\" Width=\"60\" Height=\"40\" FillColor=\"Yellow\"/>\r\n");
        ASSERT_TRUE(HasWindow());
        original = TopLevelElements();
        ASSERT_EQ(original.size(), 40u * 25u + 1u);
    }

    // The canvas comes to rest (hints slide in on the clock); a repaint of part of it through the area index, then
    // what it shows against a whole repaint.
    void ExpectPartOfTheCanvasRepaintedAsAWholeRepaintShows(const std::string& step)
    {
        ExpectNoFatalReports(step);
        WaitForCanvasAtRest();
        const Drawing::Rect part{280, 180, 100, 80};
        Canvas().InvalidateDrawingRect(&part);
        Wait(0);
        EXPECT_TRUE(Canvas().LastPaintUsedAreaIndex()) << step;
        const QImage shown = ShownCanvas();
        Canvas().InvalidateRect(nullptr);
        Wait(0);
        EXPECT_EQ(DifferingPixels(shown, ShownCanvas()), 0) << step;
    }

    // The tile of the column and row, and the centre of its part outside every other element.
    Drawing::Element* Tile(int column, int row) const { return original[size_t(row * 40 + column)]; }
    QPoint TileCentre(int column, int row) const { return PixelOf(float(column * 15 + 6), float(row * 16 + 6)); }

    std::vector<Drawing::Element*> original;
};

TEST_F(DeleteUndoJourneyTest, ScatteredElementsDeletedUndoneAndRedoneLeaveTheOrderTheCanvasAndTheSavedBytes)
{
    const QByteArray savedBefore = SaveAs("before.dorv");
    ASSERT_FALSE(savedBefore.isEmpty());
    // The yellow rectangle first, then tiles far apart; one lies under the yellow one.
    Drawing::Element* yellow = original.back();
    Click(PixelOf(330, 235));
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{3, 2}, {37, 20}, {10, 23}, {0, 0}})
        Click(TileCentre(column, row), Qt::ControlModifier);
    const std::vector<Drawing::Element*> picked{yellow, Tile(3, 2), Tile(37, 20), Tile(10, 23), Tile(0, 0)};
    ASSERT_EQ(Selected(), picked);
    // Where the yellow rectangle covers tile (20, 13).
    const float x = 306, y = 214;
    const QRgb yellowShown = CanvasColourAt(x, y);
    const QRgb tileShown = CanvasColourAt(float(3 * 15 + 6), float(2 * 16 + 6));
    const uint32_t steps = UndoCount();

    PressKey(CanvasWidget(), Qt::Key_Delete);
    ASSERT_EQ(UndoCount(), steps + 1);
    std::vector<Drawing::Element*> left;
    for (Drawing::Element* e : original)
        if (std::find(picked.begin(), picked.end(), e) == picked.end())
            left.push_back(e);
    EXPECT_EQ(TopLevelElements(), left);
    const QRgb uncoveredShown = CanvasColourAt(x, y);
    EXPECT_NE(uncoveredShown, yellowShown) << "the tile under the yellow rectangle shows";
    EXPECT_NE(CanvasColourAt(float(3 * 15 + 6), float(2 * 16 + 6)), tileShown) << "a deleted tile is gone";
    ExpectPartOfTheCanvasRepaintedAsAWholeRepaintShows("deleted");

    for (int round = 0; round < 2; ++round) {
        PressKey(CanvasWidget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(TopLevelElements(), original) << "round " << round;
        EXPECT_EQ(CanvasColourAt(x, y), yellowShown) << "round " << round;
        EXPECT_EQ(CanvasColourAt(float(3 * 15 + 6), float(2 * 16 + 6)), tileShown) << "round " << round;
        ExpectPartOfTheCanvasRepaintedAsAWholeRepaintShows("undone, round " + std::to_string(round));
        EXPECT_EQ(SaveAs("undone-" + QString::number(round) + ".dorv"), savedBefore) << "round " << round;
        if (round == 1)
            break;
        PressKey(CanvasWidget(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(TopLevelElements(), left);
        EXPECT_EQ(CanvasColourAt(x, y), uncoveredShown);
        ExpectPartOfTheCanvasRepaintedAsAWholeRepaintShows("redone");
    }
}

} // namespace
} // namespace Journeys
