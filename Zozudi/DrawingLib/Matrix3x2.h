#pragma once

#include <cstdint>

#include "DrawingLib/PointF.h"

namespace Drawing {

// An affine transform in the row-vector convention: x' = x·m11 + y·m21 + dx, y' = x·m12 + y·m22 + dy.
struct Matrix3x2 {
    float m11 = 1;
    float m12 = 0;
    float m21 = 0;
    float m22 = 1;
    float dx = 0;
    float dy = 0;

    static Matrix3x2 Identity() { return {}; }
    static Matrix3x2 Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Matrix3x2 Scale(float x, float y) { return {x, 0, 0, y, 0, 0}; }
    // Clockwise on screen (y down), in degrees, about the origin.
    static Matrix3x2 Rotation(float degrees);

    bool IsIdentity() const { return *this == Identity(); }
    float Determinant() const { return m11 * m22 - m12 * m21; }
    // False (and the matrix unchanged) when it cannot be inverted.
    bool Invert();

    // A·B: applies A first, then B.
    static Matrix3x2 Multiply(const Matrix3x2& a, const Matrix3x2& b) { return a * b; }
    // Maps (x, y) pairs in place.
    static void TransformPoints(const Matrix3x2& matrix, PointF* points, uint32_t count);
    // The inverse; a translation-only matrix takes the exact fast path. A singular matrix gives
    // non-finite values, as callers pass invertible transforms.
    static Matrix3x2 Invert(const Matrix3x2& matrix);
    PointF TransformPoint(PointF p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }

    // a * b applies a first, then b.
    friend Matrix3x2 operator*(const Matrix3x2& a, const Matrix3x2& b);
    friend bool operator==(const Matrix3x2&, const Matrix3x2&) = default;
};

} // namespace Drawing
