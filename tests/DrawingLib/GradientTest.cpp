/*
 * Checks how a gradient's direction number becomes start and end points, how directions are
 * flipped, and how colour stops are stored and passed on to a brush description.
 */
#include <gtest/gtest.h>

#include "DrawingLib/Gradient.h"
#include "support/FatalErrors.h"

using Drawing::Gradient;

TEST(Gradient, EndPointsPerDirection)
{
    struct Case {
        int32_t direction;
        Drawing::PointF start;
        Drawing::PointF end;
    };
    // The rectangle spans x from 10 to 110 and y from 20 to 60. Horizontal gradients run at its
    // middle height, 20 + 40 / 2 = 40, and vertical ones at its middle width, 10 + 100 / 2 = 60.
    const Case cases[] = {
        {0, {10, 40}, {110, 40}}, {1, {60, 20}, {60, 60}}, {2, {110, 40}, {10, 40}},
        {3, {60, 60}, {60, 20}},  {7, {10, 40}, {110, 40}}, // unknown directions run left to right
    };
    for (const Case& c : cases) {
        const auto [start, end] = Gradient(c.direction).GetEndPoints(10, 20, 100, 40);
        EXPECT_EQ(start, c.start) << c.direction;
        EXPECT_EQ(end, c.end) << c.direction;
    }
}

TEST(Gradient, FlipAndStops)
{
    Gradient g(2);
    g.FlipDirection();
    EXPECT_EQ(g.GetDirection(), 0);
    Gradient bad(9);
    EXPECT_BROKEN_INVARIANT(bad.FlipDirection(), u"Not implemented.");

    g.AddStop(0x80FF0000, 0.5f);
    g.AddStop(0xFF00FF00, 0.1f); // order of addition is kept
    // Each stop is a row of floats with the position first, then red at index 1 and alpha at index
    // 4; 0x80 becomes 128 / 255.
    const auto& stops = g.GetStops().GetStops();
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_FLOAT_EQ(stops[0][0], 0.5f);
    EXPECT_FLOAT_EQ(stops[0][1], 1.0f);
    EXPECT_FLOAT_EQ(stops[0][4], 128.0f / 255.0f);

    const Drawing::GradientDescription brush = g.CreateBrush(0, 0, 10, 10);
    ASSERT_EQ(brush.stops.size(), 2u);
    EXPECT_EQ(brush.stops[0].color, 0x80FF0000u);
    EXPECT_EQ(brush.stops[1].position, 0.1f);
    EXPECT_EQ(brush.start, (Drawing::PointF{0, 5}));
}
