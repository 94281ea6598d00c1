/*
 * Tests the line element through its end points and through the length and angle derived from
 * them. Setters are checked by their notification log, the repaint area by what the test window
 * records, and drawing by the renderer's calls. The end points are the state that is saved. Length
 * and angle are worked out from them, and setting either one moves P1 while P0 stays.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingLib/Elements/Line.h"
#include "ShapeTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

class LineTest : public ShapeTest {
protected:
    // Created when the fixture is constructed, after its base, so Add can already use the base's
    // members. The name "l" starts the line's entries in the log.
    RefCountedPtr<Line> line = Add(MakeRefCounted<Line>(), "l");
};

TEST_F(LineTest, ANewLineRunsDiagonallyFromTheOrigin)
{
    EXPECT_EQ(line->GetP0(), (PointF{0, 0}));
    EXPECT_EQ(line->GetP1(), (PointF{100, 100}));
    // 141.42 is the root of 100² + 100².
    EXPECT_NEAR(line->GetPolarLength(), 141.42f, 0.01f);
    EXPECT_NEAR(line->GetPolarAngle(), 45.0f, 1e-4f);
}

TEST_F(LineTest, CoordinateChangesNotifyThePolarValuesInsideTwoRepaints)
{
    // X0 is 0 already, and setting an equal value must log nothing, not even a repaint.
    line->SetX0(0);
    EXPECT_TRUE(log.empty());

    line->SetX0(5);
    // The two polar values are notified inside the pair for X0 and closed in reverse order. The
    // repaints around them cover the old area and the new one.
    EXPECT_EQ(TakeLog(), (Lines{"window invalidate", "l changing X0 -1 -1", "l changing PolarLength -1 -1",
                                "l changing PolarAngle -1 -1", "l changed PolarAngle -1 -1",
                                "l changed PolarLength -1 -1", "l changed X0 -1 -1", "window invalidate"}));

    // X1 was 100 and stays 100, so it is missing from the log although it is passed in.
    line->SetEndPoints(1, 2, 100, 3);
    EXPECT_EQ(TakeLog(), (Lines{"window invalidate", "l changing X0 -1 -1", "l changing Y0 -1 -1",
                                "l changing Y1 -1 -1", "l changing PolarLength -1 -1", "l changing PolarAngle -1 -1",
                                "l changed PolarAngle -1 -1", "l changed PolarLength -1 -1", "l changed Y1 -1 -1",
                                "l changed Y0 -1 -1", "l changed X0 -1 -1", "window invalidate"}));
}

TEST_F(LineTest, PolarSettersKeepTheStartAndTheOtherPolarValue)
{
    const struct {
        PointF p0, p1;
        bool setLength;
        float value;
        PointF expected;
    } cases[] = {
        {{10, 10}, {20, 10}, true, 0, {10, 10}},    // length 0 puts P1 on P0
        {{10, 10}, {10, 10}, true, 5, {15, 10}},    // a zero-length line grows to the right
        {{0, 0}, {10, 0}, false, 90, {0, 10}},      // 90 points down
        {{0, 0}, {10, 0}, false, -90, {0, -10}},    // -90 points up
        {{5, 5}, {8, 9}, true, 10, {11, 13}},       // length 5 becomes 10 along the same angle
    };
    for (const auto& c : cases) {
        line->SetEndPoints(c.p0.x, c.p0.y, c.p1.x, c.p1.y);
        if (c.setLength)
            line->SetPolarLength(c.value);
        else
            line->SetPolarAngle(c.value);
        EXPECT_EQ(line->GetP0(), c.p0);
        // Compared with a tolerance, since the new end comes from floating-point geometry. In the
        // last case the offset (3,4) has length 5; doubled it is (6,8), which puts P1 at (11,13).
        EXPECT_NEAR(line->GetX1(), c.expected.x, 1e-4f);
        EXPECT_NEAR(line->GetY1(), c.expected.y, 1e-4f);
    }
    line->SetEndPoints(3, 3, 3, 3);
    // A line without length has no direction and reports 0. That is why the zero-length case above
    // grows to the right.
    EXPECT_EQ(line->GetPolarAngle(), 0.0f);
}

TEST_F(LineTest, EditingOperations)
{
    line->MoveGrabHandle(1, 0, 0, 0, 0);
    EXPECT_EQ(line->GetP1(), (PointF{100, 100})); // dropping an end on the other is refused
    line->MoveGrabHandle(1, 40, 60, 0, 0);
    EXPECT_EQ(line->GetP1(), (PointF{40, 60}));

    line->SetEndPoints(0, 0, 100, 0);
    line->Rotate90(0, 0);
    // With y pointing down, the turn takes (100,0) to (0,100), which is clockwise on the screen.
    EXPECT_NEAR(line->GetX1(), 0, 1e-4f);
    EXPECT_NEAR(line->GetY1(), 100, 1e-4f);

    line->SetEndPoints(50, 10, 10, 90);
    // Index 0 is the left side, 1 the middle and 2 the right side of the extent from 10 to 50,
    // whichever end point lies there.
    EXPECT_EQ(line->GetHorizontalEdge(0), 10);
    EXPECT_EQ(line->GetHorizontalEdge(1), 30);
    EXPECT_EQ(line->GetHorizontalEdge(2), 50);
    // Setting an edge shifts the whole line: the left side goes from 10 to 0, so both x values
    // drop by 10 and the slope stays.
    line->SetHorizontalEdge(0, 0);
    EXPECT_EQ(line->GetP0(), (PointF{40, 10}));
    EXPECT_EQ(line->GetP1(), (PointF{0, 90}));
    EXPECT_EQ(line->GetCenter(), (PointF{20, 50}));
    // A line has handles 0 and 1, so 2 is already out of range.
    EXPECT_BROKEN_INVARIANT(line->GetGrabHandlePosition(2), u"false");
}

// The repaint area holds what the stroke and the caps that draw reach, and no more: a flat end's size (10 by
// default) draws nothing, and counted, a short line reached over its neighbours in every repaint of part of a
// dense drawing. A width of device pixels grows in the drawing as it is zoomed out, so it keeps the sizes.
TEST_F(LineTest, TheRepaintAreaHoldsWhatTheStrokeAndTheCapsThatDrawReach)
{
    const struct {
        const char* name;
        float width;
        CapStyle start, end;
        float startSize, endSize;
        // How far the area reaches at least, and at most, beside the line (from y = 50) and past its ends.
        float sidewaysAtLeast, sidewaysAtMost, pastEndsAtLeast;
    } cases[] = {
        {"flat ends", 2, CapStyle::Flat, CapStyle::Flat, 10, 10, 1, 1.01f, 0},
        {"an arrow at the end", 2, CapStyle::Flat, CapStyle::Arrow, 10, 20, 10, 21, 10},
        {"a filled arrow at the start", 2, CapStyle::FilledArrow, CapStyle::Flat, 16, 10, 8, 8.01f, 0},
        {"a round start", 2, CapStyle::Round, CapStyle::Flat, 12, 10, 6, 6.01f, 0},
        {"a width of device pixels", -3, CapStyle::Flat, CapStyle::Flat, 10, 10, 5, 5.01f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The line lies level at y 50, so the height of the recorded box shows directly how far
        // the area reaches sideways.
        line->SetEndPoints(10, 50, 110, 50);
        line->SetWidth(c.width);
        line->SetP0CapStyle(c.start);
        line->SetP1CapStyle(c.end);
        line->SetP0CapSize(c.startSize);
        line->SetP1CapSize(c.endSize);
        // Set to another colour before the window is cleared, so that the change to red is a real
        // one in each round and its repaint is the one recorded.
        line->SetColor(Id(u"Green"));
        window.Clear();
        line->SetColor(Id(u"Red"));
        ASSERT_FALSE(window.areas.empty());
        const Rect box = window.areas.back().Bounds();
        EXPECT_LE(box.y, 50 - c.sidewaysAtLeast);
        EXPECT_GE(box.y + box.height, 50 + c.sidewaysAtLeast);
        EXPECT_GE(box.y, 50 - c.sidewaysAtMost);
        EXPECT_LE(box.y + box.height, 50 + c.sidewaysAtMost);
        EXPECT_LE(box.x, 10 - c.pastEndsAtLeast);
        EXPECT_GE(box.x + box.width, 110 + c.pastEndsAtLeast);
    }
}

TEST_F(LineTest, ATransparentLineIsNotRepaintedByItsSetters)
{
    line->SetColor(Id(u"Transparent"));
    window.Clear();
    line->SetWidth(4);
    EXPECT_FALSE(window.AnyInvalidated());
    // With flashing on, the same setter must repaint even though the line's own colour is still
    // transparent.
    line->SetFlash(true);
    window.Clear();
    line->SetWidth(5);
    EXPECT_TRUE(window.AnyInvalidated());
}

TEST_F(LineTest, HitTestsAtTwoZooms)
{
    line->SetEndPoints(10, 10, 110, 10);
    line->SetWidth(4);
    // Points are in zoomed coordinates: at zoom 2 the line lies at y 20 from x 20 to 220, so
    // (230,20) is past its end. A point slightly outside the stroke still counts: half the width
    // is 2, and 2.5 away is a hit while 4 away is not.
    ExpectHits(*line, {
        {1, {50, 10}, Element::HitOutline}, {1, {50, 12.5f}, Element::HitOutline}, {1, {50, 14}, Element::HitNothing},
        {1, {5, 10}, Element::HitNothing},  {2, {100, 20}, Element::HitOutline}, {2, {100, 23.5f}, Element::HitOutline},
        {2, {100, 25}, Element::HitNothing}, {2, {230, 20}, Element::HitNothing},
    });
    TestZoom zoom;
    line->SetVisible(false);
    EXPECT_EQ(line->HitTest(&zoom, context, 50, 10, 3), Element::HitNothing);
}

TEST_F(LineTest, DrawsWithItsCaps)
{
    line->SetP0CapStyle(CapStyle::Round);
    line->Draw(&renderer, context);
    // The queried area reaches 5, half the round cap's size, sideways and past both ends. On a
    // diagonal these add up to 7.07 along one axis, which gives the corner (0,-7.07).
    EXPECT_EQ(renderer.TakeCalls(),
              (Lines{"IsRectDirty [(0,-7.07107) (107.071,100) (100,107.071) (-7.07107,0)] -> true",
                     "DrawLineWithEnds #FF000000 Flat w=1 (0,0) Round 10 (100,100) Flat 10"}));
}

// The starting values are written too, so a line read back does not depend on the defaults. The
// combined P0 is left out because X0 and Y0 already hold it.
TEST_F(LineTest, EndPointsAreAlwaysSavedAndPolarValuesNever)
{
    const std::string xml = WriteObjectDocument(line.Get());
    EXPECT_NE(xml.find("X0=\"0\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("Y1=\"100\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Polar"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("P0="), std::string::npos) << xml;
}

} // namespace
