#pragma once
// 4x4 matrices for drawing: column-major (OpenGL layout), column vectors. World and view
// matrices follow the engine's left-handed, Y-up, Z-forward convention; Perspective and
// Orthographic map the camera's forward axis into OpenGL clip space.
#include "platform/core/math.h"

namespace convoy {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Orthographic(float halfHeight, float aspect, float zNear, float zFar);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(const Vector3& p) const;     // with the perspective divide
    Vector3 MultiplyPoint3x4(const Vector3& p) const;  // affine part only
    Vector3 MultiplyVector(const Vector3& v) const;
    // Full inverse (identity when singular).
    Matrix4x4 Inverse() const;
};

}  // namespace convoy
