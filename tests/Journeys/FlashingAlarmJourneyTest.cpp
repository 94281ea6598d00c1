// A mimic with an alarm that flashes, in the editor: left alone, and with a drag that pauses while it flashes.
#include "Journeys/JourneyFixture.h"

#include <cstdint>
#include <string>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "DrawingD2D/WindowsBindings/DragPictures.h"
#include "EditArea.h"

namespace Journeys {
namespace {

constexpr int Columns = 40, Rows = 25;
constexpr int TileCount = Columns * Rows;

// Tiles over the 600 × 400 drawing, then the alarm: 3 × 2 at (301, 203), flashing.
std::string TilesAndAFlashingAlarm()
{
    return CheckeredTiles(Columns, Rows) +
           "\t\t<Rectangle X=\"301\" Y=\"203\" Width=\"3\" Height=\"2\" FillColor=\"AlarmRed\" "
           "BorderWidth=\"1\" Flash=\"True\"/>\r\n";
}

class FlashingAlarmJourneyTest : public JourneyFixture {
protected:
    void SetUp() override
    {
        JourneyFixture::SetUp();
        OpenDrawingText("alarm.dorv", TilesAndAFlashingAlarm(), QSize(1400, 900));
        // The hints of a new window have slid into place.
        Wait(600);
    }

    // Waits, with a generous bound, until the flash counter has moved on by so many ticks.
    void WaitForFlashTicks(uint32_t ticks)
    {
        const uint32_t wanted = FlashCounter() + ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return FlashCounter() >= wanted; }, 60000)) << "no flash ticks";
        Wait(0);
    }

    void MoveHeld(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, CanvasWidget()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(CanvasWidget(), &move);
        Wait(0);
    }
};

// An alarm flashing in a drawing left alone repaints itself, not the whole drawing, at each tick.
TEST_F(FlashingAlarmJourneyTest, LeftAloneTheCanvasRepaintsOnlyAroundTheFlashingAlarm)
{
    const uint64_t drawn = Canvas().GetElementsDrawn();
    WaitForFlashTicks(4);
    const uint64_t perTick = (Canvas().GetElementsDrawn() - drawn) / 4;
    EXPECT_LE(perTick, 20u) << "of " << TileCount << " tiles";
    ExpectNoFatalReports("leaving the canvas alone");
}

// A drag that pauses while the alarm flashes: the steps after the pause are shown from the pictures the drag
// painted at its start, and the drag ends where the pointer was released.
TEST_F(FlashingAlarmJourneyTest, ADragThatPausesWhileTheAlarmFlashesKeepsItsPictures)
{
    Drawing::Element* tile = TopLevelElements()[size_t(5 * Columns + 5)];
    const QPoint from = CentreOf(tile);
    Click(from);
    ASSERT_EQ(Selected(), std::vector<Drawing::Element*>{tile});
    const uint32_t steps = UndoCount();
    QTest::mousePress(CanvasWidget(), Qt::LeftButton, {}, from);
    for (const int x : {20, 40, 60})
        MoveHeld(from + QPoint(x, 0));
    Drawing::Windows::DragPictures& pictures = Canvas().GetDragPictures();
    ASSERT_TRUE(pictures.HasSprite()) << "the dragged tile's own picture";
    const uint32_t rest = pictures.GetPicturesPainted(), own = pictures.GetSpritesPainted();
    const uint32_t shown = pictures.GetPaintsFromSprite();
    WaitForFlashTicks(3);
    MoveHeld(from + QPoint(80, 0));
    EXPECT_EQ(pictures.GetPicturesPainted(), rest) << "the picture of the rest kept";
    EXPECT_EQ(pictures.GetSpritesPainted(), own) << "the dragged tile's picture kept";
    EXPECT_GT(pictures.GetPaintsFromSprite(), shown) << "the step shown from the pictures";
    QTest::mouseRelease(CanvasWidget(), Qt::LeftButton, {}, from + QPoint(80, 0));
    Wait(0);
    EXPECT_EQ(UndoCount(), steps + 1) << "one move";
    EXPECT_EQ(CentreOf(tile), from + QPoint(80, 0));
    ExpectNoFatalReports("the paused drag");
}

} // namespace
} // namespace Journeys
