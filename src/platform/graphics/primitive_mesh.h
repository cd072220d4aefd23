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

// Built once per shape and kept. The coarse version of a round shape (sphere, capsule, cylinder,
// cone, blob) has far fewer corners in the same bounds, for where it fills a few pixels; the
// other shapes are the same either way.
const MeshData& PrimitiveMeshData(PrimitiveMesh kind, bool coarse = false);

}  // namespace convoy
