// What one repaint hands to Qt, read from the renderer's work meter: drawings that once kept the editor busy for
// seconds a repaint at a large zoom hand over, at that zoom, a few times what they hand over at zoom 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DrawingD2D/GaussianBlur.h"
#include "DrawingD2D/QtRenderer.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "RendererCanvas.h"
#include "support/ObjectXml.h"

namespace {

using Drawing::Windows::QtRenderer;
using Drawing::Windows::ZoomableWindow;

constexpr int WindowWidth = 400, WindowHeight = 300;
constexpr double WindowPixels = double(WindowWidth) * WindowHeight;

// The children drawn in play and in design view at the zoom, the window's centre on the drawing point.
QtRenderer::WorkMeter Repaint(const std::string& children, float zoom, Drawing::PointF centre, qreal pixelRatio = 1)
{
    const std::string bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"600\" Height=\"400\">\r\n"
                              "\t<Children>\r\n" +
                              children + "\t</Children>\r\n</RootElement>\r\n";
    const auto root = TestSupport::ReadProjectDocument(bytes, Drawing::StringBuffer(u"/nowhere/drawing.dorv"));
    const auto colours = Drawing::MakeRefCounted<Drawing::ColorTable>();
    return TestSupport::DrawnThroughQt(root.Get(), colours.Get(), WindowWidth, WindowHeight, zoom, centre,
                                       pixelRatio);
}

struct WorkCase {
    const char* name;
    std::string children;
    Drawing::PointF edge; // where the wheel leaves the view: on the element's edge
    float zoom;
};

// The faults seen, each at the zoom where it cost seconds (the renderer is handed whatever transform a
// container or the window gives it, so also beyond the window's largest zoom).
TEST(RepaintWork, ShapesHandOverAtAnyZoomAFewTimesWhatTheyDoAtZoomOne)
{
    const float top = ZoomableWindow::LargestZoom;
    const std::string wideBezier =
        "<Bezier Width=\"300\" LineStyle=\"Dashed\"><Points><Point Coord=\"100;100\"/><Point Coord=\"250;50\"/>"
        "<Point Coord=\"300;250\"/><Point Coord=\"450;200\"/></Points></Bezier>\r\n";
    const std::string closedBezier =
        "<Bezier Width=\"300\" LineStyle=\"Dashed\" ClosedOutline=\"True\"><Points><Point Coord=\"100;100\"/>"
        "<Point Coord=\"250;50\"/><Point Coord=\"300;250\"/><Point Coord=\"450;200\"/><Point Coord=\"400;350\"/>"
        "<Point Coord=\"200;380\"/><Point Coord=\"120;300\"/></Points></Bezier>\r\n";
    const std::string widePolyline =
        "<Polyline Width=\"300\" LineStyle=\"Dashed\"><Points><Point Coord=\"100;100\"/><Point Coord=\"300;120\"/>"
        "<Point Coord=\"200;300\"/><Point Coord=\"450;350\"/></Points></Polyline>\r\n";
    const std::string bevels = [] {
        std::string ten;
        for (int i = 0; i < 10; ++i)
            ten += "<Rectangle X=\"50\" Y=\"50\" Width=\"300\" Height=\"200\" BorderWidth=\"1e6\" BorderStyle=\"Raised\" "
                   "CornerRoundRadius=\"50\"/>\r\n";
        return ten;
    }();
    const WorkCase cases[] = {
        {"a wide dashed Bezier", wideBezier, {250, 50}, top},
        {"a wide dashed closed Bezier", closedBezier, {400, 350}, top},
        {"a wide dashed Bezier, far beyond", wideBezier, {250, 50}, 4096},
        {"a wide dashed polyline", widePolyline, {300, 120}, top},
        {"a wide dashed polyline, far beyond", widePolyline, {300, 120}, 1024},
        {"wide rounded bevels", bevels, {50, 150}, 1},
        {"wide rounded bevels, one notch in", bevels, {50, 150}, 1.5f},
        {"wide rounded bevels at the top", bevels, {50, 150}, top},
        {"a plain ellipse", "<Ellipse CenterX=\"200\" CenterY=\"150\" RadiusX=\"100\" RadiusY=\"80\" BorderWidth=\"2\"/>\r\n",
         {300, 150}, 8192},
        {"a radar's rings of a wide line",
         "<RadarChart Width=\"300\" Height=\"300\" ScaleStep=\"1000\"/>\r\n", {150, 0}, top},
        {"a radar's rings of a wide line, far beyond",
         "<RadarChart Width=\"300\" Height=\"300\" ScaleStep=\"1000\"/>\r\n", {150, 0}, 656},
        {"a radar's rings, wide and many",
         "<RadarChart X=\"150\" Y=\"150\" Width=\"1e6\" Height=\"300\" ScaleStep=\"4294967295\"/>\r\n", {150, 150}, 4},
    };
    for (const WorkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QtRenderer::WorkMeter plain = Repaint(c.children, 1, c.edge);
        const QtRenderer::WorkMeter zoomed = Repaint(c.children, c.zoom, c.edge);
        EXPECT_GT(zoomed.shapes, 0u);
        EXPECT_LE(zoomed.segments, 8 * plain.segments + 256)
            << zoomed.segments << " segments, at zoom 1 " << plain.segments;
        // The largest shape may cover the window's reach, never the device size of the drawing.
        EXPECT_LE(zoomed.largestDeviceArea, 16 * std::max(plain.largestDeviceArea, WindowPixels))
            << zoomed.largestDeviceArea << " pixels, at zoom 1 " << plain.largestDeviceArea;
    }
}

// A frame's shadow blurs over the window's part with a bounded number of samples per pixel, however wide the
// blur the zoom makes. A blur wider than the direct sum takes is read at a lower resolution only: fewer samples
// than the window has pixels, the window's pixels left to Qt's smooth scaling. On a screen of more pixels to a
// unit the blur is as wide in units and reads over the device's pixels, within the same bounds of them.
TEST(RepaintWork, AShadowReadsABoundedNumberOfSamplesAPixelAtEveryZoom)
{
    const std::string frame = "<Frame X=\"100\" Y=\"100\" Width=\"200\" Height=\"100\" ShadowRadius=\"8\"/>\r\n";
    for (const qreal ratio : {1.0, 1.5, 2.0})
        for (const float zoom : {1.0f, 8.0f, 16.0f, 32.0f, ZoomableWindow::LargestZoom}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", pixel ratio " << ratio);
            const double devicePixels = WindowPixels * ratio * ratio;
            const QtRenderer::WorkMeter meter = Repaint(frame, zoom, {300, 150}, ratio);
            EXPECT_GT(meter.blurTaps, 0u);
            EXPECT_LE(double(meter.blurTaps), 100 * devicePixels);
            if (Drawing::IRenderer::ShadowBlurDeviation * zoom * ratio > Drawing::Windows::DirectBlurMaxDeviation) {
                EXPECT_LE(double(meter.blurTaps), devicePixels);
            }
        }
}

// The plain shapes of a dense drawing hand Qt each of their parts without a path made where its points do: a
// polyline's fill as a polygon and its thin stroke as its points, a wide line as the polygon around it; at zoom
// 2, where the polyline's stroke is two device pixels wide, its stroke takes a path. The small polygons, a wide
// line's and a polyline's fill, whatever their slopes, are our own filler's and reach Qt not at all. Per
// element, both views.
TEST(RepaintWork, PlainShapesMakeAtMostAPathAPartTheyDraw)
{
    const struct {
        const char* name;
        std::string element;
        float zoom;
        uint64_t paths; // made a drawing of the element in one view
        uint64_t shapes;
        uint64_t ownFills; // of those shapes
    } cases[] = {
        {"a rounded rectangle", "<Rectangle X=\"10.37\" Y=\"20.2\" Width=\"34.6\" Height=\"21.6\" BorderWidth=\"1.5\" "
                                "CornerRoundRadius=\"3\" FillColor=\"Red\"/>\r\n",
         1, 2, 2, 0},
        {"a wide line", "<Line Width=\"2\" Color=\"Blue\" X0=\"10.4\" Y0=\"20.7\" X1=\"48.8\" Y1=\"47.7\"/>\r\n", 1, 1, 1,
         1},
        {"an ellipse", "<Ellipse FillColor=\"Green\" CenterX=\"30.2\" CenterY=\"35.5\" RadiusX=\"15.4\" RadiusY=\"10.8\"/>\r\n",
         1, 2, 2, 0},
        {"a thin polyline", "<Polyline LineColor=\"Red\" FillColor=\"Yellow\"><Points><Point Coord=\"13.8;41.6\"/>"
                            "<Point Coord=\"21.5;25.4\"/><Point Coord=\"29.2;38.9\"/><Point Coord=\"36.9;24.1\"/>"
                            "<Point Coord=\"44.6;40.3\"/></Points></Polyline>\r\n",
         1, 0, 2, 1},
        {"a polyline two device pixels wide", "<Polyline LineColor=\"Red\" FillColor=\"Yellow\"><Points>"
                                              "<Point Coord=\"13.8;41.6\"/><Point Coord=\"21.5;25.4\"/>"
                                              "<Point Coord=\"29.2;38.9\"/><Point Coord=\"36.9;24.1\"/>"
                                              "<Point Coord=\"44.6;40.3\"/></Points></Polyline>\r\n",
         2, 1, 2, 1},
    };
    constexpr uint64_t copies = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string children;
        for (uint64_t i = 0; i < copies; ++i)
            children += c.element;
        const QtRenderer::WorkMeter meter = Repaint(children, c.zoom, {30, 35});
        // Drawn in play and in design view.
        EXPECT_EQ(meter.pathsMade, 2 * copies * c.paths);
        EXPECT_EQ(meter.shapes, 2 * copies * c.shapes);
        EXPECT_EQ(meter.ownFills, 2 * copies * c.ownFills);
    }
}

// A mimic of many small bevelled panels, as a live value moves them, at whole and fractional places, raised and
// sunken: each panel's body and four sides are small polygons along the axes and diagonals, which the renderer
// fills itself at every whole pixel ratio and zoom by a whole factor. Qt is handed no more for forty panels than
// for one, in play and in design view alike.
TEST(RepaintWork, BevelledPanelsHandQtNothingOfTheirOwnAtWholePixelRatios)
{
    const auto panels = [](int count) {
        std::string children;
        for (int i = 0; i < count; ++i) {
            const double x = 5 + (i % 10) * 18.37, y = 5 + (i / 10) * 30.6;
            children += "<Panel X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) +
                        "\" Width=\"10\" Height=\"17.6\" BorderStyle=\"" + (i % 2 == 0 ? "Raised" : "Sunken") +
                        "\"/>\r\n";
        }
        return children;
    };
    const std::string one = panels(1), forty = panels(40);
    for (const qreal ratio : {1.0, 2.0, 3.0})
        for (const float zoom : {1.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio << ", zoom " << zoom);
            const QtRenderer::WorkMeter single = Repaint(one, zoom, {100, 75}, ratio);
            const QtRenderer::WorkMeter many = Repaint(forty, zoom, {100, 75}, ratio);
            EXPECT_EQ(many.shapes - many.ownFills, single.shapes - single.ownFills)
                << many.shapes << " shapes, " << many.ownFills << " of them our own";
            // Five each, in play and in design view.
            EXPECT_EQ(many.ownFills - single.ownFills, 39u * 5 * 2);
        }
}

} // namespace
