/*
 * Checks how an ellipse or arc turns its centre, signed radii, angles and border position into
 * outline and fill geometry, and what follows from that for drawing, hit tests, editing and stored
 * files. Most tests change one shared ellipse, centred at (100,100) with radius 50, and look at
 * the first figure of the geometry it builds. Angles grow clockwise from the right-hand side
 * because y points down. The storage tests use separate objects and register the library types
 * before reading.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DrawingLib/Elements/Ellipse.h"
#include "DrawingLib/Exception.h"
#include "ShapeTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

class EllipseTest : public ShapeTest {
protected:
    static RefCountedPtr<Ellipse> Make(float cx, float cy, float rx, float ry)
    {
        auto e = MakeRefCounted<Ellipse>();
        e->SetCenterVector({cx, cy});
        e->SetRadius({rx, ry});
        return e;
    }

    // The end point and flags of the single arc of the first figure.
    static const PathGeometry::Segment& FirstArc(const PathGeometry& g) { return g.GetFigures().at(0).segments.at(0); }

    RefCountedPtr<Ellipse> ellipse = Add(Make(100, 100, 50, 50), "e");
};

// The border is applied to the signed radius, so small or negative radii may cross zero. Inside
// with radius 50 gives 50 - 2 = 48 for the stroke and 46 for the fill. With radius 1 the same
// steps give -1 and -3, and the outer extent is then the stroke's absolute value plus half the
// border: 1 + 2 = 3.
TEST_F(EllipseTest, RadiiByLinePosition)
{
    // Border width 4 and radius 50: stroke centre, fill and outer extent.
    const struct {
        LinePosition position;
        float radius, stroke, fill, outer;
    } cases[] = {
        {LinePosition::Inside, 50, 48, 46, 50},   {LinePosition::Centered, 50, 50, 48, 52},
        {LinePosition::Outside, 50, 52, 50, 54},  {LinePosition::Inside, 1, -1, -3, 3},
        {LinePosition::Centered, -5, -5, -7, 7},  {LinePosition::Outside, -3, -1, -3, 3},
    };
    ellipse->SetBorderWidth(4);
    // An arc that begins at 0 degrees starts directly to the right of the centre, so its start
    // point less 100 is the signed radius itself.
    ellipse->SetArcLength(90);
    ellipse->SetArcBegin(0);
    for (const auto& c : cases) {
        ellipse->SetLinePosition(c.position);
        ellipse->SetRadius({c.radius, c.radius});
        const PathGeometry outline = ellipse->BuildOutlineGeometry(4);
        const PathGeometry fill = ellipse->BuildFillGeometry();
        EXPECT_FLOAT_EQ(outline.GetFigures()[0].start.x - 100, c.stroke) << static_cast<int>(c.position) << c.radius;
        EXPECT_FLOAT_EQ(fill.GetFigures()[0].start.x - 100, c.fill) << static_cast<int>(c.position) << c.radius;
        EXPECT_FLOAT_EQ(ellipse->GetOuterBox().width / 2, c.outer) << static_cast<int>(c.position) << c.radius;
    }
    auto detached = Make(0, 0, 5, 5);
    // The setter stores an unknown position without complaint; the exception comes when the outer
    // box is calculated from it.
    detached->SetLinePosition(static_cast<LinePosition>(9));
    EXPECT_THROW(detached->GetOuterBox(), NotImplementedException);
}

// A negative length reverses the direction, and so does one negative radius, since it mirrors the
// arc. Exactly 180 degrees is not yet a large arc. For 200 degrees the end is 100 + 50 cos 200 =
// 53.02 across and 100 + 50 sin 200 = 82.9 down.
TEST_F(EllipseTest, ArcFlagsFollowLengthAndRadiusSigns)
{
    const struct {
        float begin, length, rx;
        bool clockwise, largeArc;
        PointF end;
    } cases[] = {
        {0, 90, 50, true, false, {100, 150}},  {0, -90, 50, false, false, {100, 50}},
        {0, 200, 50, true, true, {53.02f, 82.9f}}, {0, 180, 50, true, false, {50, 100}},
        {0, 90, -50, false, false, {100, 150}},
    };
    for (const auto& c : cases) {
        ellipse->SetArcBegin(c.begin);
        ellipse->SetArcLength(c.length);
        ellipse->SetRadiusX(c.rx);
        ellipse->SetLinePosition(LinePosition::Centered);
        const PathGeometry outline = ellipse->BuildOutlineGeometry(1);
        // The reference points into outline, so the geometry has to be a named object that lives
        // as long as arc is used.
        const PathGeometry::Segment& arc = FirstArc(outline);
        EXPECT_EQ(arc.clockwise, c.clockwise) << c.length << " " << c.rx;
        EXPECT_EQ(arc.largeArc, c.largeArc) << c.length;
        EXPECT_NEAR(arc.end.x, c.end.x, 0.01f);
        EXPECT_NEAR(arc.end.y, c.end.y, 0.01f);
    }
}

TEST_F(EllipseTest, FillIsAlwaysClosedAndTheOutlineOnlyWhenAsked)
{
    ellipse->SetArcLength(90);
    PathGeometry outline = ellipse->BuildOutlineGeometry(1);
    EXPECT_FALSE(outline.GetFigures()[0].closed);
    EXPECT_EQ(outline.GetFigures()[0].segments.size(), 1u);
    PathGeometry fill = ellipse->BuildFillGeometry();
    EXPECT_TRUE(fill.GetFigures()[0].closed);
    EXPECT_EQ(fill.GetFigures()[0].segments.size(), 2u); // pie: the arc and the line to the centre

    // A chord is closed by the figure's closed flag alone, so one segment remains, while the pie
    // above needs the additional line to the centre.
    ellipse->SetOutlineClosed(true);
    ellipse->SetArcCloseStyle(ArcCloseStyle::Chord);
    outline = ellipse->BuildOutlineGeometry(1);
    EXPECT_TRUE(outline.GetFigures()[0].closed);
    EXPECT_EQ(outline.GetFigures()[0].segments.size(), 1u);
}

// Fixes the order of the layers: the fill, the glow over it, the flat border, the bevel, and on
// top the guide shown for a selected arc. A layer drawn earlier would be covered by the following
// ones.
TEST_F(EllipseTest, DrawsFillGlowBorderBevelAndGuide)
{
    ellipse->SetLightingStyle(LightingStyle::Radial);
    ellipse->SetBorderStyle(LineStyle::Raised);
    ellipse->SetArcLength(90); // the guide shows the whole ellipse of a short arc
    context.selected = true;
    ellipse->Draw(&renderer, context);
    const Lines calls = DrawCalls();
    ASSERT_EQ(calls.size(), 5u) << testing::PrintToString(calls);
    // Searching backwards from position 0 matches at the very start or not at all, so this tests
    // for a prefix.
    EXPECT_EQ(calls[0].rfind("FillGeometry", 0), 0u);
    EXPECT_NE(calls[1].find("with glow"), std::string::npos) << calls[1];
    EXPECT_NE(calls[2].find("w=1 Flat"), std::string::npos) << calls[2];
    EXPECT_NE(calls[3].find("with bevel Raised"), std::string::npos) << calls[3];
    EXPECT_NE(calls[4].find("w=-1 Flat"), std::string::npos) << calls[4]; // the guide keeps one pixel
}

TEST_F(EllipseTest, HitTestsAtTwoZooms)
{
    ellipse->SetBorderWidth(4);
    ExpectHits(*ellipse, {
        {1, {100, 100}, Element::HitInside}, {1, {149, 100}, Element::HitOutline}, {1, {155, 100}, Element::HitNothing},
        {1, {140, 140}, Element::HitNothing}, {2, {200, 200}, Element::HitInside}, {2, {297, 200}, Element::HitOutline},
        {2, {306, 200}, Element::HitNothing}, {2, {280, 280}, Element::HitNothing},
    });
    // A quarter sector from the right to the bottom: the upper half is empty.
    ellipse->SetArcLength(90);
    TestZoom zoom;
    EXPECT_EQ(ellipse->HitTest(&zoom, context, 120, 120, 3), Element::HitInside);
    EXPECT_EQ(ellipse->HitTest(&zoom, context, 120, 80, 3), Element::HitNothing);
}

// The largest float overflows to infinity once it is doubled by the zoom, and comparisons with NaN
// are false, so range checks may let it through. What matters is that both calls return; the hit
// result just has to be no greater than HitInside.
TEST_F(EllipseTest, NonFiniteGeometryIsDrawnAndHitTestedSafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    const struct {
        float rx, length;
    } cases[] = {{50, nan}, {nan, 90}, {huge, 90}, {huge, 360}, {50, huge}};
    for (const auto& c : cases) {
        ellipse->SetRadiusX(c.rx);
        ellipse->SetArcLength(c.length);
        TestZoom zoom(Matrix3x2::Scale(2, 2));
        EXPECT_LE(ellipse->HitTest(&zoom, context, 500, 500, 3), Element::HitInside);
        ellipse->Draw(&renderer, context);
    }
}

// When both coordinates change, the notifications are nested, X around Y, so listeners see one
// change between two repaints. A coordinate that keeps its value is left out, and a move to the
// same place is silent. Each row starts where the previous one ended, so their order matters.
TEST_F(EllipseTest, AMoveIsOneChangeInsideTwoRepaints)
{
    const struct {
        const char* label;
        PointF to;
        Lines expected;
    } cases[] = {
        {"both coordinates",
         {120, 90},
         {"window invalidate", "e changing CenterX -1 -1", "e changing CenterY -1 -1", "e changed CenterY -1 -1",
          "e changed CenterX -1 -1", "window invalidate"}},
        {"across only",
         {130, 90},
         {"window invalidate", "e changing CenterX -1 -1", "e changed CenterX -1 -1", "window invalidate"}},
        {"down only",
         {130, 95},
         {"window invalidate", "e changing CenterY -1 -1", "e changed CenterY -1 -1", "window invalidate"}},
        {"nowhere", {130, 95}, {}},
    };
    TakeLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ellipse->SetLocation(c.to.x, c.to.y);
        EXPECT_EQ(TakeLog(), c.expected);
        EXPECT_EQ(ellipse->GetCenter(), c.to);
    }
}

TEST_F(EllipseTest, GrabHandlesAndEditing)
{
    EXPECT_EQ(ellipse->GetGrabHandleCount(), 8u);
    EXPECT_TRUE(ellipse->IsGrabHandleEnabled(2));
    EXPECT_FALSE(ellipse->IsGrabHandleEnabled(3));
    // Handle 4 sits at 180 degrees, on the left. Dragging it to 130 passes the centre at 100, and
    // the radius becomes 100 - 130 = -30 instead of being cut at zero. Handle 1, at 45 degrees,
    // cannot be moved, and 8 is one past the last index.
    ellipse->MoveGrabHandle(4, 130, 0, 0, 0); // across the centre
    EXPECT_EQ(ellipse->GetRadiusX(), -30);
    EXPECT_BROKEN_INVARIANT(ellipse->MoveGrabHandle(1, 0, 0, 0, 0), u"(degrees % 90) == 0");
    EXPECT_BROKEN_INVARIANT(ellipse->GetGrabHandlePosition(8), u"grabHandleIndex < 360 / GrabHandleStepDegrees");

    ellipse->SetRadius({50, 20});
    ellipse->SetArcLength(90);
    // Mirroring at x = 0 takes an angle a to 180 - a, so the arc now begins at the left, written
    // as -180, and runs the other way. The quarter turn maps (x, y) to (-y, x), swaps the radii
    // and adds 90 to the begin: -180 + 90 = -90.
    ellipse->FlipHorizontal(0);
    EXPECT_EQ(ellipse->GetArcBegin(), -180);
    EXPECT_EQ(ellipse->GetArcLength(), -90);
    EXPECT_EQ(ellipse->GetCenterX(), -100);
    ellipse->Rotate90(0, 0);
    EXPECT_EQ(ellipse->GetCenter(), (PointF{-100, -100}));
    EXPECT_EQ(ellipse->GetRadius(), (PointF{20, 50}));
    EXPECT_EQ(ellipse->GetArcBegin(), -90);
}

// AngleStart and AngleLength are accepted without a load message. Writing uses the newer names and
// adds the derived ArcEnd, 30 + 45 = 75, which the input did not contain.
TEST_F(EllipseTest, OlderArcNamesAreReadAndWrittenUnderTheNewOnes)
{
    RegisterLibraryTypes();
    std::vector<LoadMessage> messages;
    RefCountedPtr<Object> read = ReadObjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Ellipse CenterX=\"1\" CenterY=\"2\" RadiusX=\"3\" "
        "RadiusY=\"4\" AngleStart=\"30\" AngleLength=\"45\"/>\r\n",
        &messages);
    EXPECT_TRUE(messages.empty());
    auto* e = static_cast<Ellipse*>(read.Get());
    EXPECT_EQ(e->GetArcBegin(), 30);
    EXPECT_EQ(e->GetArcLength(), 45);
    const std::string written = WriteObjectDocument(e);
    EXPECT_NE(written.find("ArcBegin=\"30\" ArcEnd=\"75\" ArcLength=\"45\""), std::string::npos) << written;
    EXPECT_EQ(written.find("Angle"), std::string::npos) << written;
}

// An arc's end is made from its begin and length, so a stored -0 loses its sign there and keeps it beside it:
// each zero is written "0", and the first round trip already gives the form every later one gives.
TEST_F(EllipseTest, NegativeZeroAnglesHaveOneFormFromTheFirstRoundTrip)
{
    RegisterLibraryTypes();
    const char* const attributes[] = {
        "ArcEnd=\"-0\" ArcLength=\"-0\"",
        "ArcLength=\"-0\" ArcEnd=\"-0\"",
        "ArcBegin=\"-0\" ArcEnd=\"-0\"",
        "ArcBegin=\"-0\" ArcLength=\"-0\" CenterX=\"-0\" RadiusY=\"-0.0\"",
    };
    for (const char* attribute : attributes) {
        const std::string original = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Ellipse ") + attribute +
                                     "/>\r\n";
        const std::string first = WriteObjectDocument(ReadObjectDocument(original).Get());
        // Searches the whole document, so the centre and radius in the last row are covered as
        // well as the angles.
        EXPECT_EQ(first.find("-0"), std::string::npos) << attribute << ": " << first;
        // Reading and writing the first output again must reproduce it exactly, so repeated saving
        // does not alter the file.
        EXPECT_EQ(WriteObjectDocument(ReadObjectDocument(first).Get()), first) << attribute;
    }
}

} // namespace
