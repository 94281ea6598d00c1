// The canvas's zoom as the wheel leaves it, in editing and while playing: it has a top, and at the top the
// drawing point under the pointer stays there as at every other step.
#include "Journeys/JourneyFixture.h"

#include <QApplication>
#include <QWheelEvent>

#include "DrawingD2D/ZoomableWindow.h"
#include "EditArea.h"

namespace Journeys {
namespace {

using Drawing::Windows::ZoomableWindow;

class ZoomJourneyTest : public JourneyFixture {
protected:
    void TurnWheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* canvas = CanvasWidget();
        for (int i = 0; i < notches; ++i) {
            QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &wheel);
            Wait(0);
        }
        // The animation runs on the canvas's paints.
        for (int round = 0; round < 200 && Canvas().GetZoom() != Canvas().GetTargetZoom(); ++round)
            Wait(20);
    }
};

TEST_F(ZoomJourneyTest, TheWheelZoomsInNoFurtherThanTheLargestZoom)
{
    const std::string drawing = "\t\t<Rectangle X=\"100\" Y=\"80\" Width=\"200\" Height=\"120\" FillColor=\"Red\" "
                                "BorderWidth=\"2\"/>\r\n";
    struct Mode {
        const char* name;
        bool playing;
        Qt::KeyboardModifiers modifiers;
        int notches;
    };
    for (const Mode& mode : {Mode{"editing", false, {}, 40}, Mode{"editing with Ctrl", false, Qt::ControlModifier, 120},
                             Mode{"playing", true, {}, 40}}) {
        SCOPED_TRACE(mode.name);
        OpenDrawingText("zoom.dorv", drawing, QSize(1200, 800));
        if (mode.playing)
            Start();
        const QPoint at = PixelOf(180, 130);
        const Drawing::PointF under = Canvas().ScreenToDrawing(float(at.x()), float(at.y()));
        TurnWheel(at, mode.notches, mode.modifiers);
        EXPECT_EQ(Canvas().GetZoom(), ZoomableWindow::LargestZoom);
        const Drawing::PointF after = Canvas().ScreenToDrawing(float(at.x()), float(at.y()));
        EXPECT_NEAR(after.x, under.x, 1.0f / ZoomableWindow::LargestZoom) << "the point under the pointer stays";
        EXPECT_NEAR(after.y, under.y, 1.0f / ZoomableWindow::LargestZoom);
        TurnWheel(at, 3, mode.modifiers);
        EXPECT_EQ(Canvas().GetZoom(), ZoomableWindow::LargestZoom) << "more notches at the top";
        ExpectNoFatalReports("the wheel");
        // The pointer is inside the red rectangle, which fills the window now.
        const QImage shot = Screenshot();
        const QPoint pixel = ScreenshotPixelOf(shot, under.x, under.y);
        EXPECT_EQ(QColor(shot.pixel(pixel)), QColor(Qt::red));
        if (mode.playing)
            Stop();
    }
}

} // namespace
} // namespace Journeys
