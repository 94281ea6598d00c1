#include <gtest/gtest.h>

#include "ActionElementFixture.h"
#include "DrawingLib/Elements/RadarChart.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

class RadarChartTest : public ActionElementTest {
protected:
    void SetUp() override
    {
        ActionElementTest::SetUp();
        project.root->AppendChild(chart.Get());
        chart->SetLocation(100, 100);
    }

    RadarChartPoint* Add(float angle = 0, float amplitude = 100)
    {
        const RefCountedPtr<RadarChartPoint> point = MakeRefCounted<RadarChartPoint>();
        point->SetAmplitude(amplitude);
        point->SetPolarAngle(angle);
        chart->InsertPoint(chart->GetPointCount(), point.Get());
        return point.Get();
    }

    std::vector<float> Angles() const
    {
        std::vector<float> angles;
        for (uint32_t i = 0; i < chart->GetPointCount(); ++i)
            angles.push_back(chart->GetPoint(i)->GetPolarAngle());
        return angles;
    }

    size_t CountCalls(const std::vector<std::string>& calls, const std::string& prefix)
    {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    RefCountedPtr<RadarChart> chart = MakeRefCounted<RadarChart>();
};

TEST_F(RadarChartTest, AnglesAreSpreadWhenADefaultPointComesAndWhenAnyPointGoes)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<float> angles;
    };
    const Step steps[] = {
        {"one default point", [&] { Add(); }, {0}},
        {"two default points", [&] { Add(); }, {0, 180}},
        {"a point at 45 keeps the others", [&] { Add(45); }, {0, 180, 45}},
        {"a third default spreads all", [&] { Add(); }, {0, 90, 180, 270}},
        {"removing one spreads the rest", [&] { chart->RemovePoint(1); }, {0, 120, 240}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(Angles(), step.angles);
    }
    // Up, lower right, lower left.
    const PointF up = chart->GetCorner(*chart->GetPoint(0));
    const PointF lowerRight = chart->GetCorner(*chart->GetPoint(1));
    EXPECT_NEAR(up.x, 100, 1e-3);
    EXPECT_NEAR(up.y, 0, 1e-3);
    EXPECT_GT(lowerRight.x, 100);
    EXPECT_GT(lowerRight.y, 100);
}

TEST_F(RadarChartTest, DraggingAPointHandleSetsItsAngleAndAmplitude)
{
    struct Case {
        const char* where;
        PointF to;
        float angle;
    };
    Add();
    for (const Case& c : {Case{"below", {100, 180}, 180}, Case{"left", {20, 100}, 270}, Case{"right", {180, 100}, 90},
                          Case{"above", {100, 20}, 0}}) {
        SCOPED_TRACE(c.where);
        chart->MoveGrabHandle(1, c.to.x, c.to.y, 0, 0);
        EXPECT_NEAR(chart->GetPoint(0)->GetPolarAngle(), c.angle, 1e-3);
        EXPECT_NEAR(chart->GetPoint(0)->GetAmplitude(), 80, 1e-3);
    }
    chart->MoveGrabHandle(0, 10, 20, 0, 0);
    EXPECT_EQ(chart->GetGrabHandlePosition(0).x, 10.0f);
    EXPECT_EQ(chart->GetGrabHandlePosition(0).y, 20.0f);
}

TEST_F(RadarChartTest, DrawsOutlineFillRingsAndTheCentreMarkerWhileEdited)
{
    struct Case {
        uint32_t points;
        size_t fills;
    };
    chart->SetScaleStep(4);
    chart->SetScaleBounds(200);
    AttachProject(false);
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 1}}) {
        SCOPED_TRACE(c.points);
        while (chart->GetPointCount() < c.points)
            Add();
        chart->Draw(&renderer, context);
        const std::vector<std::string> calls = renderer.TakeCalls();
        EXPECT_EQ(CountCalls(calls, "DrawPolyline"), c.points > 0 ? 1u : 0u);
        EXPECT_EQ(CountCalls(calls, "FillPolygon"), c.fills);
        ASSERT_EQ(CountCalls(calls, "StrokeGeometry"), 4u);
        EXPECT_EQ(CountCalls(calls, "FillGeometry"), 1u);
    }
    chart->Draw(&renderer, context);
    const std::vector<std::string> calls = renderer.TakeCalls();
    // Rings of radius 50 to 200 around (100, 100), dashed.
    for (const char* start : {"(150,100)", "(200,100)", "(250,100)", "(300,100)"})
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [&](const std::string& call) {
                                    return call.rfind("StrokeGeometry", 0) == 0 && call.find(start) != std::string::npos &&
                                           call.find("Dashed") != std::string::npos;
                                }),
                  1)
            << start << testing::PrintToString(calls);

    chart->SetScaleStep(0);
    project.playing = true;
    chart->Draw(&renderer, context);
    const std::vector<std::string> playing = renderer.TakeCalls();
    EXPECT_EQ(CountCalls(playing, "StrokeGeometry"), 0u);
    EXPECT_EQ(CountCalls(playing, "FillGeometry"), 0u);
}

TEST_F(RadarChartTest, TheRingsDrawnAreBoundedByCountAndDevicePixelsAndStillReachTheScaleBounds)
{
    // A scale of 200 units: 25 rings 8 pixels apart at zoom 1.
    const struct {
        const char* label;
        uint32_t step;
        float zoom;
        size_t rings;
    } cases[] = {
        {"a few rings as asked", 4, 1, 4},
        {"rings closer than eight pixels are not drawn", RadarChart::MaxScaleRings, 1, 25},
        {"a step of billions at zoom 1", 4000000000u, 1, 25},
        {"zoomed in, the radius has room for more", 60, 4, 60},
        {"a rotated zoom counts its scale", 300, 0, 50},
        {"zoomed far in, the count cap holds", 4000000000u, 20, RadarChart::MaxScaleRings},
        {"zoomed far out, one ring stays", 50, 0.001f, 1},
    };
    chart->SetScaleBounds(200);
    AttachProject(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        chart->SetScaleStep(c.step);
        // Zoom 0 stands for a turn by 30 degrees at zoom 2.
        const Matrix3x2 transform =
            c.zoom == 0 ? Matrix3x2::Rotation(30) * Matrix3x2::Scale(2, 2) : Matrix3x2::Scale(c.zoom, c.zoom);
        renderer.SetTransform(&transform);
        chart->Draw(&renderer, context);
        std::vector<std::string> rings;
        for (std::string& call : renderer.TakeCalls()) {
            if (call.rfind("StrokeGeometry", 0) == 0)
                rings.push_back(std::move(call));
        }
        ASSERT_EQ(rings.size(), c.rings);
        EXPECT_NE(rings.back().find("(300,100)"), std::string::npos) << rings.back();
    }
}

// However many rings can be told apart at a zoom, those drawn are rings of the scale's own set (multiples of
// ScaleBounds / ScaleStep), evenly thinned, and none is left out when all of them are far enough apart.
TEST_F(RadarChartTest, ThinnedRingsStayOnTheScalesValues)
{
    const struct {
        uint32_t step;
        float bounds;
        float zoom;
        std::vector<float> radii; // when the case names them
    } cases[] = {
        // The zooms keep the rings' pen below the width at which a ring is filled as its outline.
        {8, 60, 1, {15, 30, 45, 60}},
        {8, 60, 2, {7.5f, 15, 22.5f, 30, 37.5f, 45, 52.5f, 60}},
        {8, 60, 1.25f, {7.5f, 15, 22.5f, 30, 37.5f, 45, 52.5f, 60}},
        {7, 100, 0.25f, {42.8571f, 85.7143f}},
        {3, 10, 0.1f, {10}},
        {10, 250, 1, {}},
        {1000, 150, 1, {}},
        {1000, 150, 4, {}},
        {1000, 1500, 2, {}},
        {100, 200, 4, {}},
        {101, 200, 8, {}},
        {12, 90, 0.5f, {}},
    };
    chart->SetLocation(0, 0);
    chart->SetScaleStyle(LineStyle::Flat);
    AttachProject(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", bounds " << c.bounds << ", zoom " << c.zoom);
        chart->SetScaleStep(c.step);
        chart->SetScaleBounds(c.bounds);
        const Matrix3x2 transform = Matrix3x2::Scale(c.zoom, c.zoom);
        renderer.SetTransform(&transform);
        chart->Draw(&renderer, context);
        // A solid ring is one figure starting at its rightmost point, (radius, 0).
        std::vector<float> radii;
        const std::vector<std::string> calls = renderer.TakeCalls();
        for (const std::string& call : calls) {
            if (call.rfind("StrokeGeometry", 0) == 0)
                radii.push_back(std::stof(call.substr(call.find('(', call.find(" M")) + 1)));
        }
        ASSERT_FALSE(radii.empty()) << testing::PrintToString(calls);
        if (!c.radii.empty()) {
            ASSERT_EQ(radii.size(), c.radii.size()) << testing::PrintToString(radii);
            for (size_t i = 0; i < radii.size(); ++i)
                EXPECT_NEAR(radii[i], c.radii[i], 1e-3f) << i;
        }
        const float unit = c.bounds / static_cast<float>(c.step);
        const float spacing = radii.size() > 1 ? radii[1] - radii[0] : radii[0];
        for (size_t i = 0; i < radii.size(); ++i) {
            const float multiple = radii[i] / unit;
            EXPECT_NEAR(multiple, std::round(multiple), 0.01f) << radii[i] << " is no value of the scale";
            EXPECT_NEAR(radii[i], spacing * static_cast<float>(i + 1), spacing * 1e-3f) << "every n-th ring";
        }
        EXPECT_LE(radii.size(), size_t{RadarChart::MaxScaleRings});
        if (radii.size() > 1) {
            EXPECT_GE(spacing * c.zoom, RadarChart::MinRingSpacingPixels * (1 - 1e-4f));
        }
        if (unit * c.zoom >= RadarChart::MinRingSpacingPixels && c.step <= RadarChart::MaxScaleRings) {
            EXPECT_EQ(radii.size(), c.step) << "all rings fit, so all are drawn";
        }
    }
}

// A repaint strokes each ring only where it meets the repainted area, cut where a dash begins, so that what it
// hands over stays bounded however far the chart is zoomed and however wide its rings.
TEST_F(RadarChartTest, ARepaintStrokesOnlyTheRingsPartsThatMeetItsAreaAtAnyZoom)
{
    chart->SetScaleBounds(150);
    chart->SetScaleStep(1000);
    AttachProject(true);
    // A ring is stroked, or filled as its outline when its pen is wide; the centre marker is one more fill.
    const auto strokes = [&](float zoom, float width, Drawing::RectF dirty, bool fills = false) {
        chart->SetWidth(width);
        const Matrix3x2 transform = Matrix3x2::Scale(zoom, zoom);
        renderer.SetTransform(&transform);
        renderer.SetDirtyRect(dirty);
        chart->Draw(&renderer, context);
        std::vector<std::string> rings;
        for (std::string& call : renderer.TakeCalls()) {
            if (call.rfind("StrokeGeometry", 0) == 0 || (fills && call.rfind("FillGeometry", 0) == 0))
                rings.push_back(std::move(call));
        }
        return rings;
    };
    // The whole window: every ring (each 56th of the step, as 18 fit), the outer ones without their parts beyond
    // the window's top and left.
    const std::vector<std::string> whole = strokes(1, 1, {0, 0, 400, 300});
    EXPECT_GE(whole.size(), 17u);
    EXPECT_LE(whole.size(), 2u * 17);
    // A corner far from the centre: only the outer rings pass it, each as the few pieces that cross it (a whole
    // ring is 16 or more).
    const std::vector<std::string> corner = strokes(1, 1, {0, 0, 20, 20});
    EXPECT_LT(corner.size(), 18u);
    for (const std::string& ring : corner) {
        size_t arcs = 0;
        for (size_t at = ring.find(" A("); at != std::string::npos; at = ring.find(" A(", at + 1))
            ++arcs;
        EXPECT_LE(arcs, 3u) << "a few short arcs, not the whole circle: " << ring;
    }
    // Zoomed in with wide rings: the calls stay within the ring cap and the pieces of each ring.
    for (const float zoom : {1.0f, 2.0f, 4.0f, 16.0f, 64.0f}) {
        for (const float width : {1.0f, 300.0f}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", width " << width);
            const std::vector<std::string> calls = strokes(zoom, width, {0, 0, 400, 300}, true);
            EXPECT_GE(calls.size(), 2u);
            EXPECT_LE(calls.size(), size_t{RadarChart::MaxScaleRings} * 8 + 1);
        }
    }
}

TEST_F(RadarChartTest, ATransparentLineHidesOutlineAndFillButNotTheScale)
{
    Add();
    Add();
    Add();
    chart->SetLineColor(Id(u"Transparent"));
    chart->Draw(&renderer, context);
    std::vector<std::string> calls = renderer.TakeCalls();
    EXPECT_EQ(CountCalls(calls, "DrawPolyline") + CountCalls(calls, "FillPolygon"), 0u);
    EXPECT_EQ(CountCalls(calls, "StrokeGeometry"), 10u);
    context.designView = true;
    chart->Draw(&renderer, context);
    calls = renderer.TakeCalls();
    EXPECT_EQ(CountCalls(calls, "DrawPolyline"), 1u);
    EXPECT_EQ(CountCalls(calls, "FillPolygon"), 1u);
}

TEST_F(RadarChartTest, TheChartIsPickedByItsCentre)
{
    Add();
    const TestZoom zoom(Matrix3x2::Scale(2, 2));
    EXPECT_EQ(chart->HitTest(&zoom, context, 220, 200, 3), Element::HitInside);
    EXPECT_EQ(chart->HitTest(&zoom, context, 231, 200, 3), Element::HitNothing);
    // On the polygon's corner, far from the centre: not hit.
    EXPECT_EQ(chart->HitTest(&zoom, context, 200, 0, 3), Element::HitNothing);
    // Without the marker only the centre's zero-length outline remains, which has no area to hit.
    context.noFill = true;
    EXPECT_EQ(chart->HitTest(&zoom, context, 200, 200, 3), Element::HitNothing);
}

TEST_F(RadarChartTest, FileRoundTripKeepsThePoints)
{
    project.root->RemoveChildElement(chart.Get());
    Add(0, 50);
    Add(0, 70);
    Add(45, 90);
    chart->SetScaleStyle(LineStyle::Flat);
    const std::string written = WriteObjectDocument(chart.Get());
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> read = ReadObjectDocument(written, &messages);
    auto* copy = dynamic_cast<RadarChart*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(copy->GetPointCount(), 3u);
    EXPECT_EQ(copy->GetPoint(2)->GetParent(), copy);
    EXPECT_EQ(copy->GetPoint(2)->GetAmplitude(), 90.0f);
    EXPECT_EQ(WriteObjectDocument(copy), written);
}

} // namespace
