// The stacking order changed through the window and undone: elements picked with the mouse brought to the front
// with the ribbon's button, then Ctrl+Z, Ctrl+Y and Ctrl+Z again, on a drawing large enough that the canvas repaints
// part of itself through the index of its elements' areas. The children stand in the order each step leaves, the
// place where the elements overlap shows the one on top, and the canvas shows what a repaint of the whole window
// shows.
#include "Journeys/JourneyFixture.h"

#include <string>
#include <vector>

#include <QImage>

#include "DrawingLib/Elements/Element.h"
#include "EditArea.h"
#include "ProjectWindow.h"

namespace Journeys {
namespace {

class StackingOrderJourneyTest : public JourneyFixture {
protected:
    // Three overlapping rectangles over a thousand tiles: blue at the back, then green, then yellow on top.
    void SetUp() override
    {
        JourneyFixture::SetUp();
        const std::string overlapping =
            "\t\t<Rectangle X=\"100\" Y=\"100\" Width=\"120\" Height=\"80\" FillColor=\"Blue\"/>\r\n"
            "\t\t<Rectangle X=\"160\" Y=\"130\" Width=\"120\" Height=\"80\" FillColor=\"Green\"/>\r\n"
            "\t\t<Rectangle X=\"130\" Y=\"160\" Width=\"120\" Height=\"80\" FillColor=\"Yellow\"/>\r\n";
        OpenDrawingText("stacked.dorv", CheckeredTiles(40, 25) + overlapping);
        ASSERT_TRUE(HasWindow());
        original = TopLevelElements();
        ASSERT_EQ(original.size(), 40u * 25u + 3u);
        blue = original[1000];
        green = original[1001];
        yellow = original[1002];
    }

    // The canvas comes to rest (hints slide in on the clock); then what it shows against a whole repaint.
    void ExpectShownAsAWholeRepaintShows(const std::string& step)
    {
        ExpectNoFatalReports(step);
        WaitForCanvasAtRest();
        const QImage shown = ShownCanvas();
        Canvas().InvalidateRect(nullptr);
        Wait(0);
        EXPECT_EQ(DifferingPixels(shown, ShownCanvas()), 0) << step;
    }

    std::vector<Drawing::Element*> original;
    Drawing::Element* blue = nullptr;
    Drawing::Element* green = nullptr;
    Drawing::Element* yellow = nullptr;
};

TEST_F(StackingOrderJourneyTest, BringToFrontUndoneAndRedoneRestacksTheElementsAndRepaintsWhereTheyOverlap)
{
    // Blue where only it lies, then green where only it lies; blue is the first picked.
    Click(PixelOf(110, 110));
    Click(PixelOf(270, 140), Qt::ControlModifier);
    ASSERT_EQ(Selected(), (std::vector<Drawing::Element*>{blue, green}));
    // Where all three overlap.
    const float x = 190, y = 170;
    const QRgb yellowShown = CanvasColourAt(x, y);
    const uint32_t steps = UndoCount();

    PressRibbonButton(BringToFrontCommand);
    ASSERT_EQ(UndoCount(), steps + 1);
    std::vector<Drawing::Element*> brought(original.begin(), original.begin() + 1000);
    brought.insert(brought.end(), {yellow, green, blue});
    EXPECT_EQ(TopLevelElements(), brought) << "the first picked is frontmost";
    const QRgb blueShown = CanvasColourAt(x, y);
    EXPECT_NE(blueShown, yellowShown);
    ExpectShownAsAWholeRepaintShows("brought to the front");

    for (int round = 0; round < 2; ++round) {
        PressKey(CanvasWidget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(TopLevelElements(), original) << "round " << round;
        EXPECT_EQ(CanvasColourAt(x, y), yellowShown) << "round " << round;
        EXPECT_TRUE(Canvas().LastPaintUsedAreaIndex()) << "round " << round;
        ExpectShownAsAWholeRepaintShows("undone, round " + std::to_string(round));
        if (round == 1)
            break;
        PressKey(CanvasWidget(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(TopLevelElements(), brought);
        EXPECT_EQ(CanvasColourAt(x, y), blueShown);
        ExpectShownAsAWholeRepaintShows("redone");
    }
}

} // namespace
} // namespace Journeys
