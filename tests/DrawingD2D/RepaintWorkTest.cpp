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
QtRenderer::WorkMeter Repaint(const std::string& children, float zoom, Drawing::PointF centre)
{
    const std::string bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"600\" Height=\"400\">\r\n"
                              "\t<Children>\r\n" +
                              children + "\t</Children>\r\n</RootElement>\r\n";
    const auto root = TestSupport::ReadProjectDocument(bytes, Drawing::StringBuffer(u"/nowhere/drawing.dorv"));
    const auto colours = Drawing::MakeRefCounted<Drawing::ColorTable>();
    return TestSupport::DrawnThroughQt(root.Get(), colours.Get(), WindowWidth, WindowHeight, zoom, centre);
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
// than the window has pixels, the window's pixels left to Qt's smooth scaling.
TEST(RepaintWork, AShadowReadsABoundedNumberOfSamplesAPixelAtEveryZoom)
{
    const std::string frame = "<Frame X=\"100\" Y=\"100\" Width=\"200\" Height=\"100\" ShadowRadius=\"8\"/>\r\n";
    for (const float zoom : {1.0f, 8.0f, 16.0f, 32.0f, ZoomableWindow::LargestZoom}) {
        SCOPED_TRACE(zoom);
        const QtRenderer::WorkMeter meter = Repaint(frame, zoom, {300, 150});
        EXPECT_GT(meter.blurTaps, 0u);
        EXPECT_LE(double(meter.blurTaps), 100 * WindowPixels);
        if (Drawing::IRenderer::ShadowBlurDeviation * zoom > Drawing::Windows::DirectBlurMaxDeviation) {
            EXPECT_LE(double(meter.blurTaps), WindowPixels);
        }
    }
}

} // namespace
