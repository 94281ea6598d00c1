// The bevels of every bevelled kind: a rectangle's four shaded sides (a rectangle, a panel, a fill bar) and an
// ellipse's outline with the bevel gradient laid over it once. Whatever the kind, light and shade meet where the
// element's box's diagonal from its top right to its bottom left crosses the rim, and every pixel along the rim
// is the border's colour shaded once.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <QImage>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ProjectRootElement.h"
#include "RendererCanvas.h"
#include "support/DrawTree.h"
#include "support/ObjectXml.h"

namespace {

using namespace Drawing;

// The element's box, in units, and its border's width.
constexpr float BevelLeft = 20.25f, BevelTop = 15.5f, BevelWidth = 150, BevelHeight = 90, BevelBorder = 6;
constexpr int BevelCanvasWidth = 200, BevelCanvasHeight = 130;

struct BevelledKind {
    const char* name;
    bool elliptic;
    std::string element; // BORDER stands for the border style
};

std::vector<BevelledKind> BevelledKinds()
{
    const std::string box = "X=\"20.25\" Y=\"15.5\" Width=\"150\" Height=\"90\" BorderWidth=\"6\" BorderColor=\"Gray\" "
                            "FillColor=\"White\" BorderStyle=\"BORDER\"";
    return {
        {"a rectangle", false, "<Rectangle " + box + "/>"},
        {"a panel", false, "<Panel " + box + "/>"},
        {"a fill bar", false,
         "<FillBar " + box + " RangeBegin=\"0\" RangeEnd=\"100\" Value=\"40\" LimitMarkerType=\"None\"/>"},
        {"an ellipse", true,
         "<Ellipse CenterX=\"95.25\" CenterY=\"60.5\" RadiusX=\"75\" RadiusY=\"45\" BorderWidth=\"6\" "
         "BorderColor=\"Gray\" FillColor=\"White\" BorderStyle=\"BORDER\"/>"},
    };
}

std::string WithBorderStyle(std::string element, const char* style)
{
    element.replace(element.find("BORDER\""), 6, style);
    return element;
}

QImage DrawnBevel(const std::string& element, qreal ratio)
{
    const std::string bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"200\" Height=\"130\">\r\n"
                              "\t<Children>\r\n" +
                              element + "\r\n\t</Children>\r\n</RootElement>\r\n";
    const auto root = TestSupport::ReadProjectDocument(bytes, StringBuffer(u"/nowhere/drawing.dorv"));
    const auto colours = MakeRefCounted<ColorTable>();
    TestSupport::RendererCanvas canvas(BevelCanvasWidth, BevelCanvasHeight,
                                       QRegion(0, 0, BevelCanvasWidth, BevelCanvasHeight), ratio);
    DrawContext context;
    context.colorTable = colours.Get();
    DrawTree(root.Get(), canvas.Renderer(), context);
    return canvas.Finish().copy();
}

// How far from the box's centre, along the direction, its rim lies.
float RimDistance(bool elliptic, float cosine, float sine)
{
    const float rx = BevelWidth / 2, ry = BevelHeight / 2;
    if (elliptic)
        return 1 / std::sqrt(cosine * cosine / (rx * rx) + sine * sine / (ry * ry));
    return std::min(std::fabs(cosine) > 0 ? rx / std::fabs(cosine) : HUGE_VALF,
                    std::fabs(sine) > 0 ? ry / std::fabs(sine) : HUGE_VALF);
}

struct RimSample {
    float angle;  // radians from the centre, clockwise from the right on the screen
    PointF point; // units
    QRgb pixel;
};

// The pixels halfway across the rim, all the way round.
std::vector<RimSample> RimSamples(const QImage& image, qreal ratio, bool elliptic)
{
    const float cx = BevelLeft + BevelWidth / 2, cy = BevelTop + BevelHeight / 2;
    std::vector<RimSample> samples;
    constexpr int count = 1440;
    for (int i = 0; i < count; ++i) {
        const float angle = float(i) * 2 * std::numbers::pi_v<float> / count;
        const float c = std::cos(angle), s = std::sin(angle);
        const float d = RimDistance(elliptic, c, s) - BevelBorder / 2;
        const PointF p{cx + c * d, cy + s * d};
        const int x = int(std::floor(p.x * ratio)), y = int(std::floor(p.y * ratio));
        samples.push_back({angle, {float((x + 0.5) / ratio), float((y + 0.5) / ratio)}, image.pixel(x, y)});
    }
    return samples;
}

// The angles, between 0 and 2π, where the rim turns from lighter than the border's colour to darker or back.
std::vector<float> LightMeetsShade(const std::vector<RimSample>& samples, int base)
{
    constexpr int margin = 12;
    std::vector<std::pair<float, bool>> classified; // angle, lighter
    for (const RimSample& s : samples) {
        const int grey = qGray(s.pixel);
        if (std::abs(grey - base) > margin)
            classified.emplace_back(s.angle, grey > base);
    }
    std::vector<float> turns;
    for (size_t i = 0; i < classified.size(); ++i) {
        const auto& [a, lighter] = classified[i];
        const auto& [b, nextLighter] = classified[(i + 1) % classified.size()];
        if (lighter != nextLighter) {
            const float to = b < a ? b + 2 * std::numbers::pi_v<float> : b;
            turns.push_back(std::fmod((a + to) / 2, 2 * std::numbers::pi_v<float>));
        }
    }
    return turns;
}

// Raised lights the top and left, Sunken the bottom and right; light and shade meet on the box's diagonal from
// its top right to its bottom left, at every pixel ratio.
TEST(QtRendererBevel, EveryBevelledKindLightsOneSideAndMeetsItsShadeOnTheBoxsOtherDiagonal)
{
    const float pi = std::numbers::pi_v<float>;
    const float topRight = 2 * pi - std::atan2(BevelHeight, BevelWidth), bottomLeft = topRight - pi;
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const BevelledKind& kind : BevelledKinds())
            for (const char* style : {"Raised", "Sunken"}) {
                SCOPED_TRACE(testing::Message() << kind.name << ", " << style << ", pixel ratio " << ratio);
                const std::vector<RimSample> samples =
                    RimSamples(DrawnBevel(WithBorderStyle(kind.element, style), ratio), ratio, kind.elliptic);
                const std::vector<float> turns = LightMeetsShade(samples, 128);
                ASSERT_EQ(turns.size(), 2u);
                for (const float expected : {topRight, bottomLeft}) {
                    float nearest = HUGE_VALF;
                    for (const float turn : turns)
                        nearest = std::min(nearest, std::fabs(std::remainder(turn - expected, 2 * pi)));
                    // As an arc along the rim, within the bevel's width of the diagonal.
                    const float along = nearest * RimDistance(kind.elliptic, std::cos(expected), std::sin(expected));
                    EXPECT_LE(along, BevelBorder) << "the turn near " << expected;
                }
                const bool raised = std::string(style) == "Raised";
                int wrong = 0;
                for (const RimSample& s : samples) {
                    // Up and left of the diagonal through the centre against down and right of it.
                    const float across = (s.point.x - BevelLeft) / BevelWidth + (s.point.y - BevelTop) / BevelHeight - 1;
                    if (std::fabs(across) >= 0.2f)
                        wrong += (qGray(s.pixel) > 128) != ((across < 0) == raised) ? 1 : 0;
                }
                EXPECT_EQ(wrong, 0) << "pixels lit on the wrong side";
            }
}

// Every pixel halfway across the rim shows the border once shaded: one of the four shades of a rectangle's sides
// (light, mid-light, mid-dark and dark of the border's grey), or the border with the bevel gradient over it once,
// not twice, and nowhere the fill or the background through a gap.
TEST(QtRendererBevel, EveryPixelAlongTheRimIsTheBordersColourShadedOnce)
{
    // The shades of a grey of lightness 0.5: 0.95, 0.725, 0.325 and 0.15.
    const int light = 242, midLight = 185, midDark = 83, dark = 38;
    for (const qreal ratio : TestSupport::TestedPixelRatios)
        for (const BevelledKind& kind : BevelledKinds())
            for (const char* style : {"Raised", "Sunken"}) {
                SCOPED_TRACE(testing::Message() << kind.name << ", " << style << ", pixel ratio " << ratio);
                const bool raised = std::string(style) == "Raised";
                const std::vector<RimSample> samples =
                    RimSamples(DrawnBevel(WithBorderStyle(kind.element, style), ratio), ratio, kind.elliptic);
                int checked = 0, wrong = 0;
                QPointF first;
                const auto expectNear = [&](const RimSample& s, float grey, float expected, float tolerance) {
                    ++checked;
                    if (std::fabs(grey - expected) > tolerance && wrong++ == 0)
                        first = QPointF(s.point.x, s.point.y);
                };
                for (const RimSample& s : samples) {
                    const int grey = qGray(s.pixel);
                    const float cx = BevelLeft + BevelWidth / 2, cy = BevelTop + BevelHeight / 2;
                    if (!kind.elliptic) {
                        // Away from the corners, where two sides meet along a cut.
                        const float dx = std::fabs(s.point.x - cx) - BevelWidth / 2;
                        const float dy = std::fabs(s.point.y - cy) - BevelHeight / 2;
                        if (std::fabs(dx) < BevelBorder + 2 && std::fabs(dy) < BevelBorder + 2)
                            continue;
                        const bool vertical = std::fabs(dx) < std::fabs(dy);
                        const bool first = vertical ? s.point.x < cx : s.point.y < cy; // left or top
                        const int expected = vertical ? (first == raised ? midLight : midDark)
                                                      : (first == raised ? light : dark);
                        expectNear(s, float(grey), float(expected), 1);
                        continue;
                    }
                    // The gradient runs from (-1, -1) to (1, 1) of the ellipse's box (turned round for Sunken): white
                    // of alpha 0.45 to none at its middle, then none to black of alpha 0.45.
                    const float ux = (s.point.x - cx) / (BevelWidth / 2), uy = (s.point.y - cy) / (BevelHeight / 2);
                    const float t = ((raised ? 1 : -1) * (ux + uy) + 2) / 4;
                    const float alpha = 0.45f * std::fabs(1 - 2 * t);
                    if (alpha < 0.2f)
                        continue;
                    const float over = t < 0.5f ? 255 : 0;
                    const float once = 128 + alpha * (over - 128);
                    const float twice = once + alpha * (over - once);
                    ASSERT_GT(std::fabs(twice - once), 12) << "twice would show";
                    expectNear(s, float(grey), once, 4);
                }
                EXPECT_GT(checked, 400);
                EXPECT_EQ(wrong, 0) << "the first at " << first.x() << "," << first.y();
            }
}

} // namespace
