// The editor on a screen of device pixel ratio 2 or 1.5, as a user meets it: a drag of selected elements that
// pauses, a selection with its grab handles, an alarm's flash ticks and the wheel's zoom. What the canvas shows
// after each step, drawn by the renderer's fast paths, the drag's pictures and the copied grab handles, is what
// a repaint of the whole canvas shows of the same state at the same ratio.
#include "Journeys/JourneyFixture.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "DrawingD2D/WindowsBindings/DragPictures.h"
#include "DrawingLib/Elements/Element.h"
#include "EditArea.h"

namespace Journeys {
namespace {

constexpr int CellColumns = 20, CellRows = 15;
constexpr float CellWidth = 30, CellHeight = 26;
// Every fast path draws within the renderer pixel tests' tolerance of the way it stands in for.
constexpr int ChannelTolerance = 1;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The small bordered rectangle the drag journeys move, at the drawing point.
std::string Mover(const char* x, const char* y)
{
    return "\t\t<Rectangle X=\"" + std::string(x) + "\" Y=\"" + y +
           "\" Width=\"20.5\" Height=\"14.25\" BorderWidth=\"1\" FillColor=\"Red\"/>\r\n";
}

// Cells over the 600 × 400 drawing at fractional coordinates, each holding one kind in turn: a bordered
// rectangle, an ellipse, a line (a hairline in every other row) and a polyline; a panel with a rectangle and a
// text inside over the lower right; above them the movers, one of each kind and a panel with a child, whose drag
// shows them above the rest as their order does and keeps them inside the drawing and away from the alarm; and the
// alarm, 3 × 2 at (301, 203), last, flashing from gray to the alarm colour at every tick.
std::string MixedDrawing()
{
    std::string children;
    for (int row = 0; row < CellRows; ++row)
        for (int column = 0; column < CellColumns; ++column) {
            const double x = column * CellWidth, y = row * CellHeight;
            const std::string colour = (row + column) % 3 == 0 ? "Red" : (row + column) % 3 == 1 ? "Gray" : "Blue";
            switch ((row * CellColumns + column) % 4) {
            case 0:
                children += "\t\t<Rectangle Width=\"24.5\" Height=\"19.75\" X=\"" + Number(x + 2.25) + "\" Y=\"" +
                            Number(y + 3.5) + "\" BorderWidth=\"1.5\" FillColor=\"" + colour + "\"/>\r\n";
                break;
            case 1:
                children += "\t\t<Ellipse BorderWidth=\"1\" FillColor=\"" + colour + "\" CenterX=\"" +
                            Number(x + 15.25) + "\" CenterY=\"" + Number(y + 13.5) +
                            "\" RadiusX=\"11.5\" RadiusY=\"9.25\"/>\r\n";
                break;
            case 2:
                children += "\t\t<Line Width=\"" + std::string(row % 2 == 0 ? "0" : "2") + "\" Color=\"" + colour +
                            "\" X0=\"" + Number(x + 3.5) + "\" Y0=\"" + Number(y + 4.25) + "\" X1=\"" +
                            Number(x + 26.75) + "\" Y1=\"" + Number(y + 22.5) + "\"/>\r\n";
                break;
            default:
                children += "\t\t<Polyline Width=\"1\" LineColor=\"" + colour + "\">\r\n\t\t\t<Points>\r\n";
                for (const auto& [dx, dy] : {std::pair{3.25, 20.5}, {10.5, 5.25}, {18.75, 18.5}, {26.5, 6.25}})
                    children += "\t\t\t\t<Point Coord=\"" + Number(x + dx) + ";" + Number(y + dy) + "\"/>\r\n";
                children += "\t\t\t</Points>\r\n\t\t</Polyline>\r\n";
                break;
            }
        }
    children += "\t\t<Panel Width=\"150.5\" Height=\"80.25\" X=\"420.75\" Y=\"290.5\" BorderWidth=\"2\" "
                "FillColor=\"PanelFace\">\r\n\t\t\t<Children>\r\n"
                "\t\t\t\t<Rectangle Width=\"70.5\" Height=\"40.25\" X=\"20.25\" Y=\"8.5\" BorderWidth=\"2\" "
                "FillColor=\"Gray\" CornerRoundRadius=\"12\"/>\r\n"
                "\t\t\t\t<TextBox Width=\"100\" Height=\"22\" X=\"5.5\" Y=\"52.25\" Font=\"Segoe UI;9.0;B;N;N\" "
                "Text=\"PURIFIER\"/>\r\n"
                "\t\t\t</Children>\r\n\t\t</Panel>\r\n";
    children += "\t\t<Rectangle Width=\"40.5\" Height=\"30.25\" X=\"250.25\" Y=\"220.5\" BorderWidth=\"2\" "
                "FillColor=\"Blue\"/>\r\n"
                "\t\t<Ellipse BorderWidth=\"1.5\" FillColor=\"Red\" CenterX=\"320.5\" CenterY=\"242.25\" "
                "RadiusX=\"18.5\" RadiusY=\"12.75\"/>\r\n"
                "\t\t<Line Width=\"0\" Color=\"Black\" X0=\"260.25\" Y0=\"270.5\" X1=\"330.75\" Y1=\"285.25\"/>\r\n"
                "\t\t<Polyline Width=\"3\" LineColor=\"Green\">\r\n\t\t\t<Points>\r\n"
                "\t\t\t\t<Point Coord=\"345.5;225.25\"/>\r\n\t\t\t\t<Point Coord=\"370.25;270.5\"/>\r\n"
                "\t\t\t\t<Point Coord=\"395.75;230.25\"/>\r\n\t\t\t</Points>\r\n\t\t</Polyline>\r\n"
                "\t\t<Panel Width=\"60.5\" Height=\"40.5\" X=\"350.5\" Y=\"280.25\" BorderWidth=\"1\" "
                "FillColor=\"PanelFace\">\r\n\t\t\t<Children>\r\n"
                "\t\t\t\t<Rectangle Width=\"30.5\" Height=\"20.25\" X=\"10.25\" Y=\"8.5\" FillColor=\"Red\"/>\r\n"
                "\t\t\t</Children>\r\n\t\t</Panel>\r\n";
    return children + "\t\t<Rectangle X=\"301\" Y=\"203\" Width=\"3\" Height=\"2\" FillColor=\"Gray\" "
                      "BorderWidth=\"1\" Flash=\"True\" FlashFast=\"True\"/>\r\n";
}

// How two pictures of the canvas differ: in how many pixels beyond the tolerance, by how much at most, where.
struct Difference {
    int pixels = 0;
    int largest = 0;
    QRect where;
};

Difference Compare(const QImage& shown, const QImage& whole, int tolerance = ChannelTolerance)
{
    Difference d;
    if (shown.size() != whole.size()) {
        d.pixels = -1;
        return d;
    }
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
            const int largest = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            d.largest = std::max(d.largest, largest);
            if (largest > tolerance) {
                ++d.pixels;
                d.where |= QRect(x, y, 1, 1);
            }
        }
    return d;
}

class PixelRatioJourneysTest : public JourneyFixture, public testing::WithParamInterface<double> {
protected:
    // Opens the drawing at the row's ratio; false when the journey runs in a process of its own at it.
    bool OpenAtRatio()
    {
        if (!RunsAtPixelRatio(GetParam()))
            return false;
        OpenDrawingText("mixed.dorv", MixedDrawing(), QSize(1400, 900));
        EXPECT_EQ(CanvasWidget()->devicePixelRatioF(), GetParam());
        EXPECT_EQ(Canvas().GetBackBuffer().devicePixelRatio(), GetParam());
        return HasWindow();
    }

    // The canvas's pixels as the window shows them.
    QImage Shown() const { return CanvasWidget()->grab().toImage(); }

    // The same state repainted as a whole, without the drag's pictures, which stay for the steps after.
    QImage WholeRepaint()
    {
        Drawing::Windows::DragPictures& pictures = Canvas().GetDragPictures();
        pictures.SetSuspended(true);
        Canvas().InvalidateRect(nullptr);
        Wait(0);
        pictures.SetSuspended(false);
        return Shown();
    }

    // Lets the canvas come to rest: the hints slide in on the clock, and each flash tick repaints the alarm.
    void WaitUntilStill()
    {
        for (int turn = 0; turn < 100; ++turn) {
            const uint32_t counter = FlashCounter();
            const QImage before = Shown();
            Wait(80);
            if (FlashCounter() == counter && Shown() == before)
                return;
        }
        ADD_FAILURE() << "the canvas never came to rest";
    }

    // What the canvas shows now against a whole repaint of the same state, both within one flash phase: the
    // ticks are held meanwhile, however long a repaint takes on a slow machine.
    void ExpectShownAsAWholeRepaintShows(const std::string& step, int tolerance = ChannelTolerance)
    {
        ExpectNoFatalReports(step);
        HoldTicks(true);
        WaitUntilStill();
        const uint32_t counter = FlashCounter();
        const QImage shown = Shown();
        const QImage whole = WholeRepaint();
        EXPECT_EQ(FlashCounter(), counter) << step << ": the flash phase turned while the ticks were held";
        HoldTicks(false);
        const Difference d = Compare(shown, whole, tolerance);
        EXPECT_EQ(d.pixels, 0) << step << ": the canvas differs from a whole repaint by up to " << d.largest
                               << " in " << d.pixels << " pixels within (" << d.where.x() << ", " << d.where.y()
                               << ") " << d.where.width() << " x " << d.where.height() << " device pixels of "
                               << shown.width() << " x " << shown.height();
    }

    // The pointer moved to the pixel with the left button held, handled before the next input.
    void MoveHeld(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, CanvasWidget()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(CanvasWidget(), &move);
        Wait(0);
    }

    // The drawing's last element selected, pressed on and dragged in up to ten steps of odd and even window
    // pixels, then dropped: after each, the canvas shows the very pixels a whole repaint shows.
    void DragTheLastElementInSteps(size_t steps = 10)
    {
        Drawing::Element* moved = TopLevelElements().back();
        QPoint at = CentreOf(moved);
        Click(at);
        ASSERT_EQ(Selected(), std::vector<Drawing::Element*>{moved});
        QTest::mousePress(CanvasWidget(), Qt::LeftButton, {}, at);
        const QPoint moves[] = {QPoint(37, 41), QPoint(29, 33), QPoint(41, 27), QPoint(53, 9),   QPoint(61, 23),
                                QPoint(47, 31), QPoint(58, -12), QPoint(44, 36), QPoint(67, -41), QPoint(71, 5)};
        for (size_t step = 0; step < std::min(steps, std::size(moves)); ++step) {
            at += moves[step];
            MoveHeld(at);
            ExpectShownAsAWholeRepaintShows("drag step " + std::to_string(step + 1), 0);
        }
        QTest::mouseRelease(CanvasWidget(), Qt::LeftButton, {}, at);
        Wait(0);
        ExpectShownAsAWholeRepaintShows("dropped", 0);
    }

    // The drawing opened, shown as a whole repaint shows it, and its last element dragged (see above).
    void OpenAndDragTheLastElement(const char* name, const std::string& text, size_t steps = 10)
    {
        OpenDrawingText(name, text, QSize(1400, 900));
        ASSERT_TRUE(HasWindow());
        ExpectShownAsAWholeRepaintShows("opened", 0);
        DragTheLastElementInSteps(steps);
    }

    void WaitForFlashTicks(uint32_t ticks)
    {
        const uint32_t wanted = FlashCounter() + ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return FlashCounter() >= wanted; }, 60000)) << "no flash ticks";
        Wait(0);
    }

    Drawing::Element* Cell(int row, int column) const
    {
        return TopLevelElements()[size_t(row * CellColumns + column)];
    }
    Drawing::Element* Panel() const { return TopLevelElements()[size_t(CellRows * CellColumns)]; }
    // The rectangle, ellipse, line, polyline and panel above the cells and the panel.
    std::vector<Drawing::Element*> Movers() const
    {
        const std::vector<Drawing::Element*> all = TopLevelElements();
        return {all.begin() + CellRows * CellColumns + 1, all.end() - 1};
    }
};

// The movers selected with Ctrl, pressed on and dragged over the cells and the panel in steps of odd and even
// window pixels (whole and half device pixels at 1.5), with a pause of two flash ticks, then released.
TEST_P(PixelRatioJourneysTest, ADragThatPausesShowsAtEveryStepWhatAWholeRepaintShows)
{
    if (!OpenAtRatio())
        return;
    ExpectShownAsAWholeRepaintShows("opened");
    const std::vector<Drawing::Element*> movers = Movers();
    ASSERT_EQ(movers.size(), 5u);
    Drawing::Element* pressed = movers.front();
    Click(CentreOf(pressed));
    for (size_t i = 1; i < movers.size(); ++i)
        Click(CentreOf(movers[i]), Qt::ControlModifier);
    ASSERT_EQ(Selected().size(), movers.size());
    ExpectShownAsAWholeRepaintShows("selected");
    const Drawing::PointF before = pressed->GetLocation();
    const uint32_t steps = UndoCount();
    const QPoint from = CentreOf(pressed);
    QTest::mousePress(CanvasWidget(), Qt::LeftButton, {}, from);
    Drawing::Windows::DragPictures& pictures = Canvas().GetDragPictures();
    const uint32_t fromSprite = pictures.GetPaintsFromSprite();
    QPoint at = from;
    int step = 0;
    const auto stepBy = [&](QPoint by) {
        at += by;
        MoveHeld(at);
        ExpectShownAsAWholeRepaintShows("drag step " + std::to_string(++step));
    };
    // Odd and even window pixels: at 1.5 some moves are whole device pixels, which the dragged ones' picture
    // serves, and some are not, which are drawn anew.
    for (const QPoint by :
         {QPoint(20, 10), QPoint(13, 7), QPoint(13, 7), QPoint(24, 0), QPoint(-11, 16), QPoint(31, 22)})
        stepBy(by);
    EXPECT_GT(pictures.GetPaintsFromSprite(), fromSprite) << "steps shown from the dragged elements' picture";
    WaitForFlashTicks(2);
    ExpectShownAsAWholeRepaintShows("the pause");
    for (const QPoint by : {QPoint(18, 12), QPoint(9, -5)})
        stepBy(by);
    QTest::mouseRelease(CanvasWidget(), Qt::LeftButton, {}, at);
    Wait(0);
    EXPECT_EQ(UndoCount(), steps + 1) << "one move";
    EXPECT_NE(pressed->GetLocation().x, before.x) << "moved";
    EXPECT_FALSE(pictures.HasPicture()) << "the pictures go with the drag";
    ExpectShownAsAWholeRepaintShows("the drop");
}

// One element selected, more added with Ctrl and moved with the arrow keys, all with Ctrl+A, and none by a click
// beside the drawing: the grab handles come, move and go as a whole repaint draws them.
TEST_P(PixelRatioJourneysTest, TheGrabHandlesOfASelectionShowAsAWholeRepaintDrawsThem)
{
    if (!OpenAtRatio())
        return;
    Click(CentreOf(Cell(2, 2)));
    ExpectShownAsAWholeRepaintShows("one selected");
    Click(CentreOf(Cell(3, 9)), Qt::ControlModifier);
    Click(CentreOf(Panel()), Qt::ControlModifier);
    ASSERT_EQ(Selected().size(), 3u);
    ExpectShownAsAWholeRepaintShows("three selected");
    // Moved with the arrow keys, the handles repainted with them.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Right, Qt::KeyboardModifiers()},
                                         {Qt::Key_Down, Qt::KeyboardModifiers()},
                                         {Qt::Key_Left, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        PressKey(CanvasWidget(), key, modifiers);
        const std::string named = QKeySequence(key | modifiers).toString().toStdString();
        ExpectShownAsAWholeRepaintShows("three moved by the key " + named);
    }
    PressKey(CanvasWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected().size(), TopLevelElements().size());
    ExpectShownAsAWholeRepaintShows("all selected");
    const std::optional<QPoint> empty = EmptyCanvasPixel();
    ASSERT_TRUE(empty.has_value());
    Click(*empty);
    EXPECT_TRUE(Selected().empty());
    ExpectShownAsAWholeRepaintShows("none selected");
}

// The alarm left to flash, then with everything selected, whose grab handles cover it and its neighbours: each
// tick repaints it in its phase as a whole repaint draws it, handles and all.
TEST_P(PixelRatioJourneysTest, AFlashTickRepaintsTheAlarmAsAWholeRepaintDrawsIt)
{
    if (!OpenAtRatio())
        return;
    // The alarm with its border, in device pixels, and what it showed at each tick with the flash counter then.
    const QRect alarm = QRect(PixelOf(299, 201) * GetParam(), PixelOf(306, 207) * GetParam());
    std::vector<std::pair<uint32_t, QImage>> seen;
    for (int tick = 1; tick <= 3; ++tick) {
        WaitForFlashTicks(1);
        seen.emplace_back(FlashCounter(), Shown().copy(alarm));
        ExpectShownAsAWholeRepaintShows("flash tick " + std::to_string(tick));
    }
    // It flashes fast: its phase turns at every tick.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].second == seen[0].second, seen[i].first % 2 == seen[0].first % 2)
            << "the alarm at ticks " << seen[0].first << " and " << seen[i].first;
    PressKey(CanvasWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected().size(), TopLevelElements().size());
    for (int tick = 1; tick <= 3; ++tick) {
        WaitForFlashTicks(1);
        ExpectShownAsAWholeRepaintShows("flash tick " + std::to_string(tick) + " with everything selected");
    }
}

// The wheel turned in over a point of the drawing and back out, with and without elements selected: after each
// zoom comes to rest the canvas shows what a whole repaint shows.
TEST_P(PixelRatioJourneysTest, TheWheelsZoomShowsWhatAWholeRepaintShows)
{
    if (!OpenAtRatio())
        return;
    const auto turn = [&](QPoint at, int notches) {
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent wheel(at, CanvasWidget()->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(CanvasWidget(), &wheel);
            Wait(0);
        }
        // The zoom's animation runs on the canvas's paints.
        for (int round = 0; round < 500 && Canvas().GetZoom() != Canvas().GetTargetZoom(); ++round)
            Wait(20);
        EXPECT_EQ(Canvas().GetZoom(), Canvas().GetTargetZoom());
    };
    const float zoom = Canvas().GetZoom();
    turn(PixelOf(305.5f, 201.25f), 3);
    EXPECT_GT(Canvas().GetZoom(), zoom);
    ExpectShownAsAWholeRepaintShows("zoomed in");
    Click(CentreOf(Cell(7, 10)));
    turn(PixelOf(290.25f, 190.5f), 2);
    ExpectShownAsAWholeRepaintShows("zoomed in further with one selected");
    turn(PixelOf(280.75f, 200.25f), -4);
    ExpectShownAsAWholeRepaintShows("zoomed out");
}

// Shapes without a border and without a fill over many tiles: nothing of them shows while playing, but the design
// view outlines them. Each one pressed on its outline and dragged in steps, then released, and the drag undone:
// no outline is left behind where it lay.
TEST_P(PixelRatioJourneysTest, ADraggedShapeWithoutBorderOrFillLeavesNoOutlineBehind)
{
    if (!RunsAtPixelRatio(GetParam()))
        return;
    const std::string shapes =
        "\t\t<Rectangle X=\"100.5\" Y=\"80.25\" Width=\"60.5\" Height=\"40.25\" BorderWidth=\"0\" "
        "FillColor=\"Transparent\"/>\r\n"
        "\t\t<Ellipse CenterX=\"260.25\" CenterY=\"100.5\" RadiusX=\"30.5\" RadiusY=\"20.25\" BorderWidth=\"-3\" "
        "FillColor=\"Transparent\"/>\r\n"
        "\t\t<Panel X=\"380.75\" Y=\"70.5\" Width=\"70.5\" Height=\"50.25\" BorderWidth=\"0\" "
        "FillColor=\"Transparent\"/>\r\n";
    OpenDrawingText("unseen.dorv", CheckeredTiles(40, 25) + shapes, QSize(1400, 900));
    ASSERT_TRUE(HasWindow());
    const std::vector<Drawing::Element*> all = TopLevelElements();
    ASSERT_EQ(all.size(), 40u * 25u + 3u);
    // A point on each one's outline, where a press picks it.
    const struct {
        const char* name;
        Drawing::PointF outline;
    } cases[] = {{"the rectangle", {100.75f, 100.5f}}, {"the ellipse", {229.9f, 100.5f}}, {"the panel", {381, 95.5f}}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = cases[i].name;
        Drawing::Element* shape = all[all.size() - 3 + i];
        const uint32_t steps = UndoCount();
        const Drawing::PointF before = shape->GetLocation();
        QPoint at = PixelOf(cases[i].outline.x, cases[i].outline.y);
        Click(at);
        ASSERT_EQ(Selected(), std::vector<Drawing::Element*>{shape}) << name << " picked by its outline";
        ExpectShownAsAWholeRepaintShows(name + " selected");
        QTest::mousePress(CanvasWidget(), Qt::LeftButton, {}, at);
        int step = 0;
        for (const QPoint by : {QPoint(17, 9), QPoint(23, 14), QPoint(-9, 21), QPoint(31, -6)}) {
            at += by;
            MoveHeld(at);
            ExpectShownAsAWholeRepaintShows(name + ", drag step " + std::to_string(++step));
        }
        QTest::mouseRelease(CanvasWidget(), Qt::LeftButton, {}, at);
        Wait(0);
        EXPECT_EQ(UndoCount(), steps + 1) << name << " moved";
        ExpectShownAsAWholeRepaintShows(name + " dropped");
        // Away from the shape, so that the undone move repaints a shape that is not selected.
        Click(*EmptyCanvasPixel());
        PressKey(CanvasWidget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(shape->GetLocation(), before) << name << " back";
        ExpectShownAsAWholeRepaintShows(name + " moved back by the undo");
    }
}

// Elements filled or stroked with gradients and pictures the zoom scales (fill bars, lit rectangles, a button, a lit
// and a bevelled ellipse, a hatched rectangle), in a panel that clips and in a turned one, and a small rectangle
// dragged across them in steps: the canvas shows at each step the very pixels a whole repaint shows, the
// gradients' included, which Qt once worked out a level apart where a repaint's clip started its spans.
TEST_P(PixelRatioJourneysTest, ADragAcrossGradientsShowsTheirVeryPixelsAsAWholeRepaint)
{
    if (!RunsAtPixelRatio(GetParam()))
        return;
    const std::string gradients =
        "\t\t\t\t<FillBar X=\"-20.5\" Y=\"8.25\" Width=\"167\" Height=\"30\" FillDirection=\"LeftToRight\" "
        "RangeBegin=\"0\" RangeEnd=\"100\" LimitType=\"HighAndVeryHigh\" FirstLimit=\"30\" SecondLimit=\"60\" "
        "Value=\"88.3\" NormalColor=\"Orange\" BorderWidth=\"2\" LimitMarkerType=\"None\"/>\r\n"
        "\t\t\t\t<Rectangle X=\"-20.25\" Y=\"45.5\" Width=\"161\" Height=\"30\" FillColor=\"Green\" "
        "LightingStyle=\"Horizontal\" BorderWidth=\"0\"/>\r\n"
        "\t\t\t\t<Ellipse CenterX=\"60.25\" CenterY=\"100.5\" RadiusX=\"83\" RadiusY=\"18\" FillColor=\"Cyan\" "
        "LightingStyle=\"Radial\" BorderWidth=\"5\" BorderStyle=\"Raised\"/>\r\n"
        "\t\t\t\t<Button X=\"-20.25\" Y=\"125.5\" Width=\"161\" Height=\"25\" Text=\"\"/>\r\n"
        "\t\t\t\t<Rectangle X=\"-20.25\" Y=\"155.5\" Width=\"161\" Height=\"20\" FillColor=\"Cyan\" "
        "FillPattern=\"SmallWaves\" FillPatternColor=\"Orange\" BorderWidth=\"0\"/>\r\n";
    const auto panel = [&](const char* x, const char* rotation) {
        return "\t\t<Panel X=\"" + std::string(x) + "\" Y=\"60.5\" Width=\"120\" Height=\"180\" BorderWidth=\"0\" "
               "FillColor=\"White\" ClipToBounds=\"True\" Rotation=\"" + rotation + "\">\r\n\t\t\t<Children>\r\n" +
               gradients + "\t\t\t</Children>\r\n\t\t</Panel>\r\n";
    };
    const std::string mover = Mover("40.25", "40.5");
    OpenAndDragTheLastElement("gradients.dorv", panel("60.25", "0") + panel("300.75", "25") + mover, 8);
}

// A picture of many colours, each pixel unlike its neighbours, so that a source pixel taken for another shows.
QImage PictureOfManyColours()
{
    QImage picture(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba((x * 37 + y * 11) % 256, (x * x + y * 5) % 256, (x * 3 + y * y) % 256,
                                         x % 5 == 0 ? 160 : 255));
    return picture;
}

// Pictures stretched over more pixels than they hold, faded and not, in a panel that clips, in a turned one and
// by themselves, and a small rectangle dragged across them in steps: the canvas shows at each step the very
// pixels a whole repaint shows, which Qt once scaled a level or a source pixel apart where a repaint's clip
// started its spans.
TEST_P(PixelRatioJourneysTest, ADragAcrossStretchedPicturesShowsTheirVeryPixelsAsAWholeRepaint)
{
    if (!RunsAtPixelRatio(GetParam()))
        return;
    ASSERT_TRUE(PictureOfManyColours().save(Path("many-colours.png")));
    const std::string file = Path("many-colours.png").toStdString();
    const auto picture = [&](const char* x, const char* y, const char* width, const char* height) {
        return "\t\t\t\t<Bitmap X=\"" + std::string(x) + "\" Y=\"" + y + "\" Width=\"" + width + "\" Height=\"" +
               height + "\" FilePath=\"" + file + "\"/>\r\n";
    };
    const std::string pictures = picture("-20.5", "8.25", "167.25", "70.5") + picture("10.25", "90.75", "61", "73.5");
    const auto panel = [&](const char* x, const char* rotation) {
        return "\t\t<Panel X=\"" + std::string(x) + "\" Y=\"60.5\" Width=\"120\" Height=\"150\" BorderWidth=\"0\" "
               "FillColor=\"White\" ClipToBounds=\"True\" Rotation=\"" + rotation + "\">\r\n\t\t\t<Children>\r\n" +
               pictures + "\t\t\t</Children>\r\n\t\t</Panel>\r\n";
    };
    const std::string mover = Mover("40.25", "40.5");
    OpenAndDragTheLastElement("pictures.dorv", panel("60.25", "0") + panel("300.75", "25") +
                                                   picture("520.5", "70.25", "130.75", "90.5") + mover);
}

// Lines and a polyline reaching thousands of units beyond the window, wide and thin, in a panel that clips and by
// themselves, and a small rectangle dragged across them: the canvas shows at each step the very pixels a whole
// repaint shows. Such a shape is cut before Qt draws it, once to the part repainted, whose other corners smoothed
// its edges a level apart.
TEST_P(PixelRatioJourneysTest, ADragAcrossLinesReachingFarBeyondTheWindowShowsTheirVeryPixelsAsAWholeRepaint)
{
    if (!RunsAtPixelRatio(GetParam()))
        return;
    std::string lines;
    for (int i = 0; i < 4; ++i) {
        const std::string y = Number(20.25 + i * 31.5), width = i < 2 ? "3" : "0.5";
        lines += "\t\t\t\t<Line Width=\"" + width + "\" Color=\"Blue\" X0=\"-6000.5\" Y0=\"" + y +
                 "\" X1=\"6100.25\" Y1=\"" + Number(70.75 + i * 23.25) + "\"/>\r\n";
    }
    lines += "\t\t\t\t<Polyline Width=\"2.5\" LineColor=\"Green\">\r\n\t\t\t\t\t<Points>\r\n"
             "\t\t\t\t\t\t<Point Coord=\"-5000.5;10.25\"/>\r\n\t\t\t\t\t\t<Point Coord=\"80.25;150.5\"/>\r\n"
             "\t\t\t\t\t\t<Point Coord=\"7000.75;-20.5\"/>\r\n\t\t\t\t\t</Points>\r\n\t\t\t\t</Polyline>\r\n";
    const std::string panel = "\t\t<Panel X=\"300.75\" Y=\"60.5\" Width=\"220\" Height=\"180\" BorderWidth=\"0\" "
                              "FillColor=\"White\" ClipToBounds=\"True\">\r\n\t\t\t<Children>\r\n" +
                              lines + "\t\t\t</Children>\r\n\t\t</Panel>\r\n";
    const std::string mover = Mover("240.25", "40.5");
    OpenAndDragTheLastElement("far.dorv", lines + panel + mover);
}

// Thin outlines and lines (narrower than a device pixel, of one, hairlines) and a stretched picture in a panel,
// played with the panel clipping its children and again with it not: within the panel the canvas shows the same
// pixels, which Qt's thin-pen stroker once blended a level apart under the panel's clip, and its scaler moved.
TEST_P(PixelRatioJourneysTest, ThinStrokesAndPicturesInAPanelShowTheSameWhetherItClipsOrNot)
{
    if (!RunsAtPixelRatio(GetParam()))
        return;
    ASSERT_TRUE(PictureOfManyColours().save(Path("many-colours.png")));
    std::string children = "\t\t\t\t<Bitmap X=\"-12.5\" Y=\"100.25\" Width=\"150.25\" Height=\"60.5\" FilePath=\"" +
                           Path("many-colours.png").toStdString() + "\"/>\r\n";
    const char* const widths[] = {"0.3", "0.5", "0.6667", "0", "1"};
    for (int i = 0; i < 10; ++i) {
        const double x = -15.25 + i % 5 * 31.5, y = 5.5 + i / 5 * 45.25;
        const std::string width = widths[i % 5];
        children += "\t\t\t\t<Rectangle Width=\"27.5\" Height=\"30.25\" X=\"" + Number(x) + "\" Y=\"" + Number(y) +
                    "\" BorderWidth=\"" + width + "\" FillColor=\"Transparent\" CornerRoundRadius=\"" +
                    (i % 2 == 0 ? "0" : "6") + "\"/>\r\n\t\t\t\t<Line Width=\"" + width + "\" Color=\"Blue\" X0=\"" +
                    Number(x + 2.25) + "\" Y0=\"" + Number(y + 36.5) + "\" X1=\"" + Number(x + 40.75) + "\" Y1=\"" +
                    Number(y + 3.25) + "\"/>\r\n";
    }
    const auto drawing = [&](bool clips) {
        return "\t\t<Panel X=\"100.25\" Y=\"80.5\" Width=\"120.5\" Height=\"150.25\" BorderWidth=\"0\" "
               "FillColor=\"White\" ClipToBounds=\"" + std::string(clips ? "True" : "False") +
               "\">\r\n\t\t\t<Children>\r\n" + children + "\t\t\t</Children>\r\n\t\t</Panel>\r\n";
    };
    std::vector<QImage> shown;
    for (const bool clips : {true, false}) {
        OpenDrawingText(clips ? "clipping.dorv" : "not-clipping.dorv", drawing(clips), QSize(1400, 900));
        ASSERT_TRUE(HasWindow());
        // A panel clips its children while the drawing plays; the design view shows them whole.
        Start();
        ASSERT_TRUE(IsPlaying());
        WaitForCanvasAtRest();
        ExpectNoFatalReports(clips ? "the panel clipping" : "the panel not clipping");
        shown.push_back(ShownCanvas());
    }
    // Within the panel, a unit in from its sides, where the clip lets every device pixel through.
    const QPoint topLeft = PixelOf(101.25f, 81.5f), bottomRight = PixelOf(219.75f, 229.75f);
    const qreal ratio = GetParam();
    const QRect inside(QPoint(int(std::ceil(topLeft.x() * ratio)), int(std::ceil(topLeft.y() * ratio))),
                       QPoint(int(std::floor(bottomRight.x() * ratio)) - 1,
                              int(std::floor(bottomRight.y() * ratio)) - 1));
    ASSERT_EQ(shown[0].size(), shown[1].size());
    const Difference d = Compare(shown[0].copy(inside), shown[1].copy(inside), 0);
    EXPECT_EQ(d.pixels, 0) << "the clipping panel differs from the one that does not clip by up to " << d.largest
                           << " in " << d.pixels << " pixels";
}

// A frame showing a drawing whose panel clips thin lines and outlines reaching past it, which the editor shows
// faintly where the clip cuts them away, and a small rectangle dragged across it: the canvas shows at each step
// the very pixels a whole repaint shows, the faint strokes' included, which Qt's thin-pen stroker once blended a
// level apart where a repaint clipped them.
TEST_P(PixelRatioJourneysTest, ADragAcrossAFrameShowsWhatItsPanelClipsAwayAsAWholeRepaint)
{
    if (!RunsAtPixelRatio(GetParam()))
        return;
    std::string strokes;
    const char* const widths[] = {"0.3", "0.5", "0.6667", "0"};
    for (int i = 0; i < 8; ++i) {
        const double x = -25.25 + i % 4 * 41.5, y = -10.5 + i / 4 * 55.25;
        strokes += "<Rectangle Width=\"37.5\" Height=\"40.25\" X=\"" + Number(x) + "\" Y=\"" + Number(y) +
                   "\" BorderWidth=\"" + widths[i % 4] + "\" FillColor=\"Transparent\"/>\r\n<Line Width=\"" +
                   widths[i % 4] + "\" Color=\"Blue\" X0=\"" + Number(x + 2.25) + "\" Y0=\"" + Number(y + 46.5) +
                   "\" X1=\"" + Number(x + 50.75) + "\" Y1=\"" + Number(y + 3.25) + "\"/>\r\n";
    }
    const std::string shown = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" Height=\"160\">"
                              "\r\n<Children>\r\n<Panel X=\"30.25\" Y=\"20.5\" Width=\"120.5\" Height=\"100.25\" "
                              "BorderWidth=\"0\" FillColor=\"White\" ClipToBounds=\"True\">\r\n<Children>\r\n" +
                              strokes + "</Children>\r\n</Panel>\r\n</Children>\r\n</RootElement>\r\n";
    QFile file(Path("shown.dorv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(shown.data(), qint64(shown.size()));
    file.close();
    const std::string frame = "\t\t<Frame Path=\"" + Path("shown.dorv").toStdString() +
                              "\" X=\"200.25\" Y=\"80.5\" Width=\"200\" Height=\"160\"/>\r\n";
    const std::string mover = Mover("180.25", "60.5");
    OpenAndDragTheLastElement("framed.dorv", frame + mover);
}

std::string RatioName(const testing::TestParamInfo<double>& info)
{
    return info.param == 1.5 ? "Ratio1_5" : "Ratio" + Number(info.param);
}

INSTANTIATE_TEST_SUITE_P(AtRatios, PixelRatioJourneysTest, testing::Values(1.0, 1.5, 2.0), RatioName);

} // namespace
} // namespace Journeys
