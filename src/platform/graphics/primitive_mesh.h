#pragma once
// The triangle meshes of the procedural shapes, in the shape's own unit space (see MeshRenderer
// for their sizes). Vertices are position + normal; every triangle is wound so that
// Cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/graphics/mesh_renderer.h"

namespace convoy {

struct MeshData {
    struct Vertex {
        Vector3 position;
        Vector3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    Vector3 boundsMin, boundsMax;
};

// How finely a round shape (sphere, capsule, cylinder, cone, blob) is made: its coarse version has
// far fewer corners in the same bounds, for where it fills a few dozen pixels, and its tiny one
// goes round in four sides, for where it is a speck of a few pixels. The other shapes are the
// same at every detail.
enum class MeshDetail { Fine, Coarse, Tiny };
constexpr int kMeshDetailCount = 3;

// Built once per shape and detail, and kept.
const MeshData& PrimitiveMeshData(PrimitiveMesh kind, MeshDetail detail = MeshDetail::Fine);

}  // namespace convoy
