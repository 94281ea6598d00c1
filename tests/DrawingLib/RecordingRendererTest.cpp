/*
 * Runs the recording renderer through a short drawing sequence, then compares its log with literal
 * lines. The transform in force decides how a dirty test answers, so the order of the calls
 * matters. SetDirtyRect and GetTransform leave no line in the expected log.
 */
#include <gtest/gtest.h>

#include "support/RecordingRenderer.h"

namespace {

using namespace Drawing;

// The draw protocol of an element, as a logic test sees it through the recording renderer.
TEST(RecordingRenderer, LogsCallsAsReadableLinesAndKeepsTheTransform)
{
    TestSupport::RecordingRenderer r;
    r.SetDirtyRect({0, 0, 100, 100});
    const PointF corners[] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
    Matrix3x2 saved;
    r.GetTransform(&saved);
    const Matrix3x2 moved = Matrix3x2::Translation(200, 0);
    r.PushTransform(&moved);
    // The dirty test applies the current transform: x runs from 10 to 30, and shifted by 200 it
    // covers 210 to 230, past the right edge at 100.
    EXPECT_FALSE(r.IsRectDirty(corners, 4)) << "moved out of the dirty rectangle";
    r.SetTransform(&saved);
    ASSERT_TRUE(r.IsRectDirty(corners, 4));
    const Rect box{10, 10, 20, 10};
    bool aligned = false;
    r.PushClipRect(&box, &aligned);
    r.FillRectangle(0xFF102030, LightingStyle::Radial, 255, FillPattern::SmallWaves, 0x80FFFFFF, &box, 2.5f);
    r.DrawPolyline(0xFF000000, LineStyle::Dashed, -2, corners, 2, false, CapStyle::Arrow, 8, CapStyle::Flat, 0);
    // PushClipRect turned this flag true, and PopClip must get the same flag back.
    r.PopClip(aligned);

    const std::vector<std::string> expected = {
        "PushTransform [1 0 0 1 200 0]",
        "IsRectDirty [(10,10) (30,10) (30,20) (10,20)] -> false",
        "SetTransform [1 0 0 1 0 0]",
        "IsRectDirty [(10,10) (30,10) (30,20) (10,20)] -> true",
        "PushClipRect {10,10 20x10} aligned",
        "FillRectangle #FF102030 Radial 255 SmallWaves #80FFFFFF {10,10 20x10} r=2.5",
        "DrawPolyline #FF000000 Dashed w=-2 [(10,10) (30,10)] open Arrow 8 Flat 0",
        "PopClip aligned",
    };
    EXPECT_EQ(r.TakeCalls(), expected);
    EXPECT_TRUE(r.calls.empty());
}

} // namespace
