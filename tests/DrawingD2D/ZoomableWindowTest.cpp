/*
 * Exercises a window that shows a drawing through a zoom and an origin: a drawing point p appears
 * at p * zoom + origin. The tests drive it by direct calls and by Qt events sent straight to it,
 * on a clock that they move by hand. An animated change sets its target at once, but the shown
 * zoom and origin follow only when the window is painted after time has passed. Fitting to a
 * rectangle lasts across resizes until the user zooms or pans. The counted events show when
 * listeners hear of a change.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "DrawingD2D/ZoomableWindow.h"
#include "RendererCanvas.h"

namespace {

using namespace Drawing;
using Drawing::Windows::ID2DZoomableWindow;
using Drawing::Windows::ZoomableWindow;
using Drawing::Windows::ZoomOrOriginChangedEvent;

// A zoomable window on a clock the test moves, counting its zoom-or-origin events.
class TestZoomableWindow : public ZoomableWindow {
public:
    TestZoomableWindow(int width, int height) : ZoomableWindow(TestSupport::SharedGraphics())
    {
        resize(width, height);
        SubscribeEvent<ZoomOrOriginChangedEvent>(Source(), &Count, &events);
    }
    // Unsubscribes with the same function and context as the constructor, while the counter still
    // exists; members of this class are gone before the base destructor runs.
    ~TestZoomableWindow() override { UnsubscribeEvent<ZoomOrOriginChangedEvent>(Source(), &Count, &events); }

    ID2DZoomableWindow* Source() { return this; }
    // Grabbing paints the widget although it is never shown, and delivers a pending resize first.
    // The picture itself is not needed.
    void Paint() { (void)grab(); }
    void Advance(int milliseconds) { now += std::chrono::milliseconds(milliseconds); }

    bool Wheel(QPointF at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Only the vertical angle is filled in, where Qt counts 120 for one notch of a common
        // wheel. The pixel delta stays empty.
        QWheelEvent event(at, mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(this, &event);
        return event.isAccepted();
    }
    bool Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button)
    {
        // Qt reports the buttons held after the event, so a release no longer includes the button
        // that was let go.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &event);
        return event.isAccepted();
    }

    // Stands still unless Advance is called, so an animation is at an exact point whenever the
    // window is painted.
    Clock::time_point now{};
    int events = 0;

protected:
    Clock::time_point Now() const override { return now; }

private:
    static void Count(void* context, ID2DZoomableWindow*, const NoEventArgument&) { ++*static_cast<int*>(context); }
};

void ExpectPoint(PointF actual, PointF expected, const char* name)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << name;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << name;
}

struct FitCase {
    const char* name;
    int width, height;
    Rect rect;
    // The margin is kept on every side and counts in whole units, so 10.7 acts as 10. A maximum
    // zoom of 0 sets no limit of its own.
    float margin, maxZoom;
    float zoom;
    PointF origin;
};

TEST(ZoomableWindow, ZoomToRectCentresTheRectangleAtTheLargestZoomThatFits)
{
    // In the first case 780 / 1000 = 0.78 is smaller than 580 / 500 = 1.16, so the width decides.
    // The drawing is then 390 high, and (600 - 390) / 2 puts its top at 105.
    const FitCase cases[] = {
        {"wide drawing", 800, 600, {0, 0, 1000, 500}, 10, 0, 0.78f, {10, 105}},
        {"odd client sizes count in whole halves", 801, 601, {0, 0, 1000, 500}, 10.7f, 0, 0.78f, {10, 105}},
        {"moved rectangle", 800, 600, {100, 50, 400, 300}, 0, 0, 2, {-200, -100}},
        {"maximum zoom", 800, 600, {0, 0, 10, 10}, 0, 2, 2, {390, 290}},
        {"never below 0.3", 800, 600, {0, 0, 100000, 100000}, 0, 0, 0.3f, {-14600, -14700}},
        {"never above the largest zoom", 800, 600, {10, 10, 1, 1}, 0, 0, ZoomableWindow::LargestZoom,
         {400 - 10.5f * ZoomableWindow::LargestZoom, 300 - 10.5f * ZoomableWindow::LargestZoom}},
        {"nor with a larger maximum", 800, 600, {0, 0, 1, 1}, 0, 1000, ZoomableWindow::LargestZoom,
         {400 - ZoomableWindow::LargestZoom / 2, 300 - ZoomableWindow::LargestZoom / 2}},
    };
    for (const FitCase& c : cases) {
        TestZoomableWindow window(c.width, c.height);
        EXPECT_NE(window.ZoomToRect(&c.rect, c.margin, c.maxZoom, false), 0) << c.name;
        EXPECT_NEAR(window.GetZoom(), c.zoom, 1e-5f) << c.name;
        ExpectPoint(window.GetOrigin(), c.origin, c.name);
        EXPECT_TRUE(window.IsInFitMode()) << c.name;
        EXPECT_EQ(window.events, 1) << c.name;
    }
}

TEST(ZoomableWindow, ZoomToRectRefusesARectangleWithoutArea)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a check for width <= 0 alone would let it through. A NaN
    // position must be refused as well.
    for (const Rect rect : {Rect{0, 0, 0, 10}, Rect{0, 0, 10, -1}, Rect{0, 0, nan, 10}, Rect{nan, 0, 10, 10}}) {
        TestZoomableWindow window(100, 100);
        EXPECT_EQ(window.ZoomToRect(&rect, 0, 0, false), 0);
        EXPECT_EQ(window.GetZoom(), 1);
        EXPECT_FALSE(window.IsInFitMode());
        // A refused call leaves everything as it was: zoom, fit mode and listeners.
        EXPECT_EQ(window.events, 0);
    }
}

struct WheelCase {
    const char* name;
    float startZoom;
    // Sent one after the other without moving the clock, so later steps arrive while the zoom
    // shown is still the first one.
    std::vector<int> deltas;
    bool control;
    float zoom;
};

TEST(ZoomableWindow, WheelStepsZoomAboutThePointer)
{
    // A notch multiplies the zoom by 1.5 or by 2/3. Ctrl takes a tenth of the change: 1 + 0.5 / 10
    // = 1.05, and 1 - (1/3) / 10 = 0.9667. Two quick notches give 1.5 * 1.5 = 2.25 because the
    // second starts from the target and not from the zoom shown.
    const WheelCase cases[] = {
        {"one notch forward", 1, {120}, false, 1.5f},
        {"one notch back", 1, {-120}, false, 2.0f / 3},
        {"with Ctrl, a tenth of a step forward", 1, {120}, true, 1.05f},
        {"with Ctrl, a tenth of a step back", 1, {-120}, true, 0.96666667f},
        {"the size of the delta does not matter", 1, {1}, false, 1.5f},
        {"quick notches multiply onto the target", 1, {120, 120}, false, 2.25f},
        {"never below 0.1", 0.12f, {-120}, false, 0.1f},
        {"never above the largest zoom", ZoomableWindow::LargestZoom / 1.2f, {120}, false,
         ZoomableWindow::LargestZoom},
        {"nor by quick notches", 1, std::vector<int>(30, 120), false, ZoomableWindow::LargestZoom},
        {"nor by small steps", ZoomableWindow::LargestZoom / 1.02f, {120}, true, ZoomableWindow::LargestZoom},
        {"at the largest zoom a notch back steps back", ZoomableWindow::LargestZoom, {-120}, false,
         ZoomableWindow::LargestZoom * 2 / 3},
    };
    for (const WheelCase& c : cases) {
        TestZoomableWindow window(400, 300);
        window.SetZoomAndOrigin(false, c.startZoom, 30, 20);
        const QPointF pointer(150, 100);
        // The drawing point under the pointer must still be there after zooming. At zoom 1 it is
        // (120, 80), so zoom 1.5 needs the origin (150 - 180, 100 - 120) = (-30, -20).
        const PointF under = window.ScreenToDrawing(150, 100);
        for (const int delta : c.deltas)
            EXPECT_TRUE(window.Wheel(pointer, delta, c.control ? Qt::ControlModifier : Qt::NoModifier)) << c.name;
        EXPECT_NEAR(window.GetTargetZoom(), c.zoom, 1e-5f) << c.name;
        EXPECT_EQ(window.GetZoom(), c.startZoom) << c.name << ": animated, nothing moved yet";
        window.Advance(150);
        window.Paint();
        EXPECT_NEAR(window.GetZoom(), c.zoom, 1e-5f) << c.name;
        ExpectPoint(window.ScreenToDrawing(150, 100), under, c.name);
        EXPECT_FALSE(window.IsInFitMode()) << c.name;
    }
}

// A request beyond the largest zoom, animated or not, ends at the largest, showing at the window's centre the
// drawing point the request would have shown there.
TEST(ZoomableWindow, ARequestAboveTheLargestZoomKeepsTheCentre)
{
    for (const bool animate : {false, true}) {
        TestZoomableWindow window(400, 300);
        // The origin is chosen so that the point (7, 3) would appear at 7000 + 200 - 7000 = 200
        // and 3000 + 150 - 3000 = 150, the centre of the window. Limiting the zoom alone would
        // move it away, so the origin must change too.
        window.SetZoomAndOrigin(animate, 1000, 200 - 1000 * 7.0f, 150 - 1000 * 3.0f);
        window.Advance(150);
        window.Paint();
        EXPECT_EQ(window.GetZoom(), ZoomableWindow::LargestZoom) << animate;
        ExpectPoint(window.ScreenToDrawing(200, 150), {7, 3}, animate ? "animated" : "at once");
    }
}

TEST(ZoomableWindow, ZoomAnimatesOver150MillisecondsDrivenByPaints)
{
    TestZoomableWindow window(200, 100);
    window.Paint();
    window.SetZoomAndOrigin(true, 3, 100, 50);
    EXPECT_EQ(window.events, 1) << "raised when the animation starts";
    EXPECT_EQ(window.GetZoom(), 1);

    window.Paint();
    EXPECT_EQ(window.GetZoom(), 1) << "no time has passed";
    window.Advance(75);
    window.Paint();
    // Half of the 150 ms has passed, so the zoom is half way from 1 to 3 and the origin half way
    // from (0, 0) to (100, 50).
    EXPECT_FLOAT_EQ(window.GetZoom(), 2);
    ExpectPoint(window.GetOrigin(), {50, 25}, "half way");
    // Only the paint that moved the drawing raised an event; the one before, at the same moment,
    // did not.
    EXPECT_EQ(window.events, 2);
    EXPECT_EQ(window.GetDirtyRects(), (std::vector<PixelRect>{{0, 0, 200, 100}})) << "each frame invalidates the next";

    // This makes 175 ms in all. The animation must stop at its target and not run past it.
    window.Advance(100);
    window.Paint();
    EXPECT_EQ(window.GetZoom(), 3) << "past the end: the target";
    ExpectPoint(window.GetOrigin(), {100, 50}, "the end");
    EXPECT_EQ(window.events, 3);
    window.Paint();
    window.Paint();
    EXPECT_EQ(window.events, 3);
    EXPECT_TRUE(window.GetDirtyRects().empty()) << "no more frames asked for";
}

TEST(ZoomableWindow, ResizeRefitsUntilTheUserZoomsOrPans)
{
    const Rect drawing{0, 0, 400, 200};
    TestZoomableWindow window(400, 400);
    window.ZoomToRect(&drawing, 0, 0, false);
    // The width allows 400 / 400 = 1 and the height 400 / 200 = 2, so the smaller one is used.
    // After doubling the window both are twice as large, and the zoom becomes 2.
    EXPECT_EQ(window.GetZoom(), 1);
    window.resize(800, 800);
    window.Paint(); // a hidden window hears of its new size when drawn
    EXPECT_EQ(window.GetZoom(), 2);

    window.Mouse(QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton);
    window.Mouse(QEvent::MouseMove, {30, 25}, Qt::MiddleButton);
    window.Mouse(QEvent::MouseButtonRelease, {30, 25}, Qt::MiddleButton);
    EXPECT_FALSE(window.IsInFitMode());
    window.resize(400, 400);
    window.Paint();
    // A refit to the smaller window would have brought the zoom back to 1; the pan has ended that.
    EXPECT_EQ(window.GetZoom(), 2);
}

TEST(ZoomableWindow, MiddleButtonPansTheOrigin)
{
    TestZoomableWindow window(300, 200);
    window.SetZoomAndOrigin(false, 2, 5, 5);
    // Setting the zoom above raised an event of its own, which must not count as a pan step.
    const int before = window.events;
    EXPECT_TRUE(window.Mouse(QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton));
    window.Mouse(QEvent::MouseMove, {30, 25}, Qt::MiddleButton);
    window.Mouse(QEvent::MouseMove, {20, 25}, Qt::MiddleButton);
    EXPECT_TRUE(window.Mouse(QEvent::MouseButtonRelease, {20, 25}, Qt::MiddleButton));
    // The button is up again, so this move must change neither the origin nor the number of
    // events.
    window.Mouse(QEvent::MouseMove, {100, 100}, Qt::NoButton);
    // The moves add (20, 15) and (-10, 0) to the origin (5, 5), which gives (15, 20).
    ExpectPoint(window.GetOrigin(), {15, 20}, "moved with the pointer while held");
    EXPECT_EQ(window.GetZoom(), 2);
    EXPECT_EQ(window.events, before + 2) << "one event per pan step";
}

TEST(ZoomableWindow, DisabledMouseZoomAndPanLeaveWheelAndMiddleButtonUnhandled)
{
    TestZoomableWindow window(300, 200);
    window.EnableMouseZoomAndPan(false);
    // An event that is not accepted is left for others to handle, which is why the result counts
    // here as well as the unchanged view.
    EXPECT_FALSE(window.Wheel({10, 10}, 120));
    EXPECT_FALSE(window.Mouse(QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton));
    window.Mouse(QEvent::MouseMove, {50, 50}, Qt::MiddleButton);
    // The target is checked because a wheel step would change it at once, while the zoom shown
    // would not move before a paint.
    EXPECT_EQ(window.GetTargetZoom(), 1);
    ExpectPoint(window.GetOrigin(), {0, 0}, "not panned");
    EXPECT_FALSE(window.Wheel({10, 10}, 0)) << "a wheel event without a vertical delta is no step";
}

TEST(ZoomableWindow, MapsBetweenDrawingAndWindow)
{
    TestZoomableWindow window(200, 100);
    window.SetZoomAndOrigin(false, 2, 10, -20);
    ExpectPoint(window.DrawingToScreen(5, 5), {20, -10}, "to the window");
    ExpectPoint(window.ScreenToDrawing(20, -10), {5, 5}, "back");
    const PointF in[] = {{0, 0}, {1, 2}};
    PointF out[2];
    window.DrawingToScreenPoints(in, out, 2);
    ExpectPoint(out[1], {12, -16}, "points");
    // Sizes and lengths are only multiplied by the zoom; the origin applies to points.
    EXPECT_EQ(window.ScaleSize(3, 4), (SizeF{6, 8}));
    EXPECT_EQ(window.ScaleLength(1.5f), 3);
    EXPECT_EQ(window.GetDrawingTransform(), (Matrix3x2{2, 0, 0, 2, 10, -20}));
    // The window's corner (0, 0) maps back to ((0 - 10) / 2, (0 + 20) / 2) = (-5, 10), and its 200
    // by 100 units cover 100 by 50 of the drawing.
    EXPECT_EQ(window.GetVisibleDrawingRect(), (Rect{-5, 10, 100, 50}));
    EXPECT_EQ(window.GetWindowObject(), &window);

    // Clears what the zoom change had marked, so that only the part below is left to be redrawn.
    window.Paint();
    const Rect part{10, 20, 5, 5};
    window.InvalidateDrawingRect(&part);
    window.Paint();
    // The result holds edges and not a size: left 10 * 2 + 10 = 30, top 20 * 2 - 20 = 20, and 5
    // units at zoom 2 reach 10 further to 40 and 30.
    EXPECT_EQ(window.GetDirtyRects(), (std::vector<PixelRect>{{30, 20, 40, 30}}));
}

TEST(ZoomableWindow, OverlayMessageFollowsTheDrawingOrigin)
{
    TestZoomableWindow window(200, 100);
    // The origin puts the drawing's left edge at 40 in the window, so the message frame has to
    // begin there and not at the window's own edge.
    window.SetZoomAndOrigin(false, 1, 40, 0);
    window.SetOverlayMessage(u"Message");
    window.Paint();
    const QImage& buffer = window.GetBackBuffer();
    EXPECT_NE(buffer.pixel(40, 50), buffer.pixel(39, 50)) << "the frame's left edge";
    // Both pixels lie left of the frame, so the background there must be even.
    EXPECT_EQ(buffer.pixel(10, 50), buffer.pixel(30, 50));
}

} // namespace
