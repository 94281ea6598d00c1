#include "DrawingLib/Matrix3x2.h"

#include <cmath>

namespace Drawing {

Matrix3x2 Matrix3x2::Rotation(float degrees)
{
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    return {c, s, -s, c, 0, 0};
}

bool Matrix3x2::Invert()
{
    const float det = Determinant();
    if (det == 0 || !std::isfinite(det))
        return false;
    const float inv = 1 / det;
    const Matrix3x2 m = *this;
    m11 = m.m22 * inv;
    m12 = -m.m12 * inv;
    m21 = -m.m21 * inv;
    m22 = m.m11 * inv;
    dx = (m.m21 * m.dy - m.m22 * m.dx) * inv;
    dy = (m.m12 * m.dx - m.m11 * m.dy) * inv;
    return true;
}

Matrix3x2 operator*(const Matrix3x2& a, const Matrix3x2& b)
{
    return {a.m11 * b.m11 + a.m12 * b.m21,
            a.m11 * b.m12 + a.m12 * b.m22,
            a.m21 * b.m11 + a.m22 * b.m21,
            a.m21 * b.m12 + a.m22 * b.m22,
            a.dx * b.m11 + a.dy * b.m21 + b.dx,
            a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

} // namespace Drawing
