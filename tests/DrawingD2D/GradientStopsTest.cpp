/*
 * Feeds stop lists to ToQtGradientStops and compares the resulting positions and colours with a
 * table. The expected lists rise strictly and, unless empty, run from 0 to 1; a stop outside that
 * range gives way to the colour the gradient has at the border. Input stops are written colour
 * first, expected ones position first.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DrawingD2D/GradientStops.h"

namespace {

using Drawing::GradientStop;
using Drawing::Windows::ToQtGradientStops;

struct Expected {
    double position;
    QRgb color;
};

struct StopsCase {
    const char* name;
    std::vector<GradientStop> stops;
    std::vector<Expected> expected;
};

TEST(GradientStops, StopsAreMadeSafeForQt)
{
    // Black at -1 and white at 1 put position 0 halfway: 255 * 0.5 = 127.5, rounded up to 0x80.
    const StopsCase cases[] = {
        {"inside already", {{0xFFFF0000, 0}, {0xFF0000FF, 1}}, {{0, 0xFFFF0000}, {1, 0xFF0000FF}}},
        {"unsorted", {{0xFF0000FF, 1}, {0xFFFF0000, 0}}, {{0, 0xFFFF0000}, {1, 0xFF0000FF}}},
        {"one stop colours everything", {{0xFF00FF00, 0.3f}}, {{0, 0xFF00FF00}, {0.3, 0xFF00FF00}, {1, 0xFF00FF00}}},
        {"ends extend", {{0xFFFF0000, 0.25f}, {0xFF0000FF, 0.75f}},
         {{0, 0xFFFF0000}, {0.25, 0xFFFF0000}, {0.75, 0xFF0000FF}, {1, 0xFF0000FF}}},
        {"outside is cut at the colour of the end", {{0xFF000000, -1}, {0xFFFFFFFF, 1}},
         {{0, 0xFF808080}, {1, 0xFFFFFFFF}}},
        {"beyond one", {{0xFF000000, 0}, {0xFFFFFFFF, 2}}, {{0, 0xFF000000}, {1, 0xFF808080}}},
        {"equal positions keep a sharp step",
         {{0xFFFF0000, 0}, {0xFFFF0000, 0.5f}, {0xFF0000FF, 0.5f}, {0xFF0000FF, 1}},
         {{0, 0xFFFF0000}, {0.5, 0xFFFF0000}, {0.500001, 0xFF0000FF}, {1, 0xFF0000FF}}},
        {"equal positions at the end", {{0xFFFF0000, 0}, {0xFF00FF00, 1}, {0xFF0000FF, 1}},
         {{0, 0xFFFF0000}, {0.999999, 0xFF00FF00}, {1, 0xFF0000FF}}},
        {"alpha blends too", {{0x00FFFFFF, -1}, {0xFEFFFFFF, 1}}, {{0, 0x7FFFFFFF}, {1, 0xFEFFFFFF}}},
        {"from minus infinity every point takes the next stop's colour",
         {{0x00FFFFFF, -std::numeric_limits<float>::infinity()}, {0xFFFFFFFF, 1.1f}},
         {{0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}}},
        {"none", {}, {}},
    };
    for (const StopsCase& c : cases) {
        const QGradientStops stops = ToQtGradientStops(c.stops);
        SCOPED_TRACE(c.name);
        // A wrong size ends the test here, before the loop indexes both lists.
        ASSERT_EQ(size_t(stops.size()), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // The tolerance lets the float 0.3f, about 1.2e-8 away from 0.3, pass and still tells
            // 0.5 from 0.500001.
            EXPECT_NEAR(stops[i].first, c.expected[i].position, 1e-7) << i;
            EXPECT_EQ(stops[i].second.rgba(), c.expected[i].color) << i;
        }
        for (qsizetype i = 1; i < stops.size(); ++i)
            EXPECT_LT(stops[i - 1].first, stops[i].first);
    }
}

} // namespace
