/*
 * Checks how a polyline manages its points and how that shows in hit tests, drawing, repaints and
 * files. Points are separate objects with their own notifications, owned by one polyline at a
 * time, and a change to a point makes its owner repaint. Tests reach the points either directly
 * through the polyline or through its Points property descriptor, which refuses bad requests with
 * a return value where the direct calls treat them as broken invariants. Shapes passed to Add take
 * part in the window log; those that are only made do not.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingLib/Elements/PolyLine.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "ShapeTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

class PolyLineTest : public ShapeTest {
protected:
    // The polyline is returned without being added to the drawing, so a test can examine it alone
    // or pass it to Add.
    static RefCountedPtr<PolyLine> Make(std::initializer_list<PointF> points)
    {
        auto p = MakeRefCounted<PolyLine>();
        for (const PointF& point : points)
            p->AddPoint(point.x, point.y);
        return p;
    }

    static std::vector<PointF> PointsOf(const PolyLine& p)
    {
        std::vector<PointF> out;
        for (uint32_t i = 0; i < p.GetPointCount(); ++i)
            out.push_back(p.GetPoint(i)->GetCoord());
        return out;
    }
};

TEST_F(PolyLineTest, ADefaultPointIsPlacedByItsInsertionIndex)
{
    // Here index is what the caller asks for and at is where the point ends up. A new point
    // extends the line by half the neighbouring segment: beyond (10, 0)-(10, 10) it lands on (10,
    // 15), and before (0, 0)-(10, 0) on (-5, 0). Rounding turns the midpoint (1.5, 0.5) into (2,
    // 1).
    const struct {
        std::vector<PointF> points;
        uint32_t index;
        PointF placed;
        uint32_t at;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}}, 0, {5, 0}, 1},   // between index and index + 1
        {{{0, 0}, {10, 0}, {10, 10}}, 2, {10, 15}, 3}, // beyond the last point
        {{{0, 0}, {10, 0}, {10, 10}}, 3, {-5, 0}, 0},  // before the first point
        {{{0, 0}, {3, 1}}, 0, {2, 1}, 1},              // rounded up
        {{{7, 8}}, 1, {7, 8}, 1},                      // one point: on it
        {{}, 0, {0, 0}, 0},                            // none: the origin
    };
    std::vector<RefCountedPtr<PolyLine>> kept; // distinct objects for the notification log
    for (const auto& c : cases) {
        auto p = MakeRefCounted<PolyLine>();
        kept.push_back(p);
        for (const PointF& point : c.points)
            p->AddPoint(point.x, point.y);
        auto point = MakeRefCounted<Drawing::Point>();
        LogPropertyNotifications(p.Get(), "p");
        TakeLog();
        p->InsertPoint(c.index, point.Get());
        EXPECT_EQ(point->GetCoord(), c.placed) << c.index;
        ASSERT_LT(c.at, p->GetPointCount());
        EXPECT_EQ(p->GetPoint(c.at), point.Get()) << c.index;
        // The two notifications may carry different indices: the first names the index asked for,
        // the second the one the point really got. For index 3 of three points these are 3 and 0.
        EXPECT_EQ(TakeLog(), (Lines{"p changing Points 0 " + std::to_string(c.index),
                                    "p changed Points 0 " + std::to_string(c.at)}));
    }
}

TEST_F(PolyLineTest, PointsAreRemovedDownToTwoOnly)
{
    auto p = Add(Make({{0, 0}, {5, 5}, {9, 0}}), "p");
    p->RemoveGrabHandle(1);
    EXPECT_EQ(p->GetPointCount(), 2u);
    // Two points are left, so this call must change nothing; removing a grab handle at the minimum
    // is ignored without an error.
    p->RemoveGrabHandle(0);
    TakeLog();
    EXPECT_FALSE(PolyLine::GetPointsPD().RemoveAt(p.Get(), 0)) << "the refusal is reported, so no undo step is kept";
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(p->GetPointCount(), 2u);
    p->AddPoint(9, 9);
    EXPECT_TRUE(PolyLine::GetPointsPD().RemoveAt(p.Get(), 2));
    EXPECT_EQ(p->GetPointCount(), 2u);
    // RemovePoint itself does not refuse quietly. Its callers must make sure that at least three
    // points exist before the call.
    EXPECT_BROKEN_INVARIANT(p->RemovePoint(0), u"_points.size() >= 3");
}

TEST_F(PolyLineTest, APointBelongsToOnePolyline)
{
    auto first = Make({{0, 0}, {1, 1}});
    auto second = Make({{0, 0}, {1, 1}});
    Drawing::Point* owned = first->GetPoint(0);
    // AcceptsItem is the question to ask before inserting: it says no both to a point that already
    // has an owner and, below, to an object that is not a point. InsertPoint called without asking
    // fails on its invariant.
    EXPECT_FALSE(PolyLine::GetPointsPD().AcceptsItem(second.Get(), owned));
    EXPECT_BROKEN_INVARIANT(second->InsertPoint(0, owned), u"_owner == nullptr");
    EXPECT_FALSE(PolyLine::GetPointsPD().AcceptsItem(second.Get(), second.Get()));
}

TEST_F(PolyLineTest, MovingAPointRepaintsAroundItsOwnNotifications)
{
    auto p = Add(Make({{0, 0}, {10, 0}}), "p");
    LogPropertyNotifications(p->GetPoint(1), "pt");
    // The polyline repaints before the point changes, while the old place is still known, and
    // again once the new one is set. The point's own notifications fall between the two.
    p->GetPoint(1)->SetX(20);
    EXPECT_EQ(TakeLog(), (Lines{"window invalidate", "pt changing X -1 -1", "pt changed X -1 -1", "window invalidate"}));
}

TEST_F(PolyLineTest, MovingTheWholeShapeRepaintsItBeforeAndAfterOnly)
{
    auto p = Add(Make({{0, 0}, {10, 0}}), "p");
    LogPropertyNotifications(p->GetPoint(0), "first");
    LogPropertyNotifications(p->GetPoint(1), "second");
    // Four coordinates change, yet the window is invalidated only twice, because the repaints of
    // the single points are held back during the move.
    p->SetLocation(3, 4);
    EXPECT_EQ(TakeLog(), (Lines{"window invalidate", "first changing X -1 -1", "first changed X -1 -1",
                                "first changing Y -1 -1", "first changed Y -1 -1", "second changing X -1 -1",
                                "second changed X -1 -1", "second changing Y -1 -1", "second changed Y -1 -1",
                                "window invalidate"}));
    // The holding back must end with the move. X is 3 by now, so setting 1 is a real change.
    p->GetPoint(0)->SetX(1);
    EXPECT_EQ(TakeLog(), (Lines{"window invalidate", "first changing X -1 -1", "first changed X -1 -1",
                                "window invalidate"}))
        << "a point moved alone repaints again";
}

TEST_F(PolyLineTest, LocationAndCentre)
{
    auto p = Make({{0, 0}, {5, 5}});
    p->SetLocation(10, 10);
    // SetLocation puts the first point on (10, 10) and shifts the other by the same distance, so
    // the shape is kept.
    EXPECT_EQ(PointsOf(*p), (std::vector<PointF>{{10, 10}, {15, 15}}));
    EXPECT_EQ(p->GetCenter(), (PointF{12.5f, 12.5f}));
    // Setting edge 0 does not move the shape: edge 2 still reads 10 afterwards.
    p->SetHorizontalEdge(0, 99);
    EXPECT_EQ(p->GetHorizontalEdge(2), 10);
    auto empty = MakeRefCounted<PolyLine>();
    EXPECT_EQ(empty->GetHorizontalEdge(0), 0);
    EXPECT_BROKEN_INVARIANT(empty->GetCenter(), u"_points.size() >= 2");
}

TEST_F(PolyLineTest, HitTestsAtTwoZooms)
{
    auto p = Add(Make({{0, 0}, {100, 0}, {100, 100}}), "p");
    p->SetWidth(2);
    // The points form a right triangle whose slanted side exists only when the outline is closed.
    // So (50, 50) is merely inside the open shape, while (50, 49) hits the line of the closed one.
    // Test points are in zoomed coordinates: (100, 98) at zoom 2 is again (50, 49).
    const struct {
        bool closed;
        float zoom;
        PointF at;
        uint32_t expected;
    } cases[] = {
        {false, 1, {50, 1}, Element::HitOutline}, {false, 1, {80, 20}, Element::HitInside},
        {false, 1, {20, 80}, Element::HitNothing}, {false, 1, {50, 50}, Element::HitInside},
        {true, 1, {50, 49}, Element::HitOutline},  {true, 2, {100, 98}, Element::HitOutline},
        {true, 2, {160, 40}, Element::HitInside},  {true, 2, {40, 160}, Element::HitNothing},
    };
    for (const auto& c : cases) {
        p->SetClosedOutline(c.closed);
        TestZoom zoom(Matrix3x2::Scale(c.zoom, c.zoom));
        EXPECT_EQ(p->HitTest(&zoom, context, c.at.x, c.at.y, 3), c.expected)
            << "zoom " << c.zoom << " at " << c.at.x << "," << c.at.y;
    }
    // A single point makes no segment, so even a hit exactly on it finds nothing.
    auto single = Make({{0, 0}});
    TestZoom zoom;
    EXPECT_EQ(single->HitTest(&zoom, context, 0, 0, 3), Element::HitNothing);
}

TEST_F(PolyLineTest, DrawsFillThenLineAndRepaintsItsCaps)
{
    auto p = Add(Make({{10, 10}, {50, 10}}), "p");
    p->SetEndCapStyle(CapStyle::FilledArrow);
    p->SetEndCapSize(12);
    p->Draw(&renderer, context);
    const Lines calls = DrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("FillPolygon", 0), 0u);
    EXPECT_EQ(calls[1].rfind("DrawPolyline", 0), 0u);
    window.Clear();
    p->SetLineColor(Id(u"Red"));
    ASSERT_FALSE(window.areas.empty());
    // The repainted line must be as wide as the cap of 12, or the parts of the arrow that stick
    // out beyond the thin line would be left stale.
    EXPECT_GE(window.areas.back().lineWidth, 12.0f);
}

TEST_F(PolyLineTest, FileReadsPointsAndRefusesOtherObjects)
{
    // The reader creates objects from their element names, so the types have to be registered
    // before the document is read.
    RegisterLibraryTypes();
    std::vector<LoadMessage> messages;
    RefCountedPtr<Object> read = ReadObjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Polyline>\r\n\t<Points>\r\n\t\t<Point Coord=\"1;2\"/>\r\n"
        "\t\t<Point Coord=\"3;4\"/>\r\n\t\t<Point/>\r\n\t\t<Polyline/>\r\n\t</Points>\r\n</Polyline>\r\n",
        &messages);
    auto* p = static_cast<PolyLine*>(read.Get());
    // The point without a Coord goes half a segment before the first.
    EXPECT_EQ(PointsOf(*p), (std::vector<PointF>{{0, 1}, {1, 2}, {3, 4}}));
    EXPECT_EQ(messages.size(), 1u);
    const std::string written = WriteObjectDocument(p);
    EXPECT_NE(written.find("<Point Coord=\"0;1\"/>"), std::string::npos) << written;
}

} // namespace
