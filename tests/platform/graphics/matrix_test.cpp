// The drawing matrices against the engine's own maths: a TRS matrix places a point as the
// transform does (scale, then rotation, then translation), projections map the near and far
// planes to OpenGL's depth range, and inverses undo (a singular one gives the identity).
#include "platform/graphics/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace convoy {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Matrix4x4, TrsPlacesPointsAsTheTransformDoesAndInverseUndoesIt) {
    struct Case {
        Vector3 t;
        Vector3 euler;
        Vector3 s;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{3, -2, 7}, {0, 90, 0}, {1, 1, 1}},
        {{-1, 4, 0.5f}, {30, -45, 60}, {2, 0.5f, 3}},
        {{10, 0, -10}, {-80, 170, 5}, {1, 1, -1}},  // a mirrored axis
    };
    for (const Case& c : cases) {
        Quaternion r = Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z);
        Matrix4x4 m = Matrix4x4::TRS(c.t, r, c.s);
        Matrix4x4 inv = m.Inverse();
        for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-4, 0.5f, 9)}) {
            Vector3 want = c.t + r * Vector3(p.x * c.s.x, p.y * c.s.y, p.z * c.s.z);
            ExpectNear(m.MultiplyPoint3x4(p), want);
            ExpectNear(m.MultiplyPoint(p), want);
            ExpectNear(m.MultiplyVector(p), want - c.t);
            ExpectNear(inv.MultiplyPoint3x4(want), p);
            ExpectNear((inv * m).MultiplyPoint3x4(p), p);
        }
    }
    // Column-major: the translation is in the last column (elements 12..14).
    Matrix4x4 t = Matrix4x4::TRS({5, 6, 7}, Quaternion::identity(), {1, 1, 1});
    EXPECT_EQ(t.m[12], 5);
    EXPECT_EQ(t.at(1, 3), 6);
    EXPECT_EQ(t.at(3, 3), 1);
    // A singular matrix has no inverse: the identity stands in.
    Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), {1, 0, 1});
    ExpectNear(flat.Inverse().MultiplyPoint({4, 5, 6}), {4, 5, 6});
}

TEST(Matrix4x4, ProjectionsLookDownPlusZIntoOpenGlClipSpace) {
    const float n = 0.5f, f = 200;
    Matrix4x4 persp = Matrix4x4::Perspective(90, 2.0f, n, f);
    ExpectNear(persp.MultiplyPoint({0, 0, n}), {0, 0, -1});
    ExpectNear(persp.MultiplyPoint({0, 0, f}), {0, 0, 1}, 1e-3f);
    // 90 degrees vertical at aspect 2: the top edge at y = z, the right edge at x = 2z.
    ExpectNear(persp.MultiplyPoint({0, 10, 10}), {0, 1, persp.MultiplyPoint({0, 0, 10}).z});
    EXPECT_NEAR(persp.MultiplyPoint({20, 0, 10}).x, 1.0f, 1e-5f);
    EXPECT_EQ(persp.at(3, 2), 1.0f);  // clip w is the view depth

    Matrix4x4 ortho = Matrix4x4::Orthographic(5, 2.0f, n, f);
    ExpectNear(ortho.MultiplyPoint({10, -5, n}), {1, -1, -1});
    ExpectNear(ortho.MultiplyPoint({-10, 5, f}), {-1, 1, 1});
}

}  // namespace
}  // namespace convoy
