#pragma once
// Inside the navigation module: the static geometry a mesh is built from, in world space, and
// the build itself. No library types here; nav_build.cpp holds Recast.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/nav_mesh.h"

class dtNavMesh;

namespace convoy::nav {

// A solid box. `walkableTop`: its top (when flat enough) is ground; otherwise it is cut out.
struct Box {
    Vector3 center;
    Quaternion rotation;
    Vector3 half;  // half extents along the box's own axes
    bool walkableTop = true;
};

struct Geometry {
    std::vector<Box> boxes;
    std::vector<Vector3> vertices;  // triangle soup for meshes (ground, terrain)
    std::vector<int> triangles;     // three vertex indices each
    bool empty() const { return boxes.empty() && triangles.empty(); }
};

// The area of ground within a kind's wall margin (the rest is Recast's walkable area, 63).
inline constexpr unsigned char kMarginArea = 2;

struct BuildResult {
    dtNavMesh* mesh = nullptr;  // owned by the caller (dtFreeNavMesh)
    int polygons = 0;
    std::vector<NavDebugTriangle> triangles;
    std::string error;  // why there is no mesh
};

// Builds the mesh of one agent kind. `mesh` is null when nothing is walkable.
BuildResult BuildMesh(const Geometry& geometry, const NavMeshBuildSettings& settings,
                      NavAgentKind kind);

}  // namespace convoy::nav
