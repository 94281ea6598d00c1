/*
 * Builds rotations, inverts, composes and applies affine transforms; the member Invert guards the
 * static one, which does no check of its own.
 */
#include "DrawingLib/Matrix3x2.h"

#include <cmath>
#include <numbers>

namespace Drawing {

Matrix3x2 Matrix3x2::Rotation(float degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    return {c, s, -s, c, 0, 0};
}

bool Matrix3x2::Invert()
{
    const float det = Determinant();
    if (det == 0 || !std::isfinite(det))
        return false;
    *this = Invert(*this);
    return true;
}

Matrix3x2 Matrix3x2::Invert(const Matrix3x2& m)
{
    if (m.m11 == 1 && m.m12 == 0 && m.m21 == 0 && m.m22 == 1)
        return {1, 0, 0, 1, -m.dx, -m.dy};
    // A zero determinant makes this infinite, so callers that cannot rule one out use the member
    // Invert.
    const float r = 1 / (m.m22 * m.m11 - m.m21 * m.m12);
    // The new offset is the old one negated and taken through the inverted linear part: scale 2
    // with dx 6 gives scale 0.5 with dx -3.
    return {m.m22 * r, -(m.m12 * r), -(m.m21 * r), m.m11 * r, (m.m21 * m.dy - m.dx * m.m22) * r,
            (m.dx * m.m12 - m.dy * m.m11) * r};
}

void Matrix3x2::TransformPoints(const Matrix3x2& matrix, PointF* points, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        points[i] = matrix.TransformPoint(points[i]);
}

Matrix3x2 operator*(const Matrix3x2& a, const Matrix3x2& b)
{
    // The offset of a passes through b's linear part: Translation(1, 0) * Scale(2, 2) has dx 2,
    // the reverse order dx 1.
    return {a.m11 * b.m11 + a.m12 * b.m21,
            a.m11 * b.m12 + a.m12 * b.m22,
            a.m21 * b.m11 + a.m22 * b.m21,
            a.m21 * b.m12 + a.m22 * b.m22,
            a.dx * b.m11 + a.dy * b.m21 + b.dx,
            a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

} // namespace Drawing
