// Gradients and scaled pictures under a clip: Qt works their colours out along each span from its first pixel,
// so a clip that starts a span (a repaint of part of the window, a container that clips) once shifted the
// colours after it by a level from those a repaint of the whole window gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingD2D/D2DWindow.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "RendererCanvas.h"
#include "support/DifferingPixels.h"
#include "support/DrawTree.h"
#include "support/ObjectXml.h"

namespace {

using namespace Drawing;

constexpr int GradientWindowWidth = 240, GradientWindowHeight = 160;

// A window that draws a drawing's tree on white at a zoom that puts its edges between pixels.
class GradientDrawingWindow : public TestSupport::AtPixelRatio<Windows::D2DWindow> {
public:
    explicit GradientDrawingWindow(const std::string& children) : AtPixelRatio(TestSupport::SharedGraphics())
    {
        const std::string bytes =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"240\" Height=\"160\">\r\n"
            "\t<Children>\r\n" +
            children + "\t</Children>\r\n</RootElement>\r\n";
        _root = TestSupport::ReadProjectDocument(bytes, StringBuffer(u"/nowhere/drawing.dorv"));
        _colours = MakeRefCounted<ColorTable>();
        resize(GradientWindowWidth, GradientWindowHeight);
    }

    // Runs one paint now, as the next paint message would.
    void Paint() { (void)grab(); }

protected:
    void Render() override
    {
        const Rect all{0, 0, float(GradientWindowWidth), float(GradientWindowHeight)};
        FillRectangle(0xFFFFFFFF, LightingStyle::None, 0, FillPattern::Solid, 0, &all, 0);
        const Matrix3x2 zoom{1.37f, 0, 0, 1.37f, 0.3f, -0.2f};
        SetTransform(&zoom);
        DrawContext context;
        context.colorTable = _colours.Get();
        DrawTree(_root.Get(), *this, context);
    }

private:
    RefCountedPtr<ProjectRootElement> _root;
    RefCountedPtr<ColorTable> _colours;
};

// The element inside a panel that reaches past the panel's sides, the panel clipping it or not, turned or not.
std::string InPanel(const std::string& element, bool clips, int rotation)
{
    return "<Panel X=\"30\" Y=\"20\" Width=\"120\" Height=\"75\" BorderWidth=\"0\" FillColor=\"White\" Rotation=\"" +
           std::to_string(rotation) + "\" ClipToBounds=\"" + (clips ? "True" : "False") +
           "\">\r\n<Children>\r\n" + element + "</Children>\r\n</Panel>\r\n";
}

QImage PaintedWhole(const std::string& children, qreal ratio)
{
    GradientDrawingWindow window(children);
    window.SetPixelRatio(ratio);
    window.show();
    window.Paint();
    return window.GetBackBuffer().copy();
}

struct GradientKind {
    const char* name;
    std::string element; // in the panel's units: 120 x 75, the element reaching past its sides
};

// Every element kind that fills or strokes with a gradient or a picture the zoom scales.
std::vector<GradientKind> GradientKinds()
{
    return {
        {"a plain rectangle, for the smoothed edges of a turned clip",
         "<Rectangle X=\"-20.3\" Y=\"10.6\" Width=\"161\" Height=\"52\" FillColor=\"Green\" BorderWidth=\"0\"/>\r\n"},
        {"a fill bar filling left to right through its limits",
         "<FillBar X=\"-22.5\" Y=\"8.3\" Width=\"167\" Height=\"50\" FillDirection=\"LeftToRight\" RangeBegin=\"0\" "
         "RangeEnd=\"100\" LimitType=\"HighAndVeryHigh\" FirstLimit=\"30\" SecondLimit=\"60\" Value=\"88.3\" "
         "NormalColor=\"Orange\" BorderWidth=\"2\" LimitMarkerType=\"None\"/>\r\n"},
        {"a fill bar filling right to left from a begin value",
         "<FillBar X=\"-22.5\" Y=\"8.3\" Width=\"167\" Height=\"50\" FillDirection=\"RightToLeft\" RangeBegin=\"0\" "
         "RangeEnd=\"100\" LimitType=\"LowAndHigh\" FirstLimit=\"15\" SecondLimit=\"80\" UseBeginValue=\"True\" "
         "BeginValue=\"5\" Value=\"93.1\" BorderWidth=\"2\" LimitMarkerType=\"None\"/>\r\n"},
        {"a fill bar filling bottom to top",
         "<FillBar X=\"30.2\" Y=\"-20.4\" Width=\"60\" Height=\"120\" FillDirection=\"BottomToTop\" RangeBegin=\"0\" "
         "RangeEnd=\"100\" LimitType=\"OnlyHigh\" SecondLimit=\"70\" Value=\"91.7\" BorderWidth=\"2\" LimitMarkerType=\"None\"/>\r\n"},
        {"a rectangle lit horizontally",
         "<Rectangle X=\"-20.3\" Y=\"10.6\" Width=\"161\" Height=\"52\" FillColor=\"Green\" LightingStyle=\"Horizontal\" "
         "BorderWidth=\"0\"/>\r\n"},
        {"a rectangle lit vertically, its corners rounded",
         "<Rectangle X=\"-20.3\" Y=\"10.6\" Width=\"161\" Height=\"52\" FillColor=\"Green\" LightingStyle=\"Vertical\" "
         "CornerRoundRadius=\"9\" BorderWidth=\"0\"/>\r\n"},
        {"a rectangle lit radially",
         "<Rectangle X=\"-20.3\" Y=\"10.6\" Width=\"161\" Height=\"52\" FillColor=\"Cyan\" LightingStyle=\"Radial\" "
         "BorderWidth=\"0\"/>\r\n"},
        {"a rectangle filled with a linear gradient",
         "<Rectangle X=\"-20.3\" Y=\"-12.6\" Width=\"161\" Height=\"99\" FillColor=\"Orange\" "
         "LightingStyle=\"LinearGradient\" BorderWidth=\"0\"/>\r\n"},
        {"a button", "<Button X=\"-20.3\" Y=\"10.6\" Width=\"161\" Height=\"52\" Text=\"\"/>\r\n"},
        {"an ellipse lit radially",
         "<Ellipse CenterX=\"60.2\" CenterY=\"37.4\" RadiusX=\"83\" RadiusY=\"31\" FillColor=\"Cyan\" "
         "LightingStyle=\"Radial\" BorderWidth=\"0\"/>\r\n"},
        {"a raised ellipse",
         "<Ellipse CenterX=\"60.2\" CenterY=\"37.4\" RadiusX=\"83\" RadiusY=\"31\" FillColor=\"Green\" "
         "BorderWidth=\"7\" BorderStyle=\"Raised\"/>\r\n"},
        {"a sunken ellipse",
         "<Ellipse CenterX=\"60.2\" CenterY=\"37.4\" RadiusX=\"83\" RadiusY=\"31\" FillColor=\"Green\" "
         "BorderWidth=\"7\" BorderStyle=\"Sunken\"/>\r\n"},
        {"a hatched rectangle, its picture scaled by the zoom",
         "<Rectangle X=\"-20.3\" Y=\"10.6\" Width=\"161\" Height=\"52\" FillColor=\"Cyan\" FillPattern=\"SmallWaves\" "
         "FillPatternColor=\"Orange\" BorderWidth=\"0\"/>\r\n"},
    };
}

struct GradientContainer {
    const char* name;
    bool clips;
    int rotation;
};

const GradientContainer GradientContainers[] = {
    {"in a panel that does not clip", false, 0},
    {"in a panel that clips (a rectangle)", true, 0},
    {"in a turned panel that clips (a path)", true, 30},
};

struct GradientRepaint {
    const char* name;
    std::vector<RectF> parts;
};

const GradientRepaint GradientRepaints[] = {
    {"one part", {{83.3f, 21, 144, 113}}},
    {"several parts", {{0, 0, 61, 45}, {61, 45, 97, 131}, {131, 9.5f, 210, 150}}},
};

// Each kind, drawn by itself, within a clipping container and as part of a window repainted in part, at every pixel
// ratio: where the clip lets it through it shows the pixels it shows without the clip, and a repaint of part of the
// window shows the pixels a repaint of the whole shows.
TEST(QtRendererGradient, GradientFillsUnderAClipShowThePixelsTheyShowWithoutIt)
{
    const std::string probe = "<Rectangle X=\"-500\" Y=\"-500\" Width=\"1200\" Height=\"1200\" FillColor=\"Black\" "
                              "BorderWidth=\"0\"/>\r\n";
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const GradientKind& kind : GradientKinds())
            for (const GradientContainer& container : GradientContainers) {
                SCOPED_TRACE(testing::Message() << kind.name << ", " << container.name << ", pixel ratio " << ratio);
                const std::string drawing = InPanel(kind.element, container.clips, container.rotation);
                if (container.clips) {
                    const QImage clipped = PaintedWhole(drawing, ratio);
                    const QImage unclipped = PaintedWhole(InPanel(kind.element, false, container.rotation), ratio);
                    const QImage through = PaintedWhole(InPanel(probe, true, container.rotation), ratio);
                    EXPECT_EQ(TestSupport::CountDifferingWhereBlack(clipped, unclipped, through), 0) << "within the clip";
                }
                GradientDrawingWindow window(drawing);
                window.SetPixelRatio(ratio);
                window.show();
                window.Paint();
                const QImage whole = window.GetBackBuffer().copy();
                for (const GradientRepaint& repaint : GradientRepaints) {
                    for (const RectF& part : repaint.parts)
                        window.InvalidateRect(&part);
                    window.Paint();
                    EXPECT_EQ(TestSupport::CountDifferingPixels(whole, window.GetBackBuffer()), 0) << repaint.name;
                }
            }
}

} // namespace
