// The matrices are GLM's (column-major like ours, so the sixteen floats pass through as they
// are); GLM stays in this file, out of the headers that cameras and renderers include.
#include "platform/graphics/matrix.h"

#include <cmath>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

namespace convoy {

namespace {

glm::mat4 ToGlm(const Matrix4x4& m) {
    return glm::make_mat4(m.m);
}
Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 o;
    std::memcpy(o.m, glm::value_ptr(g), sizeof o.m);
    return o;
}
glm::vec3 ToGlm(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromGlm(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), ToGlm(t)) *
                  glm::mat4_cast(glm::quat(r.w, r.x, r.y, r.z)) *
                  glm::scale(glm::mat4(1.0f), ToGlm(s));
    return FromGlm(m);
}

// View space looks down +Z (left-handed); clip w = z, and depth runs -1 at near to +1 at far.
Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    return FromGlm(glm::perspectiveLH_NO(glm::radians(fovY), aspect, n, f));
}

Matrix4x4 Matrix4x4::Orthographic(float halfHeight, float aspect, float n, float f) {
    float halfWidth = halfHeight * aspect;
    return FromGlm(glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, n, f));
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    return FromGlm(ToGlm(*this) * ToGlm(b));
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    glm::vec4 v = ToGlm(*this) * glm::vec4(ToGlm(p), 1.0f);
    if (std::fabs(v.w) < 1e-12f) v.w = 1e-12f;
    return FromGlm(glm::vec3(v) / v.w);
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return FromGlm(glm::vec3(ToGlm(*this) * glm::vec4(ToGlm(p), 1.0f)));
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return FromGlm(glm::mat3(ToGlm(*this)) * ToGlm(v));
}

Matrix4x4 Matrix4x4::Inverse() const {
    glm::mat4 g = ToGlm(*this);
    if (std::fabs(glm::determinant(g)) < 1e-20f) return {};
    return FromGlm(glm::inverse(g));
}

}  // namespace convoy
