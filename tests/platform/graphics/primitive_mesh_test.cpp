// The procedural shapes: the sizes MeshRenderer promises, and faces that point outward (the
// renderer culls back faces, so an inward face is a hole in the picture).
#include "platform/graphics/primitive_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace convoy {
namespace {

TEST(PrimitiveMesh, SizesAndOutwardFaces) {
    struct Case {
        PrimitiveMesh kind;
        Vector3 lo, hi;
        bool convex;  // every face points away from the centre
        bool round;   // made coarser at a distance
    } cases[] = {
        {PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, false},
        {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, true},
        {PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, true},
        {PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, true},
        {PrimitiveMesh::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, true},
        {PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}, false, false},
        {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false, false},
        {PrimitiveMesh::Arrow, {-0.34f, -0.06f, -0.5f}, {0.34f, 0.06f, 0.5f}, false, false},
        {PrimitiveMesh::Prism, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, false},
        {PrimitiveMesh::Blob, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, true},
    };
    // Every detail alike: the coarser shape stands in for the finer one at a distance, so it
    // fills the same box; a round one is only worth making coarser when it loses corners at each
    // step, and the tiny one is a speck's worth of them.
    const char* names[kMeshDetailCount] = {" fine", " coarse", " tiny"};
    for (const Case& c : cases)
        for (int d = 0; d < kMeshDetailCount; ++d) {
            SCOPED_TRACE(std::to_string(int(c.kind)) + names[d]);
            const MeshData& m = PrimitiveMeshData(c.kind, MeshDetail(d));
            const MeshData& fine = PrimitiveMeshData(c.kind);
            const MeshData& finer = PrimitiveMeshData(c.kind, MeshDetail(std::max(0, d - 1)));
            if (!c.round) {
                EXPECT_EQ(m.vertices.size(), fine.vertices.size());
            } else if (d > 0) {
                EXPECT_LT(m.vertices.size(), finer.vertices.size());
            }
            if (c.round && MeshDetail(d) == MeshDetail::Tiny) {
                EXPECT_LE(m.vertices.size(), 40u);
                EXPECT_LT(m.vertices.size() * 3, fine.vertices.size());
            }
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(m.boundsMin[k], c.lo[k], 1e-3f);
                EXPECT_NEAR(m.boundsMax[k], c.hi[k], 1e-3f);
            }
            Vector3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
            int inward = 0;
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                ASSERT_LT(m.indices[i + 2], m.vertices.size());
                const Vector3& a = m.vertices[m.indices[i]].position;
                const Vector3& b = m.vertices[m.indices[i + 1]].position;
                const Vector3& d = m.vertices[m.indices[i + 2]].position;
                Vector3 face = Vector3::Cross(b - a, d - a);
                Vector3 mid = (a + b + d) / 3.0f;
                if (c.convex && Vector3::Dot(face, mid - centre) <= 0) ++inward;
            }
            EXPECT_EQ(inward, 0);
        }
    // The flat shapes face the way they are documented to.
    auto facing = [](PrimitiveMesh k) {
        const MeshData& m = PrimitiveMeshData(k);
        const Vector3& a = m.vertices[m.indices[0]].position;
        return Vector3::Cross(m.vertices[m.indices[1]].position - a,
                              m.vertices[m.indices[2]].position - a)
            .normalized();
    };
    EXPECT_NEAR(facing(PrimitiveMesh::Plane).y, 1.0f, 1e-4f);
    EXPECT_NEAR(facing(PrimitiveMesh::Quad).z, -1.0f, 1e-4f);
    // The arrow is longer than wide and its tip is at +Z.
    const MeshData& arrow = PrimitiveMeshData(PrimitiveMesh::Arrow);
    float tipX = 1;
    for (auto& v : arrow.vertices)
        if (v.position.z > 0.49f) tipX = std::min(tipX, std::fabs(v.position.x));
    EXPECT_NEAR(tipX, 0.0f, 1e-4f);
    // The prism is a roof: its top is one ridge along Z, in the middle.
    for (auto& v : PrimitiveMeshData(PrimitiveMesh::Prism).vertices)
        if (v.position.y > 0.49f) {
            EXPECT_NEAR(v.position.x, 0.0f, 1e-4f);
        }
}

}  // namespace
}  // namespace convoy
