/*
 * Checks the building blocks that turn samples into painted curves: storing and trimming points,
 * choosing and mapping the samples of a window, decimating curves, dividing floats and laying out
 * a value axis. Most tests hold the result against a simpler reference, such as a deque, the same
 * curve decimated alone, one sample mapped by itself or the plain division. Where a changed last
 * bit would matter, floats are compared through SameFloatBits instead of ==. The tests share only
 * such helpers and no state, so they can run in any order.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingD2D/WindowsElements/ChartPainting.h"

using Drawing::PointF;
using Drawing::Windows::ChartPainting::CurvePoints;
using Drawing::Windows::ChartPainting::FloatDivisor;

namespace {

// One step of a curve's life: append that many points (numbered on from the last), then drop that many
// from the front.
struct CurvePointsStep {
    size_t append;
    size_t drop;
    // The append and the drop are done together this many times, so {1, 1, 3000} adds one point
    // and drops one, 3000 times over.
    int repeat = 1;
};

struct CurvePointsScript {
    const char* label;
    std::vector<CurvePointsStep> steps;
};

// Each script runs beside a deque doing the same: the points must stay the same ones, in order.
TEST(CurvePointsTest, KeepsItsPointsInOrderThroughAppendsAndDrops)
{
    // Drops may exceed what is held: {10, 25} empties the curve and the next 3 points start it
    // afresh. In the last script, 100 less 60 leaves 40, 5000 more make 5040, and one more less
    // 2000 leaves 3041.
    const CurvePointsScript scripts[] = {
        {"appends only", {{5, 0}, {3, 0}}},
        {"drops fewer than it holds", {{10, 4}, {2, 1}}},
        {"drops more than it holds", {{10, 25}, {3, 0}}},
        {"drops everything, then starts over", {{10, 10}, {4, 0}}},
        {"one in, one out for longer than the block", {{200, 0}, {1, 1, 3000}}},
        {"large drops let go of the front", {{5000, 0}, {0, 3000}, {10, 0}, {0, 1500}, {20, 0}}},
        {"an append larger than the room left", {{100, 60}, {5000, 0}, {1, 2000}}},
    };
    for (const CurvePointsScript& script : scripts) {
        CurvePoints points;
        std::deque<PointF> model;
        // Keeps counting through all steps of a script, so no two points are equal and a lost,
        // repeated or swapped point shows up in the comparison.
        float next = 0;
        for (const CurvePointsStep& step : script.steps) {
            for (int r = 0; r < step.repeat; ++r) {
                // Extend makes room for the new points and returns where they go; the loop below
                // must write each of them before the curve is used again.
                PointF* out = points.Extend(step.append);
                for (size_t k = 0; k < step.append; ++k, ++next) {
                    out[k] = {next, -next};
                    model.push_back({next, -next});
                }
                points.DropFront(step.drop);
                // The count is capped because erasing past the end of a deque is undefined, while
                // DropFront is deliberately given counts above the size.
                model.erase(model.begin(), model.begin() + static_cast<ptrdiff_t>(std::min(step.drop, model.size())));
            }
        }
        // The comparison is made once, after the script's last step. A wrong size ends the test,
        // as comparing the points would then tell little more.
        ASSERT_EQ(points.size(), model.size()) << script.label;
        EXPECT_EQ(points.empty(), model.empty()) << script.label;
        EXPECT_TRUE(std::equal(points.begin(), points.end(), model.begin(), model.end())) << script.label;
        if (!model.empty()) {
            EXPECT_EQ(points.front(), model.front()) << script.label;
            EXPECT_EQ(points.back(), model.back()) << script.label;
        }
    }
}

TEST(CurvePointsTest, TrimKeepsThePointBeforeTheEdgeMovedOntoIt)
{
    CurvePoints points;
    for (float x : {0.0f, 10.0f, 20.0f, 30.0f})
        points.push_back({x, x * 2});
    // The edge at 15 falls between the points at 10 and 20. The point at 0 goes, and the one at 10
    // moves onto the edge with its y taken from the line to the next point: halfway between 20 and
    // 40, which is 30. Without that point the curve would start at 20 and leave a hole at the left
    // edge.
    Drawing::Windows::ChartPainting::TrimAtLeftEdge(points, 15);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], (PointF{15, 30}));
    EXPECT_EQ(points[1], (PointF{20, 40}));
    EXPECT_EQ(points.back(), (PointF{30, 60}));
}

// Has a time and nothing else, which is all that CountSamplesThrough needs of a sample.
struct TimedSampleForCount {
    int64_t time;
};

TEST(CountSamplesThroughTest, TakesTheSamplesBeforeTheEndAndTheFirstAtOrPastIt)
{
    const std::deque<TimedSampleForCount> samples{{10}, {20}, {30}, {40}};
    struct Case {
        const char* label;
        size_t from;
        int64_t end;
        size_t count;
    };
    // The first sample at or past the end counts too, so a curve can reach the edge of its window.
    // An end of 25 takes 10, 20 and 30; an end of 30 takes the same three, as 30 is itself the
    // first at the end. The count begins at from, so starting past the last sample gives 0.
    const Case cases[] = {
        {"end between samples", 0, 25, 3},
        {"end on a sample", 0, 30, 3},
        {"end past every sample", 0, 99, 4},
        {"end before the first", 0, 5, 1},
        {"from the middle", 2, 35, 2},
        {"from the end", 4, 35, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Drawing::Windows::ChartPainting::CountSamplesThrough(
                      samples, samples.begin() + static_cast<ptrdiff_t>(c.from), c.end),
                  c.count)
            << c.label;
}

// Stricter than == for zeros, as 0.0 and -0.0 differ here, and looser for NaN, which equals itself
// when the bits are the same. The bytes are copied because reading a float through an integer
// pointer is undefined.
bool SameFloatBits(float a, float b)
{
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// A geometry's figures as text: lines only, every coordinate to the bit.
std::string FiguresText(const Drawing::PathGeometry& geometry)
{
    // An open figure from (1, 2) to (3, 4) becomes "M1.000000,2.000000 L3.000000,4.000000;", and a
    // closed one ends in " Z;". As strings, two outlines that differ are both printed in the
    // failure message.
    std::string text;
    for (const Drawing::PathGeometry::Figure& figure : geometry.GetFigures()) {
        text += "M" + std::to_string(figure.start.x) + "," + std::to_string(figure.start.y);
        for (const Drawing::PathGeometry::Segment& segment : figure.segments)
            text += " L" + std::to_string(segment.end.x) + "," + std::to_string(segment.end.y);
        text += figure.closed ? " Z;" : ";";
    }
    return text;
}

// Curves decimated side by side build, each, the stretches it builds decimated alone: a fill and lines broken
// at gaps and at jumps, newest first.
TEST(DecimateCurvesTest, CurvesSideBySideBuildWhatEachBuildsAlone)
{
    using namespace Drawing::Windows::ChartPainting;
    const CurvePaint filled = MakeCurvePaint(0xFF000000, 0xFF00FF00, 0xFF000000, Drawing::FillPattern::Solid, 2);
    const CurvePaint lineOnly = MakeCurvePaint(0xFF0000FF, 0, 0, Drawing::FillPattern::Solid, 1);
    // Sized once and not resized later: the curves made by curveOf hold pointers to these
    // elements.
    std::vector<CurvePoints> points(5);
    for (size_t c = 0; c < points.size(); ++c) {
        for (int k = 0; k < 20000; ++k) {
            // Points lie 0.03 apart, about 33 to each unit of x. After k = 12000 everything shifts
            // right by 3, so that one step is about 100 times as wide as the others.
            const float x = 10 + static_cast<float>(k) * 0.03f + (k > 12000 ? 3.0f : 0.0f); // a jump
            // Each curve gets four gaps, each curve at its own places: curve 0 at k = 100, 5099,
            // 10098 and 15097, curve 1 17 points later. Work mixed up between curves would
            // therefore break them in the wrong spots.
            const bool gap = k % 4999 == 17 * static_cast<int>(c) + 100;
            const float y = 100 + 60 * std::sin(static_cast<float>(k) * 0.002f * static_cast<float>(c + 1));
            points[c].push_back({x, gap ? GapY : y});
        }
    }
    // Builds a fresh description with no stretches yet, so the same curve can be decimated once
    // among the others and once alone.
    const auto curveOf = [&](size_t c) {
        CurveDrawing curve;
        curve.paint = c % 2 == 0 ? filled : lineOnly;
        // The walk starts at the newest point and goes back, so that point is the start and
        // walkEnd leaves it out. No curve has a gap at k = 19999, so the start is a real point.
        curve.start = points[c].back();
        curve.points = &points[c];
        curve.walkEnd = points[c].size() - 1;
        curve.decimated = c != 3; // one drawn point by point among them
        curve.frame = {600, 10, 250, 240, 620, c % 3 != 0};
        return curve;
    };
    std::vector<CurveDrawing> together;
    for (size_t c = 0; c < points.size(); ++c)
        together.push_back(curveOf(c));
    DecimateCurves(together);
    for (size_t c = 0; c < points.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "curve " << c);
        std::vector<CurveDrawing> alone{curveOf(c)};
        DecimateCurves(alone);
        const std::vector<DecimatedStretch>& expected = alone.front().stretches;
        const std::vector<DecimatedStretch>& made = together[c].stretches;
        EXPECT_EQ(made.size(), expected.size());
        if (c != 3) {
            EXPECT_GT(expected.size(), 1u) << "broken at its gaps";
        }
        // The size check above does not stop the test, so the loop goes no further than the
        // shorter list.
        for (size_t i = 0; i < std::min(made.size(), expected.size()); ++i) {
            EXPECT_EQ(FiguresText(made[i].curve.top), FiguresText(expected[i].curve.top)) << "stretch " << i;
            EXPECT_EQ(FiguresText(made[i].curve.bottom), FiguresText(expected[i].curve.bottom)) << "stretch " << i;
            EXPECT_EQ(FiguresText(made[i].curve.band), FiguresText(expected[i].curve.band)) << "stretch " << i;
            EXPECT_EQ(FiguresText(made[i].curve.fill), FiguresText(expected[i].curve.fill)) << "stretch " << i;
            EXPECT_EQ(made[i].curve.returnList.size(), expected[i].curve.returnList.size()) << "stretch " << i;
            EXPECT_TRUE(SameFloatBits(made[i].lastTopX, expected[i].lastTopX)) << "stretch " << i;
            EXPECT_TRUE(SameFloatBits(made[i].fillRight, expected[i].fillRight)) << "stretch " << i;
        }
    }
}

// Has the two fields AppendWindowSamples is given here: the time becomes x and the value y.
struct TimedValueForWindow {
    int64_t time;
    float value;
};

// However many samples a window takes, and however they are shared out among threads, each lands on its own
// point, in order, its gaps and its clamping as a sample mapped alone has them.
TEST(AppendWindowSamplesTest, MapsEverySampleOntoItsOwnPoint)
{
    using namespace Drawing::Windows::ChartPainting;
    const size_t many = 2 * MinimumPartSamples;
    struct Case {
        const char* label;
        size_t held; // samples the curve has already
        size_t count;
    };
    // The counts lie around the threshold of two minimum parts: one sample below it, exactly on
    // it, and above it with a remainder that does not divide evenly.
    const Case cases[] = {
        {"a few", 0, 10},
        {"one short of parts", 0, many - 1},
        {"just enough for parts", 0, many},
        {"an odd count in many parts", 0, 5 * MinimumPartSamples + 3},
        {"many after some held", 7, 3 * MinimumPartSamples + 1},
    };
    const float top = 10, bottom = 110;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::deque<TimedValueForWindow> samples;
        for (size_t k = 0; k < c.held + c.count; ++k) {
            // The wave reaches 60 while the axis spans 50 to -50, so its peaks and troughs have to
            // be clamped to the top and bottom.
            const float wave = 60 * std::sin(static_cast<float>(k) * 0.01f);
            // Both NaN and infinity must end up as gaps, and infinity must not be clamped to the
            // top. They already occur at k = 5 and k = 3, so even the shortest case, and the 7
            // samples held first, contain both.
            const float value = k % 997 == 5 ? std::numeric_limits<float>::quiet_NaN()
                                : k % 1009 == 3 ? std::numeric_limits<float>::infinity()
                                                : wave;
            samples.push_back({static_cast<int64_t>(k) * 1000, value});
        }
        // One step past the last sample, so the window takes them all: 10 samples run from 0 to
        // 9000 and the end is 10000.
        const int64_t end = static_cast<int64_t>(samples.size()) * 1000;
        const TimeToXMap xOf(0, end, 5, 800);
        const ValueToYMap yOf(50, -50, top, bottom);
        CurvePoints points;
        // Earlier than the first sample's time of 0, so that sample counts as new. Each call moves
        // it on to the newest sample taken, which is how the second call knows where to go on.
        int64_t lastTime = -1;
        if (c.held > 0) {
            const std::deque<TimedValueForWindow> held(samples.begin(),
                                                       samples.begin() + static_cast<ptrdiff_t>(c.held));
            AppendWindowSamples(held, end, xOf, yOf, true, top, bottom, points, lastTime);
            ASSERT_EQ(points.size(), c.held);
        }
        // Given all samples, including those already held, the call must add only the later ones;
        // taking the first 7 again would make the size check below fail.
        AppendWindowSamples(samples, end, xOf, yOf, true, top, bottom, points, lastTime);
        ASSERT_EQ(points.size(), samples.size());
        EXPECT_EQ(lastTime, samples.back().time);
        // Mismatches are counted and reported once, since a check for each sample could print
        // thousands of failures.
        size_t wrong = 0;
        for (size_t k = 0; k < samples.size(); ++k) {
            const float y = std::clamp(yOf(samples[k].value), top, bottom);
            const bool gap = !std::isfinite(samples[k].value);
            const PointF& p = points[k];
            // A gap keeps its exact x, but its y only has to be some NaN, whatever its bits.
            if (!SameFloatBits(p.x, xOf(samples[k].time)) || (gap ? !std::isnan(p.y) : !SameFloatBits(p.y, y)))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// The points' y go through this division: any bit it changes moves a curve.
TEST(FloatDivisorTest, GivesTheQuotientOfAFloatDivision)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float max = std::numeric_limits<float>::max();
    struct Case {
        const char* label;
        float dividend;
        float divisor;
    };
    // The corners where multiplying by a reciprocal could go astray. Two results are negative
    // zero, which == could not tell from zero. 1e-30 / 3e8 is about 3.3e-39, below the smallest
    // normal float, and the reciprocal of the subnormal divisor is itself too large for a float.
    const Case cases[] = {
        {"a float reciprocal rounds this one up", 2.5f, 0.75f},
        {"thirds", 7.0f, 3.0f},
        {"negative zero", -0.0f, 250.0f},
        {"zero by a negative", 0.0f, -3.0f},
        {"by infinity", 5.0f, inf},
        {"infinity", -inf, 7.0f},
        {"overflow", max, 0.5f},
        {"just below overflow", max, 1.0000001f},
        {"underflow to a subnormal", 1e-30f, 3e8f},
        {"a subnormal divisor", 1.0f, tiny * 3},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameFloatBits(FloatDivisor(c.divisor).Divide(c.dividend), c.dividend / c.divisor)) << c.label;
    // The seed is fixed, so a failing pair comes up again on the next run. Dividends reach 560,000
    // either way, and the first mismatch ends the test with both numbers printed.
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> values(-1000, 1000);
    std::uniform_real_distribution<float> ranges(0.001f, 5000);
    for (int i = 0; i < 100000; ++i) {
        const float dividend = values(random) * 560;
        const float divisor = ranges(random);
        ASSERT_TRUE(SameFloatBits(FloatDivisor(divisor).Divide(dividend), dividend / divisor))
            << dividend << " / " << divisor;
    }
    // Checked apart from the table because the bits of a NaN result need not match; being NaN is
    // enough.
    EXPECT_TRUE(std::isnan(FloatDivisor(2).Divide(std::nanf(""))));
}

// An axis whose range has no round step (empty, reversed, a bound that is no number or infinite) draws what it
// can: the finite value alone at the bottom, where a run without a range draws its curve, under a line as long
// as a ranged axis has, whether the run's own step or the nice scale labels it; nothing is no number.
TEST(ValueAxisTest, ARangeWithoutARoundStepLabelsWhatIsFinite)
{
    using Drawing::Windows::ChartPainting::LayOutValueAxis;
    using Drawing::Windows::ChartPainting::ValueAxis;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The body runs from 190 up by 170 to 20, the top of the chart, which is where the limits on
    // the labels' y further down come from.
    const auto axisOf = [](float top, float bottom, bool ownScale) {
        ValueAxis axis{};
        axis.chart = {10, 20, 400, 200};
        axis.columnWidth = 60;
        axis.bottomEdge = 190;
        axis.bodyHeight = 170;
        axis.top = top;
        axis.bottom = bottom;
        axis.ownStep = 1;
        axis.useOwnScale = ownScale;
        return axis;
    };
    // An ordinary range of 0 to 10 serves as the reference for how long the axis line should be in
    // the cases below.
    const auto ranged = LayOutValueAxis(axisOf(10, 0, false));
    ASSERT_TRUE(ranged.hasLine);
    const struct {
        const char* label;
        float top;
        float bottom;
        std::vector<float> values; // the labels, bottom up; none when nothing is finite
    } cases[] = {
        {"equal bounds", 5, 5, {5}},
        {"reversed bounds", 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"no number on top", nan, 3, {3}},
        {"no number at the bottom", 3, nan, {3}},
        {"no numbers", nan, nan, {}},
        {"infinite on top", inf, 0, {0}},
        {"infinite at the bottom", 0, -inf, {0}},
        {"infinite both ways", inf, -inf, {}},
    };
    // Both ways of labelling must give the same values. The reversed range of 0 to 10 gets the
    // same eleven labels from the own step of 1 as from the nice scale.
    for (bool ownScale : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (ownScale ? ", own step" : ", nice scale"));
            const auto marks = LayOutValueAxis(axisOf(c.top, c.bottom, ownScale));
            std::vector<float> values;
            for (const auto& label : marks.labels) {
                values.push_back(label.value);
                EXPECT_GE(label.y, 20.0f);
                EXPECT_LE(label.y, 190.0f);
            }
            EXPECT_EQ(values, c.values);
            // The line comes and goes with the labels: with no finite bound there is neither.
            EXPECT_EQ(marks.hasLine, !c.values.empty());
            // A single finite value has no range to place it in, so it sits on the bottom edge at
            // 190, while the line keeps the full length of the reference axis.
            if (c.values.size() == 1) {
                EXPECT_EQ(marks.labels[0].y, 190.0f) << "at the bottom, as the curve";
                EXPECT_FLOAT_EQ(marks.lineBottom, ranged.lineBottom);
                EXPECT_FLOAT_EQ(marks.lineTop, ranged.lineTop);
            }
        }
    }
}

} // namespace
