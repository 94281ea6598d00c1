#include <cmath>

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

TEST(NiceScaleTest, EmptyRangeGivesZeroStepAndNaNBounds)
{
    const auto r = NiceScale(5, 5);
    EXPECT_EQ(r.step, 0.0f);
    EXPECT_TRUE(std::isnan(r.lo));
    EXPECT_TRUE(std::isnan(r.hi));
}

TEST(NiceScaleTest, InvertedRangeIsNaNThroughout)
{
    const auto r = NiceScale(7, 3);
    EXPECT_TRUE(std::isnan(r.step));
    EXPECT_TRUE(std::isnan(r.lo));
    EXPECT_TRUE(std::isnan(r.hi));
}

} // namespace
