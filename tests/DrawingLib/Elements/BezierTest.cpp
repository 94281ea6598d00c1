/*
 * Checks the Bezier curve element: how its stored points expand into control points, how dragging
 * a handle changes the stored points, and how it draws, is hit, repaints and goes through a file.
 * Only the first segment stores all four of its points; a further segment stores two, because its
 * first control point is the mirror image of the control point before the joint. The fixture puts
 * an empty curve into the project's root, and the tests fill it with SetPoints and read it back
 * with Stored.
 */
#include <gtest/gtest.h>

#include "ActionElementFixture.h"
#include "PaintedCalls.h"
#include "DrawingLib/Elements/Bezier.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

class BezierTest : public ActionElementTest {
protected:
    void SetUp() override
    {
        ActionElementTest::SetUp();
        project.root->AppendChild(curve.Get());
    }

    // Expects an empty curve: it inserts from index 0 upwards, so points already there would be
    // pushed behind the new ones.
    void SetPoints(std::initializer_list<PointF> points)
    {
        uint32_t i = 0;
        for (const PointF& p : points)
            curve->InsertPoint(i++, p.x, p.y);
    }

    std::vector<PointF> Stored() const
    {
        std::vector<PointF> points;
        for (uint32_t i = 0; i < curve->GetPointCount(); ++i)
            points.push_back(curve->GetPoint(i));
        return points;
    }

    RefCountedPtr<Bezier> curve = MakeRefCounted<Bezier>();
};

// Compares coordinates exactly, with no tolerance. The sizes go first because std::equal with
// three iterators reads as many items from b as a has.
bool operator==(const std::vector<PointF>& a, const std::vector<PointF>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](PointF p, PointF q) { return p.x == q.x && p.y == q.y; });
}

TEST_F(BezierTest, StoredPointsGiveTheFullControlListWithMirroredPoints)
{
    struct Case {
        uint32_t stored;
        uint32_t handles;
    };
    // From four points on, each further pair of stored points adds three handles: 4 gives 4, 6
    // gives 7, 8 gives 10 and 12 gives 16. An odd point already brings the mirrored one with it,
    // so 5 gives 6. A single point makes no curve and gives none.
    for (const Case& c : {Case{1, 0}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 6}, Case{6, 7}, Case{7, 9},
                          Case{8, 10}, Case{11, 15}, Case{12, 16}}) {
        SCOPED_TRACE(c.stored);
        RefCountedPtr<Bezier> b = MakeRefCounted<Bezier>();
        // Fractional and uneven, so that a mirrored point found another way would differ in its last bits.
        for (uint32_t i = 0; i < c.stored; ++i)
            b->InsertPoint(i, static_cast<float>(i * 10) + 0.1f * static_cast<float>(i * i),
                           static_cast<float>(i % 2) / 3.0f);
        EXPECT_EQ(b->GetGrabHandleCount(), c.handles);
        // The handles are the control points, each to the bit.
        const std::vector<PointF> full = b->GetControlPoints();
        std::vector<PointF> handles;
        for (uint32_t h = 0; h < full.size(); ++h)
            handles.push_back(b->GetGrabHandlePosition(h));
        EXPECT_TRUE(handles == full);
    }
    // Handle 4 of a two-segment curve is stored point 2 mirrored through stored point 3.
    SetPoints({{0, 0}, {10, 0}, {20, 10}, {30, 10}, {50, 0}, {60, 0}});
    // The mirror is twice the joint minus the control point before it: x = 2 * 30 - 20 = 40 and y
    // = 2 * 10 - 10 = 10.
    EXPECT_EQ(curve->GetGrabHandlePosition(4).x, 40.0f);
    EXPECT_EQ(curve->GetGrabHandlePosition(4).y, 10.0f);
    Rect bounds;
    curve->GetControlPoints(&bounds);
    EXPECT_EQ(bounds, (Rect{0, 0, 60, 10}));
}

// An end point carries the stored control point next to it by the same distance: handle 3 goes
// from (30,10) to (32,11), so stored point 2 goes from (20,10) to (22,11). Handle 4 is not stored,
// so its move is turned into one of stored point 2: x = 2 * 30 - 44 = 16. The joint itself stays
// put, which keeps the curve smooth there.
TEST_F(BezierTest, MovingAGrabHandleMovesTheStoredPointsThatMakeIt)
{
    struct Case {
        const char* what;
        uint32_t handle;
        PointF to;
        std::vector<PointF> stored;
    };
    // Two segments: handles 0..6 are stored 0, 1, 2, 3, (mirror of 2 through 3), 4, 5.
    const Case cases[] = {
        {"start point takes its control point", 0, {1, 1}, {{1, 1}, {11, 1}, {20, 10}, {30, 10}, {50, 0}, {60, 0}}},
        {"first control point alone", 1, {12, 3}, {{0, 0}, {12, 3}, {20, 10}, {30, 10}, {50, 0}, {60, 0}}},
        {"second control point alone", 2, {22, 12}, {{0, 0}, {10, 0}, {22, 12}, {30, 10}, {50, 0}, {60, 0}}},
        {"inner end point takes the control point before", 3, {32, 11},
         {{0, 0}, {10, 0}, {22, 11}, {32, 11}, {50, 0}, {60, 0}}},
        {"implied point moves its mirror", 4, {44, 10}, {{0, 0}, {10, 0}, {16, 10}, {30, 10}, {50, 0}, {60, 0}}},
        {"lone second control point", 5, {51, 1}, {{0, 0}, {10, 0}, {20, 10}, {30, 10}, {51, 1}, {60, 0}}},
        {"last end point takes the control point before", 6, {62, 2},
         {{0, 0}, {10, 0}, {20, 10}, {30, 10}, {52, 2}, {62, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefCountedPtr<Bezier> b = MakeRefCounted<Bezier>();
        // Stored and SetPoints work on the fixture's member, so each case swaps in a new, empty
        // curve. This one is not in the project.
        curve = b;
        SetPoints({{0, 0}, {10, 0}, {20, 10}, {30, 10}, {50, 0}, {60, 0}});
        curve->MoveGrabHandle(c.handle, c.to.x, c.to.y, 0, 0);
        EXPECT_TRUE(Stored() == c.stored);
        EXPECT_EQ(curve->GetGrabHandlePosition(c.handle).x, c.to.x);
    }
}

TEST_F(BezierTest, ADraggedHandleIsAnnouncedAndRepainted)
{
    AttachProject(false);
    SetPoints({{0, 0}, {10, 0}, {20, 10}, {30, 10}, {50, 0}, {60, 0}});
    LogPropertyNotifications(curve.Get(), "curve");
    // Throws away what the set-up logged, so that the check below sees the drag alone.
    TakeLog();
    curve->MoveGrabHandle(4, 44, 10, 0, 0);
    // The window is invalidated before and after the change, so that both the old and the new
    // place of the curve are repainted.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"window invalidate", "curve changing Points -1 -1",
                                                   "curve changed Points -1 -1", "window invalidate"}));
}

TEST_F(BezierTest, FlippingTwiceAndRotatingFourTimesGiveTheStartingPoints)
{
    SetPoints({{0, 0}, {10, 0}, {20, 10}, {30, 10}});
    const std::vector<PointF> start = Stored();
    curve->FlipHorizontal(curve->GetCenter().x);
    curve->FlipHorizontal(curve->GetCenter().x);
    // Two flips must restore the points exactly, while the four rotations below are allowed a
    // small rounding error.
    EXPECT_TRUE(Stored() == start);
    // (15,5) is the middle of the control points' box, which runs from (0,0) to (30,10).
    for (int i = 0; i < 4; ++i)
        curve->Rotate90(15, 5);
    for (uint32_t i = 0; i < start.size(); ++i) {
        EXPECT_NEAR(curve->GetPoint(i).x, start[i].x, 1e-3);
        EXPECT_NEAR(curve->GetPoint(i).y, start[i].y, 1e-3);
    }
}

TEST_F(BezierTest, DrawsFillOutlineAndInTheEditorTheTangentLegs)
{
    SetPoints({{0, 0}, {10, 0}, {20, 10}, {30, 10}});
    curve->SetClosedOutline(true);
    // Being selected adds the two tangent legs after the fill and the curve, which makes four
    // painted calls.
    context.selected = true;
    curve->Draw(&renderer, context);
    const std::vector<std::string> calls = TestSupport::Painted(renderer.TakeCalls());
    ASSERT_EQ(calls.size(), 4u) << testing::PrintToString(calls);
    EXPECT_EQ(calls[0].rfind("FillPath", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("DrawBezier", 0), 0u) << calls[1];
    // Legs 0-1 and 2-3; not the one between the two control points.
    EXPECT_NE(calls[2].find("(0,0)"), std::string::npos) << calls[2];
    EXPECT_NE(calls[3].find("(30,10)"), std::string::npos) << calls[3];
}

// A repaint of a strip that only the thick stroke reaches, outside the control points' box, still draws it.
TEST_F(BezierTest, ARepaintThatReachesOnlyTheStrokeDrawsTheCurve)
{
    SetPoints({{0, 0}, {10, 0}, {20, 10}, {30, 10}});
    // The stroke reaches 5 to either side of the curve, whose box starts at y = 0. The strip from
    // -4 to -1 is therefore touched, and the one from -12 to -6 further down is not.
    curve->SetWidth(10);
    renderer.SetDirtyRect({5, -4, 10, -1});
    curve->Draw(&renderer, context);
    const std::vector<std::string> calls = renderer.TakeCalls();
    ASSERT_FALSE(calls.empty());
    // If the last call were a question about the dirty area, nothing would have been drawn after
    // it.
    EXPECT_NE(calls.back().rfind("IsRectDirty", 0), 0u) << testing::PrintToString(calls);
    renderer.SetDirtyRect({5, -12, 10, -6});
    curve->Draw(&renderer, context);
    const std::vector<std::string> beyond = renderer.TakeCalls();
    EXPECT_FALSE(beyond.empty());
    EXPECT_TRUE(TestSupport::Painted(beyond).empty()) << "a strip beyond the stroke asks and draws nothing";
}

TEST_F(BezierTest, AnInvisibleCurveIsNotHitAndInvalidatesNothing)
{
    AttachProject(true);
    SetPoints({{0, 0}, {10, 0}, {20, 10}, {30, 10}});
    const TestZoom zoom;
    EXPECT_EQ(curve->HitTest(&zoom, context, 11, 3, 3), Element::HitInside);
    EXPECT_EQ(curve->HitTest(&zoom, context, 5, 0, 3), Element::HitOutline);
    curve->SetLineColor(Id(u"Transparent"));
    curve->SetFillColor(Id(u"Transparent"));
    // Drops the repaints recorded so far, so that only those caused by SetPoint count.
    window.Clear();
    curve->SetPoint(0, 1, 1);
    EXPECT_FALSE(window.AnyInvalidated());
    EXPECT_EQ(curve->HitTest(&zoom, context, 11, 3, 3), Element::HitNothing);
}

TEST_F(BezierTest, PointsRoundTripThroughAFile)
{
    project.root->RemoveChildElement(curve.Get());
    SetPoints({{0, 0}, {10, 0}, {20, 10}, {30, 10}});
    const std::string written = WriteObjectDocument(curve.Get());
    // Each stored point is written as one "x;y" entry.
    for (const char* entry : {"Coord=\"0;0\"", "Coord=\"10;0\"", "Coord=\"20;10\"", "Coord=\"30;10\""})
        EXPECT_NE(written.find(entry), std::string::npos) << written;
    const RefCountedPtr<Object> read = ReadObjectDocument(written);
    auto* copy = dynamic_cast<Bezier*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPointCount(), 4u);
    EXPECT_EQ(WriteObjectDocument(copy), written);
}

TEST_F(BezierTest, ACurveOfOnePointReadFromAFileIsEmpty)
{
    project.root->RemoveChildElement(curve.Get());
    SetPoints({{5, 7}});
    const RefCountedPtr<Object> read = ReadObjectDocument(WriteObjectDocument(curve.Get()));
    auto* copy = dynamic_cast<Bezier*>(read.Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetPointCount(), 1u);
    project.root->AppendChild(copy);
    const TestZoom zoom;
    // With one point there is no curve to place or drag, so both calls must leave the point at
    // (5,7), as the check of its x below shows.
    copy->SetLocation(50, 50);
    copy->MoveGrabHandle(0, 50, 50, 0, 0);
    EXPECT_EQ(copy->GetPoint(0).x, 5.0f);
    EXPECT_EQ(copy->GetGrabHandleCount(), 0u);
    // The empty curve's box does not take in the lone point, so the centre is at 0 and not at 5.
    EXPECT_EQ(copy->GetCenter().x, 0.0f);
    EXPECT_EQ(copy->HitTest(&zoom, context, 5, 7, 3), Element::HitNothing);
    copy->Draw(&renderer, context);
    EXPECT_TRUE(renderer.TakeCalls().empty());
}

} // namespace
