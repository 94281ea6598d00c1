/*
 * Checks 2D transforms on points small enough to work out by hand: the order of multiplication,
 * the turning direction, inversion and the transforming of point arrays. Points are row vectors,
 * so the left matrix of a product takes effect first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingLib/Matrix3x2.h"

namespace {

using Drawing::Matrix3x2;
using Drawing::PointF;

// Allows for rounding, since the sines and cosines of rotations are rarely exact in float.
void ExpectNear(PointF actual, PointF expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(Matrix3x2, ProductAppliesTheLeftMatrixFirst)
{
    const Matrix3x2 scaleThenMove = Matrix3x2::Scale(2, 3) * Matrix3x2::Translation(10, 20);
    const Matrix3x2 moveThenScale = Matrix3x2::Translation(10, 20) * Matrix3x2::Scale(2, 3);
    // Scaling first takes (1, 1) to (2, 3) and then to (12, 23); moving first takes it to (11, 21)
    // and then to (22, 63).
    ExpectNear(scaleThenMove.TransformPoint({1, 1}), {12, 23});
    ExpectNear(moveThenScale.TransformPoint({1, 1}), {22, 63});
}

TEST(Matrix3x2, RotationTurnsClockwiseOnScreen)
{
    ExpectNear(Matrix3x2::Rotation(90).TransformPoint({1, 0}), {0, 1});
    ExpectNear(Matrix3x2::Rotation(-90).TransformPoint({1, 0}), {0, -1});
}

TEST(Matrix3x2, InverseUndoesTheTransform)
{
    const Matrix3x2 m = Matrix3x2::Rotation(30) * Matrix3x2::Scale(2, 0.5f) * Matrix3x2::Translation(-7, 4);
    // The member Invert changes its own matrix, so it works on a copy and m stays available for
    // comparison.
    Matrix3x2 inverse = m;
    ASSERT_TRUE(inverse.Invert());
    ExpectNear(inverse.TransformPoint(m.TransformPoint({3, -5})), {3, -5});
    ExpectNear((m * inverse).TransformPoint({8, 9}), {8, 9});
}

TEST(Matrix3x2, SingularMatrixIsNotInvertedAndStaysAsItWas)
{
    Matrix3x2 flat = Matrix3x2::Scale(0, 2);
    EXPECT_FALSE(flat.Invert());
    EXPECT_EQ(flat, Matrix3x2::Scale(0, 2));
}

} // namespace

namespace {

TEST(Matrix3x2, InvertTakesTheTranslationFastPathAndFlipsSigns)
{
    const Matrix3x2 inverse = Matrix3x2::Invert({1, 0, 0, 1, 5, -3});
    EXPECT_EQ(inverse, (Matrix3x2{1, 0, 0, 1, -5, 3}));
    // Undoing x * 2 + 10 gives x * 0.5 - 5, and undoing y * 4 + 20 gives y * 0.25 - 5.
    const Matrix3x2 scaled = Matrix3x2::Invert({2, 0, 0, 4, 10, 20});
    EXPECT_EQ(scaled, (Matrix3x2{0.5f, -0.0f, -0.0f, 0.25f, -5, -5}));
    // Negative and positive zero compare equal, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(scaled.m12));
}

TEST(Matrix3x2, MultiplyAppliesTranslationBeforeQuarterTurn)
{
    // The quarter turn maps (x, y) to (-y, x). Moved by 10 first, (1, 0) becomes (11, 0) and then
    // (0, 11).
    const Matrix3x2 m = Matrix3x2::Multiply(Matrix3x2::Translation(10, 0), {0, 1, -1, 0, 0, 0});
    PointF points[] = {{0, 0}, {1, 0}};
    // The points are overwritten in place.
    Matrix3x2::TransformPoints(m, points, 2);
    ExpectNear(points[0], {0, 10});
    ExpectNear(points[1], {0, 11});
}

} // namespace
