/*
 * Checks how NiceScale turns two bounds into an axis step and rounded ends. Tables of cases run
 * through one loop each, covering ordinary ranges and ranges that have no round step; a last test
 * compares swapped bounds with ordered ones. The label of a case is printed on failure, since the
 * loop hides which row was running.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/NiceScale.h"

using Drawing::Windows::NiceScale;

namespace {

struct NiceCase {
    const char* label;
    float min;
    float max;
    float step;
    float lo;
    float hi;
};

TEST(NiceScaleTest, RoundsRangesToTenTickSteps)
{
    // The rounded ends enclose the range: 0.3 to 7.2 with step 1 goes down to 0 and up to 8.
    const NiceCase cases[] = {
        {"zero to hundred", 0, 100, 10, 0, 100},
        {"fractional range", 0.3f, 7.2f, 1, 0, 8},
        {"negative to positive", -100, 100, 20, -100, 100},
    };
    for (const NiceCase& c : cases) {
        const auto r = NiceScale(c.min, c.max);
        EXPECT_FLOAT_EQ(r.step, c.step) << c.label;
        EXPECT_NEAR(r.lo, c.lo, 1e-5) << c.label;
        EXPECT_NEAR(r.hi, c.hi, 1e-5) << c.label;
    }
}

// A range without a round step gives step 0 and its finite bounds, ordered, for the axis to label alone; no
// caller gets a bound that is no number while one bound is a number.
TEST(NiceScaleTest, RangesWithoutARoundStepGiveTheirBoundsAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Both bounds are finite here, but their difference overflows a float to infinity, so no step
    // can be derived from it.
    const float big = std::numeric_limits<float>::max();
    const NiceCase cases[] = {
        {"equal bounds", 5, 5, 0, 5, 5},
        {"equal at zero", 0, 0, 0, 0, 0},
        {"no number below", nan, 5, 0, 5, 5},
        {"no number above", 5, nan, 0, 5, 5},
        {"infinite above", 0, inf, 0, 0, 0},
        {"infinite below", -inf, 3, 0, 3, 3},
        {"wider than a float", -big, big, 0, -big, big},
    };
    for (const NiceCase& c : cases) {
        const auto r = NiceScale(c.min, c.max);
        EXPECT_EQ(r.step, c.step) << c.label;
        EXPECT_EQ(r.lo, c.lo) << c.label;
        EXPECT_EQ(r.hi, c.hi) << c.label;
    }
    // With no finite bound on either side there is nothing to fall back on, so neither end may
    // come out finite.
    const auto none = NiceScale(nan, inf);
    EXPECT_EQ(none.step, 0.0f);
    EXPECT_FALSE(std::isfinite(none.lo) || std::isfinite(none.hi)) << "no bound to label";
}

TEST(NiceScaleTest, ReversedBoundsScaleAsOrdered)
{
    const auto reversed = NiceScale(7.2f, 0.3f);
    const auto ordered = NiceScale(0.3f, 7.2f);
    EXPECT_EQ(reversed.step, ordered.step);
    EXPECT_EQ(reversed.lo, ordered.lo);
    EXPECT_EQ(reversed.hi, ordered.hi);
}

} // namespace
