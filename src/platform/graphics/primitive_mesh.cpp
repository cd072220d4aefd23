#include "platform/graphics/primitive_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace convoy {

namespace {

struct Builder {
    MeshData m;
    uint32_t Vertex(const Vector3& p, const Vector3& n) {
        m.vertices.push_back({p, n.normalized()});
        return uint32_t(m.vertices.size() - 1);
    }
    // Keeps the outward winding whatever order the caller listed the corners in.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& va = m.vertices[a];
        const auto& vb = m.vertices[b];
        const auto& vc = m.vertices[c];
        Vector3 n = va.normal + vb.normal + vc.normal;
        Vector3 face = Vector3::Cross(vb.position - va.position, vc.position - va.position);
        if (face.sqrMagnitude() < 1e-14f) return;  // degenerate (a pole)
        if (Vector3::Dot(face, n) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat face from four corners with one normal.
    void Face(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
              const Vector3& n) {
        Quad(Vertex(a, n), Vertex(b, n), Vertex(c, n), Vertex(d, n));
    }
    void Box(const Vector3& lo, const Vector3& hi) {
        Vector3 p[8];
        for (int i = 0; i < 8; ++i)
            p[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        Face(p[0], p[2], p[6], p[4], {-1, 0, 0});
        Face(p[1], p[3], p[7], p[5], {1, 0, 0});
        Face(p[0], p[1], p[5], p[4], {0, -1, 0});
        Face(p[2], p[3], p[7], p[6], {0, 1, 0});
        Face(p[0], p[1], p[3], p[2], {0, 0, -1});
        Face(p[4], p[5], p[7], p[6], {0, 0, 1});
    }
    // A vertical ring band (smooth sides) from y0 to y1 with radii r0, r1; normals lean for cones.
    void Band(float y0, float r0, float y1, float r1, int segments) {
        float slope = (r0 - r1) / std::max(1e-6f, y1 - y0);
        uint32_t first = uint32_t(m.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * Mathf::PI * float(i) / float(segments);
            float c = std::cos(a), s = std::sin(a);
            Vector3 n{c, slope, s};
            Vertex({c * r0, y0, s * r0}, n);
            Vertex({c * r1, y1, s * r1}, n);
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t a = first + 2 * i;
            Quad(a, a + 2, a + 3, a + 1);
        }
    }
    void Disc(float y, float r, const Vector3& n, int segments) {
        uint32_t centre = Vertex({0, y, 0}, n);
        uint32_t first = uint32_t(m.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * Mathf::PI * float(i) / float(segments);
            Vertex({std::cos(a) * r, y, std::sin(a) * r}, n);
        }
        for (int i = 0; i < segments; ++i) Tri(centre, first + i, first + i + 1);
    }
    // Part of a sphere of radius r around (0, cy, 0), latitude from lat0 to lat1 (radians,
    // -pi/2..pi/2).
    void SphereBand(float cy, float r, float lat0, float lat1, int rings, int segments) {
        uint32_t first = uint32_t(m.vertices.size());
        for (int j = 0; j <= rings; ++j) {
            float lat = lat0 + (lat1 - lat0) * float(j) / float(rings);
            for (int i = 0; i <= segments; ++i) {
                float a = 2 * Mathf::PI * float(i) / float(segments);
                Vector3 n{std::cos(lat) * std::cos(a), std::sin(lat), std::cos(lat) * std::sin(a)};
                Vertex({n.x * r, cy + n.y * r, n.z * r}, n);
            }
        }
        uint32_t row = uint32_t(segments + 1);
        for (int j = 0; j < rings; ++j)
            for (int i = 0; i < segments; ++i) {
                uint32_t a = first + j * row + i;
                Quad(a, a + 1, a + row + 1, a + row);
            }
    }
    // An extruded flat outline (the arrow), between y0 and y1, outline in (x, z), counter-clockwise
    // seen from above or not: winding is fixed per triangle.
    void Prism(const std::vector<Vector2>& outline, const std::vector<std::array<int, 3>>& tris,
               float y0, float y1) {
        for (float y : {y0, y1}) {
            Vector3 n{0, y == y1 ? 1.0f : -1.0f, 0};
            uint32_t first = uint32_t(m.vertices.size());
            for (auto& p : outline) Vertex({p.x, y, p.y}, n);
            for (auto& t : tris) Tri(first + t[0], first + t[1], first + t[2]);
        }
        // Sides: the outward normal of each edge follows from the outline's turning direction.
        float area = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
            area += a.x * b.y - b.x * a.y;
        }
        float side = area > 0 ? 1.0f : -1.0f;
        for (size_t i = 0; i < outline.size(); ++i) {
            Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
            Vector3 n = Vector3{b.y - a.y, 0, -(b.x - a.x)} * side;
            Face({a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, n);
        }
    }
    // A triangle with its own face normal (a faceted surface).
    void FlatTri(const Vector3& a, const Vector3& b, const Vector3& c) {
        Vector3 n = Vector3::Cross(b - a, c - a);
        Vector3 mid = (a + b + c) / 3.0f;
        if (Vector3::Dot(n, mid) < 0) n = n * -1.0f;  // outward from the centre
        Tri(Vertex(a, n), Vertex(b, n), Vertex(c, n));
    }
    // An icosahedron split once into 80 faces (or left at its 20 when coarse; an octahedron's 8
    // when tiny), each corner pushed in or out a little by a fixed pattern, then fitted into the
    // unit box.
    void Blob(MeshDetail detail) {
        auto bump = [](const Vector3& p) {
            // The same corner shared by two faces moves the same way: a function of where it is.
            float h = std::sin(p.x * 7.1f + 1.3f) * std::sin(p.y * 5.3f + 0.7f) *
                      std::sin(p.z * 6.7f + 2.1f);
            return p * (1.0f + 0.12f * h);
        };
        std::vector<std::array<Vector3, 3>> tris;
        if (detail == MeshDetail::Tiny) {
            for (int i = 0; i < 8; ++i) {
                Vector3 x{i & 1 ? 1.0f : -1.0f, 0, 0}, y{0, i & 2 ? 1.0f : -1.0f, 0},
                    z{0, 0, i & 4 ? 1.0f : -1.0f};
                tris.push_back({bump(x), bump(y), bump(z)});
            }
        } else {
            const float t = (1 + std::sqrt(5.0f)) / 2;
            std::vector<Vector3> v{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                   {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                   {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
            const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                      {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                      {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                      {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
            for (auto& p : v) p = p.normalized();
            for (auto& f : faces) {
                Vector3 a = v[f[0]], b = v[f[1]], c = v[f[2]];
                if (detail == MeshDetail::Coarse) {
                    tris.push_back({bump(a), bump(b), bump(c)});
                    continue;
                }
                Vector3 ab = (a + b).normalized(), bc = (b + c).normalized(),
                        ca = (c + a).normalized();
                for (auto tri :
                     {std::array<Vector3, 3>{a, ab, ca}, std::array<Vector3, 3>{ab, b, bc},
                      std::array<Vector3, 3>{ca, bc, c}, std::array<Vector3, 3>{ab, bc, ca}})
                    tris.push_back({bump(tri[0]), bump(tri[1]), bump(tri[2])});
            }
        }
        Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (auto& tri : tris)
            for (auto& p : tri)
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], p[k]);
                    hi[k] = std::max(hi[k], p[k]);
                }
        for (auto& tri : tris) {
            for (auto& p : tri)
                for (int k = 0; k < 3; ++k)
                    p[k] = (p[k] - (lo[k] + hi[k]) * 0.5f) / (hi[k] - lo[k]);
            FlatTri(tri[0], tri[1], tri[2]);
        }
    }
    MeshData Done() {
        if (!m.vertices.empty()) {
            m.boundsMin = m.boundsMax = m.vertices[0].position;
            for (auto& v : m.vertices)
                for (int k = 0; k < 3; ++k) {
                    m.boundsMin[k] = std::min(m.boundsMin[k], v.position[k]);
                    m.boundsMax[k] = std::max(m.boundsMax[k], v.position[k]);
                }
        }
        return std::move(m);
    }
};

// Round shapes go round in this many segments, with this many rings per half sphere, at each
// detail. The tiny ones start on an axis, so that they still reach the shape's bounds.
constexpr int kSegments[kMeshDetailCount] = {20, 8, 4};
constexpr int kRings[kMeshDetailCount] = {6, 2, 1};

MeshData Build(PrimitiveMesh kind, MeshDetail detail) {
    Builder b;
    const int seg = kSegments[int(detail)];
    const int rings = kRings[int(detail)];
    switch (kind) {
        case PrimitiveMesh::Box:
            b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
            break;
        case PrimitiveMesh::Sphere:
            b.SphereBand(0, 0.5f, -Mathf::PI / 2, Mathf::PI / 2, 2 * rings, seg);
            break;
        case PrimitiveMesh::Capsule:
            b.Band(-0.5f, 0.5f, 0.5f, 0.5f, seg);
            b.SphereBand(0.5f, 0.5f, 0, Mathf::PI / 2, rings, seg);
            b.SphereBand(-0.5f, 0.5f, -Mathf::PI / 2, 0, rings, seg);
            break;
        case PrimitiveMesh::Cylinder:
            b.Band(-1, 0.5f, 1, 0.5f, seg);
            b.Disc(1, 0.5f, {0, 1, 0}, seg);
            b.Disc(-1, 0.5f, {0, -1, 0}, seg);
            break;
        case PrimitiveMesh::Plane:
            b.Face({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
            break;
        case PrimitiveMesh::Cone:
            b.Band(-0.5f, 0.5f, 0.5f, 0.0f, seg);
            b.Disc(-0.5f, 0.5f, {0, -1, 0}, seg);
            break;
        case PrimitiveMesh::Arrow: {
            // Seen from above: a shaft from the tail to the head's base, then a wide head to the
            // tip.
            std::vector<Vector2> outline{{-0.14f, -0.5f}, {0.14f, -0.5f}, {0.14f, 0.05f},
                                         {0.34f, 0.05f},  {0.0f, 0.5f},   {-0.34f, 0.05f},
                                         {-0.14f, 0.05f}};
            std::vector<std::array<int, 3>> tris{{0, 1, 2}, {0, 2, 6}, {3, 4, 5}};
            b.Prism(outline, tris, -0.06f, 0.06f);
            break;
        }
        case PrimitiveMesh::Quad:
            b.Face({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0},
                   {0, 0, -1});
            break;
        case PrimitiveMesh::Prism: {
            // A roof: the ridge along Z at the top, the eaves at the bottom corners.
            const Vector3 l0{-0.5f, -0.5f, -0.5f}, r0{0.5f, -0.5f, -0.5f}, t0{0, 0.5f, -0.5f};
            const Vector3 l1{-0.5f, -0.5f, 0.5f}, r1{0.5f, -0.5f, 0.5f}, t1{0, 0.5f, 0.5f};
            b.Face(l0, r0, r1, l1, {0, -1, 0});
            b.Face(l0, t0, t1, l1, Vector3(-1, 0.5f, 0));
            b.Face(r0, t0, t1, r1, Vector3(1, 0.5f, 0));
            for (const Vector3* end : {&l0, &l1}) {
                const bool front = end == &l0;
                Vector3 n{0, 0, front ? -1.0f : 1.0f};
                b.Tri(b.Vertex(front ? l0 : l1, n), b.Vertex(front ? r0 : r1, n),
                      b.Vertex(front ? t0 : t1, n));
            }
            break;
        }
        case PrimitiveMesh::Blob:
            b.Blob(detail);
            break;
    }
    return b.Done();
}

}  // namespace

const MeshData& PrimitiveMeshData(PrimitiveMesh kind, MeshDetail detail) {
    static std::array<MeshData, kMeshDetailCount * kPrimitiveMeshCount> built;
    static std::array<bool, kMeshDetailCount * kPrimitiveMeshCount> done{};
    int i = int(kind);
    if (i < 0 || i >= kPrimitiveMeshCount) i = 0;
    const int d = std::clamp(int(detail), 0, kMeshDetailCount - 1);
    const int slot = i + d * kPrimitiveMeshCount;
    if (!done[slot]) {
        built[slot] = Build(PrimitiveMesh(i), MeshDetail(d));
        done[slot] = true;
    }
    return built[slot];
}

}  // namespace convoy
